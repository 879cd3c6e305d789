#pragma once
// A voice that plays a decoder's PCM once (internal), converted to the device
// rate by linear interpolation. It leaves the mix at the end of the source;
// onEnd then runs with the device lock held, on the rendering thread.
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/PcmSource.h"
#include "platform/audio/Voice.h"

namespace plat {

class SourceVoice : public Voice {
public:
    SourceVoice(std::unique_ptr<PcmSource> source, std::function<void()> onEnd = {});

    bool mix(int32_t* acc, uint32_t frames) override;
    // Lock held: back to the first frame; a voice that had ended may play again.
    void rewind();
    bool ended() const { return ended_; }
    PcmSource& source() { return *source_; }

private:
    bool pull(int32_t out[2]);
    void prime();

    std::unique_ptr<PcmSource> source_;
    std::function<void()> onEnd_;
    std::vector<uint8_t> block_;
    size_t blockFill_ = 0;
    size_t blockPos_ = 0;
    int32_t cur_[2] = {0, 0};
    int32_t next_[2] = {0, 0};
    bool haveCur_ = false;
    bool haveNext_ = false;
    uint64_t frac_ = 0;
    uint64_t step_;
    bool ended_ = false;
};

}  // namespace plat
