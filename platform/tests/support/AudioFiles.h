#pragma once
// Sound files made by hand for the audio tests, and views of captured sound.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/File.h"

namespace audiotest {

inline void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

inline void putBe(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 16-bit little-endian samples.
inline std::string pcm16(const std::vector<int16_t>& samples) {
    std::string s;
    for (int16_t v : samples) put16(s, static_cast<uint16_t>(v));
    return s;
}

// n frames of the same 16-bit value on every channel.
inline std::string constant16(size_t frames, int channels, int16_t value) {
    return pcm16(std::vector<int16_t>(frames * channels, value));
}

// A RIFF WAVE image of PCM; tag and the declared data size may be changed to make broken files.
inline std::string wavImage(uint32_t rate, uint16_t channels, uint16_t bits, const std::string& pcm,
                            uint16_t tag = 1, int64_t declaredData = -1) {
    std::string s = "RIFF";
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, 16);
    put16(body, tag);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, channels * bits / 8);
    put16(body, bits);
    body += "data";
    put32(body, declaredData >= 0 ? static_cast<uint32_t>(declaredData)
                                  : static_cast<uint32_t>(pcm.size()));
    body += pcm;
    put32(s, static_cast<uint32_t>(body.size()));
    return s + body;
}

// A format-0 MIDI file, 480 ticks to the quarter at the default 120 beats a
// minute (a quarter lasts 500 ms): one note of the given ticks on channel 0.
inline std::string midiNote(uint32_t ticks, uint8_t note = 60) {
    std::string track;
    track += '\0';
    track += std::string("\xC0\x00", 2);  // program 0
    track += '\0';
    track += '\x90';
    track += static_cast<char>(note);
    track += '\x7F';
    // Delta time as a variable-length number.
    std::string delta;
    uint32_t v = ticks;
    delta.insert(delta.begin(), static_cast<char>(v & 0x7F));
    while (v >>= 7) delta.insert(delta.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    track += delta;
    track += '\x80';
    track += static_cast<char>(note);
    track += '\x40';
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string s = "MThd";
    putBe(s, 6, 4);
    putBe(s, 0, 2);
    putBe(s, 1, 2);
    putBe(s, 480, 2);
    s += "MTrk";
    putBe(s, static_cast<uint32_t>(track.size()), 4);
    return s + track;
}

inline bool writeFile(const std::string& path, const std::string& bytes) {
    return plat::fs::writeFileAtomic(path, bytes);
}

// The left channel of interleaved stereo.
inline std::vector<int16_t> left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

inline std::vector<int16_t> right(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> out;
    for (size_t i = 1; i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// Frames (of a channel) that differ from 0.
inline size_t audible(const std::vector<int16_t>& channel, size_t from = 0, size_t to = SIZE_MAX) {
    size_t n = 0;
    for (size_t i = from; i < channel.size() && i < to; ++i)
        if (channel[i] != 0) ++n;
    return n;
}

// Runs of equal values: (value, length) in order.
inline std::vector<std::pair<int16_t, size_t>> runs(const std::vector<int16_t>& channel) {
    std::vector<std::pair<int16_t, size_t>> out;
    for (int16_t v : channel) {
        if (out.empty() || out.back().first != v) out.push_back({v, 0});
        ++out.back().second;
    }
    return out;
}

}  // namespace audiotest
