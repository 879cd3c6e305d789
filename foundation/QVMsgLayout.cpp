#include "foundation/QVMsgLayout.h"

#include <algorithm>
#include <cstring>

#include "foundation/QVDibDC.h"
#include "foundation/QVTraceManager.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

// A line buffer holds the line limit and one more, so an over-long line is
// still seen whole by the length check.
constexpr size_t kLineBufferChars = QVMsgLayout::kMaxLineChars + 1;
constexpr int kMargin = 8;
constexpr int kMaxBoxRight = 1280;
constexpr int kMaxBoxBottom = 800;

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool isControl(wchar_t c) {
    return c < 0x20;
}

}  // namespace

QVMsgLayout::QVMsgLayout() = default;

QVMsgLayout::~QVMsgLayout() = default;

bool QVMsgLayout::setRevealing(bool on) {
    revealing_ = on;
    return revealing_;
}

bool QVMsgLayout::createFont() {
    plat::LogFont lf;
    lf.lfHeight = style_.fontSize;
    lf.lfWeight = plat::FW_BOLD;
    lf.lfCharSet = plat::SHIFTJIS_CHARSET;
    lf.lfFaceName = style_.fontFace;
    font_ = plat::Font::create(lf);
    return font_ != nullptr;
}

void QVMsgLayout::measureMark(plat::DeviceContext& dc) {
    auto old = dc.selectFont(font_);
    plat::Size mark = dc.getTextExtent(markText_);
    dc.selectFont(old);
    markWidth_ = static_cast<int16_t>(mark.cx);
    lineHeight_ = static_cast<int16_t>(static_cast<double>(mark.cy) * 1.2 + 2.0);
}

// Measured as it is drawn: same font, same format, so "&" prefixes count the
// way the drawing shows them.
int QVMsgLayout::textWidth(plat::DeviceContext& dc, const std::wstring& line, bool plain) const {
    if (line.empty()) return 0;
    // Without a prefix mark or a line end the drawing lays out one line of the
    // glyphs as they come: its width is their advances.
    if (font_ && (plain || std::none_of(line.begin(), line.end(), [](wchar_t c) {
                      return c == L'&' || c == L'\r' || c == L'\n';
                  })))
        return font_->textWidth(line);
    auto old = dc.selectFont(font_);
    plat::Rect r{0, 0, 0, 0};
    dc.drawText(plat::text::fromWide(line), r, plat::DT_VCENTER | plat::DT_CALCRECT);
    dc.selectFont(old);
    return r.width();
}

void QVMsgLayout::placeCornerMark() {
    cornerRect_ = {width_ - 32, height_ - lineHeight_ - kMargin, width_ - kMargin,
                   height_ - kMargin};
}

bool QVMsgLayout::setup(const plat::Rect* box, const QVMsgStyle& style) {
    if (!box) return false;
    // The box starts anew: its picture, or the screen below, is taken here.
    backgroundStale_ = false;
    int w = box->width();
    int h = box->height();
    if (!style.background.empty()) {
        if (!background_.loadFile(style.background.c_str()) &&
            !background_.loadResource(style.background.c_str(), nullptr)) {
            traceOut("msg background not found. name=%s", style.background.c_str());
            return false;
        }
        w = background_.getWidth();
        h = background_.getHeight();
    } else {
        background_.destroy();
    }
    if (w <= 0 || h <= 0 || w > INT16_MAX || h > INT16_MAX) return false;
    boxRect_ = {box->left, box->top, box->left + w, box->top + h};
    style_ = style;
    width_ = static_cast<int16_t>(w);
    height_ = static_cast<int16_t>(h);
    if (!createFont() || !surface_.create(plat::Size{w, h}, 24)) return false;
    fullRedraw_ = true;
    {
        QVDibDC dc(&surface_, nullptr, 0, plat::TRANSPARENT);
        measureMark(dc);
    }
    int lines = (height_ - 16) / lineHeight_;
    if (lines < 1) return false;
    if (lines != linesPerPage_ || displayMode_ == kModeScroll) setMaxLines(lines);
    linesPerPage_ = lines;
    placeCornerMark();
    // With a picture of its own the box keeps it; only a box over the screen
    // takes its background from there.
    if (style_.background.empty()) redrawBackground();
    return true;
}

