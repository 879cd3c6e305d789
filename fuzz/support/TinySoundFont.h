#pragma once
// A soundfont of one preset, one instrument and one short looped sample, for
// the targets that reach the MIDI synthesiser: it loads in no time in every
// fuzzing process, where a General MIDI set of 150 MB would not.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/tests/support/AudioFiles.h"
#include "support/FuzzFiles.h"

namespace tinysf {

using audiotest::put16;
using audiotest::put32;

inline std::string chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    put32(s, static_cast<uint32_t>(body.size()));
    return s + body;
}
inline std::string list(const char* type, const std::string& body) {
    return chunk("LIST", std::string(type, 4) + body);
}
inline std::string name20(const char* n) {
    std::string s(n);
    s.resize(20, '\0');
    return s;
}

inline std::string tinySoundFont() {
    constexpr uint32_t kSamples = 64;
    std::string info = chunk("ifil", std::string("\x02\x00\x01\x00", 4)) +
                       chunk("isng", std::string("EMU8000\0", 8)) +
                       chunk("INAM", std::string("tiny\0\0", 6));
    std::string samples;
    for (uint32_t i = 0; i < kSamples + 46; ++i)
        put16(samples, i < kSamples ? (i * 997) & 0x3FFF : 0);
    std::string phdr;
    for (const auto& [n, bag] : {std::pair{"piano", 0u}, std::pair{"EOP", 1u}}) {
        phdr += name20(n);
        put16(phdr, 0);  // preset
        put16(phdr, 0);  // bank
        put16(phdr, bag);
        put32(phdr, 0);
        put32(phdr, 0);
        put32(phdr, 0);
    }
    std::string pbag, ibag, pgen, igen, inst, shdr;
    put16(pbag, 0), put16(pbag, 0), put16(pbag, 1), put16(pbag, 0);
    put16(pgen, 41), put16(pgen, 0), put16(pgen, 0), put16(pgen, 0);  // instrument 0
    inst = name20("tone");
    put16(inst, 0);
    inst += name20("EOI");
    put16(inst, 1);
    put16(ibag, 0), put16(ibag, 0), put16(ibag, 1), put16(ibag, 0);
    put16(igen, 54), put16(igen, 1);                                  // loop continuously
    put16(igen, 53), put16(igen, 0), put16(igen, 0), put16(igen, 0);  // sample 0
    // Two generators: the bag's end index is 2.
    ibag.replace(4, 2, std::string("\x02\x00", 2));
    shdr = name20("wave");
    put32(shdr, 0);
    put32(shdr, kSamples);
    put32(shdr, 8);
    put32(shdr, kSamples - 8);
    put32(shdr, 22050);
    shdr += std::string("\x3C\x00", 2);
    put16(shdr, 0);
    put16(shdr, 1);  // mono
    shdr += name20("EOS") + std::string(26, '\0');
    const std::string terminalMod(10, '\0');
    std::string pdta = chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", terminalMod) +
                       chunk("pgen", pgen) + chunk("inst", inst) + chunk("ibag", ibag) +
                       chunk("imod", terminalMod) + chunk("igen", igen) + chunk("shdr", shdr);
    std::string body =
        "sfbk" + list("INFO", info) + list("sdta", chunk("smpl", samples)) + list("pdta", pdta);
    return chunk("RIFF", body);
}

}  // namespace tinysf

// Writes the soundfont to disk, where the synthesiser reads it; its path, or
// empty.
inline std::string writeTinySoundFont() {
    return writeFuzzDiskFile("tiny.sf2", tinysf::tinySoundFont());
}
