// The script text reader and the script check over any bytes: they must
// compile and check or refuse, never crash or hang.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "script/QVGameScript.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const char* path = "script_source_fuzz.txt";
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    QVGameScript source("MSG");
    source.setMessageLineLimit(size ? data[0] % 5 : 3);
    std::string error;
    std::unique_ptr<QVStatement> root(
        source.loadScript(path, nullptr, createStatementByKeyword, &error));
    std::remove(path);
    if (root) checkScript(root.get(), &error);
    return 0;
}
