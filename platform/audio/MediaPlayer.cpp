#include "platform/audio/MediaPlayer.h"

#include <atomic>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MidiSource.h"
#include "platform/audio/Mp3Source.h"
#include "platform/audio/SourceVoice.h"
#include "platform/audio/WavReader.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

std::atomic<uint32_t> g_nextId{1};

std::string extensionOf(const std::string& path) {
    // '.' is never the second byte of a double-byte character.
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::unique_ptr<PcmSource> openSource(const std::string& path, MediaKind kind, std::string& error) {
    if (kind == MediaKind::ByExtension) {
        const std::string ext = extensionOf(path);
        if (ext == "mid" || ext == "midi")
            kind = MediaKind::Sequencer;
        else if (ext == "wav")
            kind = MediaKind::WaveAudio;
        else if (ext == "mp3") {
            auto mp3 = std::make_unique<Mp3Source>();
            if (mp3->open(path, error)) return mp3;
            return nullptr;
        } else {
            error = "no device plays files of this kind";
            return nullptr;
        }
    }
    if (kind == MediaKind::Sequencer) {
        auto midi = std::make_unique<MidiSource>();
        if (midi->open(path, error)) return midi;
        return nullptr;
    }
    auto wav = std::make_unique<WavReader>();
    if (wav->openFile(path, error)) return wav;
    return nullptr;
}

}  // namespace

struct MediaPlayer::Impl {
    uint32_t id = 0;
    std::shared_ptr<SourceVoice> voice;
    HWND notify = 0;  // guarded by the device lock
};

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() {
    close();
}

bool MediaPlayer::fail(const std::string& text) {
    error_ = text;
    return false;
}

bool MediaPlayer::open(const std::string& path, MediaKind kind) {
    close();
    std::string error;
    // Decoders open outside the device lock: loading a soundfont takes a while.
    std::unique_ptr<PcmSource> source = openSource(path, kind, error);
    if (!source) {
        uiTrace("failed open media. path=%s error=%s", path.c_str(), error.c_str());
        return fail(error);
    }
    auto impl = std::make_shared<Impl>();
    impl->id = g_nextId.fetch_add(1);
    if (impl->id == 0) impl->id = g_nextId.fetch_add(1);
    Impl* raw = impl.get();
    // The voice ends on the rendering thread with the device lock held; the
    // notice goes by post, which any thread may do.
    impl->voice = std::make_shared<SourceVoice>(std::move(source), [raw] {
        if (raw->notify) postMessage(raw->notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, raw->id);
        raw->notify = 0;
    });
    impl_ = std::move(impl);
    error_.clear();
    return true;
}

bool MediaPlayer::play(HWND notify) {
    if (!impl_) return fail("no device is open");
    auto guard = AudioDevice::instance().lock();
    impl_->notify = notify;
    if (impl_->voice->ended()) {
        // At the end already: done at once, as a device at its end would be.
        if (notify) postMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, impl_->id);
        impl_->notify = 0;
        return true;
    }
    AudioDevice::instance().add(impl_->voice);
    return true;
}

bool MediaPlayer::halt(bool rewind) {
    if (!impl_) return fail("no device is open");
    auto guard = AudioDevice::instance().lock();
    AudioDevice::instance().remove(impl_->voice.get());
    impl_->notify = 0;
    if (rewind) impl_->voice->rewind();
    return true;
}

bool MediaPlayer::seekToStart() {
    return halt(true);
}

bool MediaPlayer::stop() {
    return halt(false);
}

void MediaPlayer::close() {
    if (!impl_) return;
    halt(false);
    // The voice (and its decoder) goes with the last reference, outside the lock.
    impl_.reset();
}

uint32_t MediaPlayer::deviceId() const {
    return impl_ ? impl_->id : 0;
}

bool MediaPlayer::isPlaying() const {
    if (!impl_) return false;
    auto guard = AudioDevice::instance().lock();
    return impl_->voice->inMix;
}

void MediaPlayer::setSoundFont(const std::string& path) {
    MidiSource::setSoundFont(path);
}

}  // namespace plat
