#pragma once
// A scrolling, read-only listing of text lines with optional line numbers in
// a grey column at the left; a subclass gives the lines. A click on a line
// tells the parent WM_QV_LINECLICK (wParam 1 in the number column, 2 on the
// text; lParam the 0-based line).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

class QVTextView : public plat::Window {
public:
    static constexpr int kNumberArea = 1;
    static constexpr int kTextArea = 2;
    static constexpr int kNumberRight = 40;
    static constexpr int kTextLeftWithNumbers = 48;
    static constexpr int kGreyColumn = 40;
    // The smallest glyph cell the listing draws with.
    static constexpr int kLeastGlyphCell = 12;

    struct FontSpec {
        bool showNumbers = true;
        std::string face = "ＭＳ ゴシック";
        int size = 10;
    };

    QVTextView() = default;
    ~QVTextView() override;

    bool create(plat::HWND parent, const plat::Rect& rect, uint32_t id, const FontSpec& font);

    // The lines listed: how many, and each (0-based) as drawn, its tabs
    // expanded (into room, when it has any).
    virtual int lineCount() const = 0;
    virtual std::string_view lineText(int index, std::string& room) const = 0;

    // Sets the scroll bar for the lines and repaints.
    virtual void draw();
    // The line under a client point: false when none.
    virtual bool lineAt(plat::Point p, int& area, int& index) const;
    // The first line's text rectangle.
    virtual plat::Rect textRect() const;
    virtual int lineSpacing() const;
    virtual int visibleBottom() const;
    virtual int maxTopLine() const;

    int topLine() const { return topLine_; }
    void setTopLine(int line);
    // The top of a visible line's row in client coordinates; -1 when it is
    // not shown.
    int rowTop(int index) const;

protected:
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override { return true; }
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, plat::Point screen) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
    // Paints the listing: background, numbers and texts.
    virtual void paint(plat::DeviceContext& dc);
    // One line's number and text at row top y in colour.
    void paintLine(plat::DeviceContext& dc, int index, int y, plat::ColorRef colour, bool clearRow);
    int fontSize() const { return fontSize_; }
    bool showsNumbers() const { return showNumbers_; }

private:
    std::string room_;                      // a line with its tabs expanded, as drawn
    std::shared_ptr<plat::Font> font_;      // numbers and marks
    std::shared_ptr<plat::Font> textFont_;  // the script's text
    int topLine_ = 0;
    bool showNumbers_ = true;
    int fontSize_ = 10;
};
