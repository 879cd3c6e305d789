#pragma once
// What a selection needs of the engine around it: the scope its variables
// live in, the game screen, the controls that follow the buttons, pictures,
// labels and the system sound. The engine implements it; tests stand in.
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Types.h"

class QVDib;
class QVVarTable;

class QVSelSite {
public:
    virtual ~QVSelSite() = default;

    virtual QVVarTable* scope() = 0;
    // The game screen: the buttons' parent, which gets their clicks.
    virtual plat::HWND gameWindow() = 0;
    // The screen picture behind the buttons, or null.
    virtual const QVDib* screenPicture() = 0;
    // Windows of the plug-in controls, which follow the buttons' states.
    virtual std::vector<plat::HWND> controlWindows() = 0;
    virtual std::string fontName() = 0;
    // ButtonVisual flags and the two button text colours (active, normal).
    virtual int buttonVisual() = 0;
    virtual plat::ColorRef buttonColour(int index) = 0;
    virtual bool loadPicture(QVDib& target, const std::string& name) = 0;
    // Moves the run to the label; false when there is none.
    virtual bool jumpToLabel(std::string& label) = 0;
    virtual void playSystemSound(int index) = 0;
    // The variable window, when shown, shows the new values.
    virtual void variablesChanged() = 0;
};
