#pragma once
// A Standard MIDI File played through the FluidSynth synthesiser with a
// General MIDI soundfont (internal). There is one synthesiser, as there is one
// sequencer: a second MIDI source cannot open while one is open. The
// soundfont is the one set with setSoundFont, else $QV_SOUNDFONT, else the
// system's default General MIDI soundfont; it is loaded once and kept.
#include <string>

#include "platform/audio/PcmSource.h"

struct _fluid_player_t;

namespace plat {

class MidiSource : public PcmSource {
public:
    ~MidiSource() override;
    bool open(const std::string& path, std::string& error);

    const WaveFormat& format() const override { return format_; }
    size_t read(uint8_t* out, size_t bytes) override;
    bool rewind() override;

    // A native file system path; empty returns to the default search.
    static void setSoundFont(const std::string& path);

private:
    bool startPlayer();

    std::string file_;
    _fluid_player_t* player_ = nullptr;
    WaveFormat format_;
    bool holdsSynth_ = false;
};

}  // namespace plat
