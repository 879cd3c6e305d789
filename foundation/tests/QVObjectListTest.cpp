#include "foundation/QVObjectList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/File.h"
#include "foundation/tests/support/QVObjectTestBytes.h"

using namespace qvtest;

namespace {

// A record with parameters 1 "Name" and 2 "Size" and the type number it was
// made with.
class Rec : public QVObject {
public:
    explicit Rec(int type = 0, std::string tag = "") : type_(type), tag_(std::move(tag)) {
        registerDefaults();
    }
    bool registerDefaults() override {
        addText(1, "");
        addText(2, "");
        return true;
    }
    std::string getParamName(int id) const override {
        return id == 1 ? "Name" : id == 2 ? "Size" : "";
    }
    int getParamId(const char* name) const override {
        std::string n = name;
        return n == "Name" ? 1 : n == "Size" ? 2 : 0;
    }
    int getTypeId() const override { return type_; }
    const char* getTag() const override { return tag_.c_str(); }
    std::string name() const {
        std::string out;
        getText(1, out);
        return out;
    }

private:
    int type_;
    std::string tag_;
};

// Makes a Rec of any type below 100; refuses the rest. The tagged form hands
// the tag in text: "NO" is refused.
QVObject* makeRec(int type, const char* text, const char* paramText) {
    if (type >= 100 || std::string(text) == "NO") return nullptr;
    return new Rec(type, *paramText ? text : "");
}

Rec* rec(int type, const char* name, const char* size = "") {
    Rec* r = new Rec(type);
    r->setText(1, name);
    r->setText(2, size);
    return r;
}

std::string tempPath(const char* name) {
    std::string dir = std::string(QV_TEST_BINARY_DIR) + "/h2-list-test";
    plat::fs::makeDirectory(dir);
    std::string path = dir + "/" + name;
    plat::fs::removeFile(path);
    return path;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(path, std::string(bytes.begin(), bytes.end())));
}

Bytes readBytes(const std::string& path) {
    std::string s;
    EXPECT_TRUE(plat::fs::readFile(path, s));
    return Bytes(s.begin(), s.end());
}

// The 56 header bytes the system builds for version v and title t.
Bytes headerBytes(const std::string& v, const std::string& t) {
    Bytes h(56, 0);
    h[0] = 1;
    std::memcpy(&h[1], v.data(), v.size());
    std::memcpy(&h[17], t.data(), t.size());
    return h;
}

}  // namespace

TEST(QVFileHeader, LayoutAndFieldLimits) {
    QVFileHeader h = QVFileHeader::build("02.00", "save file");
    uint8_t bytes[56];
    h.toBytes(bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 56), headerBytes("02.00", "save file"));
    h.setDefaultTag("MSG");
    h.setDefaultType(0x01020304);
    h.toBytes(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 48)), "MSG");
    EXPECT_EQ(Bytes(bytes + 52, bytes + 56), le(0x01020304));

    h.setVersion("0123456789abcdefXYZ");  // 15 bytes fit before the zero
    EXPECT_EQ(h.version(), "0123456789abcde");
    // A double-byte character that would straddle the limit is left out whole.
    h.setVersion("0123456789abcd\x82\xa0");
    EXPECT_EQ(h.version(), "0123456789abcd");
    h.setTitle(std::string(40, 't'));
    EXPECT_EQ(h.title(), std::string(30, 't'));
    EXPECT_EQ(h.defaultTag(), "MSG");  // the title does not run into the tag
}

TEST(QVObjectListWholeFile, GoldenBytes) {
    QVObjectList list;
    list.add(rec(5, "ab"));
    list.add(rec(7, "", "9"));
    QVFileHeader header = QVFileHeader::build("02.00", "save file");
    std::string path = tempPath("golden.dat");
    ASSERT_TRUE(list.serializePath(true, path.c_str(), makeRec, &header, nullptr, 0));
    Bytes expected = cat({headerBytes("02.00", "save file"), le(2),
                          le(5), le(2), le(1), le(2), text("ab"), {0}, le(2), le(0), {0},
                          le(7), le(2), le(1), le(0), le(2), le(1), text("9"), {0}, {0},
                          {0}});  // the list's spare byte
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(expected.size(), 61 + 4 * 2 + 24 + 23u);
}

