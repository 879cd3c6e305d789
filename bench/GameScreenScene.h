#pragma once
// The real game screen in a frame window of whichever backend the window
// layer runs, for the whole-frame benchmarks (ComposeBench on the headless
// backend, FrameBench through SDL): a background of the screen's size, not of
// one colour, as a game's are; it fades out and in again without end, and the
// message box types out full pages one after another.
#include <array>
#include <cstdint>
#include <string>

#include "engine/QVEngineMessages.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVMessages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"

class GameScreenScene {
public:
    // The frame window at left, top; the game screen fills it and is drawn.
    bool open(int left, int top) {
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {left, top, left + QVGameWnd::kWidth, top + QVGameWnd::kHeight};
        // Where the game definition puts the message box: its bottom-left corner at (2, 478).
        QVGameWnd::messageLimits().anchorX = 2;
        QVGameWnd::messageLimits().anchorY = 478;
        if (!frame.create(p)) return false;
        if (!game.create(frame.handle(), {0, 0, QVGameWnd::kWidth, QVGameWnd::kHeight}, nullptr))
            return false;
        paintBackground(game.backgroundLayer());
        game.redrawNow();
        return true;
    }

    void close() {
        game.destroyWindow();
        frame.destroyWindow();
    }

    // Begins the next fade unless one runs.
    void fadeStep() {
        if (game.transitionRunning()) return;
        std::array<QVLayerSpec, 3> specs;
        specs[0].type = fadingIn_ ? QVEffectDib::kFadeIn : QVEffectDib::kFadeOut;
        fadingIn_ = !fadingIn_;
        game.setLayers(specs);
    }

    // Begins the next page once the last is all shown; true when it did.
    bool typewriterStep() {
        QVMsgWnd& box = game.messageWindow();
        if (!box.isRevealDone()) return false;
        static const std::string line(36, 'M');
        static const std::string page = line + "\n" + line + "\n" + line + "\n" + line;
        box.setText(page.c_str(), 0, 0);
        box.setDisplayMode(QVMsgLayout::kModeTypewriter);
        plat::sendMessage(game.handle(), WM_QV_COMMAND, QVCommand::kMessage, 0);
        return true;
    }

    void hideBox() {
        game.messageWindow().showWindow(plat::SW_HIDE);
        game.redrawNow();
    }

    plat::Window frame;
    QVGameWnd game;

private:
    static void paintBackground(QVDib& picture) {
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x) {
                uint8_t* p = picture.pixelAddress(x, y);
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>((x * y) >> 6);
            }
    }

    bool fadingIn_ = false;
};
