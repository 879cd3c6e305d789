// AFL++'s driver hands the target a pointer into its shared input buffer, so a
// read past the end of the input would go unseen. Each input is copied into a
// heap block of exactly its size first, where AddressSanitizer sees the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int qvFuzzOne(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    if (size) std::memcpy(copy.get(), data, size);
    return qvFuzzOne(copy.get(), size);
}
