// The plug-ins' parameter strings and quoted splitting.
#include <cstdint>
#include <string>
#include <vector>

#include "pluginbase/ParamString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // a C text ends at its first zero byte
    parseParamString(text.c_str());
    int count = 1;
    std::vector<std::string> tokens;
    tokenizeQuoted(text.c_str(), ",;", count, tokens);
    return 0;
}
