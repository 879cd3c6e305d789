#pragma once
// What the control host needs of the running game: the game screen and its
// pictures, the message window it may lend to a control, the key target,
// the script's variables and texts for the script author. The game screen
// and engine implement it; the host holds no pointer to either.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/QVParamValue.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Types.h"

class QVDib;
class QVEffectDib;
class QVFileChooser;
class QVParamSet;
class QVVarTable;

class QVCtrlHostSite {
public:
    virtual ~QVCtrlHostSite();

    virtual plat::HWND gameWindow() = 0;
    // The game folder, ending with a separator; libraries are loaded from it.
    virtual std::string gameFolder() = 0;
    // The game screen's composed picture (the background of its controls).
    virtual QVDib* screenPicture() = 0;
    virtual QVEffectDib* backgroundLayer() { return nullptr; }
    virtual const plat::ResourceSource* resourceLibrary() { return nullptr; }
    virtual std::string imageResourceType() { return {}; }
    virtual const plat::PicturePlugin* imagePlugin() { return nullptr; }
    virtual plat::HWND netWindow() { return 0; }
    virtual plat::HWND debugWindow() { return 0; }
    virtual void** hostInterfaceSlot() { return nullptr; }

    // The message window: its rectangle on the game screen, and moving it.
    // lendMessageWindow re-creates it as a child of parent at rect (parent's
    // coordinates), drawing over screenBehind; returnMessageWindow puts it
    // back on the game screen, visible when it was visible. Both answer
    // whether the window exists afterwards.
    virtual plat::Rect messageRect() = 0;
    virtual bool lendMessageWindow(plat::HWND parent, const plat::Rect& rect,
                                   QVDib* screenBehind) = 0;
    virtual bool returnMessageWindow() = 0;

    virtual plat::HWND keyTarget() = 0;
    virtual void setKeyTarget(plat::HWND target) = 0;
    // The window the game pad sends keys to; 0 stops it.
    virtual void setGamePadWindow(plat::HWND window) { (void)window; }
    // The main frame's modeless window, told of activation.
    virtual void registerModeless(plat::HWND window, bool add) {
        (void)window;
        (void)add;
    }

    // The run waits for this control's WM_QV_CTRLEVENT.
    virtual void setAwaitedControl(int32_t id) = 0;
    // The control is gone: a run waiting for its event waits no longer.
    virtual void controlGone(int32_t id) { (void)id; }
    virtual QVVarTable* currentScope() = 0;
    // A statement's parameter text as a value in the current scope (lists and
    // trees as themselves, variables by their type); null for an undefined
    // variable, which is then not passed.
    virtual std::unique_ptr<QVParamValue> makeParamValue(const std::string& text);
    virtual bool paramValueToBool(const QVParamValue& value);
    // A warning for the script author, cut after maxLength bytes.
    virtual void debugWarning(int maxLength, const std::string& text) {
        (void)maxLength;
        (void)text;
    }
    // Runs a dialog template of the resource library modally; false when
    // there is no such template. The set passes to the dialog.
    virtual bool runScriptDialog(const std::string& name, std::unique_ptr<QVParamSet> set) {
        (void)name;
        (void)set;
        return false;
    }
    // Null while there is no file chooser.
    virtual QVFileChooser* fileChooser() { return nullptr; }
};
