#pragma once
// A list box over one cell of a report list, for choosing several of the
// owner's choices. Losing the focus reports the chosen texts joined by ";"
// to the list's owner and closes it; with none chosen the cell stays as it was.
#include <string>

#include "engine/controls/QVListComboCtrl.h"
#include "platform/ui/widgets/ListBox.h"

class QVListListCtrl : public plat::ListBox {
public:
    static constexpr uint32_t kId = 5017;
    static constexpr uint32_t kStyle = 0x50800800;

    // The box deletes itself.
    static QVListListCtrl* create(plat::HWND list, int item, int subItem, const std::string& text,
                                  QVFillChoices fillChoices, void* context);

    // Enter and Escape stay with the box: no dialog around the table takes
    // them as its default button or cancel; the box ends by losing the focus.
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    void onKillFocus(plat::HWND gaining) override;
    void postNcDestroy() override;

private:
    std::string chosen();

    plat::HWND list_ = 0;
    int item_ = 0;
    int subItem_ = 0;
    std::string initialText_;
    bool reported_ = false;
};
