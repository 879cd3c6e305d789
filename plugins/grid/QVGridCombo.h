#pragma once
// A drop-down list over one cell of the grid window, its choices asked of the
// grid's parent for the column's edit set. Losing the focus reports the
// selected choice and closes it; with nothing selected the cell stays as it was.
#include <string>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/ComboBox.h"

class QVGridEditSet;

class QVGridCombo : public plat::ComboBox {
public:
    static constexpr uint32_t kId = 5017;
    static constexpr uint32_t kStyle = 0x50A00043;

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
    void postNcDestroy() override;

private:
    std::string selectedText();

    plat::HWND grid_ = 0;
    int row_ = 0;
    int column_ = 0;
    std::string initialText_;
    QVGridEditSet* editSet_ = nullptr;
    bool reported_ = false;
};
