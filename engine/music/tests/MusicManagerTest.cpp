// The music manager over the headless audio output: settings, keyword rules
// for background music and sounds, repeat at the end, and what was heard.
#include <gtest/gtest.h>

#include "engine/music/QVGameMusic.h"
#include "engine/tests/support/EngineFixture.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/sys/Clock.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"

namespace {

using namespace audiotest;

// 50 ms of one value at 44100 Hz, mono.
std::string tone(int16_t value, size_t frames = 2205) {
    return wavImage(44100, 1, 16, constant16(frames, 1, value));
}

// Each test works in its own scratch folder, which serves as the program folder, with a headless
// window as the parent and the audio capture already running.
class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams params;
        params.style = plat::WS_POPUP;
        params.rect = {0, 0, 64, 48};
        ASSERT_TRUE(parent.create(params));
        // The folder has to exist before sound() writes into it.
        ASSERT_TRUE(plat::fs::makeDirectory(dir.file("Music")));
        plat::headless::startAudioCapture();
    }
    void TearDown() override {
        // The player's window is a child of parent, so the manager is shut down and destroyed
        // before the parent window and the user interface go.
        if (music) music->shutdown();
        music.reset();
        plat::headless::stopAudioCapture();
        parent.destroyWindow();
        plat::Ui::shutdown();
    }

    void ini(const std::string& text) { ASSERT_TRUE(writeFile(dir.file("qvs_music.ini"), text)); }
    void sound(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(writeFile(dir.file("Music/" + name), bytes));
    }
    // Replaces any earlier manager, so one test can start several times with different settings.
    // The slash is added because the manager expects its folder to end with a separator.
    bool init(std::string& error) {
        music = std::make_unique<QVGameMusic>(dir.path() + "/");
        return music->init(parent.handle(), error);
    }
    void initOk() {
        std::string error;
        ASSERT_TRUE(init(error)) << error;
    }
    // The clock moves first and the messages are pumped afterwards, so a tune that ends inside the
    // step is restarted only at the end of the step.
    void advance(uint32_t ms) {
        plat::Clock::advance(ms);
        plat::Ui::pump();
    }
    // The left channel folded into pairs of value and length in frames; at 44100 Hz, 10 ms make
    // 441 frames.
    std::vector<std::pair<int16_t, size_t>> heard() const {
        return runs(left(plat::headless::capturedAudio()));
    }

    ScratchDir dir;
    TraceLog trace;
    plat::Window parent;
    std::unique_ptr<QVGameMusic> music;
};

// The keyword click stands in both [SE] and [SysSE] to show which list wins. [SysSE] must stay the
// last section, because a test appends a further line to this text and expects it to land there.
const char* const kWaveGame =
    "[Definition]\nBGMMode=wave\n"
    "[BGM]\nTitle=title.wav\nBattle=battle.wav\nNone=\n"
    "[SE]\nDoor=door.wav\nclick=se_click.wav\n"
    "[SysSE]\nclick=sys_click.wav\nbeep=beep.wav\n";

class WaveGameTest : public MusicManagerTest {
protected:
    void SetUp() override {
        MusicManagerTest::SetUp();
        // Settings and sounds are written before initOk(), since the [SysSE] files are read into
        // memory during init().
        ini(kWaveGame);
        sound("title.wav", tone(1000));
        sound("battle.wav", tone(-1000));
        sound("door.wav", tone(100, 441));
        sound("se_click.wav", tone(200, 441));
        sound("sys_click.wav", tone(300, 441));
        sound("beep.wav", tone(400, 441));
        initOk();
    }
};

