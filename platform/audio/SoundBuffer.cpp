#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PcmFrames.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;
// How far ahead of the play cursor writing is safe: one render of the output.
constexpr uint32_t kWriteLeadMs = 10;

// The 16-bit forms are plain loops over the samples, which this file's
// build vectorises (see the platform's CMakeLists); on x86-64 a second form
// for processors with AVX2 widens eight samples in one step, chosen when the
// library loads. Not in the sanitizer builds, whose instrumentation is not
// ready yet when the choice runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QV_MIX_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define QV_MIX_LOOP
#endif

QV_MIX_LOOP void addPcm16(const uint8_t* p, int32_t* __restrict out, uint32_t samples) {
    for (uint32_t k = 0; k < samples; ++k) out[k] += readPcm16(p + 2 * size_t{k});
}

QV_MIX_LOOP void addPcm16Mono(const uint8_t* p, int32_t* __restrict out, uint32_t frames) {
    for (uint32_t k = 0; k < frames; ++k) {
        const int32_t v = readPcm16(p + 2 * size_t{k});
        out[2 * k] += v;
        out[2 * k + 1] += v;
    }
}

}  // namespace

// The samples' bytes, from calloc: a large block comes as fresh pages the
// kernel has zeroed already, so a stream's buffer, written before any of it
// is heard, is not cleared once more on the thread that opens it.
struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};

struct SoundBuffer::Impl : Voice {
    WaveFormat format;
    std::unique_ptr<uint8_t[], FreeBytes> data;
    size_t bytes = 0;
    uint32_t frames = 0;
    uint32_t frame = 0;  // play cursor
    uint64_t frac = 0;   // 32.32 position between frame and the next
    uint64_t step = 0;   // source frames per output frame, 32.32
    bool playing = false;
    bool looping = false;
    bool entering = false;  // the cursor's frame is still to be announced
    std::vector<PositionNotify> notes;

    void enter(uint32_t f) {
        for (const PositionNotify& n : notes)
            if (n.offset != kNotifyOnStop && n.offset / format.blockAlign == f) n.event->set();
    }

    void stopped() {
        playing = false;
        for (const PositionNotify& n : notes)
            if (n.offset == kNotifyOnStop) n.event->set();
    }

    void prepare(uint32_t count) const override {
        if (!playing) return;
        const size_t align = format.blockAlign;
        const size_t source = std::min<uint64_t>(frames - frame, (count * step >> 32) + 2);
        prefetch(data.get() + size_t{frame} * align, source * align);
    }

    bool mix(int32_t* acc, uint32_t count) override {
        if (!playing) return false;
        if (entering) {
            entering = false;
            enter(frame);
        }
        if (step == kOne && frac == 0) return mixAtOutputRate(acc, count);
        const uint8_t* d = data.get();
        if (format.bitsPerSample == 16 && format.channels == 2)
            return mixResampled(acc, count, [d](uint32_t f, int32_t out[2]) {
                out[0] = readPcm16(d + 4 * size_t{f});
                out[1] = readPcm16(d + 4 * size_t{f} + 2);
            });
        if (format.bitsPerSample == 16)
            return mixResampled(acc, count, [d](uint32_t f, int32_t out[2]) {
                out[0] = out[1] = readPcm16(d + 2 * size_t{f});
            });
        return mixResampled(acc, count, [this, d](uint32_t f, int32_t out[2]) {
            readFrame(format, d + size_t{f} * format.blockAlign, out);
        });
    }

    // Plays at another rate than the output's, interpolating between frames;
    // read(f, out) gives frame f as a stereo pair.
    template <class Read>
    bool mixResampled(int32_t* acc, uint32_t count, Read read) {
        for (uint32_t i = 0; i < count;) {
            const uint32_t n = resampleRun(acc + 2 * size_t{i}, count - i, read);
            i += n;
            if (n == 0) {
                if (!resampleStep(acc + 2 * size_t{i}, read)) return false;
                ++i;
            }
        }
        return true;
    }

