#pragma once
// Keeps vorbisfile from defining its unused static callback tables here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "plugins/audio/decoder/QVAudioDecoder.h"

class QVOggDecoder : public QVAudioDecoder {
public:
    QVOggDecoder() = default;
    ~QVOggDecoder() override;

    int type() const override { return OggVorbis; }
    bool open(const char* path) override;
    void getFormat(plat::WaveFormat* out) const override;
    void close() override;
    void rewind() override;
    int read(void* buffer, int length) override;

private:
    bool toStart();
    OggVorbis_File m_vf{};
    bool m_open = false;
    int m_channels = 0;
    long m_rate = 0;
};
