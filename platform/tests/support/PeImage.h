#pragma once
// A minimal 32-bit (or 64-bit) PE image with one resource section, laid out
// as a linker would: directory of types, of names, of languages, data
// entries, name strings, then the data. Tests make resource libraries with it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/Resource.h"
#include "platform/text/Cp932.h"

namespace petest {

inline void put16(std::string& s, size_t at, uint32_t v) {
    const uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(&s[at], &x, 2);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    std::memcpy(&s[at], &v, 4);
}

struct Res {
    plat::ResourceId type;
    plat::ResourceId name;
    std::string bytes;
};

constexpr uint32_t kSectionRva = 0x3000;
constexpr uint32_t kSectionFile = 0x200;

inline std::string buildPe(const std::vector<Res>& res, bool plus = false) {
    // Group by type, in the given order.
    std::vector<std::vector<const Res*>> groups;
    for (const Res& r : res) {
        bool placed = false;
        for (auto& g : groups)
            if (g[0]->type.matches(r.type)) {
                g.push_back(&r);
                placed = true;
            }
        if (!placed) groups.push_back({&r});
    }
    std::string sec;
    auto reserve = [&](size_t n) {
        const size_t at = sec.size();
        sec.resize(at + n, '\0');
        return at;
    };
    auto dir = [&](size_t count) {
        const size_t at = reserve(16 + 8 * count);
        put16(sec, at + 14,
              static_cast<uint32_t>(count));  // all as id entries; names patched below
        return at;
    };
    auto nameString = [&](const std::string& name) {
        const std::wstring w = plat::text::toWide(name);
        const size_t at = reserve(2 + 2 * w.size());
        put16(sec, at, static_cast<uint32_t>(w.size()));
        for (size_t i = 0; i < w.size(); ++i)
            put16(sec, at + 2 + 2 * i, static_cast<uint32_t>(w[i]));
        return at;
    };
    auto setEntry = [&](size_t dirAt, size_t index, const plat::ResourceId& id, uint32_t target,
                        bool isDir) {
        const size_t e = dirAt + 16 + 8 * index;
        put32(sec, e,
              id.isNumber() ? id.number()
                            : (0x80000000u | static_cast<uint32_t>(nameString(id.name()))));
        put32(sec, e + 4, target | (isDir ? 0x80000000u : 0));
    };
    const size_t root = dir(groups.size());
    struct Leaf {
        size_t dataEntry;
        const Res* res;
    };
    std::vector<Leaf> leaves;
    for (size_t t = 0; t < groups.size(); ++t) {
        const size_t typeDir = dir(groups[t].size());
        setEntry(root, t, groups[t][0]->type, static_cast<uint32_t>(typeDir), true);
        for (size_t n = 0; n < groups[t].size(); ++n) {
            const size_t langDir = dir(1);
            setEntry(typeDir, n, groups[t][n]->name, static_cast<uint32_t>(langDir), true);
            const size_t entry = reserve(16);
            setEntry(langDir, 0, plat::ResourceId(uint16_t{0x411}), static_cast<uint32_t>(entry),
                     false);
            leaves.push_back(Leaf{entry, groups[t][n]});
        }
    }
    for (const Leaf& l : leaves) {
        const size_t at = reserve(l.res->bytes.size());
        std::memcpy(&sec[at], l.res->bytes.data(), l.res->bytes.size());
        put32(sec, l.dataEntry, kSectionRva + static_cast<uint32_t>(at));
        put32(sec, l.dataEntry + 4, static_cast<uint32_t>(l.res->bytes.size()));
    }

    std::string img(kSectionFile, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    put32(img, 0x3C, 0x40);
    std::memcpy(&img[0x40], "PE\0\0", 4);
    put16(img, 0x44, 0x14C);
    put16(img, 0x46, 1);  // one section
    // The 64-bit form has a longer optional header; its directories move by 16.
    const uint32_t optSize = plus ? 240 : 224, dirs = plus ? 112 : 96;
    put16(img, 0x54, optSize);
    const size_t opt = 0x58;
    put16(img, opt, plus ? 0x20B : 0x10B);
    put32(img, opt + dirs - 4, 16);  // data directories
    put32(img, opt + dirs + 16, kSectionRva);
    put32(img, opt + dirs + 20, static_cast<uint32_t>(sec.size()));
    const size_t s = opt + optSize;
    std::memcpy(&img[s], ".rsrc\0\0\0", 8);
    put32(img, s + 8, static_cast<uint32_t>(sec.size()));
    put32(img, s + 12, kSectionRva);
    put32(img, s + 16, static_cast<uint32_t>(sec.size()));
    put32(img, s + 20, kSectionFile);
    return img + sec;
}

}  // namespace petest
