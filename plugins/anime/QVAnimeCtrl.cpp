/*
 * Draws one row of a sprite sheet as a timed animation into a back buffer. setData takes the
 * values in a fixed order, since the cell counts depend on picture and cell size, and the row
 * check, table and timer depend on those counts. Each timer message leads to tick, which redraws
 * and then moves the shared counter tick_ on; redraw asks currentFrame which cell that counter
 * stands on.
 */
#include "plugins/anime/QVAnimeCtrl.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "pluginbase/NodeHelpers.h"

namespace {

constexpr int kDefaultCell = 128;

bool named(QVDataNode* node, const char* name) {
    const char* n = node->getName();
    return n && plat::text::equalsNoCase(n, name);
}

}  // namespace

bool QVAnimeCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!set || set->empty()) return false;
    // The first set builds the back buffer even if it names no picture or size.
    bool resize = !back_.isValid();
    if (const auto* name = set->get<QVParamString>(0)) {
        loadNamed(picture_, name->value);
        resize = true;
    }
    if (const auto* row = set->get<QVParamInt>(1)) row_ = row->value;
    for (size_t i : {size_t{2}, size_t{3}}) {
        const auto* size = set->get<QVParamInt>(i);
        if (!size) continue;
        // A negative or too large size keeps the old one, and 0 becomes kDefaultCell, so the
        // divisions below never divide by zero.
        if (size->value < 0 || size->value > kMaxPictureSide) {
            traceOut("invalid cell size=%d", size->value);
            continue;
        }
        (i == 2 ? cellWidth_ : cellHeight_) = size->value ? size->value : kDefaultCell;
        resize = true;
    }
    if (const auto* ms = set->get<QVParamInt>(4)) {
        if (ms->value >= static_cast<int32_t>(kMinIntervalMs)) {
            interval_ = static_cast<uint32_t>(ms->value);
            // Started again below with the new interval.
            timer_.stop();
        }
    }
    if (resize) {
        makeBackBuffer(cellWidth_, cellHeight_);
        // Whole cells only: a sheet 130 wide with cells of 32 has 4 a row.
        perRow_ = picture_.isValid() ? picture_.getWidth() / cellWidth_ : 0;
        rows_ = picture_.isValid() ? picture_.getHeight() / cellHeight_ : 0;
    }
    // Checked only now, because a new sheet may have fewer rows: row 5 of a sheet with 2 becomes
    // row 0.
    if (row_ < 0 || row_ >= rows_) row_ = 0;
    if (const auto* table = set->get<QVParamNode>(5)) loadAnimeTable(table->node);
    if (!running() && perRow_ > 1)
        timer_.start(handle(), interval_, QVCtrlTimer::resolutionFor(id()));
    const FrameList* list = rowFrames();
    cycle_ = list ? list->total : perRow_;
    tick_ = 0;
    redraw();
    return false;
}

void QVAnimeCtrl::loadAnimeTable(QVDataNode* node) {
    // A null node thus drops the earlier table, while a set without value 5 keeps it.
    lists_.assign(static_cast<size_t>(std::max(rows_, 0)), FrameList{});
    if (!node) return;
    size_t row = 0;
    for (QVDataNode* status = node->getFirstChild(); status && row < lists_.size();
         status = status->getNext()) {
        if (!named(status, "Status")) continue;
        FrameList& list = lists_[row++];
        for (QVDataNode* f = status->getFirstChild(); f; f = f->getNext()) {
            if (!named(f, "Frame")) continue;
            // Every frame counts, as the game's data gives it: a cell outside
            // the row shows nothing (the copy is cut to the sheet), and a
            // negative duration shortens the cycle.
            const Frame frame{toInt(childNodeValue(f, "Interval")), toInt(childNodeValue(f, "Index"))};
            list.frames.push_back(frame);
            list.total += frame.duration;
        }
    }
}

const QVAnimeCtrl::FrameList* QVAnimeCtrl::rowFrames() const {
    // lists_ keeps the row count of the sheet its table was read for, so a later sheet may have
    // more rows.
    if (row_ < 0 || static_cast<size_t>(row_) >= lists_.size()) return nullptr;
    const FrameList& list = lists_[static_cast<size_t>(row_)];
    return list.frames.empty() ? nullptr : &list;
}

int QVAnimeCtrl::currentFrame() const {
    const FrameList* list = rowFrames();
    if (!list) return static_cast<int>(std::min<int64_t>(tick_, INT32_MAX));
    int64_t end = 0;
    for (const Frame& f : list->frames) {
        end += f.duration;
        // With durations 2, -1, 2 the running ends are 2, 1, 3: ticks 0 and 1 give the first cell,
        // tick 2 the third.
        if (end > tick_) return f.cell;
    }
    return 0;
}

void QVAnimeCtrl::tick() {
    // Wrapped before drawing, as the last step may have left tick_ equal to cycle_; a cycle of 0
    // or less stays on tick 0.
    if (tick_ >= cycle_) tick_ = 0;
    redraw();
    ++tick_;
}

bool QVAnimeCtrl::redraw() {
    if (!back_.isValid()) return true;
    {
        QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
        drawBackgroundInto(dc);
    }
    // A cell of the table, or one counted on an earlier sheet, may lie
    // outside this one: wholly outside, nothing is copied.
    const int64_t left = int64_t{currentFrame()} * cellWidth_;
    // This range also makes the cast of left to int fit.
    if (picture_.isValid() && left > -int64_t{cellWidth_} && left < picture_.getWidth()) {
        const plat::Point from{static_cast<int>(left), row_ * cellHeight_};
        const plat::Point to{0, 0};
        const plat::Size size{cellWidth_, cellHeight_};
        // The sheet's top left pixel is the key colour for all its cells.
        back_.copyTransparent(&picture_, &from, &to, &size, picture_.getPixelColor(0, 0));
    }
    invalidate(nullptr, false);
    return true;
}

plat::LRESULT QVAnimeCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg != WM_QV_TIMERTICK) return 0;
    handled = true;
    timer_.drain([this] { tick(); });
    return 0;
}

void QVAnimeCtrl::onDestroy() {
    timer_.stop();
    lists_.clear();
    QVDrawnCtrl::onDestroy();
}
