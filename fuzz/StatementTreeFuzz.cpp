// The binary form of statement trees, as a compiled game file holds it: any
// bytes must read cleanly or fail, and what reads must write back and read
// again to the same size.
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "script/QVStatement.h"
#include "script/StatementFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The first byte picks the root's class among the statement types.
    static const int kTypes[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 99, 100, 101, 102, 103, 104};
    std::unique_ptr<QVStatement> root(createStatementByType(kTypes[data[0] % std::size(kTypes)]));
    std::vector<uint8_t> bytes(data + 1, data + size);
    uint32_t position = 0;
    if (!root->serialize(false, bytes.data(), position, static_cast<uint32_t>(bytes.size()),
                         createStatementByType))
        return 0;
    uint32_t measured = 0;
    if (!root->serialize(true, nullptr, measured, 0, createStatementByType)) __builtin_trap();
    std::vector<uint8_t> again(measured + 1);
    uint32_t written = 0;
    if (!root->serialize(true, again.data(), written, measured + 1, createStatementByType) ||
        written != measured)
        __builtin_trap();
    std::unique_ptr<QVStatement> back(createStatementByType(root->getTypeId()));
    uint32_t read = 0;
    if (!back->serialize(false, again.data(), read, measured + 1, createStatementByType) ||
        read != measured)
        __builtin_trap();
    return 0;
}
