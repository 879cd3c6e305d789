#include "foundation/QVObject.h"

#include <gtest/gtest.h>

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/tests/support/QVObjectTestBytes.h"

using namespace qvtest;

namespace {

// Registers 1 "Name" and 12 "Size" (empty defaults) and 3 "Mode" (default "0").
class Bag : public QVObject {
public:
    Bag() { registerDefaults(); }
    bool registerDefaults() override {
        addText(1, "");
        addText(3, "0");
        addText(12, "");
        return true;
    }
    std::string getParamName(int id) const override {
        switch (id) {
            case 1: return "Name";
            case 3: return "Mode";
            case 12: return "Size";
        }
        return "";
    }
    int getParamId(const char* name) const override {
        std::string n = name;
        if (n == "Name") return 1;
        if (n == "Mode") return 3;
        if (n == "Size") return 12;
        return 0;
    }
};

// A bag with a small maximum, to reach the length limits cheaply.
class SmallBag : public Bag {
public:
    int getMaxTextLength() const override { return 8; }
};

Bytes str(const char* s, bool zero) {
    Bytes b(s, s + std::strlen(s));
    if (zero) b.push_back(0);
    return b;
}

}  // namespace

TEST(QVObjectValues, SetReplacesOnlyRegisteredIdsAddInserts) {
    Bag bag;
    EXPECT_FALSE(bag.setText(7, "x"));
    EXPECT_FALSE(bag.hasParam(7));
    EXPECT_TRUE(bag.addText(7, "x"));
    EXPECT_TRUE(bag.setText(7, "y"));
    std::string out = "keep";
    EXPECT_FALSE(bag.getText(99, out));
    EXPECT_EQ(out, "keep");
    EXPECT_TRUE(bag.getText(7, out));
    EXPECT_EQ(out, "y");
    EXPECT_FALSE(bag.setText(1, nullptr));
    EXPECT_FALSE(bag.setTextByName("Unknown", "v"));  // id 0, not registered
    EXPECT_TRUE(bag.setIntByName("Size", -5));
    EXPECT_EQ(bag.getIntValue(12), -5);
}

TEST(QVObjectValues, IntReadings) {
    Bag bag;
    EXPECT_EQ(bag.getIntValue(99), -1);
    bag.setText(1, "abc");
    EXPECT_EQ(bag.getIntValue(1), 0);
    int out = 42;
    EXPECT_FALSE(bag.getInt(99, out));
    EXPECT_EQ(out, 42);
    bag.setText(1, "17xyz");
    EXPECT_TRUE(bag.getInt(1, out));
    EXPECT_EQ(out, 17);
}

TEST(QVObjectValues, MaximumLengthIsExclusive) {
    Bag bag;
    std::string atMax(QVObject::kDefaultMaxTextLength, 'a');
    std::string below(QVObject::kDefaultMaxTextLength - 1, 'a');
    EXPECT_FALSE(bag.setText(1, atMax.c_str()));
    EXPECT_FALSE(bag.addText(40, atMax.c_str()));
    EXPECT_FALSE(bag.hasParam(40));
    EXPECT_TRUE(bag.setText(1, below.c_str()));
    EXPECT_TRUE(bag.addText(40, below.c_str()));
}

TEST(QVObjectValues, BulkOperations) {
    Bag bag;
    bag.setText(1, "n");
    bag.setText(12, "s");
    std::vector<QVParamEntry> entries = {{12, ""}, {12, ""}, {5, ""}};
    EXPECT_TRUE(bag.getValues(entries));
    EXPECT_EQ(entries[0].text, "s");
    EXPECT_EQ(entries[1].text, "");  // only the first entry with the id
    std::vector<QVParamEntry> all;
    EXPECT_TRUE(bag.getAllValues(all));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, 1);
    EXPECT_EQ(all[1].id, 3);
    EXPECT_EQ(all[2].id, 12);

    std::vector<QVParamEntry> updates = {{3, std::string(5000, 'x')}, {3, "7"}, {99, "z"}};
    EXPECT_TRUE(bag.setValues(updates));
    EXPECT_EQ(bag.getIntValue(3), 7);  // the overlong entry is passed by
    EXPECT_FALSE(bag.hasParam(99));
    std::vector<QVParamEntry> none = {{99, "z"}};
    EXPECT_FALSE(bag.setValues(none));
}

