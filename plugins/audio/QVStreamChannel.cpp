#include "plugins/audio/QVStreamChannel.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/decoder/QVOggDecoder.h"
#include "plugins/audio/decoder/QVWaveDecoder.h"

namespace {

std::unique_ptr<QVAudioDecoder> decoderFor(const char* path, const plat::ResourceSource* module) {
    const std::string_view name(path);
    const size_t dot = plat::text::findLastChar(name, '.');
    if (dot == std::string_view::npos) return nullptr;
    const std::string_view ext = name.substr(dot);
    if (plat::text::equalsNoCase(ext, ".wav")) return std::make_unique<QVWaveDecoder>(module);
    if (plat::text::equalsNoCase(ext, ".ogg")) return std::make_unique<QVOggDecoder>();
    if (plat::text::equalsNoCase(ext, ".mp3")) return std::make_unique<QVMp3Decoder>();
    return nullptr;
}

}  // namespace

QVStreamChannel::QVStreamChannel() = default;

QVStreamChannel::~QVStreamChannel() {
    close();
}

bool QVStreamChannel::init(plat::HWND owner, const plat::ResourceSource* module) {
    owner_ = owner;
    module_ = module;
    return true;
}

bool QVStreamChannel::open(const char* path) {
    if (!path || state_.load() == Playing) return false;
    close();
    std::unique_ptr<QVAudioDecoder> decoder = decoderFor(path, module_);
    if (!decoder || !decoder->open(path)) return false;
    plat::WaveFormat format;
    decoder->getFormat(&format);
    // Whole frames in each half, so both halves start on a frame.
    const uint64_t half = uint64_t{format.samplesPerSec} * format.blockAlign * kBufferSeconds / 2;
    if (!plat::isPlayablePcm(format) || half == 0 || half > UINT32_MAX / 2) return false;
    std::unique_ptr<plat::SoundBuffer> buffer =
        plat::SoundBuffer::create(format, static_cast<uint32_t>(half * 2));
    if (!buffer) return false;
    const uint32_t halfBytes = static_cast<uint32_t>(half);
    const plat::PositionNotify notes[] = {
        {0, &startEvent_}, {halfBytes, &halfEvent_}, {plat::kNotifyOnStop, &stopEvent_}};
    if (!buffer->setNotificationPositions(notes, 3)) return false;
    startEvent_.reset();
    halfEvent_.reset();
    stopEvent_.reset();
    wake_.reset();

    decoder_ = std::move(decoder);
    buffer_ = std::move(buffer);
    format_ = format;
    halfBytes_ = halfBytes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = false;
        prefillAsked_ = true;
        playAsked_ = playDone_ = 0;
        loop_ = false;
        state_ = Stopped;
    }
    thread_ = std::thread(&QVStreamChannel::run, this);
    return true;
}

bool QVStreamChannel::play(bool loop) {
    std::unique_lock<std::mutex> guard(lock_);
    const int s = state_.load();
    if (!buffer_ || !thread_.joinable() || (s != Stopped && s != Ready)) return false;
    loop_ = loop;
    const uint32_t generation = ++generation_;
    playAsked_ = generation;
    wake_.set();
    // The worker starts the buffer after the prefill that may still be on its
    // way; it never waits for anything itself, so this wait is short.
    done_.wait(guard, [&] { return playDone_ == generation || quit_; });
    return playDone_ == generation && playStarted_;
}

bool QVStreamChannel::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    if (buffer_ && state_.load() != Closed) stopLocked();
    return false;
}

void QVStreamChannel::stopLocked() {
    loop_ = false;
    ++generation_;
    state_ = Stopped;
    buffer_->stop();
    prefillAsked_ = true;
    wake_.set();
}

bool QVStreamChannel::hasCurrentPlayEnded() {
    std::lock_guard<std::mutex> guard(lock_);
    return state_.load() == Playing && endedGeneration_.load() == generation_;
}

void QVStreamChannel::close() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
        loop_ = false;
        state_ = Closed;
        if (buffer_) buffer_->stop();
    }
    wake_.set();
    // Not under the lock: the worker takes it on its way out. It never
    // blocks on anything but its events, so the join cannot hang.
    if (thread_.joinable()) thread_.join();
    buffer_.reset();
    if (decoder_) decoder_->close();
    decoder_.reset();
    {
        std::lock_guard<std::mutex> guard(lock_);
        prefillAsked_ = false;
        playAsked_ = playDone_ = 0;
    }
    done_.notify_all();
}

bool QVStreamChannel::isSettled() {
    if (!thread_.joinable()) return true;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (prefillAsked_ || playAsked_ != playDone_) return false;
    }
    plat::AudioEvent* events[] = {&startEvent_, &halfEvent_, &stopEvent_, &wake_};
    return plat::AudioEvent::isIdle(events, 4, &idle_);
}

