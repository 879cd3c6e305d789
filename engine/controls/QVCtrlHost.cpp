#include "engine/controls/QVCtrlHost.h"

#include "engine/controls/QVCtrlHostSite.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrl.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

// Bit of the plug-in's flags: no game pad for this control.
constexpr uint32_t kNoGamePad = 2;

int intParam(const QVStatement& s, int id, int fallback) {
    int v = fallback;
    return s.getInt(id, v) ? v : fallback;
}

}  // namespace

QVCtrlHost::QVCtrlHost(QVCtrlHostSite& site) : site_(site) {}

QVCtrlHost::~QVCtrlHost() {
    destroyAllControls();
}

void QVCtrlHost::forgetGone() {
    for (auto it = controls_.begin(); it != controls_.end();) {
        if (plat::isWindow(it->second->window)) {
            ++it;
            continue;
        }
        traceOut("control window gone. resId=%d", it->first);
        // The message window went with the control that held it.
        if (it->second->flags & QVCtrlEntry::kHoldsMessageWindow)
            giveBackMessageWindow(*it->second);
        releaseKeyTarget(it->second->window);
        site_.registerModeless(it->second->window, false);
        site_.controlGone(it->first);
        it = controls_.erase(it);
    }
}

size_t QVCtrlHost::controlCount() {
    forgetGone();
    return controls_.size();
}