bool QVMsgLayout::setupCheck(const QVMsgLimits& limits, const QVMsgStyle& style, plat::Rect* box) {
    style_ = style;
    if (!createFont()) return false;
    {
        plat::DeviceContext dc;
        measureMark(dc);
    }
    int w = limits.charsPerLine * markWidth_ + 16;
    int h = limits.lines * lineHeight_ + 16;
    plat::Rect r = boxRect_;
    if (limits.anchorMode == 1) {
        r = {limits.anchorX, limits.anchorY, limits.anchorX + w, limits.anchorY + h};
    } else if (limits.anchorMode == 2) {
        r = {limits.anchorX, limits.anchorY - h, limits.anchorX + w, limits.anchorY};
    }
    if (r.left < 0 || r.top < 0 || r.right > kMaxBoxRight || r.bottom > kMaxBoxBottom) return false;
    if (r.width() <= 0 || r.height() <= 0) return false;
    boxRect_ = r;
    width_ = static_cast<int16_t>(r.width());
    height_ = static_cast<int16_t>(r.height());
    background_.destroy();
    if (!surface_.create(plat::Size{width_, height_}, 24)) return false;
    fullRedraw_ = true;
    if (limits.lines < 1) return false;
    if (limits.lines != linesPerPage_ || displayMode_ == kModeScroll) setMaxLines(limits.lines);
    linesPerPage_ = limits.lines;
    placeCornerMark();
    redrawBackground();
    if (box) *box = boxRect_;
    return true;
}

bool QVMsgLayout::setPosition(const plat::Point* topLeft, QVDib* screen) {
    // What the box last stood on, not where it goes.
    if (backgroundStale_) redrawBackground();
    if (topLeft) boxRect_ = boxRect_.offset(topLeft->x - boxRect_.left, topLeft->y - boxRect_.top);
    style_.screen = screen;
    return true;
}

void QVMsgLayout::setMaxLines(int n) {
    n = std::max(n, 0);
    lines_.assign(static_cast<size_t>(n), std::wstring());
    shown_.assign(static_cast<size_t>(n), 0);
    held_.assign(static_cast<size_t>(n), 0);
}

void QVMsgLayout::reset() {
    std::fill(shown_.begin(), shown_.end(), 0);
    std::fill(held_.begin(), held_.end(), 0);
    for (auto& line : lines_) line.clear();
    currentLine_ = 0;
    blink_ = false;
    markRect_ = {8, 8, 32, lineHeight_ + 8};
}

