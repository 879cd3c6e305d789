/*
 * Two adapters place the engine behind the interfaces that the control host and a selection work
 * with. Each keeps a reference to the engine and asks it at the time of the call, so they hold no
 * copy of the game's state that could go stale. The control side also owns a file chooser, made on
 * demand.
 */
#pragma once
// The running game as the control host sees it: the engine's game screen,
// its folder, pictures and message window, and the current scope.
#include <memory>

#include "engine/controls/QVCtrlHostSite.h"
#include "engine/controls/QVWidgetFileChooser.h"
#include "engine/select/QVSelSite.h"

// Only pointers and references to these are used here, so the declarations are enough and the
// header does not pull in either class.
class QVGameEngine;
class QVGameWnd;

// Both sites belong to the engine they are given, which outlives them.
class QVGameEngineSite : public QVCtrlHostSite {
public:
    explicit QVGameEngineSite(QVGameEngine& engine) : engine_(engine) {}
    plat::HWND gameWindow() override;
    std::string gameFolder() override;
    QVDib* screenPicture() override;
    QVEffectDib* backgroundLayer() override;
    const plat::ResourceSource* resourceLibrary() override;
    std::string imageResourceType() override;
    const plat::PicturePlugin* imagePlugin() override;
    plat::HWND netWindow() override;
    plat::HWND debugWindow() override;
    plat::Rect messageRect() override;
    // After a loan the shared message style may point to screenBehind, so that picture has to stay
    // alive until returnMessageWindow has been called.
    bool lendMessageWindow(plat::HWND parent, const plat::Rect& rect, QVDib* screenBehind) override;
    bool returnMessageWindow() override;
    plat::HWND keyTarget() override;
    void setKeyTarget(plat::HWND target) override;
    void setGamePadWindow(plat::HWND window) override;
    void setAwaitedControl(int32_t id) override;
    void controlGone(int32_t id) override;
    void registerModeless(plat::HWND window, bool add) override;
    QVVarTable* currentScope() override;
    void debugWarning(int maxLength, const std::string& text) override;
    QVFileChooser* fileChooser() override;
    bool runScriptDialog(const std::string& name, std::unique_ptr<QVParamSet> set) override;

private:
    // Null when the engine has no game window; every use has to test it.
    QVGameWnd* screen();
    QVGameEngine& engine_;
    // Empty until fileChooser is first called, and destroyed with the site.
    std::unique_ptr<QVWidgetFileChooser> chooser_;
};

// The running game as a selection sees it.
class QVGameEngineSelSite : public QVSelSite {
public:
    explicit QVGameEngineSelSite(QVGameEngine& engine) : engine_(engine) {}
    QVVarTable* scope() override;
    plat::HWND gameWindow() override;
    const QVDib* screenPicture() override;
    std::vector<plat::HWND> controlWindows() override;
    std::string fontName() override;
    int buttonVisual() override;
    plat::ColorRef buttonColour(int index) override;
    bool loadPicture(QVDib& target, const std::string& name) override;
    bool jumpToLabel(std::string& label) override;
    void playSystemSound(int index) override;
    void variablesChanged() override;

private:
    QVGameEngine& engine_;
};
