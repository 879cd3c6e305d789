/*
 * Shows a scrolling window of rows whose contents belong to the parent. layout() sizes
 * displayRows_ to the view, and refill() asks the parent for the cells of the rows from topRow_
 * on, measures them, then draws and invalidates. Scrolling, new options and a new row count all
 * lead back to drawing, mostly through refill(). The hit tests walk the same row heights and
 * column widths, so they are right only for the rows of the last refill.
 */
#include "plugins/grid/QVGridCtrl.h"

#include <algorithm>

#include "foundation/QVMessages.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/FontHandle.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "pluginbase/NumberHelpers.h"

// A height of zero or less becomes 10, because layout() and setRowCount() divide by it.
QVGridCtrl::QVGridCtrl(int rowHeight) : rowHeight_(rowHeight > 0 ? rowHeight : 10) {}

QVGridCtrl::~QVGridCtrl() = default;

// Without this class style a window gets no double-click messages.
uint32_t QVGridCtrl::classStyleBits() const {
    return plat::CS_DBLCLKS;
}

int QVGridCtrl::onCreate(const plat::WindowParams& params) {
    clientRect_ = {0, 0, params.rect.width(), params.rect.height()};
    makeFont();
    // A window with no area gets no bitmap here.
    if (clientRect_.width() > 0 && clientRect_.height() > 0 &&
        back_.create({clientRect_.width(), clientRect_.height()}, 24)) {
        const plat::Rect all = back_.getRect();
        back_.fillRect(&all, plat::rgb(255, 255, 255));
    }
    plat::setScrollPos(handle(), plat::SB_VERT, 0);
    return 0;
}

// The font is four pixels lower than the row, 16 for a row of 20, with the default font as
// fallback.
void QVGridCtrl::makeFont() {
    font_ = plat::Font::create(rowHeight_ - 4, plat::FW_NORMAL, options_.fontName,
                               plat::SHIFTJIS_CHARSET);
    if (!font_) font_ = plat::Font::defaultFont();
}

void QVGridCtrl::applyOptions(uint32_t viewFlags, const QVGridViewOptions& options) {
    viewFlags_ = viewFlags;
    options_ = options;
    // The new font has to be in place before refill(), which measures the texts with it.
    makeFont();
    refill();
}

void QVGridCtrl::addColumn(std::unique_ptr<QVGridColumn> column) {
    if (!column) return;
    // Widths divide text widths when rows are measured.
    column->width = std::max(column->width, 1);
    columns_.push_back(std::move(column));
}

void QVGridCtrl::clearColumns() {
    columns_.clear();
    // The index would otherwise point into the emptied list.
    currentColumn_ = -1;
}

void QVGridCtrl::setImages(std::vector<std::unique_ptr<QVDib>> images) {
    images_ = std::move(images);
}

void QVGridCtrl::setEditSets(std::unique_ptr<QVGridEditSets> sets) {
    editSets_ = std::move(sets);
}

// Two pixels of border, plus one row height when there is a header: 22 for rows of 20.
int QVGridCtrl::rowsTop() const {
    return (viewFlags_ & kNoHeader) ? 2 : rowHeight_ + 2;
}

int QVGridCtrl::visibleHeight() const {
    return clientRect_.height() - 4;
}

// Summed in 64 bits, so that many wide columns cannot overflow.
int64_t QVGridCtrl::totalWidth() const {
    int64_t total = 0;
    for (const auto& c : columns_)
        if (c->visible) total += c->width;
    return total;
}

// Counted in units of kScrollUnit pixels, not in pixels. With 1000 of columns in a client width of
// 400 it is (1000 - 200) / kScrollUnit + 1, which lets the last columns move in to about the
// middle of the view.
int QVGridCtrl::horzMax() const {
    const int64_t total = totalWidth();
    if (clientWidth() >= total) return 0;
    return static_cast<int>(
        std::min<int64_t>((total - clientWidth() / 2) / kScrollUnit + 1, INT32_MAX));
}

int QVGridCtrl::shownRows() const {
    int n = 0;
    for (const QVGridRow& r : displayRows_) n += r.visible ? 1 : 0;
    return n;
}

// With 100 rows and viewRows_ at 10 the limit is 95. The first test counts the rows marked visible
// by the last refill(), so call this after refilling.
int QVGridCtrl::scrollLimit() const {
    // Every row on screen from the top: there is nothing to scroll to.
    if (topRow_ == 0 && shownRows() >= rowCount_) return 0;
    // The same bound as the bar's range, so the wheel, the keys and the thumb
    // agree, and it does not creep as fewer rows are left on screen.
    return std::max(0, rowCount_ - viewRows_ / 2);
}

// Rounds up so that a partly visible row gets a slot: a height of 195 with rows of 20 gives 10.
// Rows are never lower than rowHeight_, so taller ones just leave slots over.
void QVGridCtrl::layout() {
    const int steps =
        visibleHeight() > 0 ? (visibleHeight() + rowHeight_ - 1) / rowHeight_ : 0;
    displayRows_.assign(static_cast<size_t>(steps), QVGridRow{});
    for (QVGridRow& r : displayRows_) r.cells.resize(columns_.size());
    layoutHorz();
    refill();
}

