/*
 * Opens an edit box over a grid cell and, when the box reports, passes its text on to
 * QVGridEditEnd::report with the window and cell stored by create.
 */
#include "plugins/grid/QVGridEdit.h"

#include "foundation/QVTraceManager.h"
#include "plugins/grid/QVGridEditEnd.h"

QVGridEdit* QVGridEdit::create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                               const std::string& text) {
    if (!plat::isWindow(grid)) return nullptr;
    if (!QVGridEditEnd::fits(row, column)) {
        traceOut("failed create grid edit. row=%d column=%d", row, column);
        return nullptr;
    }
    auto* edit = new QVGridEdit;
    edit->grid_ = grid;
    edit->row_ = row;
    edit->column_ = column;
    // A box that failed to open is deleted here; one that opened must not be deleted by the
    // caller.
    if (!edit->open(grid, cell, text, false)) {
        delete edit;
        return nullptr;
    }
    return edit;
}

void QVGridEdit::reportCell(const std::string* text) {
    QVGridEditEnd::report(grid_, row_, column_, text);
}
