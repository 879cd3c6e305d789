#include "CompiledGame.h"

#include <cstdint>

#include "script/QVCompiledFile.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

std::unique_ptr<QVStatement> readCompiledGame(const std::string& path,
                                              const std::string& material) {
    std::string key;
    int keyLength = 0;
    buildGameDataKey(key, keyLength, material.c_str());
    uint8_t header[56] = {};
    QVGameScript source("MSG");
    QVStatement* root = nullptr;
    if (!source.compiledFile(false, &root, path.c_str(),
                             reinterpret_cast<const uint8_t*>(key.data()), keyLength, header,
                             createStatementByType)) {
        delete root;
        return nullptr;
    }
    return std::unique_ptr<QVStatement>(root);
}

std::string rootText(const QVStatement& root, int id) {
    std::string out;
    root.getString(id, out);
    return out;
}

int rootNumber(const QVStatement& root, int id) {
    int value = 0;
    root.getInt(id, value);
    return value;
}
