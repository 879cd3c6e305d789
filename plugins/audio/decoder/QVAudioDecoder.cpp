#include "plugins/audio/decoder/QVAudioDecoder.h"

QVAudioDecoder::~QVAudioDecoder() = default;
