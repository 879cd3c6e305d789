#include "plugins/audio/tests/support/StreamFixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/backend/headless/AudioCapture.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/ui/Ui.h"
#include "plugins/audio/QVAudioCtrl.h"
#include "plugins/audio/tests/support/AudioFixture.h"

plat::LRESULT EndListener::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg != WM_QV_STREAMEND) return 0;
    handled = true;
    auto* channel = reinterpret_cast<QVStreamChannel*>(lp);
    notices.push_back({plat::Clock::now(), channel});
    if (stopsEnded && !channel->isLooping() && channel->hasCurrentPlayEnded()) channel->stop();
    return 0;
}

ProgramScratch::ProgramScratch() {
    // Test programs run side by side in one folder: each test its own.
    std::random_device random;
    dir_ = "audio_scratch_" + std::to_string(random()) + std::to_string(random());
    ok_ = plat::fs::makeDirectory(plat::fs::moduleFolder() + "/" + dir_);
}

ProgramScratch::~ProgramScratch() {
    if (ok_) plat::fs::removeTree(plat::fs::moduleFolder() + "/" + dir_);
}

std::string ProgramScratch::path(const std::string& name) const {
    return plat::fs::moduleFolder() + "/" + relative(name);
}

void StreamTest::SetUp() {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    scratch_ = std::make_unique<ProgramScratch>();
    ASSERT_TRUE(scratch_->ok());
    owner = std::make_unique<EndListener>();
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    p.rect = {0, 0, 10, 10};
    ASSERT_TRUE(owner->create(p));
    plat::headless::startAudioCapture();
    started = plat::Clock::now();
}

void StreamTest::TearDown() {
    plat::headless::stopAudioCapture();
    owner.reset();
    plat::Ui::shutdown();
    scratch_.reset();
}

std::string StreamTest::path(const std::string& name) const {
    return scratch_->path(name);
}

std::string StreamTest::relative(const std::string& name) const {
    return scratch_->relative(name);
}

std::string StreamTest::wav(const std::string& name, const std::vector<int16_t>& samples,
                            uint16_t channels, uint32_t rate) {
    const std::string p = path(name);
    EXPECT_TRUE(writeBytes(p, audiotest::wavImage(rate, channels, 16, audiotest::pcm16(samples))));
    return p;
}

std::string StreamTest::wav8(const std::string& name, const std::vector<uint8_t>& samples) {
    const std::string p = path(name);
    EXPECT_TRUE(writeBytes(
        p, audiotest::wavImage(kRate, 1, 8, std::string(samples.begin(), samples.end()))));
    return p;
}

bool StreamTest::tool(const std::string& name, const std::string& arguments) {
    const std::string exe = AudioFixture::findTool(name);
    if (exe.empty()) {
        ADD_FAILURE() << name << " is not installed (tools/test installs it)";
        return false;
    }
    const std::string command = exe + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

void StreamDriver::watch(QVAudioCtrl& ctrl) {
    for (int i = 0; i < QVAudioCtrl::kChannels; ++i) watch(ctrl.channel(i));
}

void StreamDriver::settle() {
    // Workers only decode and copy here, so this never waits on time; the
    // bound turns a worker that never settles into a failure, not a hang.
    for (long spins = 0;; ++spins) {
        bool all = true;
        for (QVStreamChannel* c : watched) all = all && (!c || c->isSettled());
        if (all) return;
        if (spins > 20000000) {
            ADD_FAILURE() << "a refill thread never settled";
            return;
        }
        std::this_thread::yield();
    }
}

void StreamDriver::play(uint32_t ms) {
    constexpr uint32_t kTick = 10;
    for (uint32_t done = 0; done < ms;) {
        const uint32_t step = std::min(kTick, ms - done);
        settle();
        plat::Clock::advance(step);
        done += step;
        // A notice handled here may stop a channel, which asks for a refill.
        for (int round = 0; round < 3; ++round) {
            settle();
            plat::Ui::pump();
        }
        settle();
    }
}

std::vector<int16_t> heardLeft() {
    return audiotest::left(plat::headless::capturedAudio());
}

std::vector<int16_t> track(size_t frames, int16_t base) {
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(base + (i * 7) % 9973);
    return v;
}

std::vector<int16_t> repeated(const std::vector<int16_t>& samples, size_t count) {
    std::vector<int16_t> v;
    v.reserve(count);
    while (!samples.empty() && v.size() < count)
        v.insert(v.end(), samples.begin(),
                 samples.begin() + static_cast<long>(std::min(samples.size(), count - v.size())));
    return v;
}

std::vector<int16_t> slice(const std::vector<int16_t>& v, size_t from, size_t count) {
    if (from >= v.size()) return {};
    count = std::min(count, v.size() - from);
    return std::vector<int16_t>(v.begin() + static_cast<long>(from),
                                v.begin() + static_cast<long>(from + count));
}

size_t audibleIn(const std::vector<int16_t>& v, size_t from, size_t count) {
    size_t n = 0;
    for (size_t i = from; i < v.size() && i < from + count; ++i) n += v[i] != 0;
    return n;
}
