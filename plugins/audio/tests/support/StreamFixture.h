#pragma once
// Channels, slots and the audio control on the headless backend: the mix is
// captured on the virtual clock, and the clock moves in output ticks, each
// followed by the refill threads and the message queue catching up, so what
// is heard at each moment does not depend on how the threads were scheduled.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "plugins/audio/QVStreamChannel.h"

class QVAudioCtrl;

// Receives the end notices of channels and, like the audio control, stops a
// channel whose current play has ended (unless told not to).
class EndListener : public plat::Window {
public:
    struct Notice {
        uint32_t at;  // virtual ms
        QVStreamChannel* channel;
    };
    std::vector<Notice> notices;
    bool stopsEnded = true;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
};

// Lets refill threads and the message queue catch up with the virtual clock.
class StreamDriver {
public:
    void watch(QVStreamChannel* channel) { watched.push_back(channel); }
    void watch(QVAudioCtrl& ctrl);
    // Returns once every watched channel's worker has handled what came due.
    void settle();
    // Moves the clock by ms in output ticks; after each one the workers have
    // settled and posted messages are handled.
    void play(uint32_t ms);

    std::vector<QVStreamChannel*> watched;
};

// A scratch folder inside the program's folder, where the audio control
// looks for the files it is given; gone with the object.
class ProgramScratch {
public:
    ProgramScratch();
    ~ProgramScratch();
    bool ok() const { return ok_; }
    std::string path(const std::string& name) const;
    // The name as the audio control takes it.
    std::string relative(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
    bool ok_ = false;
};

// Left channel of the mix since the capture started (mono tracks play on both).
std::vector<int16_t> heardLeft();

class StreamTest : public ::testing::Test {
public:
    static constexpr uint32_t kRate = 44100;
    // The frame of the mix that plays at virtual ms since the capture started.
    static size_t frameAt(uint32_t ms) { return size_t{ms} * kRate / 1000; }

protected:
    void SetUp() override;
    void TearDown() override;

    // A file in a scratch folder inside the program's folder; the path the
    // audio control takes for it is relative().
    std::string path(const std::string& name) const;
    std::string relative(const std::string& name) const;
    // A WAV file of interleaved samples; answers its full path.
    std::string wav(const std::string& name, const std::vector<int16_t>& samples,
                    uint16_t channels = 1, uint32_t rate = kRate);
    std::string wav8(const std::string& name, const std::vector<uint8_t>& samples);
    // Runs a tool of the system on PATH (sox, oggenc, lame) with arguments.
    bool tool(const std::string& name, const std::string& arguments);

    // Moves the clock by ms in output ticks; after each one every watched
    // channel's worker has handled what came due and posted messages are in.
    void play(uint32_t ms) { driver.play(ms); }
    void settle() { driver.settle(); }
    void watch(QVStreamChannel* channel) { driver.watch(channel); }
    void watch(QVAudioCtrl& ctrl) { driver.watch(ctrl); }
    std::vector<int16_t> heard() const { return heardLeft(); }
    std::unique_ptr<EndListener> owner;
    StreamDriver driver;
    std::vector<QVStreamChannel*>& watched = driver.watched;
    uint32_t started = 0;

private:
    std::unique_ptr<ProgramScratch> scratch_;
};

// A track of frames distinct, never silent samples: what is heard tells where
// in the track it came from. base sets them apart from other tracks.
std::vector<int16_t> track(size_t frames, int16_t base = 1);
// samples repeated (or cut) to count values.
std::vector<int16_t> repeated(const std::vector<int16_t>& samples, size_t count);
std::vector<int16_t> slice(const std::vector<int16_t>& v, size_t from, size_t count);
// How many of the values from..from+count are not 0.
size_t audibleIn(const std::vector<int16_t>& v, size_t from, size_t count);
