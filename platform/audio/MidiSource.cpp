#include "platform/audio/MidiSource.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/FluidSynthLibrary.h"
#include "platform/sys/File.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

const char* const kDefaultFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

struct Synth {
    std::mutex mutex;
    const FluidSynthApi* api = nullptr;  // set once the library is open
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string chosenFont;  // set by setSoundFont
    std::string loadedFont;
    bool inUse = false;
};

Synth& shared() {
    static Synth* s = new Synth;
    return *s;
}

void logToTrace(int level, const char* message, void*) {
    if (level <= FLUID_ERR) uiTrace("midi synthesiser: %s", message ? message : "");
}

std::string soundFontPath(const Synth& s) {
    if (!s.chosenFont.empty()) return s.chosenFont;
    const char* env = std::getenv("QV_SOUNDFONT");
    if (env && *env) return env;
    for (const char* path : kDefaultFonts)
        if (fs::isFile(fs::fromNative(path))) return path;
    return {};
}

// Lock held. Creates the synthesiser and loads the soundfont when needed.
bool ensureSynth(Synth& s, std::string& error) {
    const std::string font = soundFontPath(s);
    if (font.empty()) {
        error = "no General MIDI soundfont is installed";
        return false;
    }
    if (s.synth && s.loadedFont == font) return true;
    if (!s.api && !(s.api = fluidSynth(error))) return false;
    const FluidSynthApi* fl = s.api;
    renderOnThisThread(*fl);
    if (!s.settings) {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fl->fluid_set_log_function(level, &logToTrace, nullptr);
        s.settings = fl->new_fluid_settings();
        fl->fluid_settings_setnum(s.settings, "synth.sample-rate", AudioDevice::kRate);
        // The player follows the samples rendered, so it keeps the mix's time.
        fl->fluid_settings_setstr(s.settings, "player.timing-source", "sample");
    }
    if (s.synth) fl->delete_fluid_synth(s.synth);
    s.loadedFont.clear();
    s.synth = fl->new_fluid_synth(s.settings);
    if (!s.synth || fl->fluid_synth_sfload(s.synth, font.c_str(), 1) == FLUID_FAILED) {
        error = "the soundfont cannot be loaded: " + font;
        if (s.synth) fl->delete_fluid_synth(s.synth);
        s.synth = nullptr;
        return false;
    }
    s.loadedFont = font;
    return true;
}

// A Standard MIDI File header: "MThd", a length of 6 or more, format 0 to 2, one track or more.
bool isMidiFile(const std::string& b) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) return false;
    auto u = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    const uint32_t length = (u(4) << 24) | (u(5) << 16) | (u(6) << 8) | u(7);
    const unsigned format = (u(8) << 8) | u(9);
    const unsigned tracks = (u(10) << 8) | u(11);
    return length >= 6 && format <= 2 && tracks >= 1;
}

}  // namespace

void MidiSource::setSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().chosenFont = path;
}

MidiSource::~MidiSource() {
    Synth& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    const FluidSynthApi* fl = s.api;
    if (player_) {
        fl->fluid_player_stop(player_);
        fl->delete_fluid_player(player_);
    }
    if (holdsSynth_) {
        fl->fluid_synth_system_reset(s.synth);
        s.inUse = false;
    }
}

bool MidiSource::open(const std::string& path, std::string& error) {
    if (!fs::readFile(path, file_)) {
        error = "the file cannot be opened";
        return false;
    }
    if (!isMidiFile(file_)) {
        error = "the file is not a MIDI file";
        return false;
    }
    Synth& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.inUse) {
        error = "the MIDI sequencer is in use";
        return false;
    }
    if (!ensureSynth(s, error)) return false;
    s.inUse = true;
    holdsSynth_ = true;
    format_ = pcmFormat(AudioDevice::kRate, 2, 16);
    if (!startPlayer()) {
        error = "the MIDI file cannot be played";
        return false;
    }
    return true;
}

// Lock held.
bool MidiSource::startPlayer() {
    const FluidSynthApi* fl = shared().api;
    renderOnThisThread(*fl);
    fluid_synth_t* synth = shared().synth;
    if (player_) {
        fl->fluid_player_stop(player_);
        fl->delete_fluid_player(player_);
    }
    fl->fluid_synth_system_reset(synth);
    player_ = fl->new_fluid_player(synth);
    if (!player_) return false;
    if (fl->fluid_player_add_mem(player_, file_.data(), file_.size()) != FLUID_OK ||
        fl->fluid_player_play(player_) != FLUID_OK) {
        fl->delete_fluid_player(player_);
        player_ = nullptr;
        return false;
    }
    return true;
}

size_t MidiSource::read(uint8_t* out, size_t bytes) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    const FluidSynthApi* fl = shared().api;
    if (!player_ || fl->fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return 0;
    renderOnThisThread(*fl);
    // The player reports done only once the last notes have died away, seconds
    // later; the music ends with its last event, as a sequencer's does.
    const int total = fl->fluid_player_get_total_ticks(player_);
    if (total > 0 && fl->fluid_player_get_current_tick(player_) >= total) return 0;
    const int frames = static_cast<int>(bytes / 4);
    if (fl->fluid_synth_write_s16(shared().synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK)
        return 0;
    return static_cast<size_t>(frames) * 4;
}

bool MidiSource::rewind() {
    std::lock_guard<std::mutex> lock(shared().mutex);
    return holdsSynth_ && startPlayer();
}

}  // namespace plat
