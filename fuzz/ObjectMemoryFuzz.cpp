// The memory forms of a property bag and of the binary value table.
#include <cstdint>
#include <vector>

#include "foundation/QVBinaryTable.h"
#include "support/FuzzBag.h"

namespace {

// Admits blocks 1 and 2 besides the bag's own ids.
class FuzzTable : public QVBinaryTable {
public:
    FuzzTable() { registerDefaults(); }
    bool registerDefaults() override { return addInt(1, 0) && addText(2, ""); }
    std::string getParamName(int id) const override { return id == 1 ? "Num" : id == 2 ? "Text" : ""; }
    int getParamId(const char*) const override { return 0; }
    bool acceptsStoredBinary(int id) const override { return id == 1 || id == 2; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    {
        FuzzBag bag;
        uint32_t pos = 0;
        bag.serializeBuffer(false, bytes.data(), pos, static_cast<uint32_t>(bytes.size()));
    }
    {
        FuzzTable table;
        uint32_t pos = 0;
        table.serializeBuffer(false, bytes.data(), pos, static_cast<uint32_t>(bytes.size()));
    }
    return 0;
}
