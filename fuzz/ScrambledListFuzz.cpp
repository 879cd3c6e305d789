// The scrambled list-file form (save files and other keyed lists). The input
// is the file before scrambling, so mutations reach the records behind the
// key; it is scrambled, then read back with the same key.
#include <cstdint>
#include <vector>

#include "foundation/QVFileHeader.h"
#include "foundation/QVObjectList.h"
#include "foundation/TextUtil.h"
#include "support/FuzzBag.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    static const uint8_t key[] = {0x5A, 0x13, 0xC7, 0x00, 0x81, 0x3E, 0x99};
    std::vector<uint8_t> bytes(data, data + size);
    xorBuffer(bytes.data(), static_cast<int>(bytes.size()), key, sizeof key);
    startFuzzFiles();
    const std::string file = putFuzzFile("input", bytes.data(), bytes.size());
    QVObjectList list;
    QVFileHeader header;
    if (!list.serializePath(false, file.c_str(), makeFuzzBag, &header, key, sizeof key))
        return 0;
    std::string text;
    for (QVObject* o : list.items()) {
        o->getString(2, text);
        o->getIntValue(1);
    }
    // What was read writes back and reads again to as many records.
    const std::string again = fuzzFolder() + "/again";
    if (list.serializePath(true, again.c_str(), nullptr, &header, key, sizeof key)) {
        QVObjectList back;
        QVFileHeader backHeader;
        if (!back.serializePath(false, again.c_str(), makeFuzzBag, &backHeader, key, sizeof key) ||
            back.size() != list.size())
            __builtin_trap();
    }
    return 0;
}
