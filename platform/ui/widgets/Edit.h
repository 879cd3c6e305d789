#pragma once
// The edit control: a single line with caret, selection, automatic
// horizontal scrolling, clipboard and double-byte aware editing; read-only
// fields; and multi-line text that scrolls by lines. Typed text arrives as
// WM_CHAR bytes, a double-byte character as its lead then its trail byte.
#include <cstdint>
#include <string>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/EditText.h"

namespace plat {

class PLAT_API Edit : public Control {
public:
    const char* className() const override { return "EDIT"; }

    const EditText& model() const { return model_; }
    bool isReadOnly() const { return (style() & ES_READONLY) != 0; }
    bool isMultiLine() const { return (style() & ES_MULTILINE) != 0; }
    // First pixel column shown (single line) and first line shown (multi-line).
    int scrollX() const { return scrollX_; }
    int topLine() const { return topLine_; }
    int lineCount();
    bool hasFocus() const { return focused_; }

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    int onCreate(const WindowParams& params) override;
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, Point screen) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onSize(uint32_t kind, int32_t cx, int32_t cy) override;
    uint32_t dialogCode() const override;
    void onFontChanged() override;

private:
    Rect textArea() const;
    int textWidth(size_t bytes) const;
    size_t positionAt(int x) const;
    std::string shown() const;
    void changed();
    void selectionMoved();
    void scrollToCaret();
    void scrollLines(int delta);
    void updateScrollBar();
    void insert(std::string_view s);
    void copy();
    void cut();
    void paste();
    bool fitsWithoutScrolling(std::string_view candidate) const;
    int lineHeight() const;

    EditText model_;
    int scrollX_ = 0;
    int topLine_ = 0;
    bool focused_ = false;
    bool selecting_ = false;
    bool modified_ = false;
    int pendingLead_ = -1;  // a lead byte waiting for its trail byte
};

}  // namespace plat
