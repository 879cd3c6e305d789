#pragma once
// One row of the command-line option table and the table start-up builds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct QVCmdOption {
    // kind bits: what forms the option accepts.
    static constexpr int kValue = 1;
    static constexpr int kNoValue = 2;
    static constexpr int kEither = 3;

    QVCmdOption(int kind, const char* name, int group) : kind(kind), name(name), group(group) {}

    uint8_t present = 0;
    int kind = 0;
    std::string name;
    std::string value;
    uint8_t required = 0;
    // Options of different non-zero groups must not both carry values.
    int group = 0;
    // Rows that must be present; null for none.
    std::unique_ptr<std::vector<int>> companions;
};

using QVOptionTable = std::vector<QVCmdOption>;

// Row indices of the table buildOptionTable makes.
enum QVOptionIndex {
    kOptGen = 0,
    kOptFile = 1,
    kOptOptions = 2,
    kOptArchive = 3,
    kOptDebug = 4,
    kOptApp = 5,
    kOptIni = 6,
};

QVOptionTable buildOptionTable();
