#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QVIniFile.h"
#include "foundation/QVTextLines.h"
#include "platform/sys/File.h"
#include "platform/sys/MemoryFiles.h"
#include "platform/text/Cp932.h"

namespace {

std::string tempFile(const char* name, const std::string& contents) {
    std::string dir = std::string(QV_TEST_BINARY_DIR) + "/h2-ini-test";
    plat::fs::makeDirectory(dir);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(plat::fs::writeFileAtomic(path, contents));
    return path;
}

std::string readBack(const std::string& path) {
    std::string s;
    EXPECT_TRUE(plat::fs::readFile(path, s));
    return s;
}

}  // namespace

TEST(SplitLines, LineFeedsCarriageReturnsAndDoubleByteText) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"", {""}},
        {"\n\n", {"", "", ""}},
        {"\x83\x0a", {"\x83", ""}},  // a lead byte before a line feed still ends the line
        {"\x82\xa0\r\r\n\x95\\x", {"\x82\xa0", "\x95\\x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        splitLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// A whole file's bytes, whatever its size against the pieces it is read in,
// from the disk and from the memory folder; a missing file is not opened.
TEST(QVTextLines, ReadsAWholeFileOfAnySize) {
    for (const bool memory : {false, true}) {
        const std::string dir = std::string(QV_TEST_BINARY_DIR) + "/h2-ini-test";
        plat::fs::makeDirectory(dir);
        if (memory) plat::fs::setMemoryFolder(dir);
        for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536},
                                  size_t{65537}, size_t{200001}}) {
            std::string contents(size, '\0');
            for (size_t i = 0; i < size; ++i) contents[i] = static_cast<char>(i * 7 + i / 251);
            const std::string path = dir + "/whole-" + std::to_string(size) + ".bin";
            ASSERT_TRUE(plat::fs::writeFileAtomic(path, contents));
            std::string bytes = "old";
            bool opened = false;
            EXPECT_TRUE(QVTextLines::readAll(path.c_str(), bytes, opened)) << size;
            EXPECT_TRUE(opened);
            EXPECT_EQ(bytes.size(), size) << memory;
            EXPECT_TRUE(bytes == contents) << size << (memory ? " in memory" : " on disk");
        }
        std::string bytes = "old";
        bool opened = true;
        EXPECT_FALSE(QVTextLines::readAll((dir + "/none.bin").c_str(), bytes, opened));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(bytes.empty());
        if (memory) plat::fs::setMemoryFolder("");
    }
}

TEST(QVTextLines, LoadsScrambledFilesAndKeepsLinesOnMissingFiles) {
    std::string plain = "one\r\ntwo";
    std::string scrambled = plain;
    const std::string key = "k\x01y";
    for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] ^= key[i % key.size()];
    QVTextLines lines(tempFile("scrambled.txt", scrambled).c_str(), key.c_str());
    ASSERT_EQ(lines.lines(), (std::vector<std::string>{"one", "two"}));
    std::string out = "x";
    EXPECT_FALSE(lines.getLine(-1, out));
    EXPECT_FALSE(lines.getLine(2, out));
    EXPECT_TRUE(lines.getLine(1, out));
    EXPECT_EQ(out, "two");
    EXPECT_FALSE(
        lines.load((std::string(QV_TEST_BINARY_DIR) + "/h2-ini-test/none").c_str(), nullptr));
    EXPECT_EQ(lines.lines().size(), 2u);
}

TEST(QVIniFile, LoadKeepsSectionsAndPairs) {
    std::string path = tempFile("load.ini",
                                "a=1\n"
                                "[S]\n"
                                "k = v ; note\n"
                                "; whole comment\n"
                                "x=y=z\n"
                                "no pair here\n"
                                "  [T]  \n"
                                "\x95\\=\x83\x5c;;\n");
    QVIniFile ini;
    ASSERT_TRUE(ini.load(path.c_str(), ';'));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"[S]", "[T]"}));
    QVIniFile::Pairs pairs;
    ASSERT_TRUE(ini.getSection("[S]", pairs));
    EXPECT_EQ(pairs, (QVIniFile::Pairs{{"k", "v"}, {"x", "y=z"}}));
    std::string out = "untouched";
    EXPECT_FALSE(ini.getString("S", "k", out));  // sections are named with brackets
    EXPECT_FALSE(ini.getString("[S]", "a", out));
    EXPECT_FALSE(ini.getString("[s]", "k", out));  // exact comparison
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(ini.getString("[T]", "\x95\\", out));
    EXPECT_EQ(out, "\x83\x5c");
    int n = 0;
    EXPECT_FALSE(ini.getInt("[S]", "none", n));
    ini.setString("[S]", "n", "42");
    EXPECT_TRUE(ini.getInt("[S]", "n", n));
    EXPECT_EQ(n, 42);
}

