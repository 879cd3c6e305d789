#pragma once
// An edit box over one cell of the grid window; it reports to the grid's
// parent (QVCellEditBox says when).
#include <string>

#include "platform/ui/Types.h"
#include "pluginbase/abi/QVCellEditors.h"

class QVGridEdit : public QVCellEditBox {
public:
    // Null when the grid is no window or the cell lies beyond what a result
    // record can carry. The box deletes itself.
    static QVGridEdit* create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                              const std::string& text);

    int row() const { return row_; }
    int column() const { return column_; }

protected:
    void reportCell(const std::string* text) override;

private:
    plat::HWND grid_ = 0;
    int row_ = 0;
    int column_ = 0;
};
