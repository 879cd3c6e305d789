#pragma once
// The media player for background music: one file on one device, opened by
// device kind (the MIDI sequencer, the wave device, or the device the file's
// extension names), played from the current position with an optional
// completion notice, sought back to the start, stopped and closed.
//
// The completion notice is MM_MCINOTIFY posted to the window given to play,
// with wParam MCI_NOTIFY_SUCCESSFUL and lParam the device id, once the music
// has played to its end; a stop, seek or close before that cancels it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;

enum class MediaKind {
    Sequencer,    // MIDI files
    WaveAudio,    // RIFF WAVE files
    ByExtension,  // ".mid"/".midi", ".wav" or ".mp3"
};

class PLAT_API MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // Closes what was open. False with errorText set when the file cannot be
    // opened as that kind.
    bool open(const std::string& path, MediaKind kind);
    // notify 0 plays without a notice.
    bool play(HWND notify);
    // Stops and rewinds.
    bool seekToStart();
    bool stop();
    void close();

    // Process-wide ids, never 0 for an open device; 0 when nothing is open.
    uint32_t deviceId() const;
    bool isPlaying() const;
    const std::string& errorText() const { return error_; }

    // The soundfont for MIDI (a native path; empty: $QV_SOUNDFONT, else the
    // system's General MIDI soundfont).
    static void setSoundFont(const std::string& path);

    struct Impl;

private:
    bool fail(const std::string& text);
    // Out of the mix, the notice cancelled; rewound when asked.
    bool halt(bool rewind);

    std::shared_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace plat
