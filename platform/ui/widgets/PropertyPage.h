#pragma once
// One page of a property sheet: a child dialog made from its template the
// first time the sheet shows it. The sheet asks the shown page before
// leaving it, and tells every page it made when it closes with OK or Cancel.
#include "platform/Api.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Dialog.h"

namespace plat {

class PLAT_API PropertyPage : public Dialog {
public:
    explicit PropertyPage(DialogTemplate tmpl) : tmpl_(std::move(tmpl)) {}

    const DialogTemplate& pageTemplate() const { return tmpl_; }
    // The page's window exists (it has been shown once in this sheet).
    bool isCreated() const { return exists(); }

    // Called by the sheet.
    virtual bool onSetActive() { return true; }
    // False keeps the page shown (a value the user must correct).
    virtual bool onKillActive() { return true; }
    // The sheet closed with OK; the page keeps what the user chose.
    void onOK() override {}
    // The sheet closed with Cancel.
    void onCancel() override {}

protected:
    // Enter and Escape inside a page press the sheet's OK and Cancel: the
    // page is no dialog of its own to end.
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override {
        const uint32_t id = loWord(wp);
        const HWND sheet = parent();
        if ((id == IDOK || id == IDCANCEL) && sheet) {
            handled = true;
            return plat::sendMessage(sheet, WM_COMMAND, wp, lp);
        }
        return Dialog::onCommand(wp, lp, handled);
    }

private:
    DialogTemplate tmpl_;
};

}  // namespace plat
