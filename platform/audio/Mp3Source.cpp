#include "platform/audio/Mp3Source.h"

#include <mpg123.h>

#include <cstdio>
#include <mutex>

#include "platform/sys/File.h"

namespace plat {
namespace {

// The decoder reads through the platform's files, as every reader does, so it
// sees the file that fs::openFile finds by the same name.
ssize_t readFile(void* file, void* buffer, size_t bytes) {
    const size_t n = std::fread(buffer, 1, bytes, static_cast<std::FILE*>(file));
    return n == 0 && std::ferror(static_cast<std::FILE*>(file)) ? -1 : static_cast<ssize_t>(n);
}

off_t seekFile(void* file, off_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(file);
    if (fseeko(f, offset, whence) != 0) return -1;
    return ftello(f);
}

void closeFile(void* file) {
    std::fclose(static_cast<std::FILE*>(file));
}

}  // namespace

Mp3Source::~Mp3Source() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Source::open(const std::string& path, std::string& error) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) {
        error = "the MPEG decoder cannot be created";
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Always 16-bit samples, at whatever rate and channel count the file has.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::FILE* file = fs::isFile(path) ? fs::openFile(path, "rb") : nullptr;
    if (!file || mpg123_replace_reader_handle(handle_, readFile, seekFile, closeFile) != MPG123_OK) {
        if (file) std::fclose(file);
        error = "the file cannot be opened";
        return false;
    }
    // From here the decoder owns the file and closes it.
    if (mpg123_open_handle(handle_, file) != MPG123_OK) {
        error = "the file cannot be opened";
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        error = "the file is not MPEG audio";
        return false;
    }
    format_ = pcmFormat(static_cast<uint32_t>(rate), static_cast<uint16_t>(channels), 16);
    if (!isPlayablePcm(format_)) {
        error = "the sound format is not supported";
        return false;
    }
    // The format is fixed from here on, so no new-format notice interrupts reading.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, channels, encoding);
    return true;
}

size_t Mp3Source::read(uint8_t* out, size_t bytes) {
    bytes -= bytes % format_.blockAlign;
    size_t total = 0;
    while (!done_ && total < bytes) {
        size_t got = 0;
        const int r = mpg123_read(handle_, out + total, bytes - total, &got);
        total += got;
        if (r == MPG123_NEW_FORMAT) continue;
        // A broken frame ends the music rather than the program's patience.
        if (r != MPG123_OK)
            done_ = true;
        else if (got == 0)
            done_ = true;
    }
    return total - total % format_.blockAlign;
}

bool Mp3Source::rewind() {
    done_ = false;
    return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
}

}  // namespace plat
