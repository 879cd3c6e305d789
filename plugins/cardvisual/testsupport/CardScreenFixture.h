#pragma once
// The card plug-ins' tests: compiled scripts in the headless game screen, with
// the node library and the card plug-ins in the game folder and the card-game
// data written there as XML files.
#include <string>
#include <utility>
#include <vector>

#include "engine/tests/support/ScriptScreenFixture.h"

class CardScreenTest : public ScriptScreenTest {
protected:
    void SetUp() override;

    // Writes a file of the game folder.
    void write(const std::string& name, const std::string& text);
    // The window of control id, or 0.
    plat::HWND control(int32_t id);
    // The script lines that load XML files into handles: "$name=file" each.
    static std::string loadTrees(const std::vector<std::pair<std::string, std::string>>& trees);
    // Game-screen pixel as last presented, 0xRRGGBB.
    uint32_t pixel(int x, int y) { return presented(x, y); }
    // Pumps after input so that posted reports reach the script.
    void settle();
};
