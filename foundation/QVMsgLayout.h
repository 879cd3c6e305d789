#pragma once
// Lays a message text out in the message box and reveals it: line breaking,
// the limits of one page, the revealed part drawn into a 24-bit text surface
// over the box's background, and the blinking page mark once a page is shown.
// The message window derives from it and drives it with its timers; the script
// checker uses one without a window to test every message of a script.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"

struct QVMsgStyle {
    std::string background;   // picture file (or bitmap resource) of the box
    QVDib* screen = nullptr;  // the screen behind the box, when drawn over it
    int32_t fontSize = 16;
    std::string fontFace = "ＭＳ ゴシック";
    plat::ColorRef textColor = plat::rgb(255, 255, 255);
    plat::ColorRef backColor = 0;
    int32_t speed = 4;  // characters revealed per step
};

struct QVMsgLimits {
    uint16_t charsPerLine = 36;
    uint16_t lines = 4;
    int16_t anchorMode = 1;  // 1: anchor is the top-left corner, 2: the bottom-left
    int32_t anchorX = 0;
    int32_t anchorY = 0;
};

class QVMsgLayout {
public:
    static constexpr int kMaxLineChars = 36;
    static constexpr int kModeAll = 0;
    static constexpr int kModeTypewriter = 1;
    static constexpr int kModeScroll = 2;

    QVMsgLayout();
    QVMsgLayout(const QVMsgLayout&) = delete;
    QVMsgLayout& operator=(const QVMsgLayout&) = delete;

    // Called with true when a reveal starts and false when the page is done.
    virtual bool setRevealing(bool on);
    virtual ~QVMsgLayout();
    // Sizes the box from the limits and the font's mark width and places it by
    // the anchor; false when it leaves (0, 0)-(1280, 800).
    virtual bool setupCheck(const QVMsgLimits& limits, const QVMsgStyle& style, plat::Rect* box);
    // Sizes the box from the rectangle, or from the background picture when
    // the style names one.
    virtual bool setup(const plat::Rect* box, const QVMsgStyle& style);
    virtual bool setPosition(const plat::Point* topLeft, QVDib* screen);

    // Breaks text into the page; false (error filled when given) when it does
    // not fit. Refused, page unchanged, while revealing or for an empty text.
    bool setText(const char* text, std::string* error, int mode);
    bool setDisplayMode(int mode);
    bool step();
    // Draws into a context on the text surface; answers the mark's blink state.
    bool draw(plat::DeviceContext* dc);
    void redrawBackground();
    // The screen behind the box has changed: its darkened copy is made again
    // before the next draw (not at once, as a hidden box may not draw again
    // before the screen changes once more).
    void refreshBackground();
    bool isRevealDone() const { return !revealing_; }
    void setMaxLines(int n);
    void reset();

    QVDib& surface() { return surface_; }
    const plat::Rect& boxRect() const { return boxRect_; }
    int boxWidth() const { return width_; }
    int boxHeight() const { return height_; }
    int lineHeight() const { return lineHeight_; }
    int linesPerPage() const { return linesPerPage_; }
    int displayMode() const { return displayMode_; }
    bool blinkState() const { return blink_; }
    bool needsFullRedraw() const { return fullRedraw_; }
    const plat::Rect& markRect() const { return markRect_; }
    const plat::Rect& cornerRect() const { return cornerRect_; }
    const QVMsgStyle& messageStyle() const { return style_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Characters shown and held of line i (0 outside).
    int shownChars(int i) const;
    int heldChars(int i) const;
    std::string lineText(int i) const;

private:
    bool createFont();
    // Mark extent and line height from the font, measured on dc.
    void measureMark(plat::DeviceContext& dc);
    // plain: the line holds no "&" prefix mark and no line end (the caller
    // knows it of the whole text), so its width is its glyphs' advances.
    int textWidth(plat::DeviceContext& dc, const std::wstring& line, bool plain) const;
    void placeCornerMark();
    void paintBox(plat::DeviceContext* dc, const plat::Rect& r);
    // One typewriter step: the current line shows speed more characters;
    // the line that changed, or -1.
    int advanceTypewriter();
    void drawLine(plat::DeviceContext* dc, int i);

    std::string markText_ = "▼";
    QVDib surface_;
    QVDib background_;
    std::shared_ptr<plat::Font> font_;
    int32_t linesPerPage_ = 0;
    int32_t currentLine_ = 0;
    std::vector<int32_t> shown_;
    std::vector<int32_t> held_;
    std::vector<std::wstring> lines_;
    int32_t displayMode_ = kModeAll;
    bool fullRedraw_ = true;
    bool backgroundStale_ = false;
    // A typewriter step due: only the line it reveals is drawn again.
    bool stepRedraw_ = false;
    int16_t width_ = 0;
    int16_t height_ = 0;
    plat::Rect boxRect_;
    QVMsgStyle style_;
    bool revealing_ = false;
    int16_t lineHeight_ = 20;
    int16_t markWidth_ = 0;
    bool blink_ = false;
    plat::Rect markRect_{8, 8, 32, 28};
    plat::Rect cornerRect_;
};
