#include "foundation/QVBinaryTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/tests/support/QVObjectTestBytes.h"

using namespace qvtest;

namespace {

std::unique_ptr<QVBinaryValue> value(const std::string& bytes) {
    return std::make_unique<QVBinaryValue>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           uint32_t(bytes.size()));
}

// Text 5 and blocks 10 and 20 registered, as a record class would.
class Record : public QVBinaryTable {
public:
    Record() { registerDefaults(); }
    bool registerDefaults() override {
        addText(5, "0");
        set(10, std::make_unique<QVBinaryValue>());
        set(20, std::make_unique<QVBinaryValue>());
        return true;
    }
    std::string getParamName(int) const override { return ""; }
    int getParamId(const char*) const override { return 0; }
};

std::string blockText(const QVBinaryTable& table, int id) {
    QVBinaryTable::Block block;
    if (!table.get(id, block)) return "<absent>";
    return std::string(reinterpret_cast<const char*>(block.data), block.length);
}

}  // namespace

TEST(QVBinaryValue, OwnsATerminatedCopy) {
    const uint8_t bytes[] = {1, 2, 3};
    QVBinaryValue v(bytes, 3);
    ASSERT_EQ(v.length(), 3u);
    EXPECT_NE(v.data(), bytes);
    EXPECT_EQ(v.data()[3], 0);
    auto copy = v.clone();
    EXPECT_EQ(std::memcmp(copy->data(), bytes, 3), 0);
    std::unique_ptr<uint8_t[]> taken;
    uint32_t length = 0;
    v.detach(taken, length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(v.data(), nullptr);
    EXPECT_EQ(v.length(), 0u);
    v.attach(std::move(taken), length);
    EXPECT_EQ(v.length(), 3u);
    v.assign(nullptr, 5);
    EXPECT_EQ(v.length(), 0u);
}

TEST(QVBinaryTable, TableOperations) {
    Record r;
    EXPECT_FALSE(r.replace(99, value("x")));
    EXPECT_TRUE(r.replace(10, value("x")));
    EXPECT_FALSE(r.set(11, nullptr));
    EXPECT_TRUE(r.set(15, value("y")));
    EXPECT_EQ(blockText(r, 10), "x");
    EXPECT_TRUE(r.removeRange(11, 15));
    EXPECT_EQ(blockText(r, 15), "<absent>");
    EXPECT_EQ(blockText(r, 10), "x");
    EXPECT_TRUE(r.remove(10));
    EXPECT_FALSE(r.remove(10));
    Record copy;
    copy.set(77, value("old"));
    r.copyTo(copy);
    EXPECT_EQ(blockText(copy, 77), "<absent>");
    EXPECT_EQ(blockText(copy, 20), "");
    EXPECT_EQ(copy.getIntValue(5), 0);
    r.removeRange(0, 100);
    EXPECT_FALSE(r.removeRange(0, 100));  // empty table
}

TEST(QVBinaryTable, GoldenBytes) {
    Record r;
    r.setText(5, "7");
    r.replace(20, value("ab"));
    Bytes expected = cat({le(1), le(5), le(1), {'7', 0}, {0},  // the bag, spare included
                          le(2),                               // blocks
                          le(10), le(0),                       // empty block: no bytes
                          le(20), le(2), {'a', 'b', 0},        //
                          {0}});                               // spare
    EXPECT_EQ(writeMemory(r), expected);
}

TEST(QVBinaryTable, RoundTripStoresOnlyAdmittedBlocks) {
    Record source;
    source.replace(10, value(std::string("a\0b", 3)));
    source.set(33, value("injected"));
    Bytes bytes = writeMemory(source);
    Record target;
    uint32_t pos = 0;
    ASSERT_TRUE(target.serializeBuffer(false, bytes.data(), pos, uint32_t(bytes.size())));
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(blockText(target, 10), std::string("a\0b", 3));  // bytes, not text
    EXPECT_EQ(blockText(target, 33), "<absent>");
    // An empty block is not stored by the reader.
    EXPECT_EQ(blockText(target, 20), "<absent>");
}

TEST(QVBinaryTable, DamagedFormsFail) {
    const Bytes bag = cat({le(0), {0}});
    const Bytes good = cat({bag, le(1), le(10), le(3), {'x', 'y', 'z', 0}, {0}});
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    std::vector<Case> cases = {
        {"whole", good, true},
        {"no spare", Bytes(good.begin(), good.end() - 1), false},
        {"bytes cut", Bytes(good.begin(), good.end() - 3), false},
        {"length cut", Bytes(good.begin(), good.begin() + 15), false},
        {"count cut", Bytes(good.begin(), good.begin() + 7), false},
        {"count 1024", cat({bag, le(1024), {0}}), false},
        {"count 1023 with too few entries", cat({bag, le(1023), {0}}), false},
        {"length wraps", cat({bag, le(1), le(10), le(0xFFFFFFFF), {0, 0}}), false},
        {"length past the end", cat({bag, le(1), le(10), le(0x7FFFFFFF), {0, 0}}), false},
        {"bag damaged", cat({le(5), {0}}), false},
    };
    for (Case& c : cases) {
        Record r;
        uint32_t pos = 0;
        EXPECT_EQ(r.serializeBuffer(false, c.bytes.data(), pos, uint32_t(c.bytes.size())), c.ok)
            << c.what;
    }
    Record r;
    uint32_t pos = 0;
    EXPECT_FALSE(r.serializeBuffer(false, nullptr, pos, 10));
}
