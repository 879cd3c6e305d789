// A control plug-in for the host's tests, loaded with dlopen like a real one.
// Its first parameter is a command; it answers through its parent with
// WM_QV_NOTIFY and WM_QV_CTRLEVENT sets, so the tests see what it saw.
//
// Built in several forms: QVTEST_VERSION sets the version it answers,
// QVTEST_NO_VERSION leaves that export out, QVTEST_LENDS makes it lend its
// back buffer (and ask for activation notices). The command "keys" waits for
// the next key the control is sent.
#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/ParamString.h"
#include "pluginbase/PictureLoading.h"
#include "pluginbase/QVCustomCtrl.h"

#ifndef QVTEST_VERSION
#define QVTEST_VERSION 0x20000
#endif

namespace {

// A style bit the host must take away before it creates the window.
constexpr uint32_t kRefusedStyle = 0x00010000;

std::unique_ptr<QVParamSet> reply(const char* what) {
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamString>("What", what));
    return set;
}

class TestCtrl : public QVCustomCtrl {
public:
    explicit TestCtrl(QVCustomCtrlInfo& record) : info_(record) {
        record.style |= kRefusedStyle;
#ifdef QVTEST_LENDS
        back_.create({record.rect.width(), record.rect.height()}, 24);
        record.flags |= QVCustomCtrlInfo::kLendsPicture | QVCustomCtrlInfo::kWantsActivation;
        record.picture = &back_;
#endif
    }

    bool setData(QVParamSet* set) override {
        QVCustomCtrl::setData(set);
        const auto* command = set ? set->get<QVParamString>(0) : nullptr;
        const std::string what = command ? command->value : "";
        const plat::HWND parent = plat::getParent(handle());
        if (what == "wait") return true;
        if (what == "keys") {
            // Waits for the next key it is sent, reported as "$Key".
            wantsKey_ = true;
            return true;
        }
        if (what == "echo") {
            // Everything received, in order, with names and kinds.
            auto out = reply("echo");
            for (const QVParamValue* v : set->values())
                if (v) out->append(v->clone());
            out->append(std::make_unique<QVParamInt>("Background", info_.background ? 1 : 0));
            out->append(std::make_unique<QVParamInt>(
                "Style", plat::getWindowLong(handle(), plat::GWL_STYLE)));
            postCtrlEvent(parent, WM_QV_NOTIFY, id(), std::move(out));
        } else if (what == "event") {
            auto out = reply("event");
            out->append(std::make_unique<QVParamInt>("$Result", 42));
            postCtrlEvent(parent, WM_QV_CTRLEVENT, id(), std::move(out));
        } else if (what == "picture") {
            const auto* name = set->get<QVParamString>(1);
            QVDib pic;
            const bool ok =
                loadPicture(&pic, name ? name->value.c_str() : "", info_.imageResourceType.c_str(),
                            info_.imagePlugin, info_.resourceModule, parent);
            auto out = reply("picture");
            out->append(std::make_unique<QVParamInt>("Valid", ok ? 1 : 0));
            out->append(std::make_unique<QVParamInt>("Width", pic.getWidth()));
            postCtrlEvent(parent, WM_QV_NOTIFY, id(), std::move(out));
        } else if (what == "watch") {
            // A node of the host's tree; told of changes through its root.
            // "answer" as the third value makes it answer each change with one.
            const auto* node = set->get<QVParamNode>(1);
            const auto* mode = set->get<QVParamString>(2);
            answers_ = mode && mode->value == "answer";
            unwatch();
            node_ = node ? node->node : nullptr;
            QVDataNode* top = node_ ? node_->getRoot() : nullptr;
            if (top && isRootTag(top->getTag())) {
                root_ = static_cast<QVDataRoot*>(top);
                root_->watch(handle(), true);
            }
            postCtrlEvent(parent, WM_QV_NOTIFY, id(), reply(root_ ? "watching" : "no tree"));
        } else if (what == "close") {
            // Ends itself; the object is gone when this returns.
            destroyWindow();
            return false;
        }
        return false;
    }

    bool setParamString(const char* text) override {
        return setData(parseParamString(text).release());
    }

protected:
    void onDestroy() override {
        unwatch();
    }

    void onKeyDown(uint32_t vk, uint32_t, uint32_t) override {
        if (!wantsKey_) return;
        wantsKey_ = false;
        auto out = reply("key");
        out->append(std::make_unique<QVParamInt>("$Key", static_cast<int32_t>(vk)));
        postCtrlEvent(plat::getParent(handle()), WM_QV_CTRLEVENT, id(), std::move(out));
    }

    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg == WM_QV_NODECHANGED) {
            handled = true;
            onNodeChanged(wp, std::unique_ptr<QVNodeWatch>(reinterpret_cast<QVNodeWatch*>(lp)));
            return 0;
        }
        // Reports of child controls are passed on to this control's parent.
        if (msg != WM_QV_NOTIFY && msg != WM_QV_CTRLEVENT) return 0;
        handled = true;
        postCtrlEvent(plat::getParent(handle()), msg, static_cast<uint32_t>(wp), takeEventSet(lp));
        return 0;
    }

private:
    void onNodeChanged(plat::WPARAM code, std::unique_ptr<QVNodeWatch> notice) {
        const plat::HWND parent = plat::getParent(handle());
        if ((code & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
            // The tree goes: nothing of it may be touched from now on.
            node_ = nullptr;
            root_ = nullptr;
            postCtrlEvent(parent, WM_QV_NOTIFY, id(), reply("dropped"));
            return;
        }
        auto out = reply("changed");
        out->append(std::make_unique<QVParamString>("Path", notice->path));
        out->append(std::make_unique<QVParamString>("Value", node_ ? node_->getValue() : ""));
        postCtrlEvent(parent, WM_QV_NOTIFY, id(), std::move(out));
        if (answers_ && node_ && root_) {
            node_->setValue("answered");
            root_->notifyWatchers(handle(), notice->path.c_str(), 1, false);
        }
    }
    void unwatch() {
        if (root_) root_->watch(handle(), false);
        root_ = nullptr;
        node_ = nullptr;
    }

    QVDataNode* node_ = nullptr;
    QVDataRoot* root_ = nullptr;
    bool answers_ = false;
    bool wantsKey_ = false;
    QVCustomCtrlInfo info_;
    QVDib back_;
};

}  // namespace

#ifndef QVTEST_NO_VERSION
QV_EXPORT int32_t qvget_libraryversion() {
    return QVTEST_VERSION;
}
#endif

QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<TestCtrl>(info);
}
