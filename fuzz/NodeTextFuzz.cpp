// The data-node tree text form, as compiled game files, save slots and network
// play carry it: any bytes must build a tree cleanly or fail, and a tree that
// builds must write back to exactly the bytes it was read from and load them
// again in step.
#include <cstdint>
#include <memory>
#include <string>

#include "datanode/QVDataRoot.h"
#include "script/QVNodeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    QVDataRoot root;
    int offset = 0;
    bool built = buildNodeTree(&root, bytes, length, offset);
    if (offset < 0 || offset > length) __builtin_trap();
    if (!built) return 0;
    std::string again;
    if (!writeNodeTextBytes(&root, again) || again != std::string(bytes, size_t(offset)))
        __builtin_trap();
    int loaded = 0;
    loadNodeText(root.getFirstChild(), again.data(), int(again.size()), loaded, true);
    if (loaded != int(again.size())) __builtin_trap();
    std::unique_ptr<QVDataRoot> copy(root.cloneTree());
    if (!copy || !copyNodeValues(copy->getFirstChild(), root.getFirstChild())) __builtin_trap();
    return 0;
}