// What load makes of a file, read through the wide text: each line split at
// line feeds and cut at its last run of comment characters, blanks taken off
// both ends (through the codec when anything was taken off), then a section
// header or a pair split at its first "=" with blanks and line breaks taken off.
struct IniModel {
    std::vector<std::string> sections;
    std::vector<QVIniFile::Pairs> pairs;
};
IniModel modelLoad(const std::string& bytes, char comment) {
    auto trim = [](std::wstring& w, const std::wstring& set) {
        const size_t size = w.size();
        while (!w.empty() && set.find(w.back()) != std::wstring::npos) w.pop_back();
        size_t n = 0;
        while (n < w.size() && set.find(w[n]) != std::wstring::npos) ++n;
        w.erase(0, n);
        return w.size() != size;
    };
    IniModel m;
    size_t from = 0;
    for (bool more = true; more;) {
        size_t end = bytes.find('\n', from);
        more = end != std::string::npos;
        if (!more) end = bytes.size();
        std::string raw = bytes.substr(from, end - from);
        from = end + 1;
        while (!raw.empty() && (raw.back() == '\r')) raw.pop_back();
        while (!raw.empty() && (raw.front() == '\r')) raw.erase(0, 1);
        if (!raw.empty() && raw[0] == comment) continue;
        std::wstring w = plat::text::toWide(raw);
        bool changed = false;
        const size_t cut = w.rfind(static_cast<wchar_t>(comment));
        if (cut != std::wstring::npos) {
            size_t at = cut;
            while (at > 0 && w[at - 1] == static_cast<wchar_t>(comment)) --at;
            w.resize(at);
            changed = true;
        }
        changed = trim(w, L" ") || changed;
        const std::string line = changed ? plat::text::fromWide(w) : raw;
        if (line.empty()) continue;
        if (line[0] == '[') {
            m.sections.push_back(line);
            m.pairs.emplace_back();
            continue;
        }
        const size_t eq = w.find(L'=');
        if (m.sections.empty() || eq == std::wstring::npos) continue;
        std::wstring key = w.substr(0, eq), value = w.substr(eq + 1);
        trim(key, L" \r\n");
        trim(value, L" \r\n");
        m.pairs.back().emplace_back(plat::text::fromWide(key), plat::text::fromWide(value));
    }
    return m;
}

// Files of blanks, comments, "=", brackets, line breaks, trail bytes that
// equal "\\" and ";"-like bytes, pairs that cp932 encodes twice and lone lead
// bytes: the reader gives what the wide reading gives.
TEST(QVIniFile, LoadReadsAsTheWideText) {
    const char* const pieces[] = {" ",  ";",  ";;",       "=",        "[",        "]",        "[S]", "k",
                                  "v",  "\r", "\n",      "\n",      "\t",       "\x95\x5c", "\x81\x40",
                                  "\xED\x40", "\x87\x90", "\x81", "\x85\x3B", "\x80", "\xB1", "#"};
    const size_t count = sizeof pieces / sizeof pieces[0];
    uint32_t seed = 5;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 2000; ++i) {
        std::string text = next() % 2 ? "[S]\n" : "";
        const uint32_t n = 1 + next() % 40;
        for (uint32_t k = 0; k < n; ++k) text += pieces[next() % count];
        QVIniFile ini;
        const bool loaded = ini.load(tempFile("model.ini", text).c_str(), ';');
        const IniModel m = modelLoad(text, ';');
        ASSERT_EQ(loaded, !m.sections.empty()) << testing::PrintToString(text);
        ASSERT_EQ(ini.sections(), m.sections) << testing::PrintToString(text);
        for (size_t j = 0; j < m.sections.size(); ++j) {
            QVIniFile::Pairs pairs;
            ini.getSection(m.sections[j].c_str(), pairs);
            // Only the first section of a name is found.
            const size_t first = static_cast<size_t>(
                std::find(m.sections.begin(), m.sections.end(), m.sections[j]) - m.sections.begin());
            ASSERT_EQ(pairs, m.pairs[first]) << testing::PrintToString(text);
        }
    }
}

