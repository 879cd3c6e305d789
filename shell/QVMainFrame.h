#pragma once
// The top-level window during play: a fixed frame whose client area is the
// 640 x 480 game screen below the menu band. It starts the game when it is
// created and answers the engine's requests to end and to restart the game.
#include <cstdint>

#include "engine/QVEngineMessages.h"
#include "engine/net/QVNetVersusWnd.h"
#include "engine/screen/QVGameWnd.h"
#include "platform/ui/Window.h"

class QVMainFrame : public plat::Window {
public:
    static constexpr int kClientWidth = 640;
    static constexpr int kClientHeight = 480;
    static constexpr uint32_t kStyle =
        plat::WS_OVERLAPPED | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
    static constexpr uint32_t kGameWndId = 0xE900;
    // WM_QV_COMMAND codes the frame answers.
    static constexpr plat::WPARAM kAppCommand = QVCommand::kSystem;
    static constexpr plat::LPARAM kEndProgram = QVCommand::kSysEndProgram;
    static constexpr plat::LPARAM kRestart = QVCommand::kSysRestart;
    static constexpr plat::WPARAM kNetCommand = QVCommand::kNetwork;
    static constexpr int kShowGame = 0;
    static constexpr int kShowNet = 2;

    QVMainFrame() = default;
    ~QVMainFrame() override;

    // Creates the frame, centred in the work area, with its menu. False when
    // the window or the game start fails.
    bool createFrame();
    // The outer rectangle whose client is 640 x 480 below the menu band,
    // centred in workArea.
    static plat::Rect placement(const plat::Rect& workArea);

    int afterCreate();
    void dockRight();
    // -1: the shown child again.
    void showChild(int which);
    // 1 registers wnd when none is registered; 0 forgets it when it is the one.
    void registerModeless(int reg, plat::HWND wnd);
    plat::HWND modelessWindow() const { return modeless_; }
    int activeChild() const { return activeChild_; }
    QVGameWnd& gameWindow() { return gameWnd_; }
    QVNetVersusWnd& netWindow() { return netWnd_; }
    // Replaces the engine by a new one that loads and starts the game again.
    bool restart();

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onDestroy() override;
    void onClose() override;
    void onSetFocus(plat::HWND lost) override;
    void onActivate(uint32_t state, plat::HWND other, bool minimized) override;
    plat::LRESULT onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    void onAppCommand(plat::WPARAM wp, plat::LPARAM lp);
    // (104, 1): the versus window, made on first use, connected and shown.
    void openNetWindow();
    plat::Rect childRect() const;
    void destroyAllControls();

    QVGameWnd gameWnd_;
    QVNetVersusWnd netWnd_;
    plat::HWND modeless_ = 0;
    int activeChild_ = kShowGame;
};
