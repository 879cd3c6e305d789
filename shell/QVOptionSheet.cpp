#include "shell/QVOptionSheet.h"

#include "engine/controls/QVDragListCtrl.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/MessageBox.h"

QVOptionSheet::QVOptionSheet(std::string caption, std::string programFolder, int firstPage)
    : plat::PropertySheet(std::move(caption), firstPage),
      music_(programFolder),
      network_(programFolder) {
    // The pages' lists are named by class in their templates.
    QVDragListCtrl::registerDialogClass();
    addPage(&music_);
    addPage(&network_);
    flags = (flags | plat::PSH_NOAPPLYNOW) & ~plat::PSH_HASHELP;
}

void QVOptionSheet::onOK() {
    plat::PropertyPage* shown = page(activeIndex());
    if (shown && !shown->onKillActive()) return;
    std::string failed;
    if (music_.isCreated()) {
        music_.onOK();
        // Each file's reason, read before anything else touches a file.
        if (music_.saveFailed())
            failed += music_.settingsPath() + " (" + plat::fs::lastError() + ")\n";
    }
    if (network_.isCreated()) {
        network_.onOK();
        if (network_.saveFailed())
            failed += network_.settingsPath() + " (" + plat::fs::lastError() + ")\n";
    }
    saveFailed_ = !failed.empty();
    if (saveFailed_) {
        traceOut("failed save options. %s", failed.c_str());
        plat::MessageBox::show(handle(),
                               plat::format("設定を保存できませんでした。\n%s", failed.c_str()),
                               kCaption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return;
    }
    endDialog(plat::IDOK);
}
