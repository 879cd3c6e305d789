// qvget_datanode over a tiny outline format: one node a line, "name=value",
// indented by two blanks per level below the top node. A missing file, an
// empty one or a line indented more than one level below its predecessor gives
// no tree. Text that begins with "<" is taken as the outline itself, so tests
// can pass trees inline.
#include <cstdio>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "platform/Api.h"

namespace {

bool readSource(const char* source, std::string& text) {
    if (source[0] == '<') {
        text = source + 1;
        return true;
    }
    std::FILE* file = std::fopen(source, "rb");
    if (!file) return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    std::fclose(file);
    return true;
}

QVDataRoot* buildOutline(const std::string& text) {
    auto* root = new QVDataRoot();
    std::vector<QVDataNode*> levels;  // the last node of each depth
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t indent = line.find_first_not_of(' ');
        size_t depth = indent / 2;
        size_t eq = line.find('=', indent);
        std::string name = line.substr(indent, eq == std::string::npos ? std::string::npos : eq - indent);
        if (depth > levels.size() || (depth == 0 && !levels.empty())) {
            delete root;
            return nullptr;
        }
        QVDataNode* node = root->createNode(name.c_str());
        if (eq != std::string::npos) node->setValue(line.c_str() + eq + 1);
        if (depth == 0) root->addChild(node);
        else levels[depth - 1]->addChild(node);
        levels.resize(depth);
        levels.push_back(node);
    }
    if (!root->getFirstChild()) {
        delete root;
        return nullptr;
    }
    return root;
}

}  // namespace

QV_EXPORT QVDataRoot* qvget_datanode(const char* source) {
    std::string text;
    if (!source || !*source || !readSource(source, text)) return nullptr;
    return buildOutline(text);
}
