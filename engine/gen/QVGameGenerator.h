#pragma once
// Generation: compiles the script text, stores the game's identity and
// settings in the root, checks the script, embeds its data trees and writes
// the compiled game file beside the script.
#include <memory>
#include <string>

#include "engine/gen/QVGenSettings.h"
#include "script/QVStatement.h"

class QVIniFile;

// What generation wrote, for the one line the program says: the compiled
// file's path whether or not it was written, and its statements once it was.
struct QVGenResult {
    std::string path;
    int statements = 0;
    std::string writeError;  // why the game file could not be written, when it could not
    // The compiled tree once the file is written, handed over so that a
    // process that ends next can leave its many small blocks to the system
    // instead of freeing them one by one.
    std::unique_ptr<QVStatement> tree;
};

class QVGameGenerator {
public:
    // Scripts of this many bytes or more are generated without their text.
    static constexpr size_t kMaxDebugText = 0x200000;

    // folder ends with a separator. debug keeps the script text for the
    // debugger. False with the reason in error.
    static bool generate(const std::string& folder, const std::string& scriptFile,
                         const QVGenSettings& settings, const QVIniFile* definition,
                         std::string& error, bool debug, QVGenResult* result = nullptr);
};
