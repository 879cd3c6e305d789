#pragma once
// One piece of background music of any length, streamed: a decoder delivers
// PCM into a looping sound buffer of four seconds, and one worker thread per
// channel refills the half the play cursor has just left whenever the buffer
// tells it the cursor entered the other half.
//
// The decoder is used by the worker thread alone once the stream is open;
// play, stop and the refill on a stop are requests the worker carries out in
// order. Each play has its own generation number, so an end notice of a play
// that was stopped meanwhile is told apart from the end of the current one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVMessages.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/WaveFormat.h"
#include "platform/ui/Types.h"

namespace plat {
class ResourceSource;
}
class QVAudioDecoder;

class QVStreamChannel {
public:
    enum State { Closed = -1, Stopped = 0, Ready = 1, Playing = 2 };
    // Seconds of audio in the buffer; each refill decodes half of it.
    static constexpr uint32_t kBufferSeconds = 4;

    QVStreamChannel();
    virtual ~QVStreamChannel();
    QVStreamChannel(const QVStreamChannel&) = delete;
    QVStreamChannel& operator=(const QVStreamChannel&) = delete;

    // The window told of the end of a track (WM_QV_STREAMEND, wParam 0,
    // lParam the channel); module, when given, holds WAV
    // sounds by name for names that are no file.
    bool init(plat::HWND owner, const plat::ResourceSource* module = nullptr);
    // Starts streaming a file chosen by its extension (".wav", ".ogg",
    // ".mp3"); refused while playing. The first half is decoded at once by
    // the worker, so a play soon after starts with sound.
    bool open(const char* path);
    // Starts from the beginning of the track; refused while playing and
    // without a stream.
    bool play(bool loop);
    // Stops and rewinds; the channel is ready for the next play. Always false.
    bool stop();
    // Ends the stream: the worker is joined before anything it uses goes.
    void close();

    int state() const { return state_.load(); }
    bool isLooping() const { return loop_.load(); }
    const plat::WaveFormat& format() const { return format_; }
    // True when the current play (not an earlier one) has played its last
    // sound; the owner then stops the channel.
    bool hasCurrentPlayEnded();
    // True when the worker has handled everything asked of it and every
    // position the cursor has entered, and waits: tests that drive the
    // virtual clock wait for this before they advance again.
    bool isSettled();

private:
    enum class Task { None, Prefill, Play, Quit };

    void run();
    Task takeTask(uint32_t& generation);
    void prefill();
    void start(uint32_t generation);
    void cursorEntered(int half);
    // Decodes into one half; at the end of the track (without loop) the
    // countdown to the end notice starts.
    void fillHalf(int half);
    void silence(int half);
    // The half's bytes to write, or null.
    uint8_t* lockHalf(int half);
    uint8_t quietByte() const;
    void stopLocked();

    plat::HWND owner_ = 0;
    const plat::ResourceSource* module_ = nullptr;
    std::unique_ptr<QVAudioDecoder> decoder_;
    std::unique_ptr<plat::SoundBuffer> buffer_;
    plat::WaveFormat format_;
    uint32_t halfBytes_ = 0;

    // Set by the buffer as the cursor enters half 0, half 1, or it stops;
    // wake_ tells the worker of a request.
    plat::AudioEvent startEvent_;
    plat::AudioEvent halfEvent_;
    plat::AudioEvent stopEvent_;
    plat::AudioEvent wake_;
    bool idle_ = false;  // under the events' own lock

    std::thread thread_;
    std::mutex lock_;
    std::condition_variable done_;
    std::atomic<int> state_{Closed};
    std::atomic<bool> loop_{false};
    // Under lock_: the requests and the generation of the newest play or stop.
    bool quit_ = false;
    bool prefillAsked_ = false;
    uint32_t playAsked_ = 0;
    uint32_t playDone_ = 0;
    bool playStarted_ = false;
    uint32_t generation_ = 0;
    std::atomic<uint32_t> endedGeneration_{0};

    // The worker's own.
    uint32_t playing_ = 0;  // generation the worker plays
    bool prefillLooped_ = false;
    // Positions still to be entered until the tail has been heard: -1 while
    // the track goes on, 0 once the end notice went out.
    int endCountdown_ = -1;
    // The prefill met the end of the track inside half 0.
    bool endInFirstHalf_ = false;
};