    // Output frames up to the last source frame in one sweep: both frames
    // read lie inside the buffer and the cursor stays before its last frame,
    // so nothing wraps and the frames it enters are announced afterwards.
    template <class Read>
    uint32_t resampleRun(int32_t* acc, uint32_t count, Read read) {
        if (frames < 2 || frame >= frames - 1) return 0;
        const uint64_t start = (uint64_t{frame} << 32) | frac;
        const uint64_t limit = uint64_t{frames - 1} << 32;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, (limit - 1 - start) / step));
        uint64_t pos = start;
        for (uint32_t k = 0; k < n; ++k, pos += step) {
            const uint32_t f = static_cast<uint32_t>(pos >> 32);
            const uint64_t between = pos & (kOne - 1);
            int32_t a[2];
            int32_t b[2];
            read(f, a);
            read(f + 1, b);
            acc[2 * k] += lerp(a[0], b[0], between);
            acc[2 * k + 1] += lerp(a[1], b[1], between);
        }
        const uint32_t from = frame;
        frame = static_cast<uint32_t>(pos >> 32);
        frac = pos & (kOne - 1);
        if (frame != from) enterBetween(from, frame);
        return n;
    }

    // One output frame the careful way, at the end of the buffer: the frame
    // after the last is the first of a loop, or the last again.
    template <class Read>
    bool resampleStep(int32_t* acc, Read read) {
        uint32_t next = frame + 1;
        if (next >= frames) next = looping ? 0 : frame;
        int32_t a[2];
        int32_t b[2];
        read(frame, a);
        read(next, b);
        acc[0] += lerp(a[0], b[0], frac);
        acc[1] += lerp(a[1], b[1], frac);
        frac += step;
        while (frac >= kOne) {
            frac -= kOne;
            if (++frame >= frames) {
                frame = 0;
                if (!looping) {
                    frac = 0;
                    stopped();
                    return false;
                }
            }
            enter(frame);
        }
        return true;
    }

    // Announces the frames the cursor has entered after from, up to to.
    void enterBetween(uint32_t from, uint32_t to) {
        for (const PositionNotify& n : notes) {
            if (n.offset == kNotifyOnStop) continue;
            const uint32_t at = n.offset / format.blockAlign;
            if (at > from && at <= to) n.event->set();
        }
    }

    // Adds n frames from p to out.
    void addFrames(const uint8_t* p, int32_t* out, uint32_t n) const {
        if (format.bitsPerSample == 16 && format.channels == 2) {
            addPcm16(p, out, 2 * n);
        } else if (format.bitsPerSample == 16) {
            addPcm16Mono(p, out, n);
        } else {
            for (uint32_t k = 0; k < n; ++k, p += format.blockAlign) {
                int32_t v[2];
                readFrame(format, p, v);
                out[2 * k] += v[0];
                out[2 * k + 1] += v[1];
            }
        }
    }

    // A sound at the output's own rate plays frame for frame: runs of frames
    // up to the next notification or the end are copied without interpolation.
    bool mixAtOutputRate(int32_t* acc, uint32_t count) {
        const uint32_t align = format.blockAlign;
        for (uint32_t i = 0; i < count;) {
            uint32_t run = std::min(count - i, frames - frame);
            for (const PositionNotify& n : notes) {
                if (n.offset == kNotifyOnStop) continue;
                const uint32_t at = n.offset / align;
                if (at > frame && at - frame < run) run = at - frame;
            }
            addFrames(data.get() + size_t{frame} * align, acc + 2 * size_t{i}, run);
            i += run;
            frame += run;
            if (frame >= frames) {
                frame = 0;
                if (!looping) {
                    stopped();
                    return false;
                }
            }
            enter(frame);
        }
        return true;
    }
};