const QVCtrlEntry* QVCtrlHost::findEntry(int32_t id) {
    forgetGone();
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

QVCustomCtrl* QVCtrlHost::findControl(int32_t id) {
    const QVCtrlEntry* entry = findEntry(id);
    // Only windows this host created as controls are in the map.
    return entry ? static_cast<QVCustomCtrl*>(plat::windowFromHandle(entry->window)) : nullptr;
}

void QVCtrlHost::releaseKeyTarget(plat::HWND window) {
    if (site_.keyTarget() != window) return;
    site_.setKeyTarget(0);
    site_.setGamePadWindow(0);
}

void QVCtrlHost::giveBackMessageWindow(QVCtrlEntry& entry) {
    entry.flags &= ~QVCtrlEntry::kHoldsMessageWindow;
    site_.returnMessageWindow();
}

bool QVCtrlHost::execCustom(QVStatement& s) {
    forgetGone();
    const int action = intParam(s, QVGameParamCustom::kAction, 0);
    bool wait = false;
    bool ok = true;
    switch (action) {
        case kCreate:
            ok = create(s, wait);
            break;
        case kConfigure:
            ok = configure(s, wait);
            break;
        case kDestroy:
            destroy(s);
            return false;
        case kEnableList:
            forEachInList(s, false);
            break;
        case kShowList:
            forEachInList(s, true);
            break;
        case kDialog:
            dialog(s);
            break;
        case kKeyFocus:
            keyFocus(s);
            break;
        default:
            traceOut("invalid action. action=%d", action);
            return false;
    }
    // The next composition copies the screen again.
    if (ok) plat::postMessage(site_.gameWindow(), WM_QV_COMMAND, QVCommand::kControl, action);
    return ok && wait;
}

std::unique_ptr<QVParamSet> QVCtrlHost::buildCtrlParams(QVStatement& s) {
    auto set = std::make_unique<QVParamSet>();
    const int count = intParam(s, QVGameParamCustom::kVarlistCount, 0);
    if (count < 1 || count > kMaxParams) return set;
    for (int i = 0; i < count; ++i) {
        // An item the statement lacks was empty: the game file keeps no empty
        // text, and the items after it must keep their places.
        std::string text;
        s.getString(QVGameParamCustom::kVarlistBase + i, text);
        if (auto value = site_.makeParamValue(text)) set->append(std::move(value));
    }
    return set;
}

bool QVCtrlHost::create(QVStatement& s, bool& wait) {
    const int id = intParam(s, QVGameParamCustom::kResId, 0);
    if (id == 0) {
        traceOut("resId nothing.");
        return true;
    }
    if (controls_.count(id)) {
        traceOut("already create control. resId=%d", id);
        site_.debugWarning(256, plat::format("既に指定したResIdで、カスタムコントロールは作られてい"
                                             "ます。resId=%d",
                                             id));
        return false;
    }
    if (id < kFirstId || id > kLastId) {
        traceOut("invalid resId=%d", id);
        return false;
    }
    const int x = intParam(s, QVGameParamCustom::kX, 0), y = intParam(s, QVGameParamCustom::kY, 0);
    const int w = intParam(s, QVGameParamCustom::kCX, 0),
              h = intParam(s, QVGameParamCustom::kCY, 0);
    // An empty or negative size would make a window no one can see or hit,
    // and a back buffer that cannot be made.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || int64_t{x} + w > kScreenWidth ||
        int64_t{y} + h > kScreenHeight) {
        traceOut("invalid pos(%d,%d) or size(%d,%d)", x, y, w, h);
        return false;
    }
    const plat::Rect rect{x, y, x + w, y + h};
    std::string name;
    s.getString(QVGameParamCustom::kDllName, name);
    plat::LibraryHandle library = libraries_.get(site_.gameFolder(), name, site_);
    if (!library) return false;

    int kind = kOnGameScreen;
    QVCtrlEntry* parent = nullptr;
    std::string parentText;
    if (s.getString(QVGameParamCustom::kParentResId, parentText)) {
        if (plat::text::equalsNoCase(parentText, "MsgWnd")) {
            kind = kOnMessageWindow;
        } else {
            auto it = controls_.find(toInt(parentText));
            if (it == controls_.end()) {
                site_.debugWarning(
                    256, plat::format("親カスタムコントロールが見つかりませんでした。 ResId=%s",
                                      parentText.c_str()));
            } else {
                const plat::Rect& p = it->second->rect;
                if (p.contains({x, y}) && rect.right <= p.right && rect.bottom <= p.bottom) {
                    kind = kInControl;
                    parent = it->second.get();
                } else {
                    site_.debugWarning(
                        256, plat::format("親カスタムコントロールの領域に存在しません。または、は"
                                          "み出ています。 親(%d,%d-%d,%d), 子(%d,%d-%d,%d)",
                                          p.left, p.top, p.right, p.bottom, rect.left, rect.top,
                                          rect.right, rect.bottom));
                }
            }
        }
    }
    QVCtrlEntry* entry = createControl(library, rect, id, kind, parent,
                                       intParam(s, QVGameParamCustom::kDrawMode, 0) != 0);
    if (!entry) {
        traceOut("failed create custom control. resId=%d", id);
        return true;
    }
    controls_[id].reset(entry);
    const plat::HWND window = entry->window;
    if (QVCustomCtrl* ctrl = findControl(id); ctrl && ctrl->setData(buildCtrlParams(s).release())) {
        site_.setAwaitedControl(id);
        wait = true;
    }
    // The control may have closed itself while it took its parameters.
    forgetGone();
    if (intParam(s, QVGameParamCustom::kEnable, 1) == 0) plat::enableWindow(window, false);
    auto it = controls_.find(id);
    if (it != controls_.end() && (it->second->flags & QVCtrlEntry::kHoldsMessageWindow))
        plat::postMessage(site_.gameWindow(), WM_QV_REFRESHSCREEN, 0, 0);
    return true;
}

