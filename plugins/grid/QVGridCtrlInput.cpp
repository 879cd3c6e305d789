// The grid's mouse, wheel, keys and editor timer.
#include <algorithm>

#include "foundation/QVMessages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "plugins/grid/QVGridCtrl.h"

void QVGridCtrl::press(uint32_t, plat::Point p, bool doubleClick) {
    const int row = rowAt(p.y);
    const bool inHeader = !(viewFlags_ & kNoHeader) && p.y >= 0 && p.y < rowsTop();
    const int border = inHeader ? borderAt(p.x) : -1;
    if (border >= 0 && (doubleClick || !(columns_[static_cast<size_t>(border)]->flags &
                                         QVGridColumn::kFixed))) {
        cursor_ = Cursor::Size;
        mouseState_ |= kResizing;
        pressedIndex_ = border;
    } else {
        pressedIndex_ = row;
    }
    plat::setCapture(handle());
    lastX_ = p.x;
    lastY_ = p.y;
}

void QVGridCtrl::onLButtonDown(uint32_t keys, plat::Point p) {
    press(keys, p, false);
}

void QVGridCtrl::onLButtonDblClk(uint32_t keys, plat::Point p) {
    press(keys, p, true);
    mouseState_ |= kDoubleClicked;
}

void QVGridCtrl::onMouseMove(uint32_t keys, plat::Point p) {
    if (!clientRect_.contains(p)) {
        cursor_ = Cursor::Arrow;
        if (plat::getCapture() == handle()) {
            plat::releaseCapture();
            // The release will reach another window: the press is over here.
            mouseState_ &= kEditorOpen;
            pressedIndex_ = 0;
        }
        return;
    }
    if ((keys & plat::MK_LBUTTON) && !(mouseState_ & kResizing)) cursor_ = Cursor::Hand;
}

void QVGridCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    bool editing = false;
    if (clientRect_.contains(p)) {
        const int row = rowAt(p.y);
        if (mouseState_ & kResizing) {
            // A border dragged a little into the rows still resizes.
            const size_t c = static_cast<size_t>(pressedIndex_);
            if (mouseState_ & kDoubleClicked) {
                autoFit(pressedIndex_);
            } else if (c < columns_.size() && p.x != lastX_) {
                columns_[c]->width = static_cast<int>(std::clamp<int64_t>(
                    int64_t{columns_[c]->width} + p.x - lastX_, kMinColumnWidth, INT32_MAX));
                layoutHorz();
            }
            refill();
        } else if (row >= 0) {
            lastX_ = p.x;
            editing = releaseOnRow(keys, row);
        } else {
            refill();
        }
    }
    lastX_ = p.x;
    lastY_ = p.y;
    cursor_ = Cursor::Arrow;
    if (plat::getCapture() == handle()) plat::releaseCapture();
    if (!editing) {
        mouseState_ = 0;
        pressedIndex_ = 0;
        plat::setFocus(handle());
    }
}

bool QVGridCtrl::releaseOnRow(uint32_t keys, int row) {
    // The empty band below the rows is no row: nothing to report or edit.
    if (row == kNoRow) {
        refill();
        return false;
    }
    const int old = currentRow_;
    currentRow_ = row;
    if (row != pressedIndex_) {
        refill();
        return false;
    }
    currentColumn_ = columnAt(lastX_);
    const bool ctrl = (keys & plat::MK_CONTROL) != 0;
    const bool editingOn = (viewFlags_ & kEditing) != 0;
    bool gesture = false;
    if (mouseState_ & kDoubleClicked) {
        gesture = editingOn && ((viewFlags_ & kEditDoubleClick) ||
                                ((viewFlags_ & kEditCtrlDoubleClick) && ctrl));
        if (!gesture || !startEditor(currentRow_, currentColumn_)) {
            if (!gesture)
                postMessage(parent(), WM_QV_GRIDDBLCLICK, gridCellParam(currentColumn_, currentRow_),
                            static_cast<plat::LPARAM>(keys));
            gesture = false;
        }
        selectOnly(currentRow_);
    } else if (currentColumn_ >= 0) {
        gesture = editingOn &&
                  ((viewFlags_ & kEditClick) || ((viewFlags_ & kEditCtrlClick) && ctrl));
        if (gesture) {
            gesture = startEditor(currentRow_, currentColumn_);
        } else if (columns_[static_cast<size_t>(currentColumn_)]->flags &
                   QVGridColumn::kClickNotify) {
            postMessage(parent(), WM_QV_GRIDCLICK, gridCellParam(currentColumn_, currentRow_),
                        static_cast<plat::LPARAM>(keys));
        }
        if (currentRow_ != old) selectAfterClick(keys, old);
    }
    // An editor that opened keeps the state until its timer fires; one that
    // did not leaves the grid as after any click.
    if (!gesture) refill();
    return gesture;
}

