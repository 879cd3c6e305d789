/*
 * Opens a drop-down box over a grid cell, fills it with the choices the grid's parent supplies,
 * and passes the outcome back through QVGridEditEnd. create() does all the setup in one call and
 * ends by giving the box the focus; losing that focus later triggers the report for the stored row
 * and column.
 */
#include "plugins/grid/QVGridCombo.h"

#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "plugins/grid/QVGridEditEnd.h"
#include "plugins/grid/QVGridEditRecords.h"

namespace {

// The dropped list: six cells and a margin below the cell's top.
constexpr int kDropRows = 6;
// With a cell 20 high the box reaches 6 * 20 + 10 = 130 below the cell's top.
constexpr int kDropExtra = 10;

}  // namespace

QVGridCombo* QVGridCombo::create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                                 const std::string& text, QVGridEditSet* editSet) {
    if (!plat::isWindow(grid)) return nullptr;
    // Checked before the casts to int16_t below, which would otherwise cut off large indices.
    if (!QVGridEditEnd::fits(row, column)) {
        traceOut("failed create grid combo. row=%d column=%d", row, column);
        return nullptr;
    }
    auto* combo = new QVGridCombo;
    combo->grid_ = grid;
    combo->row_ = row;
    combo->column_ = column;
    combo->initialText_ = text;
    combo->editSet_ = editSet;
    plat::Rect rect = cell;
    rect.bottom = cell.top + kDropRows * cell.height() + kDropExtra;
    if (!combo->open(grid, rect)) {
        delete combo;
        return nullptr;
    }
    QVGridChoiceRequest request;
    request.editSet = editSet;
    request.column = static_cast<int16_t>(column);
    request.row = static_cast<int16_t>(row);
    // Column in the low half, row in the high half: column 2, row 3 gives 0x00030002. The uint16_t
    // casts keep sign bits out of the other half.
    const uint32_t cellId = static_cast<uint16_t>(request.column) |
                            static_cast<uint32_t>(static_cast<uint16_t>(request.row)) << 16;
    // Sent, not posted: the request lives on this stack and its choices are read right after the
    // call.
    plat::sendMessage(plat::getParent(grid), WM_QV_GRIDEDITLIST, cellId,
                      reinterpret_cast<plat::LPARAM>(&request));
    for (const std::string& choice : request.choices) {
        const auto index = combo->sendMessage(plat::CB_ADDSTRING, 0,
                                              reinterpret_cast<plat::LPARAM>(choice.c_str()));
        // A negative index means the string was not added. If several choices match apart from
        // case, the last one ends up selected.
        if (index >= 0 && plat::text::equalsNoCase(choice, text))
            combo->sendMessage(plat::CB_SETCURSEL, static_cast<plat::WPARAM>(index), 0);
    }
    plat::setFocus(combo->handle());
    return combo;
}

// Called once the focus has left the box and its parts (the field and the
// dropped list).
void QVGridCombo::onFocusLeft() {
    reportChoice();
}

void QVGridCombo::reportCell(const std::string* text) {
    QVGridEditEnd::report(grid_, row_, column_, text);
}