TEST(QVObjectValues, CopyToReplacesEverything) {
    Bag source, target;
    source.setText(1, "n");
    target.addText(50, "gone");
    source.copyTo(target);
    EXPECT_FALSE(target.hasParam(50));
    EXPECT_EQ(target.values(), source.values());
}

TEST(QVObjectMemoryForm, GoldenBytes) {
    Bag bag;
    bag.setText(1, "ab");
    bag.setText(3, "");
    bag.setText(12, "\x82\xa0");  // one double-byte character
    Bytes expected = cat({le(3),                                  // count
                          le(1), le(2), str("ab", true),          // id 1
                          le(3), le(0),                           // id 3, empty: no text
                          le(12), le(2), str("\x82\xa0", true),   // id 12
                          {0}});                                  // spare
    EXPECT_EQ(writeMemory(bag), expected);
}

TEST(QVObjectMemoryForm, EmptyBagIsFiveBytesAndReadsBack) {
    struct Empty : QVObject {
        bool registerDefaults() override { return true; }
        std::string getParamName(int) const override { return ""; }
        int getParamId(const char*) const override { return 0; }
    } empty;
    Bytes bytes = writeMemory(empty);
    EXPECT_EQ(bytes, cat({le(0), {0}}));
    uint32_t pos = 0;
    EXPECT_TRUE(empty.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())));
    EXPECT_EQ(pos, 5u);
    EXPECT_TRUE(empty.values().empty());
}

TEST(QVObjectMemoryForm, RoundTripAtAnOffset) {
    Bag source;
    source.setText(1, "name");
    source.setText(12, "99");
    Bytes body = writeMemory(source);
    Bytes buffer = cat({{9, 9, 9}, body, {7}});
    Bag target;
    uint32_t pos = 3;
    ASSERT_TRUE(target.serializeBuffer(false, buffer.data(), pos, uint32_t(buffer.size())));
    EXPECT_EQ(pos, 3 + body.size());
    EXPECT_EQ(target.values(), source.values());
}

TEST(QVObjectMemoryForm, WriteNeverPassesTheGivenSize) {
    Bag bag;
    bag.setText(1, "abc");
    Bytes full = writeMemory(bag);
    Bytes small(full.size() - 1, 0xEE);
    uint32_t pos = 0;
    EXPECT_FALSE(bag.serializeBuffer(true, small.data(), pos, uint32_t(small.size())));
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(small, Bytes(full.size() - 1, 0xEE));
}

TEST(QVObjectMemoryForm, ReaderStoresOnlyRegisteredIds) {
    // id 1 registered, id 77 not: a record must not inject it.
    Bytes bytes = cat({le(2), le(1), le(1), str("a", true), le(77), le(1), str("b", true), {0}});
    Bag bag;
    uint32_t pos = 0;
    EXPECT_TRUE(bag.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())));
    EXPECT_EQ(pos, bytes.size());
    std::string out;
    EXPECT_TRUE(bag.getText(1, out));
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(bag.hasParam(77));
}

TEST(QVObjectMemoryForm, SkippedIdIsTraced) {
    std::string log = std::string(QV_TEST_BINARY_DIR) + "/h2-object-trace.log";
    plat::fs::removeFile(log);
    ASSERT_TRUE(QVTraceManager::instance().open(log.c_str(), nullptr, 10));
    Bytes bytes = cat({le(1), le(77), le(1), str("b", true), {0}});
    Bag bag;
    uint32_t pos = 0;
    EXPECT_TRUE(bag.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())));
    QVTraceManager::instance().close();
    std::string written;
    ASSERT_TRUE(plat::fs::readFile(log, written));
    EXPECT_NE(written.find("unknown param skipped. id=77"), std::string::npos) << written;
}

TEST(QVObjectMemoryForm, CountLimit) {
    struct Case {
        uint32_t count;
        bool ok;
    };
    for (Case c : {Case{1023, true}, Case{1024, false}, Case{0xFFFFFFFF, false}}) {
        Bytes bytes = le(c.count);
        for (uint32_t i = 0; i < c.count && i < 1023; ++i) {
            Bytes value = cat({le(1000 + i), le(0)});
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        bytes.push_back(0);
        Bag bag;
        uint32_t pos = 0;
        EXPECT_EQ(bag.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())), c.ok)
            << c.count;
    }
}

