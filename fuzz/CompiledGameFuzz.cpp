// The compiled game file as the engine reads it at game start. The input is
// the file before scrambling: it is scrambled with the game-data key, read
// back into a statement tree, and the root values and every statement's
// place are read as the engine reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextUtil.h"
#include "script/QVCompiledFile.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    static const std::string key = [] {
        std::string k;
        int length = 0;
        buildGameDataKey(k, length);
        return k;
    }();
    const auto* keyBytes = reinterpret_cast<const uint8_t*>(key.data());
    const int keyLength = static_cast<int>(key.size());
    std::vector<uint8_t> bytes(data, data + size);
    xorBuffer(bytes.data(), static_cast<int>(bytes.size()), keyBytes, keyLength);
    startFuzzFiles();
    const std::string path = putFuzzFile("qvs_msg.dat", bytes.data(), bytes.size());

    QVGameScript script("MSG");
    QVStatement* root = nullptr;
    uint8_t header[56] = {};
    if (!script.compiledFile(false, &root, path.c_str(), keyBytes, keyLength, header,
                             createStatementByType)) {
        delete root;
        return 0;
    }
    std::unique_ptr<QVStatement> owned(root);
    std::string text;
    int number = 0;
    for (int id = 10000001; id <= 10000008; ++id) {
        root->getString(id, text);
        root->getInt(id, number);
    }
    std::vector<QVStatement*> all;
    root->collectTree(all);
    for (QVStatement* s : all) {
        volatile int line = QVStatement::getLine(s) + s->getTypeId();
        (void)line;
        if (const char* tag = s->getTag()) text = tag;
    }
    return 0;
}
