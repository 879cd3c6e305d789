#include "platform/audio/SourceVoice.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PcmFrames.h"

namespace plat {
namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;
constexpr size_t kBlockBytes = 16384;

}  // namespace

SourceVoice::SourceVoice(std::unique_ptr<PcmSource> source, std::function<void()> onEnd)
    : source_(std::move(source)),
      onEnd_(std::move(onEnd)),
      block_(kBlockBytes),
      step_((uint64_t{source_->format().samplesPerSec} << 32) / AudioDevice::kRate) {
    prime();
}

void SourceVoice::prime() {
    blockFill_ = blockPos_ = 0;
    frac_ = 0;
    haveCur_ = pull(cur_);
    haveNext_ = haveCur_ && pull(next_);
    ended_ = !haveCur_;
}

void SourceVoice::rewind() {
    source_->rewind();
    prime();
}

bool SourceVoice::pull(int32_t out[2]) {
    const WaveFormat& f = source_->format();
    if (blockPos_ + f.blockAlign > blockFill_) {
        blockFill_ = source_->read(block_.data(), block_.size());
        blockPos_ = 0;
        if (blockFill_ < f.blockAlign) return false;
    }
    readFrame(f, block_.data() + blockPos_, out);
    blockPos_ += f.blockAlign;
    return true;
}

bool SourceVoice::mix(int32_t* acc, uint32_t frames) {
    for (uint32_t i = 0; i < frames && haveCur_; ++i) {
        acc[2 * i] += haveNext_ ? lerp(cur_[0], next_[0], frac_) : cur_[0];
        acc[2 * i + 1] += haveNext_ ? lerp(cur_[1], next_[1], frac_) : cur_[1];
        frac_ += step_;
        while (frac_ >= kOne && haveCur_) {
            frac_ -= kOne;
            cur_[0] = next_[0];
            cur_[1] = next_[1];
            haveCur_ = haveNext_;
            if (haveCur_) haveNext_ = pull(next_);
        }
    }
    if (haveCur_) return true;
    ended_ = true;
    if (onEnd_) onEnd_();
    return false;
}

}  // namespace plat
