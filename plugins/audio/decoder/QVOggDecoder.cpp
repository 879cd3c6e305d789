#include "plugins/audio/decoder/QVOggDecoder.h"

#include "platform/sys/File.h"

QVOggDecoder::~QVOggDecoder() {
    close();
}

bool QVOggDecoder::open(const char* path) {
    close();
    if (!path) return false;
    FILE* file = plat::fs::openFile(path, "rb");
    if (!file) return false;
    if (ov_open(file, &m_vf, nullptr, 0) != 0) {
        std::fclose(file);
        return false;
    }
    const vorbis_info* info = ov_info(&m_vf, 0);
    if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0) {
        ov_clear(&m_vf);
        return false;
    }
    // vorbisfile can leave a chained file positioned past its first part.
    if (ov_streams(&m_vf) > 1 && !toStart()) {
        ov_clear(&m_vf);
        return false;
    }
    m_channels = info->channels;
    m_rate = info->rate;
    m_open = true;
    return true;
}

void QVOggDecoder::getFormat(plat::WaveFormat* out) const {
    if (!out || !m_open) return;
    *out = plat::pcmFormat(static_cast<uint32_t>(m_rate), static_cast<uint16_t>(m_channels), 16);
}

void QVOggDecoder::close() {
    if (m_open) ov_clear(&m_vf);  // closes the file too
    m_open = false;
    m_channels = 0;
    m_rate = 0;
}

void QVOggDecoder::rewind() {
    if (m_open) toStart();
}

// Back to the first byte, read forward from there. A sample seek bisects the
// file by the pages' sample positions, and with positions damaged it jumps
// about for ever: a looped piece of music would hold its player.
bool QVOggDecoder::toStart() {
    return ov_raw_seek(&m_vf, 0) == 0;
}

int QVOggDecoder::read(void* buffer, int length) {
    if (!m_open || !buffer || length <= 0) return 0;
    char* out = static_cast<char*>(buffer);
    int delivered = 0;
    // A hole in the data is skipped, but a damaged file must not keep us here.
    int holes = 0;
    while (delivered < length) {
        int link = 0;
        long got = ov_read(&m_vf, out + delivered, length - delivered, 0, 2, 1, &link);
        if (got == OV_HOLE && ++holes < 64) continue;
        if (got <= 0) break;
        // A chained stream whose next part has another format cannot go on in
        // the format already handed out.
        const vorbis_info* info = ov_info(&m_vf, link);
        if (!info || info->channels != m_channels || info->rate != m_rate) break;
        delivered += static_cast<int>(got);
    }
    return delivered > 0 ? delivered : 0;
}
