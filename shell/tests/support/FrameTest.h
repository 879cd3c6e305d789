#pragma once
// The main frame over the headless backend, playing a game generated into a
// scratch folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/QVAppProfile.h"
#include "shell/QVMainFrame.h"

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the folder's qvs_msg.txt under its quavel.ini (the game named
    // by [Definition] APName) and loads the game into the engine.
    void generateAndLoad();
    void pump();

    // Ends with "/"; made empty by SetUp.
    std::string folder;
    QVAppProfile profile;
    std::unique_ptr<QVMainFrame> frame;
};
