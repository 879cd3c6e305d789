#pragma once
// Shows one result text of the debug window whole (edit control 1008).
#include <string>

#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DialogTemplate.h"

class QVCmdLogDlg : public plat::Dialog {
public:
    static constexpr uint32_t kTemplateId = 141;
    static constexpr uint32_t kTextId = 1008;

    explicit QVCmdLogDlg(std::string text) : text_(std::move(text)) {}
    // FIXME: built in code until the program carries its own dialog resources.
    static plat::DialogTemplate buildTemplate();
    int32_t run(plat::HWND owner) { return runModal(owner, buildTemplate()); }
    const std::string& text() const { return text_; }

protected:
    bool onInitDialog(plat::HWND focus, plat::LPARAM initParam) override;

private:
    std::string text_;
};