TEST(QVObjectListWholeFile, ScrambledRoundTrip) {
    QVObjectList list;
    list.add(rec(5, "first", "1"));
    list.add(rec(6, "\x83\x5c\x83\x7c", "2"));  // trail bytes 0x5C and 0x7C
    QVFileHeader header = QVFileHeader::build("02.00", "save file");
    const uint8_t key[] = {0x5A, 0x00, 0xC3};
    std::string path = tempPath("keyed.dat");
    ASSERT_TRUE(list.serializePath(true, path.c_str(), makeRec, &header, key, 3));

    // The whole file, header and spare byte included, is XORed with the key.
    QVObjectList plainList;
    plainList.add(rec(5, "first", "1"));
    plainList.add(rec(6, "\x83\x5c\x83\x7c", "2"));
    std::string plainPath = tempPath("plain.dat");
    ASSERT_TRUE(plainList.serializePath(true, plainPath.c_str(), makeRec, &header, nullptr, 0));
    Bytes plain = readBytes(plainPath), scrambled = readBytes(path);
    ASSERT_EQ(plain.size(), scrambled.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i] ^ key[i % 3], scrambled[i]) << i;

    QVObjectList back;
    QVFileHeader readHeader;
    ASSERT_TRUE(back.serializePath(false, path.c_str(), makeRec, &readHeader, key, 3));
    EXPECT_EQ(readHeader, header);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.items()[0]->getTypeId(), 5);
    EXPECT_EQ(static_cast<Rec*>(back.items()[1])->name(), "\x83\x5c\x83\x7c");
    EXPECT_EQ(back.items()[1]->getIntValue(2), 2);

    // Without the key the content is garbage: a failed read, never a crash.
    QVObjectList wrong;
    EXPECT_FALSE(wrong.serializePath(false, path.c_str(), makeRec, &readHeader, nullptr, 0));
}

TEST(QVObjectListWholeFile, EmptyListAndShortFiles) {
    QVObjectList empty;
    QVFileHeader header = QVFileHeader::build("01.00", "t");
    std::string path = tempPath("empty.dat");
    ASSERT_TRUE(empty.serializePath(true, path.c_str(), makeRec, &header, nullptr, 0));
    EXPECT_EQ(readBytes(path).size(), 61u);
    QVObjectList back;
    back.add(rec(1, "old"));
    QVFileHeader got;
    EXPECT_FALSE(back.serializePath(false, path.c_str(), makeRec, &got, nullptr, 0));
    EXPECT_EQ(got, header);
    EXPECT_EQ(back.size(), 0u);

    writeBytes(path, Bytes(59, 0));
    EXPECT_FALSE(back.serializePath(false, path.c_str(), makeRec, &got, nullptr, 0));
    Bytes sixty = cat({headerBytes("02.00", "x"), le(0)});
    writeBytes(path, sixty);
    EXPECT_FALSE(back.serializePath(false, path.c_str(), makeRec, &got, nullptr, 0));
    EXPECT_EQ(got.version(), "02.00");

    // A missing file leaves the list as it was.
    back.add(rec(1, "kept"));
    EXPECT_FALSE(back.serializePath(false, tempPath("missing.dat").c_str(), makeRec, &got,
                                    nullptr, 0));
    EXPECT_EQ(back.size(), 1u);
}

TEST(QVObjectListWholeFile, DamagedFilesFail) {
    const Bytes head = headerBytes("02.00", "");
    const Bytes record = cat({le(5), le(1), le(1), le(1), text("a"), {0}, {0}});
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        size_t records;
    };
    std::vector<Case> cases = {
        {"one record", cat({head, le(1), record, {0}}), true, 1},
        {"count says two", cat({head, le(1 + 1), record, {0}}), false, 1},
        {"type cut at the end", cat({head, le(2), record, {1, 2}}), false, 1},
        {"record cut", cat({head, le(1), Bytes(record.begin(), record.end() - 3)}), false, 0},
        {"refused type first", cat({head, le(1), le(100), record}), false, 0},
        {"refused type in the middle", cat({head, le(2), record, le(100), record, {0}}), false,
         1},
        {"huge count", cat({head, le(0xFFFFFFFF), record, {0}}), false, 1},
    };
    std::string path = tempPath("damaged.dat");
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        QVObjectList list;
        QVFileHeader header;
        EXPECT_EQ(list.serializePath(false, path.c_str(), makeRec, &header, nullptr, 0), c.ok)
            << c.what;
        EXPECT_EQ(list.size(), c.records) << c.what;
    }
}