TEST(QVObjectMemoryForm, WriterRefusesABagTheReaderWouldRefuse) {
    Bag bag;
    for (int i = 0; bag.values().size() < QVObject::kMaxValueCount; ++i) bag.addInt(100 + i, i);
    uint32_t pos = 0;
    EXPECT_FALSE(bag.serializeBuffer(true, nullptr, pos, 0));
    EXPECT_EQ(pos, 0u);
}

TEST(QVObjectMemoryForm, DamagedRecordsFail) {
    const Bytes good = cat({le(1), le(1), le(3), str("abc", true), {0}});
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        const char* text;  // what id 1 holds afterwards
    };
    std::vector<Case> cases = {
        {"whole", good, true, "abc"},
        // values read before the failure stay
        {"no spare byte", Bytes(good.begin(), good.end() - 1), false, "abc"},
        {"text runs past the end", Bytes(good.begin(), good.begin() + 14), false, ""},
        {"length cut", Bytes(good.begin(), good.begin() + 10), false, ""},
        {"id cut", Bytes(good.begin(), good.begin() + 6), false, ""},
        {"count only", le(1), false, ""},
        {"nothing", {}, false, ""},
        // a length near 2^32 must not wrap the bound check
        {"huge length", cat({le(1), le(1), le(0xFFFFFFF0), str("abc", true), {0}}), true, ""},
        {"length past the buffer", cat({le(1), le(1), le(100), str("abc", true), {0}}), false,
         ""},
        {"negative length", cat({le(1), le(1), le(0xFFFFFFFF), {0}}), true, ""},
    };
    for (Case& c : cases) {
        Bag bag;
        uint32_t pos = 0;
        EXPECT_EQ(bag.serializeBuffer(false, c.bytes.data(), pos, uint32_t(c.bytes.size())), c.ok)
            << c.what;
        std::string out;
        bag.getText(1, out);
        EXPECT_EQ(out, c.text) << c.what;
    }
    Bag bag;
    uint32_t pos = 0;
    EXPECT_FALSE(bag.serializeBuffer(false, nullptr, pos, 100));
}

TEST(QVObjectMemoryForm, LengthAtTheMaximumCarriesNoText) {
    // Such a length is written without its text, so the reader stays in place
    // and takes the next value.
    Bytes bytes = cat({le(2), le(1), le(8), le(12), le(2), str("ok", true), {0}});
    SmallBag bag;
    uint32_t pos = 0;
    EXPECT_TRUE(bag.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())));
    std::string out;
    EXPECT_TRUE(bag.getText(12, out));
    EXPECT_EQ(out, "ok");
    EXPECT_EQ(pos, bytes.size());
}

TEST(QVObjectFileForm, GoldenBytesAndRoundTrip) {
    Bag bag;
    bag.setText(1, "ab");
    bag.setText(3, "");
    TempStream s;
    ASSERT_TRUE(bag.serializeFile(true, s.f));
    Bytes expected = cat({le(3), le(1), le(2), str("ab", false), le(3), le(0), le(12), le(0)});
    EXPECT_EQ(s.contents(), expected);

    Bag back;
    back.setText(3, "9");
    s.reset(expected);
    ASSERT_TRUE(back.serializeFile(false, s.f));
    std::string out;
    back.getText(1, out);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(back.getIntValue(3), 9);  // an empty value keeps the default
}

TEST(QVObjectFileForm, DamagedStreamsFail) {
    const Bytes good = cat({le(2), le(1), le(3), str("abc", false), le(77), le(1), str("z", false)});
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    std::vector<Case> cases = {
        {"whole", good, true},
        {"text cut", Bytes(good.begin(), good.end() - 1), false},
        {"length cut", Bytes(good.begin(), good.begin() + 10), false},
        {"id cut", Bytes(good.begin(), good.begin() + 5), false},
        {"count cut", Bytes(good.begin(), good.begin() + 3), false},
        {"count 1024", le(1024), false},
        {"huge length", cat({le(1), le(1), le(0x7FFFFFFF)}), true},
    };
    for (const Case& c : cases) {
        TempStream s;
        s.reset(c.bytes);
        Bag bag;
        EXPECT_EQ(bag.serializeFile(false, s.f), c.ok) << c.what;
        EXPECT_FALSE(bag.hasParam(77)) << c.what;
    }
    Bag bag;
    EXPECT_FALSE(bag.serializeFile(false, nullptr));
    EXPECT_FALSE(bag.serializeFile(true, nullptr));
}

