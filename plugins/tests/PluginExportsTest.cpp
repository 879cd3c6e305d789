// Each control plug-in of the game folder exports its two entry points and
// nothing else: the defined symbols of its dynamic symbol table, read from the
// ELF file itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Base names, to which the test adds folder and extension. A new plug-in is checked only once it
// is listed here.
const char* const kPlugins[] = {
    "qvp_actmap", "qvp_anime",   "qvp_audio",    "qvp_baloon", "qvp_bmp",   "qvp_btnhlp",
    "qvp_cardctrl", "qvp_carddeck", "qvp_forpelmo", "qvp_fxbtn", "qvp_grid", "qvp_slot",
};

template <typename T>
bool readAt(const std::string& file, uint64_t offset, T& out) {
    // Comparing against the bytes left avoids an overflow of offset + sizeof(T): at offset 60 of a
    // 64-byte file, an 8-byte read fails and leaves out unchanged.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

// The names of the defined global and weak symbols of an ELF64 little-endian
// shared library's .dynsym; an error text instead when the file is not one.
bool dynamicSymbols(const std::string& path, std::set<std::string>& names, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An ELF64 header takes 64 bytes, so the three header reads below cannot fail. Byte 4 holds
    // the class, byte 5 the byte order. The literal is split because the E would otherwise count
    // as a hex digit of the escape.
    if (file.size() < 64 || file.compare(0, 4, "\x7F" "ELF") != 0 || file[4] != 2 || file[5] != 1) {
        error = "not an ELF64 little-endian file: " + path;
        return false;
    }
    uint64_t shoff = 0;
    uint16_t shentsize = 0, shnum = 0;
    readAt(file, 0x28, shoff);
    readAt(file, 0x3A, shentsize);
    readAt(file, 0x3C, shnum);
    struct Section {
        uint32_t type = 0;
        uint64_t offset = 0, size = 0, entsize = 0;
        uint32_t link = 0;
    };
    // Header i lies at shoff + i * shentsize: with 1000 and 64, header 2 is at 1128. False when a
    // field lies outside the file.
    auto section = [&](uint32_t i, Section& s) {
        const uint64_t at = shoff + uint64_t{i} * shentsize;
        return readAt(file, at + 0x04, s.type) && readAt(file, at + 0x18, s.offset) &&
               readAt(file, at + 0x20, s.size) && readAt(file, at + 0x28, s.link) &&
               readAt(file, at + 0x38, s.entsize);
    };
    constexpr uint32_t kDynSym = 11;
    for (uint32_t i = 0; i < shnum; ++i) {
        Section sym;
        if (!section(i, sym) || sym.type != kDynSym) continue;
        Section str;
        // The link field gives the index of the string table holding the names. An entry size of 0
        // would keep the loop below from advancing.
        if (sym.entsize < 24 || !section(sym.link, str)) break;
        // Starts at the second entry, since ELF reserves the first as an empty symbol.
        for (uint64_t at = sym.offset + sym.entsize; at + 24 <= sym.offset + sym.size;
             at += sym.entsize) {
            uint32_t name = 0;
            uint8_t info = 0;
            uint16_t shndx = 0;
            if (!readAt(file, at, name) || !readAt(file, at + 4, info) ||
                !readAt(file, at + 6, shndx) || name >= str.size ||
                str.offset + name >= file.size())
                break;
            // The upper four bits hold the binding, 1 for global and 2 for weak: 0x12 gives 1.
            const int binding = info >> 4;
            if (shndx == 0 || (binding != 1 && binding != 2)) continue;  // undefined or local
            names.insert(file.c_str() + str.offset + name);
        }
        return true;
    }
    error = "no dynamic symbol table: " + path;
    return false;
}

TEST(PluginExports, EveryControlPluginExportsExactlyItsTwoEntryPoints) {
    const std::set<std::string> expected{"qvget_customctrl", "qvget_libraryversion"};
    for (const char* plugin : kPlugins) {
        std::set<std::string> names;
        std::string error;
        const std::string path = std::string(QV_TEST_BINARY_DIR) + "/game/" + plugin + ".so";
        // An unreadable library ends the test here, whereas a wrong set of names lets the
        // remaining plug-ins be checked.
        ASSERT_TRUE(dynamicSymbols(path, names, error)) << error;
        EXPECT_EQ(names, expected) << plugin;
    }
}

}  // namespace
