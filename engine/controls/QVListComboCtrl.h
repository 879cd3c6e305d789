#pragma once
// A drop-down list over one cell of a report list, its choices given one by
// one by the owner. Losing the focus reports the selected choice to the list's
// owner and closes it; with nothing selected the cell stays as it was.
#include <string>

#include "platform/ui/widgets/ComboBox.h"

// Gives choice number index; false when there is none.
using QVFillChoices = bool (*)(int index, std::string& out, void* context);

class QVListComboCtrl : public plat::ComboBox {
public:
    static constexpr uint32_t kId = 5017;
    static constexpr uint32_t kStyle = 0x50A00043;

    // The box deletes itself.
    static QVListComboCtrl* create(plat::HWND list, int item, int subItem, const std::string& text,
                                   QVFillChoices fillChoices, void* context);

protected:
    void onKillFocus(plat::HWND gaining) override;
    void postNcDestroy() override;

private:
    plat::HWND list_ = 0;
    int item_ = 0;
    int subItem_ = 0;
    std::string initialText_;
    QVFillChoices fillChoices_ = nullptr;
    void* context_ = nullptr;
    bool reported_ = false;
};