QVStreamChannel::Task QVStreamChannel::takeTask(uint32_t& generation) {
    std::lock_guard<std::mutex> guard(lock_);
    if (quit_) return Task::Quit;
    if (prefillAsked_) {
        prefillAsked_ = false;
        return Task::Prefill;
    }
    if (playAsked_ != playDone_) {
        generation = playAsked_;
        return Task::Play;
    }
    return Task::None;
}

void QVStreamChannel::run() {
    plat::AudioEvent* events[] = {&startEvent_, &halfEvent_, &stopEvent_, &wake_};
    for (;;) {
        uint32_t generation = 0;
        const Task task = takeTask(generation);
        if (task == Task::Quit) break;
        if (task == Task::Prefill) {
            prefill();
            std::lock_guard<std::mutex> guard(lock_);
            if (state_.load() == Stopped && !prefillAsked_) state_ = Ready;
            continue;
        }
        if (task == Task::Play) {
            start(generation);
            continue;
        }
        const int which = plat::AudioEvent::waitAnyWatched(events, 4, plat::INFINITE, &idle_);
        if (which == 0 || which == 1) cursorEntered(which);
    }
}

void QVStreamChannel::prefill() {
    decoder_->rewind();
    endCountdown_ = -1;
    prefillLooped_ = loop_.load();
    fillHalf(0);
    endInFirstHalf_ = endCountdown_ > 0;
}

void QVStreamChannel::start(uint32_t generation) {
    // A track that ends inside the first half was prefilled as if it played
    // once; a loop needs its beginning again right after its end.
    if (endInFirstHalf_ && loop_.load() != prefillLooped_) prefill();
    startEvent_.reset();
    halfEvent_.reset();
    stopEvent_.reset();
    // Every play starts at the beginning, never at the cursor of the last one.
    buffer_->setCurrentPosition(0);
    {
        std::lock_guard<std::mutex> guard(lock_);
        const bool ok = generation == generation_ && !quit_ && buffer_->play(true);
        if (ok) {
            state_ = Playing;
            playing_ = generation;
        }
        playStarted_ = ok;
        playDone_ = generation;
    }
    done_.notify_all();
}

void QVStreamChannel::cursorEntered(int entered) {
    if (state_.load() != Playing || endCountdown_ == 0) return;
    const int left = 1 - entered;
    if (endCountdown_ < 0) {
        fillHalf(left);
        return;
    }
    // The tail is still to be heard, or has just been: silence behind it.
    silence(left);
    if (--endCountdown_ > 0) return;
    endedGeneration_ = playing_;
    plat::postMessage(owner_, WM_QV_STREAMEND, 0, reinterpret_cast<plat::LPARAM>(this));
}

void QVStreamChannel::fillHalf(int half) {
    // Decoded straight into the half: the cursor has left it (or has not
    // started), and the mixer reads only the other one until it wraps.
    uint8_t* out = lockHalf(half);
    if (!out) return;
    uint32_t got = 0;
    bool rewound = false;
    bool ended = false;
    while (got < halfBytes_) {
        const int n = decoder_->read(out + got, static_cast<int>(halfBytes_ - got));
        if (n > 0) {
            got += std::min<uint32_t>(static_cast<uint32_t>(n), halfBytes_ - got);
            rewound = false;
            continue;
        }
        // A loop goes on with the beginning in the same half, so it is seamless;
        // a track that gives nothing even from its beginning ends instead.
        if (loop_.load() && !rewound) {
            decoder_->rewind();
            rewound = true;
            continue;
        }
        ended = true;
        break;
    }
    std::memset(out + got, quietByte(), halfBytes_ - got);
    buffer_->unlock(out, halfBytes_, nullptr, 0);
    // The tail lies in this half: it is heard once the cursor has entered it
    // and left it again. An empty half means the tail was in the other one,
    // which the cursor is in now.
    if (ended) endCountdown_ = got > 0 ? 2 : 1;
}

void QVStreamChannel::silence(int half) {
    uint8_t* out = lockHalf(half);
    if (!out) return;
    std::memset(out, quietByte(), halfBytes_);
    buffer_->unlock(out, halfBytes_, nullptr, 0);
}

uint8_t* QVStreamChannel::lockHalf(int half) {
    // Both halves lie inside the buffer and neither wraps, so this holds
    // unless the buffer is gone.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    if (!buffer_->lock(static_cast<uint32_t>(half) * halfBytes_, halfBytes_, &p1, &n1, nullptr,
                       nullptr) ||
        n1 != halfBytes_)
        return nullptr;
    return static_cast<uint8_t*>(p1);
}

uint8_t QVStreamChannel::quietByte() const {
    return format_.bitsPerSample == 8 ? 0x80 : 0;
}