bool QVCtrlHost::configure(QVStatement& s, bool& wait) {
    const int id = intParam(s, QVGameParamCustom::kResId, 0);
    if (id == 0) {
        traceOut("resId nothing.");
        return true;
    }
    QVCustomCtrl* ctrl = findControl(id);
    if (!ctrl) {
        traceOut("control nothing. resId=%d", id);
        site_.debugWarning(128,
                           plat::format("カスタムコントロールは作成されてません。 resId=%d", id));
        return true;
    }
    if (ctrl->setData(buildCtrlParams(s).release())) {
        site_.setAwaitedControl(id);
        wait = true;
    }
    const QVCtrlEntry* entry = findEntry(id);
    if (entry && (entry->flags & QVCtrlEntry::kHoldsMessageWindow))
        plat::postMessage(site_.gameWindow(), WM_QV_REFRESHSCREEN, 0, 0);
    return true;
}

void QVCtrlHost::destroy(QVStatement& s) {
    const int id = intParam(s, QVGameParamCustom::kResId, 0);
    if (id == 0) {
        traceOut("resId nothing.");
        site_.debugWarning(128,
                           plat::format("カスタムコントロールは作成されてません。 resId=%d", id));
        return;
    }
    auto it = controls_.find(id);
    if (it == controls_.end()) {
        traceOut("control nothing. resId=%d", id);
        return;
    }
    std::unique_ptr<QVCtrlEntry> entry = std::move(it->second);
    controls_.erase(it);
    releaseKeyTarget(entry->window);
    if (plat::HWND net = site_.netWindow())
        plat::postMessage(net, WM_QV_NETSEND, plat::makeLong(0, static_cast<uint32_t>(id)), 0);
    if (entry->flags & QVCtrlEntry::kHoldsMessageWindow) giveBackMessageWindow(*entry);
    site_.registerModeless(entry->window, false);
    site_.controlGone(id);
    plat::sendMessage(entry->window, plat::WM_CLOSE, 0, 0);
    // Child controls went with it; their entries are dropped now.
    forgetGone();
}

void QVCtrlHost::forEachInList(QVStatement& s, bool show) {
    const int count = intParam(s, QVGameParamCustom::kResIdListCount, 0);
    const bool on = show ? intParam(s, QVGameParamCustom::kVisible, 1) == 1
                         : intParam(s, QVGameParamCustom::kEnable, 0) != 0;
    for (int i = 0; i < count && i < kMaxParams; ++i) {
        const int id = intParam(s, QVGameParamCustom::kResIdListBase + i, 0);
        const QVCtrlEntry* entry = findEntry(id);
        if (!entry) {
            traceOut("control nothing. resId=%d", id);
            continue;
        }
        if (show)
            plat::showWindow(entry->window, on ? plat::SW_SHOW : plat::SW_HIDE);
        else
            plat::enableWindow(entry->window, on);
    }
    if (show)
        traceOut("Contorl %s. count=%d", on ? "Show" : "Hide", count);
    else
        traceOut("Contorl %s. count=%d", on ? "Enable" : "Disenable", count);
}

void QVCtrlHost::keyFocus(QVStatement& s) {
    const int id = intParam(s, QVGameParamCustom::kResId, 0);
    if (id == 0) {
        releaseKeyTarget(site_.keyTarget());
        return;
    }
    const QVCtrlEntry* entry = findEntry(id);
    if (!entry) {
        traceOut("control nothing. resId=%d", id);
        return;
    }
    site_.setKeyTarget(entry->window);
    site_.setGamePadWindow((entry->flags & kNoGamePad) ? 0 : site_.gameWindow());
}

bool QVCtrlHost::destroyAllControls() {
    std::map<int32_t, std::unique_ptr<QVCtrlEntry>> all;
    all.swap(controls_);
    for (auto& [id, entry] : all) {
        if (entry->flags & QVCtrlEntry::kHoldsMessageWindow) giveBackMessageWindow(*entry);
        // The game screen outlives the controls (a restart keeps it): no key
        // may go on to a window that is gone, nor the pad keep running for it.
        releaseKeyTarget(entry->window);
        // A child whose parent closed first is already gone: the send is then a quiet 0.
        plat::sendMessage(entry->window, plat::WM_CLOSE, 0, 0);
    }
    return true;
}
