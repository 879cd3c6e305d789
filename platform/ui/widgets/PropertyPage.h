#pragma once
// One page of a property sheet: a child dialog made from its template the
// first time the sheet shows it. The sheet asks the shown page before
// leaving it, and tells every page it made when it closes with OK or Cancel.
#include "platform/Api.h"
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

private:
    DialogTemplate tmpl_;
};

}  // namespace plat