TEST(QVObjectListWholeFile, FailedWriteKeepsTheOldFile) {
    struct Unwritable : Rec {
        bool serializeBuffer(bool write, uint8_t* b, uint32_t& p, uint32_t s) override {
            return !write && Rec::serializeBuffer(write, b, p, s);
        }
    };
    std::string path = tempPath("keep.dat");
    writeBytes(path, text("old contents"));
    QVObjectList list;
    list.add(rec(1, "fine"));
    list.add(new Unwritable);
    QVFileHeader header;
    EXPECT_FALSE(list.serializePath(true, path.c_str(), makeRec, &header, nullptr, 0));
    EXPECT_EQ(readBytes(path), text("old contents"));
}

TEST(QVObjectListStream, GoldenBytesAndTheStreamStaysOpen) {
    QVObjectList list;
    list.add(rec(3, "ab"));
    TempStream s;
    ASSERT_TRUE(list.serializeStream(true, s.f, makeRec));
    ASSERT_EQ(std::fputs("tail", s.f), 1);  // the caller goes on writing
    Bytes expected =
        cat({le(1), le(3), le(2), le(1), le(2), text("ab"), le(2), le(0), text("tail")});
    EXPECT_EQ(s.contents(), expected);

    std::rewind(s.f);
    QVObjectList back;
    ASSERT_TRUE(back.serializeStream(false, s.f, makeRec));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(static_cast<Rec*>(back.items()[0])->name(), "ab");
    char tail[5] = {};
    EXPECT_EQ(std::fread(tail, 1, 4, s.f), 4u);
    EXPECT_STREQ(tail, "tail");
}

TEST(QVObjectListStream, CountsAndDamage) {
    const Bytes record = cat({le(3), le(1), le(1), le(1), text("a")});
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        size_t records;
    };
    std::vector<Case> cases = {
        {"one", cat({le(1), record}), true, 1},
        {"count 0", le(0), false, 0},
        {"no count", {}, false, 0},
        {"count 65537", cat({le(65537), record}), false, 0},
        {"count -1", cat({le(0xFFFFFFFF), record}), false, 0},
        // 65536 is accepted; this stream then ends early, which fails
        {"count 65536, ends early", cat({le(65536), record}), false, 1},
        {"refused in the middle", cat({le(3), record, le(100), record, record}), false, 1},
        {"damaged in the middle", cat({le(2), record, le(3), le(5)}), false, 1},
        {"refused first", cat({le(1), le(100), record}), false, 0},
    };
    for (const Case& c : cases) {
        TempStream s;
        s.reset(c.bytes);
        QVObjectList list;
        EXPECT_EQ(list.serializeStream(false, s.f, makeRec), c.ok) << c.what;
        EXPECT_EQ(list.size(), c.records) << c.what;
    }
    QVObjectList list;
    EXPECT_FALSE(list.serializeStream(false, nullptr, makeRec));
}