TEST(QVIniFile, LoadFailures) {
    QVIniFile ini;
    EXPECT_FALSE(ini.load("", ';'));
    EXPECT_FALSE(ini.load(tempFile("nosection.ini", "a=1\nb=2\n").c_str(), ';'));
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(ini.save(tempFile("empty-save.ini", "").c_str()));  // nothing to write
}

TEST(QVIniFile, SaveWritesSectionsInOrderWithNewKeysAtTheEnd) {
    std::string path = tempFile("save.ini", "; authors' notes\n[A]\nk=v\n[B]\nx=1\n");
    QVIniFile ini;
    ASSERT_TRUE(ini.load(path.c_str(), ';'));
    EXPECT_TRUE(ini.setString("[A]", "new", "n"));
    EXPECT_TRUE(ini.setString("[B]", "x", "2"));
    EXPECT_TRUE(ini.setString("[C]", "c", ""));
    ASSERT_TRUE(ini.save(path.c_str()));
    EXPECT_EQ(readBack(path), "[A]\nk=v\nnew=n\n\n[B]\nx=2\n\n[C]\nc=\n\n");
    QVIniFile again;
    ASSERT_TRUE(again.load(path.c_str(), ';'));
    std::string out;
    EXPECT_TRUE(again.getString("[C]", "c", out));
    EXPECT_EQ(out, "");
}

TEST(QVIniFile, LineBreaksCannotInjectLines) {
    QVIniFile ini;
    EXPECT_TRUE(ini.setString("[User]", "name", "addr"));
    EXPECT_FALSE(ini.setString("[User]", "evil", "x\n[Other]\ny=z"));
    EXPECT_FALSE(ini.setString("[User]", "a\rb", "v"));
    EXPECT_FALSE(ini.setString("[U\nser]", "a", "v"));
    EXPECT_FALSE(ini.setString("[User]", nullptr, "v"));
    EXPECT_EQ(ini.sections().size(), 1u);
}

TEST(QVIniFile, SetSectionReplacesOneSectionsPairsAndKeepsTheOthers) {
    std::string path =
        tempFile("section.ini", "[User]\na=1\nb=2\n[Column]\nCount=3\n[User]\nz=9\n");
    QVIniFile ini;
    ASSERT_TRUE(ini.load(path.c_str(), ';'));
    EXPECT_TRUE(ini.setSection("[User]", {{"c", "3"}, {"B", "2"}}));
    EXPECT_TRUE(ini.setSection("[New]", {}));
    EXPECT_FALSE(ini.setSection("[User]", {{"x", "1\n[Column]"}})) << "a break would add lines";
    EXPECT_FALSE(ini.setSection("[Us\ner]", {}));
    ASSERT_TRUE(ini.save(path.c_str()));
    // Only the first [User] is the one readers see; the later one stays as it was.
    EXPECT_EQ(readBack(path), "[User]\nc=3\nB=2\n\n[Column]\nCount=3\n\n[User]\nz=9\n\n[New]\n\n");
}

TEST(QVIniFile, SaveIntoAMissingFolderFails) {
    std::string path = std::string(QV_TEST_BINARY_DIR) + "/h2-ini-test/missing-folder/x.ini";
    QVIniFile ini;
    ini.setString("[A]", "k", "v");
    EXPECT_FALSE(ini.save(path.c_str()));
}

