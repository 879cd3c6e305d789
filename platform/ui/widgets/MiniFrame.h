#pragma once
// A captioned tool window: a top-level window of its own, owned by another
// window, with a title and, where asked, a close box that does nothing. With
// MFS_SYNCACTIVE its caption shows active whenever its owner (or another
// tool window of that owner) is the active window, so owner and tools look
// like one application.
#include <cstdint>
#include <string>

#include "platform/Api.h"
#include "platform/ui/Window.h"

namespace plat {

// Mini-frame style bits, in the low word of a top-level window's style.
constexpr uint32_t MFS_SYNCACTIVE = 0x100;
constexpr uint32_t MFS_4THICKFRAME = 0x200;
constexpr uint32_t MFS_THICKFRAME = 0x400;
constexpr uint32_t MFS_MOVEFRAME = 0x800;
constexpr uint32_t MFS_BLOCKSYSMENU = 0x1000;

class PLAT_API MiniFrame : public Window {
public:
    // rect is the window's screen rectangle; style takes WS_ and MFS_ bits
    // (WS_POPUP is always added, WS_CHILD never kept).
    bool createFrame(HWND owner, const std::string& title, uint32_t style, const Rect& rect);

    // The system menu's Close item: a disabled one leaves close requests
    // unanswered.
    void enableClose(bool on) { closeEnabled_ = on; }
    bool closeEnabled() const { return closeEnabled_; }
    // How the caption shows now.
    bool captionActive() const;

protected:
    void onClose() override;

private:
    bool closeEnabled_ = true;
};

}  // namespace plat
