#pragma once
// The music manager: maps the keywords of music statements to the files that
// qvs_music.ini lists, plays background music (with endless repeat) through
// the player window, sound effects from their files, and the [SysSE] sounds
// from memory.
#include <map>
#include <string>
#include <vector>

#include "engine/music/QVMciPlayer.h"
#include "foundation/QVStrPair.h"

class QVGameMusic : public QVMciPlayer {
public:
    // programFolder: where qvs_music.ini and the "Music" folder lie, ending
    // with a separator (the program's folder when empty).
    explicit QVGameMusic(std::string programFolder = {});

    // Reads the settings and prepares playing; on false the error is set and
    // the manager stays silent.
    bool init(plat::HWND parent, std::string& error);
    // op 1 plays, any other op stops; kind 1 background music, 2 sound effect.
    void keywordMusic(const char* keyword, int op, int kind);
    bool shutdown();
    std::string lastError() const { return errorText(); }

    // BGM kind of a mode name, without regard to case; 0 when unknown.
    static int kindFromName(const char* name);

    bool isReady() const { return ready_; }
    const std::string& currentBgm() const { return currentBgm_; }

private:
    bool initSysSe(const std::vector<QVStrPair>& entries, std::string& error);
    // A file of the folder "Music" of the game folder; empty (the file is
    // missing) for a name that would leave the game folder.
    std::string musicPath(const std::string& name) const;

    std::string programFolder_;
    bool ready_ = false;
    int bgmKind_ = 0;
    std::string gameFolder_;
    std::string currentBgm_;
    std::vector<QVStrPair> bgmList_;
    std::vector<QVStrPair> seList_;
    std::map<std::string, int> sysSeIndex_;
};
