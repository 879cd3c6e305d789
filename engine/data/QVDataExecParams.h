#pragma once
// Reading a data statement's parameters, shared by the data statement's files.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "datanode/QVDataNode.h"
#include "engine/data/QVDataExec.h"
#include "engine/vars/QVVarTable.h"
#include "script/QVGameParamData.h"

namespace dataexec {

using Data = QVGameParamData;

constexpr int kTargetAll = 9;
// High words of the change codes: nodes added, nodes removed.
constexpr plat::WPARAM kAdded = 0x10000;
constexpr plat::WPARAM kRemoved = 0x20000;

inline std::string text(const QVStatement& s, int id) {
    std::string out;
    s.getText(id, out);
    return out;
}

// First (1, also when absent or any other word) or All (9).
inline int target(const QVStatement& s) {
    int value = 1;
    s.getInt(Data::kTarget, value);
    return value;
}

// The Update text, which may name a variable, read as atoi reads it.
inline plat::WPARAM updateCode(const QVDataExec::Context& c, const QVStatement& s) {
    std::string value;
    if (!s.getText(Data::kUpdate, value)) return 0;
    c.scope.replaceByValue(value);
    return static_cast<plat::WPARAM>(std::atoi(value.c_str()));
}

inline std::string pathOf(QVDataNode* node) {
    std::string path;
    node->getPath(path);
    return path;
}

// The top node's path is "/" + its name, the only one with a single "/" ("/"
// is never the second byte of a double-byte character).
inline bool isTopPath(const std::string& path) {
    return std::count(path.begin(), path.end(), '/') == 1;
}

}  // namespace dataexec
