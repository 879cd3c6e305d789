#pragma once
#include "plugins/audio/decoder/QVAudioDecoder.h"
#include "plugins/audio/decoder/QVWaveFile.h"

class QVWaveDecoder : public QVAudioDecoder {
public:
    explicit QVWaveDecoder(const plat::ResourceSource* module = nullptr) : m_module(module) {}
    ~QVWaveDecoder() override;

    int type() const override { return Wave; }
    bool open(const char* path) override;
    void getFormat(plat::WaveFormat* out) const override;
    void close() override;
    void rewind() override;
    int read(void* buffer, int length) override;

private:
    QVWaveFile m_file;
    const plat::ResourceSource* m_module;
};