SoundBuffer::SoundBuffer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<SoundBuffer> SoundBuffer::create(const WaveFormat& format, uint32_t bytes) {
    if (!isPlayablePcm(format)) {
        uiTrace("failed create sound buffer. format=%u channels=%u bits=%u rate=%u",
                format.formatTag, format.channels, format.bitsPerSample, format.samplesPerSec);
        return nullptr;
    }
    const uint32_t frames = bytes / format.blockAlign;
    if (frames == 0) {
        uiTrace("failed create sound buffer. size=%u", bytes);
        return nullptr;
    }
    auto impl = std::make_shared<Impl>();
    impl->format = format;
    impl->format.extraSize = 0;
    impl->format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    impl->frames = frames;
    impl->bytes = size_t{frames} * format.blockAlign;
    impl->data.reset(static_cast<uint8_t*>(std::calloc(impl->bytes, 1)));
    if (!impl->data) {
        uiTrace("failed create sound buffer. size=%u", bytes);
        return nullptr;
    }
    // Silence in 8-bit samples is their middle value.
    if (format.bitsPerSample == 8) std::memset(impl->data.get(), 0x80, impl->bytes);
    impl->step = (uint64_t{format.samplesPerSec} << 32) / AudioDevice::kRate;
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(std::move(impl)));
}

SoundBuffer::~SoundBuffer() {
    auto guard = AudioDevice::instance().lock();
    AudioDevice::instance().remove(impl_.get());
}

uint32_t SoundBuffer::size() const {
    return static_cast<uint32_t>(impl_->bytes);
}

const WaveFormat& SoundBuffer::format() const {
    return impl_->format;
}

bool SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                       uint32_t* size2) {
    const uint32_t total = size();
    if (!part1 || !size1 || offset >= total || bytes == 0 || bytes > total) return false;
    const uint32_t first = std::min(bytes, total - offset);
    *part1 = impl_->data.get() + offset;
    *size1 = first;
    const uint32_t rest = bytes - first;
    if (part2) *part2 = rest ? impl_->data.get() : nullptr;
    if (size2) *size2 = rest;
    // A range that wraps needs somewhere to put its second part.
    return rest == 0 || (part2 && size2);
}

bool SoundBuffer::unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) {
    const uint8_t* begin = impl_->data.get();
    const uint8_t* end = begin + impl_->bytes;
    auto inside = [&](void* p, uint32_t n) {
        auto* b = static_cast<uint8_t*>(p);
        return n == 0 || (b >= begin && b <= end && n <= static_cast<size_t>(end - b));
    };
    return part1 && inside(part1, size1) && (!part2 || inside(part2, size2));
}

bool SoundBuffer::play(bool looping) {
    auto guard = AudioDevice::instance().lock();
    impl_->looping = looping;
    if (!impl_->playing) {
        impl_->playing = true;
        impl_->entering = true;
    }
    AudioDevice::instance().add(impl_);
    return true;
}

bool SoundBuffer::stop() {
    auto guard = AudioDevice::instance().lock();
    if (impl_->playing) impl_->stopped();
    AudioDevice::instance().remove(impl_.get());
    return true;
}

bool SoundBuffer::isPlaying() const {
    auto guard = AudioDevice::instance().lock();
    return impl_->playing;
}

bool SoundBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const {
    auto guard = AudioDevice::instance().lock();
    const uint32_t align = impl_->format.blockAlign;
    const uint32_t play = impl_->frame * align;
    if (playCursor) *playCursor = play;
    if (writeCursor) {
        uint64_t lead = uint64_t{impl_->format.samplesPerSec} * kWriteLeadMs / 1000;
        if (!impl_->playing) lead = 0;
        *writeCursor = static_cast<uint32_t>((impl_->frame + lead) % impl_->frames) * align;
    }
    return true;
}

bool SoundBuffer::setCurrentPosition(uint32_t offset) {
    auto guard = AudioDevice::instance().lock();
    if (offset >= size()) return false;
    impl_->frame = offset / impl_->format.blockAlign;
    impl_->frac = 0;
    impl_->entering = impl_->playing;
    return true;
}

bool SoundBuffer::setNotificationPositions(const PositionNotify* notes, uint32_t count) {
    auto guard = AudioDevice::instance().lock();
    if (impl_->playing || (count && !notes)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!notes[i].event) return false;
        if (notes[i].offset != kNotifyOnStop && notes[i].offset >= size()) return false;
    }
    impl_->notes.assign(notes, notes + count);
    return true;
}

}  // namespace plat
