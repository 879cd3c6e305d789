#include "CompileScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

std::string scratchPath(const char* stem) {
    static int serial = 0;
    // CTest runs the cases side by side: each gets its own names.
    return std::string(QV_TEST_BINARY_DIR) + "/" + stem + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(++serial) + ".txt";
}

std::unique_ptr<QVStatement> compileScriptText(const std::string& text, int lineLimit,
                                               std::string* error) {
    std::string path = scratchPath("check_script");
    std::ofstream(path, std::ios::binary) << text;
    QVGameScript source("MSG");
    source.setMessageLineLimit(lineLimit);
    std::unique_ptr<QVStatement> root(
        source.loadScript(path.c_str(), nullptr, createStatementByKeyword, error));
    std::remove(path.c_str());
    return root;
}
