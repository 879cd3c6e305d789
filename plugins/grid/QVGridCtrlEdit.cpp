// Auto-fitting columns and opening the in-place editors.
#include <algorithm>

#include "foundation/QVMessages.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/NumberHelpers.h"
#include "plugins/grid/QVGridCombo.h"
#include "plugins/grid/QVGridCtrl.h"
#include "plugins/grid/QVGridEdit.h"

void QVGridCtrl::autoFit(int column) {
    if (column < 0) {
        for (size_t c = 0; c < columns_.size(); ++c) autoFit(static_cast<int>(c));
        return;
    }
    if (static_cast<size_t>(column) >= columns_.size()) return;
    QVGridColumn& col = *columns_[static_cast<size_t>(column)];
    if (col.flags & QVGridColumn::kFixed) return;
    int width = textWidth(col.header) + 6;
    QVGridShownCell cell;
    for (int row = 0; row < rowCount_ && width < col.widthLimit; ++row) {
        fetch(row, column, cell);
        width = std::max(width, textWidth(cell.text) + 6);
    }
    col.width = std::max(1, std::min(width, std::max(col.widthLimit, 1)));
    layoutHorz();
    draw();
    present();
}

bool QVGridCtrl::cellRect(int row, int column, plat::Rect& rect) const {
    const int first = firstVisibleColumn();
    if (column < first || static_cast<size_t>(column) >= columns_.size() || row < topRow_ ||
        row >= rowCount_)
        return false;
    int64_t x = 2;
    for (int c = first; c < column; ++c)
        if (columns_[static_cast<size_t>(c)]->visible) x += columns_[static_cast<size_t>(c)]->width;
    const size_t index = static_cast<size_t>(row - topRow_);
    if (index >= displayRows_.size()) return false;
    int y = rowsTop();
    for (size_t i = 0; i <= index; ++i) {
        if (!displayRows_[i].visible) return false;
        if (i < index) y += displayRows_[i].height;
    }
    rect = {clampFar(x), y, clampFar(x + columns_[static_cast<size_t>(column)]->width),
            y + displayRows_[index].height};
    return true;
}

bool QVGridCtrl::startEditor(int row, int column) {
    if (mouseState_ & kEditorOpen) return false;
    plat::Rect rect;
    if (!cellRect(row, column, rect) || !clientRect_.contains({rect.left, rect.top})) return false;
    QVGridShownCell cell;
    fetch(row, column, cell);
    const std::string text = cell.imageIndex >= 0 ? plat::format("%d", cell.imageIndex) : cell.text;
    QVGridEditSet* set = nullptr;
    if (editSets_) {
        const auto found = editSets_->find(columns_[static_cast<size_t>(column)]->header);
        if (found != editSets_->end()) {
            set = found->second.get();
        } else if (!(viewFlags_ & kEditDefault)) {
            mouseState_ = 0;
            return false;
        }
    }
    // The control notes which cell the editor stands for before it exists.
    plat::sendMessage(parent(), WM_QV_GRIDEDITBEGIN, gridCellParam(column, row), 0);
    const bool opened = set && set->editType == QVGridEditSet::kComboBox
                            ? QVGridCombo::create(handle(), rect, row, column, text, set) != nullptr
                            : QVGridEdit::create(handle(), rect, row, column, text) != nullptr;
    if (opened) mouseState_ |= kEditorOpen;
    return opened;
}
