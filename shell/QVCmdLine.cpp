#include "shell/QVCmdLine.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextUtil.h"

namespace {

struct GivenOption {
    std::string name;
    int kind = 0;
    std::string value;
};

bool isOptionText(const char* text) {
    return text[0] == '-';
}

// Pairs options with the values that follow them; -2 for two values in a row.
int pairArguments(int argc, const char* const* argv, std::vector<GivenOption>& given) {
    std::string pending;
    bool havePending = false;
    bool valueSeen = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (isOptionText(arg)) {
            if (havePending) given.push_back({pending, QVCmdOption::kNoValue, {}});
            pending = arg;
            havePending = true;
            valueSeen = false;
            continue;
        }
        if (havePending) {
            given.push_back({pending, QVCmdOption::kValue, arg});
            havePending = false;
        }
        if (valueSeen) return kOptionsTwoValues;
        valueSeen = true;
    }
    if (havePending) given.push_back({pending, QVCmdOption::kNoValue, {}});
    return kOptionsAccepted;
}

int checkTable(const QVOptionTable& table) {
    for (const QVCmdOption& row : table) {
        if (!row.required) continue;
        if (!row.present) return kOptionsMissing;
        if (row.kind == QVCmdOption::kValue && row.value.empty()) return kOptionsMissing;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const QVCmdOption& a = table[i];
        if (a.group == 0 || a.value.empty()) continue;
        for (size_t j = i; j < table.size(); ++j) {
            const QVCmdOption& b = table[j];
            if (b.group != 0 && !b.value.empty() && b.group != a.group) {
                return kOptionsGroupConflict;
            }
        }
    }
    for (const QVCmdOption& row : table) {
        if (!row.companions) continue;
        for (int index : *row.companions) {
            if (index < 0 || static_cast<size_t>(index) >= table.size()) continue;
            if (!table[static_cast<size_t>(index)].present) return kOptionsNoCompanion;
        }
    }
    return kOptionsAccepted;
}

}  // namespace

int parseOptions(int argc, const char* const* argv, QVOptionTable& table) {
    if (argc <= 0) {
        argc = 0;
        while (argv && argv[argc]) ++argc;
    }
    for (int i = 1; i < argc; ++i) {
        if (!isOptionText(argv[i])) continue;
        for (int j = i + 1; j < argc; ++j) {
            if (std::strcmp(argv[i], argv[j]) == 0) return kOptionsDuplicate;
        }
    }
    std::vector<GivenOption> given;
    const int paired = pairArguments(argc, argv, given);
    if (paired != kOptionsAccepted) return paired;
    for (QVCmdOption& row : table) {
        for (const GivenOption& g : given) {
            if ((g.kind & row.kind) == 0 || g.name != row.name) continue;
            row.value = g.value;
            row.present = 1;
            break;
        }
    }
    return checkTable(table);
}

int parseCommandLine(const char* commandLine, QVOptionTable& table) {
    if (!commandLine) return -1;
    std::vector<std::string> pieces;
    int count = 1;  // any number of pieces
    if (!splitQuoted(commandLine, " ", count, pieces)) return -1;
    std::vector<std::string> kept;
    for (std::string& piece : pieces) {
        trimLeftChar(piece, L'"');
        trimRightChar(piece, L'"');
        if (!piece.empty()) kept.push_back(std::move(piece));
    }
    std::vector<const char*> argv;
    for (const std::string& piece : kept) argv.push_back(piece.c_str());
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(kept.size()), argv.data(), table);
}