TEST(QVObjectFileForm, WriteFailureIsReported) {
    Bag bag;
    bag.setText(1, "abc");
    std::FILE* readOnly = std::fopen("/dev/null", "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(bag.serializeFile(true, readOnly));
    std::fclose(readOnly);
}

TEST(QVObjectTextForm, WritesByIdAndByName) {
    Bag bag;
    bag.setText(1, "a");
    bag.setText(12, "b");
    bag.setText(3, "");  // empty values are left out
    std::string text = "old";
    ASSERT_TRUE(bag.serializeText(true, text, QVObject::kTextFormById, nullptr));
    EXPECT_EQ(text, "       1=a,      12=b");
    ASSERT_TRUE(bag.serializeText(true, text, QVObject::kTextFormByName, nullptr));
    EXPECT_EQ(text, "Name=a,Size=b");
    bag.addText(0, "17");  // no name: left out of the named form, which stays readable
    ASSERT_TRUE(bag.serializeText(true, text, QVObject::kTextFormByName, nullptr));
    EXPECT_EQ(text, "Name=a,Size=b");
    Bag named;
    EXPECT_TRUE(named.serializeText(false, text, QVObject::kTextFormByName, nullptr));
    ASSERT_TRUE(bag.serializeText(true, text, QVObject::kTextFormById, nullptr));
    EXPECT_EQ(text, "       0=17,       1=a,      12=b");
    ASSERT_TRUE(bag.serializeText(true, text, 7, nullptr));
    EXPECT_EQ(text, "");

    Bag back;
    std::string byId = "       1=a,      12=b";
    ASSERT_TRUE(back.serializeText(false, byId, QVObject::kTextFormById, nullptr));
    std::string out;
    EXPECT_TRUE(back.getText(12, out));
    EXPECT_EQ(out, "b");
    EXPECT_EQ(back.getIntValue(3), 0);  // left out, so the default stays
    EXPECT_FALSE(back.serializeText(false, byId, 7, nullptr));
}

TEST(QVObjectTextForm, ReadingByNameFailures) {
    struct Case {
        const char* text;
        const char* error;
        const char* name;  // what "Name" holds afterwards
    };
    const Case cases[] = {
        {"", "separate error.  target=", ""},
        {"Name=a,", "separate error.  target=", ""},
        {"Name=a=b", "separate error.  target=Name=a=b", ""},
        {"Name=a,Nope=1", "invalid name. name=Nope", ""},  // before any value is set
        {"Name=a,Name=b", "multiple set param. name=Name", "b"},
        {"Name=" "\x82\xa0" "x", "", "\x82\xa0x"},
        {"  Name \t=\t v w ,Size=1", "", "v w"},
    };
    for (const Case& c : cases) {
        Bag bag;
        std::string text = c.text, error;
        EXPECT_EQ(bag.serializeText(false, text, QVObject::kTextFormByName, &error),
                  std::string(c.error).empty())
            << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        std::string name;
        bag.getText(1, name);
        EXPECT_EQ(name, c.name) << c.text;
    }
}

TEST(QVObjectTextForm, ReadingByIdStopsAtTheFirstRefusal) {
    Bag bag;
    std::string text = "1=a,77=x,12=b";
    EXPECT_FALSE(bag.serializeText(false, text, QVObject::kTextFormById, nullptr));
    std::string out;
    bag.getText(1, out);
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(bag.hasParam(77));
    bag.getText(12, out);
    EXPECT_EQ(out, "");
}

TEST(QVObjectTextForm, ValueTooLongIsRefused) {
    SmallBag bag;
    std::string text = "Name=12345678", error;
    EXPECT_FALSE(bag.serializeText(false, text, QVObject::kTextFormByName, &error));
    EXPECT_EQ(error, "invalid element name or value. name=Name, value=12345678");
}

TEST(QVObjectTextForm, CheckParams) {
    Bag bag;
    std::string error;
    EXPECT_TRUE(bag.checkParams({"a", "b", "A"}, &error));
    EXPECT_FALSE(bag.checkParams({"a", "b", "a"}, &error));
    EXPECT_EQ(error, "multiple set param. name=a");
    EXPECT_FALSE(bag.checkParamName("Nope", "v", nullptr));
    EXPECT_TRUE(bag.checkParamName("Size", "v", nullptr));
}