// The cases fail at successive stages: no settings file, no mode, a mode that is refused, and
// memory sounds that are too big. CDDA is refused here although kindFromName() knows it. After
// each failure a play request must leave no current tune.
TEST_F(MusicManagerTest, SettingsThatStopInitialisation) {
    struct Case {
        const char* ini;  // null: no settings file
        const char* error;
    };
    const Case cases[] = {
        {nullptr, "game_music.ini file nothing."},
        {"[BGM]\nA=a.wav\n", "not def BGM Mode"},
        {"[Definition]\nBGMMode=CDDA\n", "invalid BGM Mode=CDDA"},
        {"[Definition]\nBGMMode=ogg\n", "invalid BGM Mode=ogg"},
        {"[Definition]\nBGMMode=WAV\n[SysSE]\nbig=big.wav\n",
         "too big size SysSE File. size=1048576(Total 1MByte Over)"},
    };
    // The sum is (524288 - 22) frames * 2 bytes + 44 = 1048576, so the limit itself is already
    // refused.
    sound("big.wav", tone(1, 0x80000 - 22));  // with its 44-byte header exactly 1 MB: too big
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Removes the settings of the case before, so that a null case finds no file wherever it
        // stands in the table.
        plat::fs::removeFile(dir.file("qvs_music.ini"));
        if (c.ini) ini(c.ini);
        std::string error;
        EXPECT_FALSE(init(error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(music->isReady());
        music->keywordMusic("A", 1, 1);
        EXPECT_EQ(music->currentBgm(), "");
    }
}

// A file whose extension does not fit is traced and its keyword stays unknown. The extension is
// compared without regard to case, so b.Mp3 passes in MP3 mode while a.MID does not. A sound
// effect in MP3 format is refused even in that mode.
TEST_F(MusicManagerTest, ModeNamesAndFilesThatDoNotMatchTheMode) {
    EXPECT_EQ(QVGameMusic::kindFromName("mid"), QVMciPlayer::kKindMidi);
    EXPECT_EQ(QVGameMusic::kindFromName("Midi"), QVMciPlayer::kKindMidi);
    EXPECT_EQ(QVGameMusic::kindFromName("wave"), QVMciPlayer::kKindWave);
    EXPECT_EQ(QVGameMusic::kindFromName("mP3"), QVMciPlayer::kKindMp3);
    EXPECT_EQ(QVGameMusic::kindFromName("cdda"), QVMciPlayer::kKindCdda);
    EXPECT_EQ(QVGameMusic::kindFromName("ogg"), 0);
    EXPECT_EQ(QVMciPlayer::clampKind(0), QVMciPlayer::kKindWave);
    EXPECT_EQ(QVMciPlayer::clampKind(5), QVMciPlayer::kKindWave);
    EXPECT_EQ(QVMciPlayer::clampKind(2), QVMciPlayer::kKindMidi);

    // One usable system sound is needed, or init() would fail before the lists could be checked.
    sound("beep.wav", tone(400, 441));
    ini("[Definition]\nBGMMode=MP3\n[BGM]\nA=a.MID\nB=b.Mp3\n[SE]\nS=s.mp3\n"
        "[SysSE]\nY=y.ogg\nbeep=beep.wav\n");
    initOk();
    EXPECT_TRUE(trace.contains("unmatch music file=a.MID"));
    EXPECT_FALSE(trace.contains("unmatch music file=b.Mp3"));
    EXPECT_TRUE(trace.contains("unmatch SE file=s.mp3"));
    EXPECT_TRUE(trace.contains("unmatch SysSE file=y.ogg"));
    EXPECT_EQ(music->kind(), QVMciPlayer::kKindMp3);
    music->keywordMusic("A", 1, 1);  // skipped: unknown
    EXPECT_EQ(music->currentBgm(), "");
}

// The tune lasts 50 ms and the steps 60 ms, so each pass of 2205 frames is followed by a short
// silence until the pump delivers the notice. Asked for as title, the tune is reported as Title,
// the spelling in the settings.
TEST_F(WaveGameTest, MusicRepeatsAtItsEndUntilStopped) {
    music->keywordMusic("title", 1, 1);
    EXPECT_EQ(music->currentBgm(), "Title");
    // The traced path keeps the backslash that the manager puts after Music, although sound()
    // wrote the file with a slash.
    EXPECT_TRUE(trace.contains("open file=" + dir.path() + "/Music\\title.wav"));
    EXPECT_TRUE(trace.contains("play file=" + dir.path() + "/Music\\title.wav"));
    advance(60);  // the end: the notice starts it again
    advance(60);
    advance(60);
    EXPECT_EQ(trace.count("repeat"), 3u);  // at 60, 120 and 180 ms
    // The stop comes at 180 ms, right after the third restart and before the clock moves again, so
    // that restart adds no frames to the count below.
    music->keywordMusic("Title", 0, 1);
    EXPECT_EQ(music->currentBgm(), "");
    advance(200);
    auto r = heard();
    ASSERT_GE(r.size(), 5u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1000}, size_t{2205}));
    EXPECT_EQ(r[1].first, 0);
    EXPECT_EQ(r[2], std::make_pair(int16_t{1000}, size_t{2205}));
    EXPECT_EQ(r[3].first, 0);
    EXPECT_EQ(r.back().first, 0);
    size_t loud = 0;
    for (auto& [v, n] : r) loud += v == 1000 ? n : 0;
    EXPECT_EQ(loud, 3u * 2205);  // the third repeat is stopped as it starts
}

