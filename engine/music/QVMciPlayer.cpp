/*
 * Plays one background tune at a time through a media device and short sounds from bytes held in
 * memory. create() has to come first: it makes the window whose handle playFile() gives the
 * device, and it stores the kind that decides how a file is opened. When a tune ends, the device's
 * notice passes through onMessage() to onMciNotify(), which starts the tune again with repeat() or
 * posts WM_QV_MUSICEND.
 */
#include "engine/music/QVMciPlayer.h"

#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/audio/OneShotSound.h"
#include "platform/sys/File.h"

namespace {

// Error texts are kept to 255 characters, as the device's error strings were.
constexpr size_t kErrorMax = 255;

}  // namespace

QVMciPlayer::~QVMciPlayer() {
    stop();
    sounds_.clear();
}

int QVMciPlayer::clampKind(int kind) {
    return kind < kKindCdda || kind > kKindMp3 ? kKindWave : kind;
}

bool QVMciPlayer::create(plat::HWND parent, int kind, int id, int repeat) {
    if (!exists()) {
        plat::WindowParams params;
        params.style = plat::WS_CHILD | plat::WS_BORDER | plat::WS_CLIPCHILDREN;
        params.parent = parent;
        params.id = static_cast<uint32_t>(id);
        if (!Window::create(params)) {
            errorText_ = "failed create music window";
            return false;
        }
    }
    stop();
    kind_ = kind;
    repeat_ = repeat;
    return true;
}

// Takes the device's reason, then closes the device, so a failed open or play leaves no device id
// behind.
bool QVMciPlayer::fail() {
    errorText_ = device_.errorText().substr(0, kErrorMax);
    device_.close();
    return false;
}

// stop() also clears the error text, so a text found after a failure belongs to this call.
bool QVMciPlayer::playFile(const char* path) {
    stop();
    traceOut("open file=%s", path);
    plat::MediaKind kind = plat::MediaKind::ByExtension;
    switch (kind_) {
        case kKindMidi:
            kind = plat::MediaKind::Sequencer;
            break;
        case kKindWave:
            kind = plat::MediaKind::WaveAudio;
            break;
        case kKindMp3:
            kind = plat::MediaKind::ByExtension;
            break;
        default:
            return false;
    }
    if (!device_.open(path ? path : "", kind)) return fail();
    traceOut("play file=%s", path);
    if (!device_.play(handle())) return fail();
    return true;
}

bool QVMciPlayer::repeat() {
    traceOut("repeat");
    if (kind_ < kKindMidi || kind_ > kKindMp3) return false;
    if (!device_.seekToStart() || !device_.play(handle())) {
        errorText_ = device_.errorText().substr(0, kErrorMax);
        return false;
    }
    return true;
}

void QVMciPlayer::stop() {
    if (device_.deviceId()) {
        device_.stop();
        device_.close();
    }
    errorText_.clear();
}

// The order of paths becomes the index for playSound(): paths[0] is sound 0. An empty list returns
// false.
bool QVMciPlayer::loadSound(const std::vector<std::string>& paths) {
    sounds_.clear();
    for (const std::string& path : paths) {
        std::string bytes;
        if (!plat::fs::isFile(path) || !plat::fs::readFile(path, bytes)) {
            traceOut("open file error. path=%s\n", path.c_str());
            sounds_.clear();
            return false;
        }
        sounds_.push_back(std::move(bytes));
    }
    return !sounds_.empty();
}

bool QVMciPlayer::playSound(int index) {
    if (index < 0 || static_cast<size_t>(index) >= sounds_.size()) return false;
    const std::string& sound = sounds_[static_cast<size_t>(index)];
    plat::OneShotSound::playMemory(sound.data(), sound.size());
    return true;
}

// A restart needs a successful notice from the device now open, and repeat_ equal to 1. Otherwise,
// or when repeat() itself fails, control falls through and the window is told that the music has
// ended.
void QVMciPlayer::onMciNotify(plat::WPARAM flags, uint32_t device) {
    if (flags == plat::MCI_NOTIFY_SUCCESSFUL && device != 0 && device == device_.deviceId() &&
        repeat_ == 1 && repeat())
        return;
    postMessage(WM_QV_MUSICEND, 0, 0);
}

plat::LRESULT QVMciPlayer::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg != plat::MM_MCINOTIFY) return Window::onMessage(msg, wp, lp, handled);
    handled = true;
    onMciNotify(wp, static_cast<uint32_t>(lp));
    return 0;
}
