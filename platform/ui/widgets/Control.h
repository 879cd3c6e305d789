#pragma once
// The base of the standard controls: a window with a class name, a font set
// by WM_SETFONT, notifications to its parent through WM_COMMAND, colours
// asked of the parent with the control-colour messages, and the dialog
// keyboard (tab, arrows, Enter, Escape, mnemonics) handled before the control
// sees keys it does not claim with WM_GETDLGCODE.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Api.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Window.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/FontHandle.h"
#include "platform/ui/widgets/NotifyDefs.h"

namespace plat {

class PLAT_API Control : public Window {
public:
    // The window class name, upper case as the desktop registers it.
    virtual const char* className() const = 0;

    std::shared_ptr<Font> font() const;
    void setFont(const std::shared_ptr<Font>& font, bool redraw = true);
    // The object deletes itself after its window is gone (controls a dialog
    // builds are owned by their windows).
    void setAutoDelete(bool on) { autoDelete_ = on; }

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Offers a WM_NOTIFY record a parent received (lParam) back to the
    // control that sent it; true when that control handled it, with result.
    static bool reflectNotify(LPARAM lp, LRESULT& result);

protected:
    // WM_COMMAND (id | code << 16, this control) to the parent.
    void notifyParent(uint32_t code);
    // WM_NOTIFY to the parent with the record's header filled in, unless
    // onReflectedNotify handles it first; the answer, 0 without a parent.
    LRESULT sendNotify(NmHdr& hdr, uint32_t code);
    // A control's own handling of its notifications; true keeps them from
    // the parent.
    virtual bool onReflectedNotify(NmHdr& hdr, LRESULT& result) { return false; }
    // Asks the parent for colours with msg; sets the context's text and
    // background colours and answers the colour to fill the background with.
    ColorRef controlColors(DeviceContext& dc, UINT msg, ColorRef background, ColorRef text);
    // What WM_GETDLGCODE answers.
    virtual uint32_t dialogCode() const { return 0; }
    // WS_BORDER or WS_EX_CLIENTEDGE: fields draw a sunken edge for either.
    bool hasBorder() const;
    // A context over the paint target with the control's font selected.
    void prepare(DeviceContext& dc) const;
    void postNcDestroy() override;
    // Called when the font changed, for controls that lay out by it.
    virtual void onFontChanged() {}

private:
    std::shared_ptr<Font> font_;
    bool autoDelete_ = false;
};

// The class name of a control window ("BUTTON", "EDIT" ...); the empty text
// for windows that are no control.
PLAT_API std::string getClassName(HWND hwnd);

}  // namespace plat