// Title sounds for two steps of 20 ms, 40 * 44.1 = 1764 frames. A restart in between would not
// change the value heard, so the trace is checked as well. Battle then also sounds for 40 ms, with
// the unknown keyword in the middle, and stays within its first pass of 50 ms.
TEST_F(WaveGameTest, TheSameKeywordInAnotherCaseNeitherRestartsNorStops) {
    music->keywordMusic("Title", 1, 1);
    advance(20);
    music->keywordMusic("TITLE", 1, 1);
    EXPECT_TRUE(trace.contains("already bgm playing. name=TITLE"));
    advance(20);
    music->keywordMusic("battle", 1, 1);
    EXPECT_EQ(music->currentBgm(), "Battle");
    advance(20);
    music->keywordMusic("Nothing", 1, 1);  // unknown: the music goes on
    EXPECT_EQ(music->currentBgm(), "Battle");
    advance(20);
    auto r = heard();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1000}, size_t{1764}));  // 40 ms unbroken
    EXPECT_EQ(r[1].first, -1000);
    EXPECT_EQ(r[1].second, 1764u);
}

TEST_F(WaveGameTest, AFailedOpenLeavesNoTuneClaimedAsPlaying) {
    music->keywordMusic("Title", 1, 1);
    advance(20);
    // Music files are opened when they are played, so spoiling the file after init() is enough to
    // make the open fail.
    sound("battle.wav", "not a sound");
    music->keywordMusic("Battle", 1, 1);
    EXPECT_EQ(music->currentBgm(), "");
    EXPECT_TRUE(trace.contains("keywordMusic error. info=the file is not a RIFF WAVE file"));
    // So asking for the title again plays it rather than saying it plays.
    sound("battle.wav", tone(-1000));
    advance(20);
    music->keywordMusic("Title", 1, 1);
    EXPECT_EQ(music->currentBgm(), "Title");
    EXPECT_FALSE(trace.contains("already bgm playing. name=Title"));
    advance(20);
    // Three spans of 20 ms, 882 frames each: the title, the silence after the failed request, and
    // the title again. The silence shows that playFile() stops the old tune before it tries the
    // new one.
    auto r = heard();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1000}, size_t{882}));
    EXPECT_EQ(r[1], std::make_pair(int16_t{0}, size_t{882}));
    EXPECT_EQ(r[2], std::make_pair(int16_t{1000}, size_t{882}));
}

// Sample values add up in the mix, so the sum tells which sound was chosen: click gives 1000 + 300
// = 1300 from memory, Click gives 1000 + 200 = 1200 from the [SE] file.
TEST_F(WaveGameTest, SoundsFromFilesAndMemoryMixWithTheMusic) {
    struct Case {
        const char* keyword;
        int16_t value;  // heard over the music's 1000
    };
    const Case cases[] = {
        {"door", 100},   // [SE], without regard to case
        {"click", 300},  // [SysSE] hides the [SE] keyword of the same text
        {"Click", 200},  // [SysSE] keywords match exactly; [SE] takes it
        {"beep", 400},   // the second memory sound
        {"BEEP", 0},     // no such [SE] keyword: nothing
    };
    music->keywordMusic("Title", 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // A sound lasts 10 ms but a case advances only 5 ms, so the previous sound is stopped and
        // the capture started afresh; otherwise its rest would be mixed into this case. Five cases
        // take 25 ms, less than the tune's 50 ms, so the music never pauses under them.
        music->keywordMusic("", 0, 2);
        plat::headless::startAudioCapture();
        music->keywordMusic(c.keyword, 1, 2);
        advance(5);
        auto r = heard();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0].first, 1000 + c.value);
    }
}

