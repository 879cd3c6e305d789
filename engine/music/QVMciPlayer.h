#pragma once
// The background-music player: a hidden child window that owns the media
// device, receives its completion notices and starts the music again when it
// is to repeat, and keeps the in-memory sounds that play as one-shot sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/MediaPlayer.h"
#include "platform/ui/Window.h"

class QVMciPlayer : public plat::Window {
public:
    // BGM kinds.
    enum { kKindCdda = 1, kKindMidi = 2, kKindWave = 3, kKindMp3 = 4 };

    QVMciPlayer() = default;
    // Stops the device and frees every memory sound.
    ~QVMciPlayer() override;

    // Makes the window when there is none (a zero-sized child of parent),
    // stops any music, keeps kind and repeat.
    bool create(plat::HWND parent, int kind, int id, int repeat);
    bool playFile(const char* path);
    bool repeat();
    void stop();
    // Frees the sounds held, then reads each file whole; a file that cannot be
    // read frees them all and fails. True when at least one sound is held.
    virtual bool loadSound(const std::vector<std::string>& paths);
    virtual bool playSound(int index);

    // A kind outside 1..4 becomes the wave kind.
    static int clampKind(int kind);
    const std::string& errorText() const { return errorText_; }
    uint32_t deviceId() const { return device_.deviceId(); }
    int kind() const { return kind_; }
    size_t soundCount() const { return sounds_.size(); }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
    void onMciNotify(plat::WPARAM flags, uint32_t device);

private:
    bool fail();

    int kind_ = kKindWave;
    int repeat_ = 0;
    plat::MediaPlayer device_;
    std::string errorText_;
    std::vector<std::string> sounds_;
};