TEST(QVObjectListStream, AcceptsTheLargestCount) {
    Bytes bytes = le(65536);
    const Bytes record = cat({le(3), le(0)});
    for (int i = 0; i < 65536; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
    TempStream s;
    s.reset(bytes);
    QVObjectList list;
    EXPECT_TRUE(list.serializeStream(false, s.f, makeRec));
    EXPECT_EQ(list.size(), 65536u);
}

TEST(QVObjectListFind, ByTypeAndInt) {
    QVObjectList list;
    list.add(rec(1, "a", "5"));
    list.add(rec(2, "b", "10"));
    list.add(rec(1, "c", "x"));
    list.add(nullptr);  // null entries are allowed
    std::vector<QVObject*> out;
    EXPECT_TRUE(QVObjectList::findByType(list.items(), 1, out));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_TRUE(QVObjectList::findByInt(list.items(), 2, 10, out));
    EXPECT_EQ(out.size(), 3u);  // appended, not cleared
    out.clear();
    EXPECT_TRUE(QVObjectList::findByIntRange(list.items(), 2, 0, 5, out));
    ASSERT_EQ(out.size(), 2u);  // "x" reads as 0
    EXPECT_FALSE(QVObjectList::findByType(list.items(), 9, out = {}));
    QVObject* got = nullptr;
    EXPECT_FALSE(list.getAt(-1, got));
    EXPECT_FALSE(list.getAt(4, got));
    EXPECT_TRUE(list.getAt(1, got));
    EXPECT_EQ(got, list.items()[1]);
}

namespace {

std::string readText(const std::string& path) {
    std::string s;
    EXPECT_TRUE(plat::fs::readFile(path, s));
    return s;
}

// Records of the default type 50 take their whole text as the name, so plain
// lines can be seen as they were joined.
class Plain : public Rec {
public:
    Plain() : Rec(50) {}
    bool serializeText(bool write, std::string& text, int form, std::string* error) override {
        return write ? Rec::serializeText(write, text, form, error) : setText(1, text.c_str());
    }
};

std::vector<std::string> names(const QVObjectList& list) {
    std::vector<std::string> out;
    for (QVObject* o : list.items()) out.push_back(static_cast<Rec*>(o)->name());
    return out;
}

QVObject* makeTextRec(int type, const char* text, const char* paramText) {
    if (type == 50 || std::string(text) == "TXT") return new Plain;
    return makeRec(type, text, paramText);
}

// Plain lines continue a record until it holds two lines.
class PairedList : public QVObjectList {
public:
    bool acceptPlainLine(int pendingLines, std::string& line) override {
        return pendingLines < 1;
    }
};

}  // namespace

TEST(QVObjectListNumberedText, WritesHeaderAndRecords) {
    QVObjectList list;
    list.add(rec(5, "ab", "3"));
    list.add(rec(12, "c"));
    QVFileHeader header = QVFileHeader::build("02.00", "save file");
    std::string path = tempPath("numbered.txt");
    ASSERT_TRUE(list.serializeNumberedText(true, path.c_str(), &header, makeRec,
                                           QVObject::kTextFormByName, nullptr));
    EXPECT_EQ(readText(path), "02.00\nsave file\n05:Name=ab,Size=3\n12:Name=c\n");
    ASSERT_TRUE(list.serializeNumberedText(true, path.c_str(), nullptr, makeRec,
                                           QVObject::kTextFormById, nullptr));
    EXPECT_EQ(readText(path), "05:       1=ab,       2=3\n12:       1=c\n");
}

TEST(QVObjectListNumberedText, ReadsRecordsHeaderAndComments) {
    std::string path = tempPath("numbered-in.txt");
    writeBytes(path, text("# comment\n"
                          "01.00 # version\n"
                          "a title\n"
                          "\n"
                          "05: Name=x , Size=\x83\x5c\n"
                          "150:Name=refused\n"
                          "7:Name=y#note\n"));
    QVObjectList list;
    QVFileHeader header = QVFileHeader::build("", "");
    std::string error;
    ASSERT_TRUE(list.serializeNumberedText(false, path.c_str(), &header, makeRec,
                                           QVObject::kTextFormByName, &error));
    EXPECT_EQ(header.version(), "01.00");
    EXPECT_EQ(header.title(), "a title");
    ASSERT_EQ(list.size(), 2u);  // the refused type is skipped
    EXPECT_EQ(list.items()[0]->getTypeId(), 5);
    EXPECT_EQ(static_cast<Rec*>(list.items()[0])->name(), "x");
    std::string size;
    list.items()[0]->getText(2, size);
    EXPECT_EQ(size, "\x83\x5c");
    EXPECT_EQ(static_cast<Rec*>(list.items()[1])->name(), "y");
}

TEST(QVObjectListNumberedText, Failures) {
    struct Case {
        const char* what;
        const char* file;
        int defaultType;
        bool ok;
        const char* error;
        size_t records;
    };
    const Case cases[] = {
        {"bad name", "1:Name=a\n\n2:Bad=b\n", 0, false, "Line(3):invalid name. name=Bad", 1},
        {"plain line without a default type", "1:Name=a\nplain\n", 0, false, "", 1},
        {"separate error", "1:Name\n", 0, false, "Line(1):separate error.  target=Name", 0},
    };
    std::string path = tempPath("numbered-bad.txt");
    for (const Case& c : cases) {
        writeBytes(path, text(c.file));
        QVFileHeader header;
        header.setDefaultType(c.defaultType);
        QVObjectList list;
        std::string error;
        EXPECT_EQ(list.serializeNumberedText(false, path.c_str(), &header, makeRec,
                                             QVObject::kTextFormByName, &error),
                  c.ok)
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(list.size(), c.records) << c.what;
    }
    // A file that cannot be read gives no lines and success.
    QVObjectList list;
    EXPECT_TRUE(list.serializeNumberedText(false, tempPath("none.txt").c_str(), nullptr, makeRec,
                                           QVObject::kTextFormByName, nullptr));
}

TEST(QVObjectListNumberedText, PlainLinesMakeDefaultRecords) {
    std::string path = tempPath("numbered-plain.txt");
    writeBytes(path, text("one\ntwo\n1:Name=z\nthree\nfour\nfive\n"));
    QVFileHeader header;  // marker 0: no header lines
    header.setDefaultType(50);
    PairedList list;
    ASSERT_TRUE(list.serializeNumberedText(false, path.c_str(), &header, makeTextRec,
                                           QVObject::kTextFormByName, nullptr));
    // "five" is still pending at the end and is dropped.
    EXPECT_EQ(names(list), (std::vector<std::string>{"one\ntwo\n", "z", "three\nfour\n"}));
}

TEST(QVObjectListTaggedText, WritesTagAndNamedForm) {
    QVObjectList list;
    Rec* r = new Rec(0, "BMP");
    r->setText(1, "a");
    list.add(r);
    std::string path = tempPath("tagged.txt");
    ASSERT_TRUE(list.serializeTaggedText(true, path.c_str(), nullptr, makeRec, nullptr));
    EXPECT_EQ(readText(path), "@BMP Name=a\n");
}

TEST(QVObjectListTaggedText, ReadsTagsContinuationsAndPlainLines) {
    std::string path = tempPath("tagged-in.txt");
    writeBytes(path, text("@@BMP Name=a,\\\n"
                          "  Size=2   \n"
                          "# comment\n"
                          "plain one\n"
                          "plain two\n"
                          "@NO Name=skipped\n"
                          "@MSG Name=\x83\x5c\n"
                          "last plain\n"));
    QVFileHeader header;
    header.setDefaultTag("TXT");
    PairedList list;
    std::string error;
    ASSERT_TRUE(list.serializeTaggedText(false, path.c_str(), &header, makeTextRec, &error))
        << error;
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "plain one\nplain two\n", "\x83\x5c",
                                               "last plain\n"}));
    EXPECT_EQ(list.items()[0]->getIntValue(2), 2);
}

