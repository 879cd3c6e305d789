#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/QVCmdLine.h"

namespace {

struct Present {
    int row;
    const char* value;
};

struct Case {
    const char* name;
    const char* line;
    int result;
    std::vector<Present> present;  // every other row must be absent
};

const Case kCases[] = {
    {"empty line", "quavel.exe", kOptionsAccepted, {}},
    {"gen alone", "quavel.exe -gen", kOptionsAccepted, {{kOptGen, ""}}},
    {"gen twice", "quavel.exe -gen -gen", kOptionsDuplicate, {}},
    {"a value given twice is no duplicate",
     "quavel.exe -f a -app a",
     kOptionsAccepted,
     {{kOptFile, "a"}, {kOptApp, "a"}}},
    {"two values after -f", "quavel.exe -f a b", kOptionsTwoValues, {}},
    {"ar and app with values", "quavel.exe -ar x -app y", kOptionsGroupConflict, {}},
    {"ar and ini with values", "quavel.exe -ini i.ini -ar x", kOptionsGroupConflict, {}},
    {"ar without value beside app",
     "quavel.exe -ar -app y",
     kOptionsAccepted,
     {{kOptArchive, ""}, {kOptApp, "y"}}},
    {"gen, dbg and app",
     "quavel.exe -gen -dbg -app game",
     kOptionsAccepted,
     {{kOptGen, ""}, {kOptDebug, ""}, {kOptApp, "game"}}},
    {"gen with a value is not gen", "quavel.exe -gen x", kOptionsAccepted, {}},
    {"ini without value is not ini", "quavel.exe -ini", kOptionsAccepted, {}},
    {"upper case is another option", "quavel.exe -GEN", kOptionsAccepted, {}},
    {"unknown option", "quavel.exe -zzz 1", kOptionsAccepted, {}},
    {"quoted value keeps its blank",
     "quavel.exe -gen -f \"my script\"",
     kOptionsAccepted,
     {{kOptGen, ""}, {kOptFile, "my script"}}},
    {"ar without value", "quavel.exe -ar", kOptionsAccepted, {{kOptArchive, ""}}},
    {"ar with value",
     "quavel.exe -ar out.dat -f src",
     kOptionsAccepted,
     {{kOptArchive, "out.dat"}, {kOptFile, "src"}}},
    {"gen and opt", "quavel.exe -gen -opt", kOptionsAccepted, {{kOptGen, ""}, {kOptOptions, ""}}},
    {"value before any option", "quavel.exe x -gen", kOptionsAccepted, {{kOptGen, ""}}},
    {"stray value after a pair", "quavel.exe -f a b -gen", kOptionsTwoValues, {}},
};

TEST(CmdLine, ParsesTheOptionTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QVOptionTable table = buildOptionTable();
        EXPECT_EQ(parseCommandLine(c.line, table), c.result);
        if (c.result != kOptionsAccepted) continue;
        for (size_t row = 0; row < table.size(); ++row) {
            const Present* want = nullptr;
            for (const Present& p : c.present) {
                if (static_cast<size_t>(p.row) == row) want = &p;
            }
            SCOPED_TRACE(table[row].name);
            EXPECT_EQ(table[row].present != 0, want != nullptr);
            if (want) {
                EXPECT_EQ(table[row].value, want->value);
            }
        }
    }
}

TEST(CmdLine, NullTerminatedArgumentsWithoutCount) {
    const char* argv[] = {"quavel", "-ar", "name", nullptr};
    QVOptionTable table = buildOptionTable();
    EXPECT_EQ(parseOptions(0, argv, table), kOptionsAccepted);
    EXPECT_TRUE(table[kOptArchive].present);
    EXPECT_EQ(table[kOptArchive].value, "name");
}

TEST(CmdLine, RequiredRowsAndCompanions) {
    struct RowCase {
        const char* name;
        const char* line;
        int result;
    };
    // Row 1 ("-f") made required; row 2 ("-opt") needs row 0 ("-gen").
    const RowCase cases[] = {
        {"required row missing", "q -gen", kOptionsMissing},
        {"required row given", "q -f s -gen", kOptionsAccepted},
        {"companion missing, row itself absent", "q -f s", kOptionsNoCompanion},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QVOptionTable table = buildOptionTable();
        table[kOptFile].required = 1;
        table[kOptOptions].companions = std::make_unique<std::vector<int>>(std::vector<int>{0, 99});
        EXPECT_EQ(parseCommandLine(c.line, table), c.result);
    }
}

TEST(CmdLine, NullLineCannotBeSplit) {
    QVOptionTable table = buildOptionTable();
    EXPECT_EQ(parseCommandLine(nullptr, table), -1);
}

}  // namespace
