#pragma once
// A drop-down list over one cell of a report list, its choices given one by
// one by the owner; it reports to the list's owner (QVCellComboBox says when).
#include <string>

#include "pluginbase/abi/QVCellEditors.h"

// Gives choice number index; false when there is none.
using QVFillChoices = bool (*)(int index, std::string& out, void* context);

class QVListComboCtrl : public QVCellComboBox {
public:
    // The box deletes itself.
    static QVListComboCtrl* create(plat::HWND list, int item, int subItem, const std::string& text,
                                   QVFillChoices fillChoices, void* context);

protected:
    void onKillFocus(plat::HWND gaining) override;
    void reportCell(const std::string* text) override;

private:
    plat::HWND list_ = 0;
    int item_ = 0;
    int subItem_ = 0;
};
