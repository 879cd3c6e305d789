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
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "support/ScratchFile.h"
#include "support/TinySoundFont.h"

namespace {

// 16-bit mono PCM of n samples.
std::string wave(uint32_t samples) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    };
    std::string s = "RIFF";
    u32(s, 36 + samples * 2);
    s += "WAVEfmt ";
    u32(s, 16);
    s += std::string("\x01\x00\x01\x00", 4);
    u32(s, 8000);
    u32(s, 16000);
    s += std::string("\x02\x00\x10\x00", 4);
    s += "data";
    u32(s, samples * 2);
    s += std::string(samples * 2, '\x10');
    return s;
}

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
        const std::string midi("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26);
        plat::fs::writeFileAtomic(folder + "Music/a.wav", wave(64));
        plat::fs::writeFileAtomic(folder + "Music/b.mid", midi);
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
