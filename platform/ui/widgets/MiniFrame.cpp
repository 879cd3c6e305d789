#include "platform/ui/widgets/MiniFrame.h"

#include "platform/ui/WindowApi.h"

namespace plat {

bool MiniFrame::createFrame(HWND owner, const std::string& title, uint32_t style,
                            const Rect& rect) {
    WindowParams p;
    p.style = (style & ~static_cast<uint32_t>(WS_CHILD)) | WS_POPUP;
    p.parent = owner ? getTopLevel(owner) : 0;
    p.rect = rect;
    p.text = title;
    return create(p);
}

bool MiniFrame::captionActive() const {
    const HWND active = getActiveWindow();
    if (!exists() || !active) return false;
    if (active == handle()) return true;
    if (!(style() & MFS_SYNCACTIVE)) return false;
    const HWND owner = getOwner(handle());
    return owner && (active == owner || getOwner(active) == owner);
}

void MiniFrame::onClose() {
    if (closeEnabled_) Window::onClose();
}

}  // namespace plat
