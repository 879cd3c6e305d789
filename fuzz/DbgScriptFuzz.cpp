// The debug window's view of a game file's script text over any bytes:
// splitting it into lines, finding where each line's statement begins (as a
// click on the listing and a breakpoint check do) and expanding its tabs.
#include <cstdint>
#include <string>

#include "engine/debug/QVDbgScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const QVDbgScript script(std::string(reinterpret_cast<const char*>(data), size));
    std::string room;
    for (int i = 0; i < script.count(); ++i) {
        const int start = script.statementStart(i);
        if (start < 0 || start > i) __builtin_trap();
        script.beginsStatement(start);
        script.breakLineOf(i + 1);
        script.shown(i, room);
    }
    return 0;
}
