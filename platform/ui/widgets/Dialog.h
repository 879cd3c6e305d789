#pragma once
// Dialogs built from templates: modal (a nested loop with the owner
// disabled, answerable by the answer hook) and modeless. Controls are made by
// class name, placed in dialog units of the template's font, given that font
// and kept in template order; WM_INITDIALOG, the default and cancel buttons,
// the control-colour messages and the dialog keyboard work as on the desktop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Api.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/DialogTemplate.h"

namespace plat {

// Makes the window object of a control class; the object deletes itself when
// its window is gone.
using ControlFactory = std::function<Window*()>;

class PLAT_API Dialog : public Window {
public:
    Dialog();
    ~Dialog() override;

    // Builds, initialises and runs the dialog; answers the result given to
    // endDialog, or -1 when the dialog could not be built. The answer hook
    // is asked once the dialog is initialised: an answer presses that button
    // (WM_COMMAND with the answer), so OK handling still runs.
    int32_t runModal(HWND owner, const DialogTemplate& tmpl, LPARAM initParam = 0);
    // The template named name in source (with its initialisation data).
    int32_t runModal(HWND owner, const ResourceSource& source, const ResourceId& name,
                     LPARAM initParam = 0);
    bool createModeless(HWND owner, const DialogTemplate& tmpl, LPARAM initParam = 0);
    // Modal: ends the loop with result. Modeless: destroys the window.
    bool endDialog(int32_t result);
    bool isModal() const { return modal_; }
    int32_t result() const { return result_; }

    HWND item(uint32_t id) const;
    // The template's font, the dialog's font for all its controls.
    std::shared_ptr<Font> font() const { return font_; }
    // Horizontal and vertical dialog base units of the font.
    Size baseUnits() const { return base_; }
    // Dialog units to pixels.
    Rect mapDialogRect(const Rect& units) const;

    // Adds a control class that templates may name (compared without regard
    // to case); the predefined classes are always there.
    static void registerControlClass(const std::string& name, ControlFactory factory);
    // Base units of a font, as dialogs compute them.
    static Size baseUnitsOf(const Font& font);
    // The program-wide look of dialogs and message boxes: their background
    // and the text of their labels (static text, check boxes, radio buttons,
    // group boxes). Edit fields, lists and push buttons keep their own
    // colours. Set once at start-up, before dialogs open.
    static void setDialogColors(ColorRef background, ColorRef text);
    static void resetDialogColors();

protected:
    // Where a window of that size goes centred on owner's client area, or on
    // the screen's work area without an owner; kept on the work area.
    static Point centredPlace(HWND owner, int width, int height);
    // After the controls exist; true gives the focus to the first tab stop.
    virtual bool onInitDialog(HWND focus, LPARAM initParam);
    virtual void onOK();
    virtual void onCancel();
    // Colours for a control (or the dialog itself with WM_CTLCOLORDLG): set
    // the context's colours and answer a brush that outlives the paint, or
    // null for the defaults. By default the program-wide dialog colours.
    virtual const Brush* onCtlColor(DeviceContext& dc, HWND control, UINT msg);
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    void onClose() override;
    bool onEraseBackground(PaintContext& pc) override;
    void onSetFocus(HWND lost) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onActivate(uint32_t state, HWND other, bool minimized) override;

private:
    bool build(HWND owner, const DialogTemplate& tmpl, bool modal);
    bool createItem(const DialogItemTemplate& item);
    void initialise(LPARAM initParam);
    bool isWithinDialog(HWND h) const;

    std::shared_ptr<Font> font_;
    Size base_{6, 12};
    std::string name_;
    uint32_t defId_ = 0;
    bool modal_ = false;
    int32_t result_ = -1;
    HWND lastFocus_ = 0;
};

}  // namespace plat
