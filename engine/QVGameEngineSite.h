#pragma once
// The running game as the control host sees it: the engine's game screen,
// its folder, pictures and message window, and the current scope.
#include "engine/QVCtrlHostSite.h"

class QVGameWnd;

class QVGameEngineSite : public QVCtrlHostSite {
public:
    plat::HWND gameWindow() override;
    std::string gameFolder() override;
    QVDib* screenPicture() override;
    QVEffectDib* backgroundLayer() override;
    plat::HWND netWindow() override;
    plat::HWND debugWindow() override;
    plat::Rect messageRect() override;
    bool lendMessageWindow(plat::HWND parent, const plat::Rect& rect, QVDib* screenBehind) override;
    bool returnMessageWindow() override;
    plat::HWND keyTarget() override;
    void setKeyTarget(plat::HWND target) override;
    void setAwaitedControl(int32_t id) override;
    QVVarTable* currentScope() override;
    void debugWarning(int maxLength, const std::string& text) override;

private:
    static QVGameWnd* screen();
};
