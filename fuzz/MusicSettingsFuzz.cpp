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
#include "support/ScratchFile.h"
#include "support/TinySoundFont.h"

namespace {

struct Setup {
    plat::Window parent;
    std::string folder;
    Setup() {
        plat::Ui::init(plat::BackendKind::Headless);
        plat::WindowParams params;
        params.style = plat::WS_POPUP;
        params.rect = {0, 0, 64, 48};
        parent.create(params);
        folder = fuzzScratchDir() + "/";
        plat::fs::makeDirectory(folder + "Music");
        plat::fs::writeFileAtomic(
            folder + "Music/a.wav",
            audiotest::wavImage(8000, 1, 16, audiotest::constant16(64, 1, 99)));
        plat::fs::writeFileAtomic(folder + "Music/b.mid", audiotest::midiNote(48));
        plat::fs::writeFileAtomic(folder + "Music/c.mp3", std::string(64, '\xFF'));
        plat::MediaPlayer::setSoundFont(writeTinySoundFont());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 16)) return 0;
    static Setup setup;
    if (writeFuzzScratch("qvs_music.ini", data, size).empty()) return 0;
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
