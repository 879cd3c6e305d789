// The script text reader and the script check over any bytes: they must
// compile and check or refuse, never crash or hang.
#include <cstdint>
#include <memory>
#include <string>

#include "script/QVGameScript.h"
#include "script/ScriptCheck.h"
#include "script/StatementFactory.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("qvs_msg.txt", data, size);
    QVGameScript source("MSG");
    source.setMessageLineLimit(size ? data[0] % 5 : 3);
    std::string error;
    std::unique_ptr<QVStatement> root(
        source.loadScript(path.c_str(), nullptr, createStatementByKeyword, &error));
    if (root) checkScript(root.get(), &error);
    return 0;
}