void QVGridCtrl::layoutHorz() {
    if (!exists()) return;
    const int max = horzMax();
    if (max > 0) {
        horzPos_ = std::min(horzPos_, max);
        plat::ScrollInfo info;
        info.fMask = plat::SIF_RANGE | plat::SIF_PAGE | plat::SIF_POS;
        info.nMin = 0;
        info.nMax = max;
        // With a page of 1 the thumb can reach nMax itself; a larger page would stop it earlier.
        info.nPage = 1;
        info.nPos = horzPos_;
        plat::setScrollInfo(handle(), plat::SB_HORZ, info);
        plat::showScrollBar(handle(), plat::SB_HORZ, true);
    } else {
        horzPos_ = 0;
        plat::setScrollPos(handle(), plat::SB_HORZ, 0);
        plat::showScrollBar(handle(), plat::SB_HORZ, false);
    }
}

void QVGridCtrl::setRowCount(int count) {
    viewRows_ = visibleHeight() > 0 ? (visibleHeight() + rowHeight_ - 1) / rowHeight_ : 0;
    rowCount_ = std::max(count, 0);
    // Fewer rows than before must not leave the view scrolled past them.
    topRow_ = std::clamp(topRow_, 0, std::max(0, rowCount_ - viewRows_ / 2));
    refill();
    // After refill(), since the need for a bar depends on how many rows were shown.
    showVert();
}

void QVGridCtrl::showVert() {
    if (!exists()) return;
    const bool scrolls = scrollLimit() > 0 || topRow_ > 0;
    if (scrolls) {
        plat::ScrollInfo info;
        info.fMask = plat::SIF_RANGE | plat::SIF_PAGE | plat::SIF_POS;
        info.nMin = 0;
        info.nMax = std::max(0, rowCount_ - viewRows_ / 2);
        info.nPage = 1;
        info.nPos = topRow_;
        plat::setScrollInfo(handle(), plat::SB_VERT, info);
        plat::showScrollBar(handle(), plat::SB_VERT, true);
    } else {
        plat::setScrollPos(handle(), plat::SB_VERT, 0);
        plat::showScrollBar(handle(), plat::SB_VERT, false);
    }
}

// Moves only the position and the thumb; the rows on screen change at the next refill().
void QVGridCtrl::setTopRow(int top) {
    topRow_ = std::clamp(top, 0, scrollLimit());
    if (exists()) plat::setScrollPos(handle(), plat::SB_VERT, topRow_);
}

int QVGridCtrl::textWidth(const std::string& text) const {
    return font_ ? font_->textWidth(plat::text::toWide(text)) : 0;
}

// Estimates wrapped lines from pixel widths, not word breaks: a part 250 wide in a column of 100
// counts 1 + 250 / 100 = 3. An empty part still counts as one line, so a trailing line break adds
// one.
int QVGridCtrl::textHeightLines(const std::string& text, int width) const {
    width = std::max(width, 1);
    int64_t lines = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        lines += 1 + textWidth(part) / width;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return static_cast<int>(std::min<int64_t>(lines, kFarCoord));
}

// The message is sent, so the local cell is filled in on return. Without a window the reset values
// are used.
void QVGridCtrl::fetch(int row, int column, QVGridShownCell& out) {
    QVGridCell cell;
    cell.reset();
    if (exists())
        plat::sendMessage(parent(), WM_QV_GRIDGETCELL, gridCellParam(column, row),
                          reinterpret_cast<plat::LPARAM>(&cell));
    // The text belongs to the parent and may change before the next draw.
    out.text = cell.text ? cell.text : "";
    out.imageIndex = cell.imageIndex;
    out.textColor = cell.textColor;
    out.backColor = cell.backColor;
}

// Fills slots until the slots, the height or the rows run out. Returns true if slots were left
// unused, which happens when the data ends or tall rows fill the view early.
bool QVGridCtrl::refill() {
    int y = rowsTop();
    int row = topRow_;
    size_t i = 0;
    for (; i < displayRows_.size() && y < visibleHeight() && row < rowCount_; ++i, ++row) {
        QVGridRow& r = displayRows_[i];
        r.selected = selected_.count(row) != 0;
        r.height = rowHeight_;
        r.cells.resize(columns_.size());
        for (size_t c = 0; c < columns_.size(); ++c) {
            QVGridShownCell& cell = r.cells[c];
            fetch(row, static_cast<int>(c), cell);
            // A valid image index decides the height even if the cell has text too; an index
            // outside images_ falls back to the text.
            if (cell.imageIndex >= 0 && static_cast<size_t>(cell.imageIndex) < images_.size()) {
                r.height = std::max(r.height, images_[static_cast<size_t>(cell.imageIndex)]->getHeight());
            } else if (!cell.text.empty()) {
                // Multiplied in 64 bits and clamped before it is stored as int.
                r.height = std::max(r.height, clampFar(int64_t{rowHeight_} *
                                                       textHeightLines(cell.text, columns_[c]->width)));
            }
        }
        r.visible = true;
        y += r.height;
    }
    const bool short_ = i < displayRows_.size();
    // Clearing the rest keeps the visible slots in one run from the start, which rowAt() relies
    // on, and drops text of rows no longer shown.
    for (; i < displayRows_.size(); ++i) {
        displayRows_[i].visible = false;
        displayRows_[i].selected = false;
        for (QVGridShownCell& cell : displayRows_[i].cells) cell = QVGridShownCell{};
    }
    draw();
    present();
    return short_;
}

