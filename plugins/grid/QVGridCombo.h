#pragma once
// A drop-down list over one cell of the grid window, its choices asked of the
// grid's parent for the column's edit set; it reports to the grid's parent
// (QVCellComboBox says when).
#include <string>

#include "platform/ui/Types.h"
#include "pluginbase/abi/QVCellEditors.h"

class QVGridEditSet;

class QVGridCombo : public QVCellComboBox {
public:
    // Null when the grid is no window or the cell lies beyond what the records
    // can carry. The box deletes itself; the edit set stays the caller's.
    static QVGridCombo* create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                               const std::string& text, QVGridEditSet* editSet);

    int row() const { return row_; }
    int column() const { return column_; }
    const std::string& initialText() const { return initialText_; }
    QVGridEditSet* editSet() const { return editSet_; }

protected:
    void onFocusLeft() override;
    void reportCell(const std::string* text) override;

private:
    plat::HWND grid_ = 0;
    int row_ = 0;
    int column_ = 0;
    std::string initialText_;
    QVGridEditSet* editSet_ = nullptr;
};