// Writing one value back keeps the author's file as written: comments, other
// sections, spacing, line breaks and text before the first section.
TEST(QVIniFile, UpdateFileChangesOneValueAndKeepsEveryOtherLine) {
    struct Case {
        const char* what;
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    };
    const Case cases[] = {
        {"value between comments",
         "; game\n[Definition]\n; make the entries once\nShortCut = ON ; first start\nGSName=g\n",
         "Definition", "ShortCut",
         "; game\n[Definition]\n; make the entries once\nShortCut = OFF ; first start\nGSName=g\n"},
        {"any case, first section only", "[definition]\nshortcut=on\n[Definition]\nShortCut=ON\n",
         "Definition", "ShortCut", "[definition]\nshortcut=OFF\n[Definition]\nShortCut=ON\n"},
        {"line breaks kept", "[Definition]\r\nShortCut=ON\r\n[ADV]\r\nx=1", "Definition",
         "ShortCut", "[Definition]\r\nShortCut=OFF\r\n[ADV]\r\nx=1"},
        {"commented-out key skipped", "[Definition]\n;ShortCut=ON\nShortCut=\n", "Definition",
         "ShortCut", "[Definition]\n;ShortCut=ON\nShortCut=OFF\n"},
        {"double-byte key text", "[Definition]\nタイトル=ソ\nShortCut=ON\n", "Definition",
         "ShortCut", "[Definition]\nタイトル=ソ\nShortCut=OFF\n"},
        {"missing key after the section's last line",
         "[Definition]\nGSName=g\n\n; next\n[ADV]\nx=1\n", "Definition", "ShortCut",
         "[Definition]\nGSName=g\nShortCut=OFF\n\n; next\n[ADV]\nx=1\n"},
        {"missing section at the end", "[ADV]\nx=1", "Definition", "ShortCut",
         "[ADV]\nx=1\n[Definition]\nShortCut=OFF\n"},
        {"empty file", "", "Definition", "ShortCut", "[Definition]\nShortCut=OFF\n"},
        // Load splits at line feeds only: a lone carriage return breaks no line.
        {"lone carriage return inside a line", "[Definition]\rShortCut=ON", "Definition",
         "ShortCut", "[Definition]\rShortCut=ON\n[Definition]\nShortCut=OFF\n"},
        {"carriage return at the end of the file", "[ADV]\r", "Definition", "ShortCut",
         "[ADV]\r\n[Definition]\nShortCut=OFF\n"},
    };
    for (const Case& c : cases) {
        const std::string path = tempFile("update.ini", c.before);
        EXPECT_TRUE(QVIniFile::updateFile(path.c_str(), ';', c.section, c.key, "OFF")) << c.what;
        EXPECT_EQ(readBack(path), c.after) << c.what;
    }
    // What load reads afterwards is the new value.
    const std::string path = tempFile("update.ini", "[Definition]\nShortCut = ON ; note\n");
    ASSERT_TRUE(QVIniFile::updateFile(path.c_str(), ';', "Definition", "ShortCut", "OFF"));
    QVIniFile ini;
    ASSERT_TRUE(ini.load(path.c_str(), ';'));
    std::string value;
    EXPECT_TRUE(ini.getString("[Definition]", "ShortCut", value));
    EXPECT_EQ(value, "OFF");
}

TEST(QVIniFile, UpdateFileRefusesLineBreaksAndLeavesTheFile) {
    const std::string path = tempFile("update-refused.ini", "[A]\nk=v\n");
    EXPECT_FALSE(QVIniFile::updateFile(path.c_str(), ';', "A", "k", "x\n[B]\ny=z"));
    EXPECT_FALSE(QVIniFile::updateFile(path.c_str(), ';', "A\n", "k", "x"));
    EXPECT_FALSE(QVIniFile::updateFile(path.c_str(), ';', "A", "", "x"));
    EXPECT_EQ(readBack(path), "[A]\nk=v\n");
    // Load reads no further than a zero byte, so nothing may be set past one.
    const std::string zero("[A]\nk=v\n\0[B]\n", 12);
    const std::string withZero = tempFile("update-zero.ini", zero);
    EXPECT_FALSE(QVIniFile::updateFile(withZero.c_str(), ';', "B", "k", "x"));
    EXPECT_EQ(readBack(withZero), zero);
    const std::string missing =
        std::string(QV_TEST_BINARY_DIR) + "/h2-ini-test/missing-folder/x.ini";
    EXPECT_FALSE(QVIniFile::updateFile(missing.c_str(), ';', "A", "k", "v"));
}
