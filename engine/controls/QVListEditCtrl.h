#pragma once
// An edit box over one cell of a report list; it reports to the list's owner
// (QVCellEditBox says when).
#include <string>

#include "pluginbase/abi/QVCellEditors.h"

class QVListEditCtrl : public QVCellEditBox {
public:
    // An empty text starts from the sub-item's own. The box deletes itself.
    static QVListEditCtrl* create(plat::HWND list, int item, int subItem, const std::string& text);

protected:
    void reportCell(const std::string* text) override;

private:
    plat::HWND list_ = 0;
    int item_ = 0;
    int subItem_ = 0;
};
