#pragma once
// The music page of the options sheet: which file each BGM and sound-effect
// keyword of qvs_music.ini plays, and the BGM kind. It reads the file when
// first shown and writes it on OK, changing only the values the user chose.
#include <string>
#include <vector>

#include "foundation/QVIniFile.h"
#include "foundation/QVStrPair.h"
#include "platform/ui/widgets/PropertyPage.h"

class QVDragListCtrl;

class QVMusicSetPage : public plat::PropertyPage {
public:
    static constexpr uint32_t kTemplateId = 137;
    static constexpr uint32_t kBgmListId = 1075;
    static constexpr uint32_t kSeListId = 1076;
    static constexpr uint32_t kKindBoxId = 1077;
    static constexpr const char* kFileName = "qvs_music.ini";

    // programFolder ends with a separator; the music is in its "Music" folder.
    explicit QVMusicSetPage(std::string programFolder);

    // FIXME: built in code until the program carries its own dialog resources.
    static plat::DialogTemplate buildTemplate();

    // Lists the [BGM] and [SE] keywords as loaded, with the files that fit
    // kindName (MIDI for a name that is no kind) and exist in the music folder.
    void fillLists(const char* kindName);
    // Choice providers of the file cells: the file name of entry index.
    static bool bgmFileText(int index, std::string& out, void* page);
    static bool seFileText(int index, std::string& out, void* page);

    // Writes the choices (the sheet's OK); saveFailed tells whether that failed.
    void onOK() override;
    bool saveFailed() const { return saveFailed_; }
    std::string settingsPath() const { return programFolder_ + kFileName; }

protected:
    bool onInitDialog(plat::HWND focus, plat::LPARAM initParam) override;
    plat::LRESULT onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;

private:
    void onModeChange();
    // Copies the list's file cells into section; true when a value changed.
    bool storeRows(QVDragListCtrl* list, const char* section);

    QVIniFile settings_;
    bool loaded_ = false;
    std::string programFolder_;
    std::vector<QVStrPair> modeFiles_;
    std::vector<QVStrPair> waveFiles_;
    // The page's controls, which their windows own.
    QVDragListCtrl* seList_ = nullptr;
    QVDragListCtrl* bgmList_ = nullptr;
    plat::HWND kindBox_ = 0;
    bool saveFailed_ = false;
};