void QVGridCtrl::present() {
    if (exists()) invalidate(nullptr, false);
}

// With widths 50 and 80, an offset of 60 is past the first column and gives index 1. An offset
// beyond the end gives the last visible column, and no visible column gives 0.
int QVGridCtrl::firstVisibleColumn() const {
    const int64_t offset = int64_t{horzPos_} * kScrollUnit;
    int64_t start = 0;
    int last = -1;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i]->visible) continue;
        last = static_cast<int>(i);
        if (offset < start + columns_[i]->width) return last;
        start += columns_[i]->width;
    }
    return last < 0 ? 0 : last;
}

// Adds up the measured heights, as rows may differ. For rows of 20 under a header, y = 45 falls in
// the second slot, 42 to 61, giving topRow_ + 1. Below the last filled row it returns kNoRow, and
// elsewhere off the rows -1.
int QVGridCtrl::rowAt(int y) const {
    if (!(viewFlags_ & kNoHeader) && y < rowsTop()) return -1;
    int top = rowsTop();
    for (size_t i = 0; i < displayRows_.size(); ++i) {
        const QVGridRow& r = displayRows_[i];
        if (!r.visible) return y >= top ? kNoRow : -1;
        if (y >= top && y < top + r.height) return topRow_ + static_cast<int>(i);
        top += r.height;
    }
    return -1;
}

// The first visible column starts at x = 2 whatever the exact scroll offset, so the view moves by
// whole columns.
int QVGridCtrl::columnAt(int x) const {
    int64_t left = 2;
    for (size_t i = static_cast<size_t>(firstVisibleColumn()); i < columns_.size(); ++i) {
        if (!columns_[i]->visible) continue;
        if (x >= left && x < left + columns_[i]->width) return static_cast<int>(i);
        left += columns_[i]->width;
    }
    return -1;
}

// Finds the column whose right edge is within four pixels: a first column 50 wide ends at 52 and
// answers for 48 to 56. Where narrow columns overlap, the left one wins.
int QVGridCtrl::borderAt(int x) const {
    int64_t right = 2;
    for (size_t i = static_cast<size_t>(firstVisibleColumn()); i < columns_.size(); ++i) {
        if (!columns_[i]->visible) continue;
        right += columns_[i]->width;
        if (x >= right - 4 && x <= right + 4) return static_cast<int>(i);
    }
    return -1;
}

plat::LRESULT QVGridCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM, bool& handled) {
    switch (msg) {
        case plat::WM_GETFONT:
            handled = true;
            return static_cast<plat::LRESULT>(plat::fontHandle(font_));
        case plat::WM_VSCROLL:
        case plat::WM_HSCROLL:
            handled = true;
            onScroll(msg == plat::WM_VSCROLL, plat::loWord(wp),
                     static_cast<int16_t>(plat::hiWord(wp)));
            return 0;
        default:
            return 0;
    }
}

// A page is four steps. Paging down from 93 with a limit of 95 gives 97, clamped to 95. Codes not
// listed return without redrawing.
void QVGridCtrl::onScroll(bool vertical, uint32_t code, int pos) {
    const int current = vertical ? topRow_ : horzPos_;
    const int max = vertical ? scrollLimit() : horzMax();
    int value = current;
    switch (code) {
        case plat::SB_LINEUP: value -= 1; break;
        case plat::SB_LINEDOWN: value += 1; break;
        case plat::SB_PAGEUP: value -= 4; break;
        case plat::SB_PAGEDOWN: value += 4; break;
        case plat::SB_TOP: value = 0; break;
        case plat::SB_BOTTOM: value = max; break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK: value = pos; break;
        default: return;
    }
    value = std::clamp(value, 0, std::max(0, max));
    if (vertical) {
        topRow_ = value;
        plat::setScrollPos(handle(), plat::SB_VERT, topRow_);
        // Other rows come into view, so their cells must be fetched; a sideways move only redraws,
        // as refill() fetches the cells of every column.
        refill();
    } else {
        horzPos_ = value;
        plat::setScrollPos(handle(), plat::SB_HORZ, horzPos_);
        draw();
        present();
    }
}
