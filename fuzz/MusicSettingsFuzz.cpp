// The music settings (qvs_music.ini) as the music manager reads them at game
// start, then every keyword they list played and stopped. The music folder
// holds one small file of each kind, so listed names can find something.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/music/QVGameMusic.h"
#include "foundation/QVIniFile.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/sys/File.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "support/FuzzFiles.h"
#include "support/TinySoundFont.h"

namespace {

struct Setup {
    plat::Window parent;
    const std::string folder = fuzzFolder() + "/";
    const std::string wav = audiotest::wavImage(8000, 1, 16, audiotest::constant16(64, 1, 99));
    const std::string mid = audiotest::midiNote(48);
    Setup() {
        plat::Ui::init(plat::BackendKind::Headless);
        plat::WindowParams params;
        params.style = plat::WS_POPUP;
        params.rect = {0, 0, 64, 48};
        parent.create(params);
        plat::MediaPlayer::setSoundFont(writeTinySoundFont());
    }
    // The game folder of an input: its settings and the music folder.
    void start(const uint8_t* data, size_t size) const {
        startFuzzFiles();
        putFuzzFile("qvs_music.ini", data, size);
        plat::fs::makeDirectory(folder + "Music");
        putFuzzFile("Music/a.wav", wav);
        putFuzzFile("Music/b.mid", mid);
        putFuzzFile("Music/c.mp3", std::string(64, '\xFF'));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 16)) return 0;
    static Setup setup;
    setup.start(data, size);
    QVGameMusic music(setup.folder);
    std::string error;
    if (music.init(setup.parent.handle(), error)) {
        // The keywords as the file lists them, as scripts would name them.
        QVIniFile ini;
        ini.load((setup.folder + "qvs_music.ini").c_str(), ';');
        const struct {
            const char* section;
            int kind;
        } kSections[] = {{"[BGM]", 1}, {"[SE]", 2}, {"[SysSE]", 2}};
        for (const auto& s : kSections) {
            QVIniFile::Pairs pairs;
            ini.getSection(s.section, pairs);
            for (size_t i = 0; i < pairs.size() && i < 16; ++i) {
                music.keywordMusic(pairs[i].first.c_str(), 1, s.kind);
                plat::Ui::pump();
                music.keywordMusic(pairs[i].first.c_str(), 0, s.kind);
            }
        }
    }
    music.shutdown();
    plat::Ui::pump();
    return 0;
}
