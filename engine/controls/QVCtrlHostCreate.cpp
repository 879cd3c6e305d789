// Making one control: the creation record, the plug-in's object, its window
// and, for a control that lends a picture over the message box, the message
// window moved inside it.
#include "engine/controls/QVCtrlHost.h"
#include "engine/controls/QVCtrlHostSite.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrl.h"

namespace {

// A style bit the host never creates a control with.
constexpr uint32_t kRefusedStyle = 0x00010000;

bool containsRect(const plat::Rect& outer, const plat::Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

// The entry passes to the caller as an owned raw pointer. A null return means no entry was made
// and no plug-in object is still held.
QVCtrlEntry* QVCtrlHost::createControl(plat::LibraryHandle library, const plat::Rect& rect,
                                       int32_t id, int parentKind, QVCtrlEntry* parent,
                                       bool popup) {
    auto make =
        reinterpret_cast<QVGetCustomCtrlFn>(plat::findSymbol(library, kQVGetCustomCtrlName));
    if (!make) {
        traceOut("failed get function address.");
        return nullptr;
    }
    // A parent that is missing or whose window is gone turns the request into a control on the
    // game screen. Past this line kInControl means parent is not null, and the uses of parent
    // below rely on that.
    if (parentKind == kInControl && (!parent || !plat::isWindow(parent->window)))
        parentKind = kOnGameScreen;
    QVCustomCtrlInfo info;
    info.background = parentKind == kOnGameScreen ? site_.screenPicture()
                      : parentKind == kInControl  ? parent->picture
                                                  : nullptr;
    info.rect = rect;
    info.resourceModule = site_.resourceLibrary();
    info.imageResourceType = site_.imageResourceType();
    info.imagePlugin = site_.imagePlugin();
    info.hostInterfaceSlot = site_.hostInterfaceSlot();
    info.pluginModule = library;
    info.netWindow = site_.netWindow();
    info.debugWindow = site_.debugWindow();
    info.hostLayer = site_.backgroundLayer();
    info.style = QVCustomCtrlInfo::kDefaultStyle;

    // The plug-in gets the record by address and can write to it, so its style, flags and picture
    // are read back from info only after this call.
    QVCustomCtrl* ctrl = make(&info);
    if (!ctrl) return nullptr;
    plat::WindowParams params;
    params.style = info.style & ~kRefusedStyle;
    params.rect = rect;
    params.parent = parentKind == kInControl ? parent->window : site_.gameWindow();
    params.id = static_cast<uint32_t>(id);
    if (popup && parentKind == kOnGameScreen) {
        params.style &= ~static_cast<uint32_t>(plat::WS_BORDER);
        params.exStyle = plat::WS_EX_TRANSPARENT;
    }
    if (!ctrl->create(params)) {
        // No window, so no self-deletion: the object is still ours.
        delete ctrl;
        return nullptr;
    }
    auto entry = std::make_unique<QVCtrlEntry>();
    entry->window = ctrl->handle();
    entry->library = library;
    entry->rect = rect;
    entry->flags = info.flags;
    // The flag alone is not enough: without a picture the message window has nothing to draw over,
    // so it stays where it is.
    if ((info.flags & QVCustomCtrlInfo::kLendsPicture) && info.picture) {
        entry->picture = info.picture;
        // The message window moves only if it lies wholly inside the control, and its rectangle is
        // then given in the control's coordinates. For a control at left 100, top 300 and a
        // message box at left 120, top 320, the offset by (-100, -300) gives left 20, top 20. The
        // holding flag is set only when the lending succeeded.
        const plat::Rect msg = site_.messageRect();
        if (parentKind != kOnMessageWindow && containsRect(rect, msg) &&
            site_.lendMessageWindow(entry->window, msg.offset(-rect.left, -rect.top), info.picture))
            entry->flags |= QVCtrlEntry::kHoldsMessageWindow;
    }
    if (info.flags & QVCustomCtrlInfo::kWantsActivation)
        site_.registerModeless(entry->window, true);
    return entry.release();
}