void QVGridCtrl::selectOnly(int row) {
    selection_.assign(1, row);
    selected_ = {row};
}

void QVGridCtrl::selectAfterClick(uint32_t keys, int old) {
    const bool ctrl = (keys & plat::MK_CONTROL) != 0 && old >= 0;
    const bool shift = (keys & plat::MK_SHIFT) != 0;
    if (!ctrl) {
        selection_.clear();
        selected_.clear();
        if (shift && old >= 0) {
            const int step = currentRow_ >= old ? 1 : -1;
            for (int r = old; r != currentRow_; r += step) {
                selection_.push_back(r);
                selected_.insert(r);
            }
        }
    }
    if (selected_.insert(currentRow_).second) selection_.push_back(currentRow_);
}

bool QVGridCtrl::onMouseWheel(uint32_t, int32_t delta, plat::Point) {
    setTopRow(topRow_ + delta / -32);
    refill();
    return true;
}

void QVGridCtrl::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    const bool onCell = currentRow_ >= 0 && currentRow_ < rowCount_ && currentColumn_ >= 0 &&
                        currentColumn_ < static_cast<int>(columns_.size());
    if (!onCell || (vk != plat::VK_LEFT && vk != plat::VK_RIGHT && vk != plat::VK_UP &&
                    vk != plat::VK_DOWN)) {
        Window::onKeyDown(vk, repeat, flags);
        return;
    }
    const int lastColumn = static_cast<int>(columns_.size()) - 1;
    switch (vk) {
        case plat::VK_LEFT: currentColumn_ = std::max(0, currentColumn_ - 1); break;
        case plat::VK_RIGHT: currentColumn_ = std::min(lastColumn, currentColumn_ + 1); break;
        case plat::VK_UP:
            currentRow_ = std::max(0, currentRow_ - 1);
            selectOnly(currentRow_);
            break;
        default:
            currentRow_ = std::min(rowCount_ - 1, currentRow_ + 1);
            selectOnly(currentRow_);
            break;
    }
    ensureVisible(currentRow_, currentColumn_, vk);
    refill();
}

void QVGridCtrl::onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
    const bool noRow = currentRow_ < 0 || currentRow_ >= rowCount_;
    const bool noColumn = currentColumn_ < 0 || currentColumn_ >= static_cast<int>(columns_.size());
    if (noRow || noColumn) {
        if (noRow && rowCount_ > 0) currentRow_ = 0;
        if (noColumn && !columns_.empty()) currentColumn_ = 0;
        refill();
        return;
    }
    if (vk != plat::VK_RETURN) {
        Window::onKeyUp(vk, repeat, flags);
        return;
    }
    selectOnly(currentRow_);
    if ((viewFlags_ & kEditing) && (viewFlags_ & kEditDoubleClick) &&
        startEditor(currentRow_, currentColumn_))
        return;
    if (!((viewFlags_ & kEditing) && (viewFlags_ & kEditDoubleClick)))
        postMessage(parent(), WM_QV_GRIDDBLCLICK, gridCellParam(currentColumn_, currentRow_), 0);
    refill();
}

void QVGridCtrl::ensureVisible(int row, int column, uint32_t key) {
    if (key == plat::VK_LEFT || key == plat::VK_RIGHT) {
        const int max = horzMax();
        const int64_t total = totalWidth();
        if (max > 0 && total > 0 && column >= 0 && column < static_cast<int>(columns_.size())) {
            const int step = static_cast<int>(
                int64_t{columns_[static_cast<size_t>(column)]->width} * max / total);
            horzPos_ = std::clamp(horzPos_ + (key == plat::VK_LEFT ? -step : step), 0, max);
            plat::setScrollPos(handle(), plat::SB_HORZ, horzPos_);
        }
    }
    int top = topRow_;
    if (row < top) top -= 1;
    else if (row >= top + shownRows()) top += 1;
    setTopRow(top);
}

void QVGridCtrl::onTimer(uintptr_t id) {
    if (id != kEditTimer) return;
    mouseState_ = 0;
    pressedIndex_ = 0;
    killTimer(id);
}