TEST(QVObjectListTaggedText, ErrorNamesTheLine) {
    std::string path = tempPath("tagged-bad.txt");
    writeBytes(path, text("@BMP Name=a\n\n@BMP Wrong=1\n@BMP Name=never\n"));
    QVObjectList list;
    std::string error;
    EXPECT_FALSE(list.serializeTaggedText(false, path.c_str(), nullptr, makeRec, &error));
    EXPECT_EQ(error, "Line(3):invalid name. name=Wrong");
    EXPECT_EQ(list.size(), 1u);
}

TEST(QVObjectListText, FailedWriteIsReportedAndKeepsTheOldFile) {
    struct NoText : Rec {
        bool serializeText(bool write, std::string& t, int f, std::string* e) override {
            return false;
        }
    };
    std::string path = tempPath("text-keep.txt");
    writeBytes(path, text("old"));
    QVObjectList list;
    list.add(rec(1, "a"));
    list.add(new NoText);
    EXPECT_FALSE(list.serializeTaggedText(true, path.c_str(), nullptr, makeRec, nullptr));
    EXPECT_FALSE(list.serializeNumberedText(true, path.c_str(), nullptr, makeRec,
                                            QVObject::kTextFormByName, nullptr));
    EXPECT_EQ(readText(path), "old");
}

TEST(QVObjectListWholeFile, EveryTruncationFails) {
    QVObjectList list;
    list.add(rec(5, "ab", "1"));
    list.add(rec(6, "\x82\xa0", ""));
    QVFileHeader header = QVFileHeader::build("02.00", "t");
    std::string path = tempPath("truncate.dat");
    ASSERT_TRUE(list.serializePath(true, path.c_str(), makeRec, &header, nullptr, 0));
    const Bytes whole = readBytes(path);
    std::string cut = tempPath("truncated.dat");
    // Only the list's own spare byte may go missing.
    for (size_t length = 0; length + 1 < whole.size(); ++length) {
        writeBytes(cut, Bytes(whole.begin(), whole.begin() + length));
        QVObjectList back;
        QVFileHeader got;
        EXPECT_FALSE(back.serializePath(false, cut.c_str(), makeRec, &got, nullptr, 0)) << length;
    }
}

TEST(QVObjectListStream, EveryTruncationFails) {
    QVObjectList list;
    list.add(rec(5, "ab", "1"));
    list.add(rec(6, "c", "22"));
    TempStream s;
    ASSERT_TRUE(list.serializeStream(true, s.f, makeRec));
    const Bytes whole = s.contents();
    for (size_t length = 0; length < whole.size(); ++length) {
        s.reset(Bytes(whole.begin(), whole.begin() + length));
        QVObjectList back;
        EXPECT_FALSE(back.serializeStream(false, s.f, makeRec)) << length;
    }
}