TEST_F(WaveGameTest, StoppingSoundsCutsOffAMemorySound) {
    sound("long.wav", tone(700, 44100));
    // The added line falls into [SysSE], the last section, which makes this a memory sound. The
    // manager from SetUp() has already read its settings, so a new one is started.
    ini(std::string(kWaveGame) + "long=long.wav\n");
    initOk();
    music->keywordMusic("long", 1, 2);
    advance(10);
    music->keywordMusic("long", 0, 2);
    advance(50);
    // The sound is a full second long, yet 10 ms are heard, 441 frames, and then silence.
    auto r = heard();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{700}, size_t{441}));
    EXPECT_EQ(r[1].first, 0);
}

// The system sounds belong to the game's sound: without any, or with one of
// their files missing, the game plays on with no music and no sound at all.
TEST_F(MusicManagerTest, WithoutItsSystemSoundsTheGameIsSilent) {
    struct Case {
        const char* sysSe;
        std::string error;
        bool missingTraced;
    };
    const std::string beep = tone(400, 441);
    // A missing file is reported with the bytes read before it, which shows that the list is read
    // in order: 0 when gone.wav comes first, and 44 + 441 * 2 = 926 when beep.wav comes before it.
    // Entries without a file or with an unfitting extension count as no entry at all.
    const Case cases[] = {
        {"", "SysSE File invalid", false},
        {"[SysSE]\n", "SysSE File invalid", false},
        {"[SysSE]\nnone=\nogg=y.ogg\n", "SysSE File invalid", false},
        {"[SysSE]\ngone=gone.wav\nbeep=beep.wav\n",
         "too big size SysSE File. size=0(Total 1MByte Over)", true},
        {"[SysSE]\nbeep=beep.wav\ngone=gone.wav\n",
         "too big size SysSE File. size=" + std::to_string(beep.size()) + "(Total 1MByte Over)",
         true},
    };
    const std::string missing = "failed. path= " + dir.path() + "/Music\\gone.wav";
    sound("title.wav", tone(1000));
    sound("door.wav", tone(100, 441));
    sound("beep.wav", beep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sysSe);
        ini(std::string(
                "[Definition]\nBGMMode=WAVE\n[BGM]\nTitle=title.wav\n[SE]\nDoor=door.wav\n") +
            c.sysSe);
        // The trace keeps the lines of earlier cases, so the count is compared with the one before
        // init() rather than the text merely being searched for.
        const size_t tracedBefore = trace.count(missing);
        std::string error;
        EXPECT_FALSE(init(error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(trace.count(missing) > tracedBefore, c.missingTraced);
        EXPECT_FALSE(music->isReady());
        plat::headless::startAudioCapture();
        music->keywordMusic("Title", 1, 1);
        music->keywordMusic("Door", 1, 2);
        music->keywordMusic("beep", 1, 2);
        advance(5);
        EXPECT_EQ(audible(left(plat::headless::capturedAudio())), 0u);
        EXPECT_EQ(music->currentBgm(), "");
    }
}

// Each notice breaks one condition of onMciNotify(): a different device, device 0, or a flag other
// than success. sendMessage() returns after the handler has run, so the trace can be checked
// without a pump.
TEST_F(WaveGameTest, ANoticeFromAnotherDeviceEndsTheMusicInsteadOfRepeatingIt) {
    music->keywordMusic("Title", 1, 1);
    const uint32_t device = music->deviceId();
    ASSERT_NE(device, 0u);
    struct Case {
        plat::WPARAM flags;
        uint32_t device;
    };
    const Case cases[] = {{plat::MCI_NOTIFY_SUCCESSFUL, device + 1000},
                          {plat::MCI_NOTIFY_SUCCESSFUL, 0},
                          {4, device}};
    for (const Case& c : cases)
        plat::sendMessage(music->handle(), plat::MM_MCINOTIFY, c.flags, c.device);
    EXPECT_EQ(trace.count("repeat"), 0u);
    // The matching notice comes last and does repeat, which shows that the earlier ones were
    // turned down for their values and did not close the device.
    plat::sendMessage(music->handle(), plat::MM_MCINOTIFY, plat::MCI_NOTIFY_SUCCESSFUL, device);
    EXPECT_EQ(trace.count("repeat"), 1u);
}

TEST_F(WaveGameTest, AMemorySoundThatCannotBeReadFreesThemAll) {
    EXPECT_EQ(music->soundCount(), 2u);
    const std::string gone = dir.file("Music/gone.wav");
    // beep.wav is read successfully before gone.wav fails, so a count of 0 proves that sounds
    // already loaded are dropped too.
    EXPECT_FALSE(music->loadSound({dir.file("Music/beep.wav"), gone}));
    EXPECT_TRUE(trace.contains("open file error. path=" + gone));
    EXPECT_EQ(music->soundCount(), 0u);
    EXPECT_FALSE(music->playSound(0));
    EXPECT_TRUE(music->loadSound({dir.file("Music/beep.wav")}));
    EXPECT_TRUE(music->playSound(0));
    // With one sound held, 0 is the only valid index; 1 is just past the end.
    EXPECT_FALSE(music->playSound(1));
    EXPECT_FALSE(music->playSound(-1));
}

TEST_F(WaveGameTest, ShutdownSilencesEverythingAndIgnoresLaterRequests) {
    music->keywordMusic("Title", 1, 1);
    music->keywordMusic("door", 1, 2);
    advance(5);
    EXPECT_TRUE(music->shutdown());
    EXPECT_TRUE(trace.contains("QVGameMusic::shutdown start."));
    EXPECT_TRUE(trace.contains("QVGameMusic::shutdown end."));
    EXPECT_FALSE(music->isReady());
    music->keywordMusic("Battle", 1, 1);
    music->keywordMusic("door", 1, 2);
    advance(100);
    auto r = heard();
    // Exactly two runs: tune and door together, 1000 + 100, for 5 ms, then silence. The rest of
    // the door sound, which lasts 10 ms, and both later requests would show up as further runs.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].first, 1100);
    EXPECT_EQ(r[1].first, 0);
}

// Needs a real soundfont and is skipped without one.
TEST_F(MusicManagerTest, MidiMusicRepeatsThroughTheSynthesiser) {
    if (!plat::fs::isFile("/usr/share/sounds/sf2/FluidR3_GM.sf2") &&
        !plat::fs::isFile("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont";
    ini("[Definition]\nBGMMode=mid\n[BGM]\nTheme=theme.MID\n[SysSE]\nbeep=beep.wav\n");
    // init() needs a system sound; this one is silent and is not played, so what is audible comes
    // from the tune alone.
    sound("beep.wav", tone(0, 441));
    sound("theme.MID", midiNote(240));
    initOk();
    music->keywordMusic("theme", 1, 1);
    EXPECT_EQ(music->currentBgm(), "Theme");
    for (int i = 0; i < 8; ++i) advance(100);
    EXPECT_GE(trace.count("repeat"), 2u);
    EXPECT_EQ(music->currentBgm(), "Theme");
    EXPECT_GT(audible(left(plat::headless::capturedAudio())), 20000u);
}

// Without a MIDI output (here a soundfont that cannot be loaded) MIDI music
// fails with the device's reason in the trace, nothing claims to be playing,
// and the game's sounds still play.
TEST_F(MusicManagerTest, WithoutAMidiOutputTheMusicFailsAndTheSoundsStillPlay) {
    ASSERT_TRUE(writeFile(dir.file("not-a-font.sf2"), "no soundfont"));
    // The soundfont is set on the class, not on one player, so it is replaced right after the
    // attempt below and later tests do not inherit the unusable file.
    plat::MediaPlayer::setSoundFont(dir.file("not-a-font.sf2"));
    ini("[Definition]\nBGMMode=MIDI\n[BGM]\nTheme=theme.mid\n[SE]\nDoor=door.wav\n"
        "[SysSE]\nbeep=beep.wav\n");
    sound("theme.mid", midiNote(240));
    sound("door.wav", tone(100, 441));
    sound("beep.wav", tone(400, 441));
    initOk();
    music->keywordMusic("Theme", 1, 1);
    plat::MediaPlayer::setSoundFont("");
    EXPECT_EQ(music->currentBgm(), "");
    // fail() closes the device after the failed play, so no id remains.
    EXPECT_EQ(music->deviceId(), 0u);
    EXPECT_TRUE(trace.contains("keywordMusic error. info=the soundfont cannot be loaded: " +
                               dir.file("not-a-font.sf2")));
    music->keywordMusic("Door", 1, 2);
    advance(5);
    // The first value heard is the door's own 100 with nothing added, since no tune is sounding.
    EXPECT_EQ(heard()[0].first, 100);
}

}  // namespace
