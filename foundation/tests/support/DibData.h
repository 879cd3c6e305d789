#pragma once
// The picture tests' data files (foundation/tests/data/dib).
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/File.h"

inline std::string dibDataFile(const char* name) {
    return std::string(QV_TEST_SOURCE_DIR) + "/data/dib/" + name;
}

inline std::string readDibData(const char* name) {
    std::string bytes;
    EXPECT_TRUE(plat::fs::readFile(dibDataFile(name), bytes)) << name;
    return bytes;
}
