#pragma once
// The game screen inside a recording frame, over the headless backend and its
// virtual clock, with picture files written into a scratch folder.
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVIniFile.h"

class GameScreenTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the game screen; ini lines make up the game definition.
    void createScreen(const std::string& ini = "");
    // A BMP of w x h filled with fill (0xRRGGBB), with an inner square of
    // inner from (w/4, h/4) to (3w/4, 3h/4) in the game folder; answers its name.
    std::string picture(const std::string& name, uint32_t fill, int w = 640, int h = 480,
                        uint32_t inner = 0xFFFFFFFF);
    // Advances the virtual clock and handles what came due.
    void advance(uint32_t ms);
    // Pixel of the screen as last presented, 0xRRGGBB.
    uint32_t presented(int x, int y) const;

    std::unique_ptr<QVGameWnd> game;
    QVIniFile definition;
    ScratchDir files;
};