bool QVMsgLayout::setText(const char* text, std::string* error, int mode) {
    if (revealing_ || !text || !*text) return false;
    reset();
    // "&" and the carriage return are below 0x40, never trail bytes: a text
    // without those bytes has neither character in any of its lines.
    const bool plain = std::strpbrk(text, "&\r") == nullptr;
    std::wstring wide = plat::text::toWide(text);
    if (wide.back() != L'\n') wide.push_back(L'\n');
    if (mode != 0) displayMode_ = mode;
    size_t capacity = lines_.size();
    if (displayMode_ == kModeScroll) {
        capacity = static_cast<size_t>(std::count(wide.begin(), wide.end(), L'\n'));
        setMaxLines(static_cast<int>(capacity));
    }
    size_t index = 0;
    for (size_t start = 0, nl; (nl = wide.find(L'\n', start)) != std::wstring::npos;
         start = nl + 1, ++index) {
        const size_t length = nl - start;
        if (index >= capacity) {
            setError(error, plat::format("line over. line=%d", static_cast<int>(index)));
            fullRedraw_ = true;
            return false;
        }
        if (length >= kLineBufferChars) {
            setError(error, plat::format("msg length over for 1 line. length=%d, max=%d",
                                         static_cast<int>(length), kMaxLineChars));
            fullRedraw_ = true;
            return false;
        }
        held_[index] = static_cast<int32_t>(length);
        // Into the line's own buffer, which the last text left allocated.
        std::wstring& line = lines_[index];
        line.assign(wide, start, length);
        while (!line.empty() && isControl(line.back())) line.pop_back();
    }

    bool ok = true;
    int lastText = -1;
    int lastWidth = 0;
    {
        QVDibDC dc(&surface_, nullptr, 0, plat::TRANSPARENT);
        for (size_t i = 0; i < index; ++i) {
            if (lines_[i].empty()) continue;
            int w = textWidth(dc, lines_[i], plain);
            // The text area between the margins holds exactly width - 16 pixels.
            if (ok && w > width_ - 16) {
                setError(error,
                         plat::format("msg size over(%d dot) for 1 line. size=%d", width_ - 16, w));
                ok = false;
            }
            lastText = static_cast<int>(i);
            lastWidth = w;
        }
    }
    if (lastText >= 0) {
        plat::Rect r{8, 8, 32, lineHeight_ + 8};
        r = r.offset(markWidth_ + lastWidth + 4, lineHeight_ * lastText);
        if (r.right + 8 >= width_ || r.bottom + 8 >= height_) r = cornerRect_;
        markRect_ = r;
        traceOut("mark=(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
    }
    blink_ = true;
    fullRedraw_ = true;
    return ok;
}

bool QVMsgLayout::setDisplayMode(int mode) {
    if (mode == kModeAll) {
        for (size_t i = 0; i < shown_.size(); ++i) shown_[i] = held_[i];
        currentLine_ = static_cast<int32_t>(lines_.size());
        fullRedraw_ = true;
    } else if (mode == kModeTypewriter && !revealing_) {
        std::fill(shown_.begin(), shown_.end(), 0);
        currentLine_ = 0;
        setRevealing(true);
    } else if (mode == kModeScroll && !revealing_) {
        for (size_t i = 0; i < shown_.size(); ++i) shown_[i] = held_[i];
        currentLine_ = 0;
        setRevealing(true);
    }
    displayMode_ = mode;
    return true;
}

bool QVMsgLayout::step() {
    if (revealing_) (displayMode_ == kModeTypewriter ? stepRedraw_ : fullRedraw_) = true;
    return revealing_;
}

void QVMsgLayout::paintBox(plat::DeviceContext* dc, const plat::Rect& r) {
    if (background_.isValid()) {
        plat::Point p{r.left, r.top};
        plat::Size s{r.width(), r.height()};
        surface_.copy(&background_, &p, &p, &s);
    } else {
        dc->fillSolidRect(r, style_.backColor);
    }
}

int QVMsgLayout::advanceTypewriter() {
    if (displayMode_ != kModeTypewriter || !revealing_) return -1;
    int changed = -1;
    size_t cur = static_cast<size_t>(currentLine_);
    if (cur < shown_.size()) {
        shown_[cur] += style_.speed;
        changed = currentLine_;
        if (shown_[cur] >= held_[cur]) {
            shown_[cur] = held_[cur];
            ++currentLine_;
        }
    }
    if (static_cast<size_t>(currentLine_) >= lines_.size()) setRevealing(false);
    return changed;
}

void QVMsgLayout::drawLine(plat::DeviceContext* dc, int i) {
    if (i < 0 || i >= linesPerPage_ || i >= static_cast<int>(lines_.size())) return;
    size_t n =
        std::min({static_cast<size_t>(std::max(shown_[i], 0)), lines_[i].size(), kLineBufferChars});
    if (n == 0) return;
    plat::Rect r{8, 8 + i * lineHeight_, width_ - 8, 8 + (i + 1) * lineHeight_};
    dc->drawText(plat::text::fromWide(lines_[i].substr(0, n)), r, plat::DT_VCENTER);
}

bool QVMsgLayout::draw(plat::DeviceContext* dc) {
    if (!dc) return blink_;
    if (backgroundStale_) redrawBackground();
    auto oldFont = dc->selectFont(font_);
    plat::ColorRef oldColor = dc->setTextColor(style_.textColor);
    int oldMode = dc->setBkMode(plat::TRANSPARENT);
    if (fullRedraw_) {
        paintBox(dc, {0, 0, width_, height_});
        advanceTypewriter();
        for (int i = 0; i < linesPerPage_ && i < static_cast<int>(lines_.size()); ++i)
            drawLine(dc, i);
        fullRedraw_ = false;
    } else if (stepRedraw_) {
        // Each line is drawn clipped to its own band, so the band of the
        // line that grew, painted and drawn again, is all that changes.
        const int i = advanceTypewriter();
        if (i >= 0 && i < linesPerPage_) {
            paintBox(dc, {8, 8 + i * lineHeight_, width_ - 8, 8 + (i + 1) * lineHeight_});
            drawLine(dc, i);
        }
    }
    stepRedraw_ = false;
    if (!revealing_ && displayMode_ != kModeScroll) {
        paintBox(dc, markRect_);
        blink_ = !blink_;
        if (blink_) {
            plat::Rect r = markRect_;
            dc->drawText(markText_.substr(0, 2), r, plat::DT_VCENTER);
        }
    }
    dc->setBkMode(oldMode);
    dc->setTextColor(oldColor);
    dc->selectFont(oldFont);
    return blink_;
}

void QVMsgLayout::redrawBackground() {
    backgroundStale_ = false;
    QVDib* screen = style_.screen;
    if (!screen || !screen->isValid()) return;
    if (!background_.createFrom(screen, &boxRect_)) return;
    plat::Rect whole = background_.getRect();
    if (style_.backColor == 0) {
        background_.darken(&whole, 0);
        return;
    }
    QVDib tint;
    if (!tint.create(background_.getSize(), screen->getBitCount())) return;
    tint.fillRect(&whole, style_.backColor);
    plat::Point origin{0, 0};
    plat::Size size = background_.getSize();
    background_.copyBlend(&tint, &origin, &origin, &size, plat::rgb(255, 255, 255), 128);
}

void QVMsgLayout::refreshBackground() {
    backgroundStale_ = true;
    fullRedraw_ = true;
}

int QVMsgLayout::shownChars(int i) const {
    return i >= 0 && i < static_cast<int>(shown_.size()) ? shown_[i] : 0;
}

int QVMsgLayout::heldChars(int i) const {
    return i >= 0 && i < static_cast<int>(held_.size()) ? held_[i] : 0;
}

std::string QVMsgLayout::lineText(int i) const {
    return i >= 0 && i < static_cast<int>(lines_.size()) ? plat::text::fromWide(lines_[i])
                                                         : std::string();
}
