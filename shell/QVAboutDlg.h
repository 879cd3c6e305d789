#pragma once
// The About dialog (template 100): the game's title in control 1006 and its
// author in control 1007, as the compiled game file gives them.
#include <string>

#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DialogTemplate.h"

class QVAboutDlg : public plat::Dialog {
public:
    static constexpr uint32_t kTemplateId = 100;
    static constexpr uint32_t kTitleId = 1006;
    static constexpr uint32_t kAuthorId = 1007;

    QVAboutDlg(std::string title, std::string author)
        : title_(std::move(title)), author_(std::move(author)) {}

    // FIXME: built in code until the program carries its own dialog resources.
    static plat::DialogTemplate buildTemplate();
    int32_t run(plat::HWND owner) { return runModal(owner, buildTemplate()); }

protected:
    bool onInitDialog(plat::HWND focus, plat::LPARAM initParam) override;

private:
    std::string title_;
    std::string author_;
};
