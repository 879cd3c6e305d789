#pragma once
// The options sheet of "quavel -opt": the music page and the network page,
// with OK and Cancel only. OK writes the pages that were shown; when a file
// cannot be written the sheet says so and stays open.
#include <string>

#include "platform/ui/widgets/PropertySheet.h"
#include "shell/QVMusicSetPage.h"
#include "shell/QVNetworkSetPage.h"

class QVOptionSheet : public plat::PropertySheet {
public:
    static constexpr const char* kCaption = "オプション設定";

    // programFolder: where the settings files are, ending with a separator.
    QVOptionSheet(std::string caption, std::string programFolder, int firstPage = 0);

    QVMusicSetPage& musicPage() { return music_; }
    QVNetworkSetPage& networkPage() { return network_; }
    // A save failed at the last OK (the sheet was then left by Cancel or closed).
    bool saveFailed() const { return saveFailed_; }

protected:
    void onOK() override;

private:
    QVMusicSetPage music_;
    QVNetworkSetPage network_;
    bool saveFailed_ = false;
};
