#pragma once
// MPEG audio through libmpg123 (internal), decoded to 16-bit PCM at the file's
// own rate and channel count.
#include <string>

#include "platform/audio/PcmSource.h"

struct mpg123_handle_struct;

namespace plat {

class Mp3Source : public PcmSource {
public:
    ~Mp3Source() override;
    bool open(const std::string& path, std::string& error);

    const WaveFormat& format() const override { return format_; }
    size_t read(uint8_t* out, size_t bytes) override;
    bool rewind() override;

private:
    mpg123_handle_struct* handle_ = nullptr;
    WaveFormat format_;
    bool done_ = false;
};

}  // namespace plat
