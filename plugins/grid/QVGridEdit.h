#pragma once
// An edit box over one cell of the grid window. Enter keeps the text, Escape
// cancels; either gives the focus back to the grid, and losing the focus
// reports to the grid's parent and closes the box.
#include <string>

#include "platform/ui/Types.h"
#include "platform/ui/widgets/Edit.h"

class QVGridEdit : public plat::Edit {
public:
    static constexpr uint32_t kId = 5016;
    static constexpr uint32_t kStyle = 0x50800080;

    // Null when the grid is no window or the cell lies beyond what a result
    // record can carry. The box deletes itself.
    static QVGridEdit* create(plat::HWND grid, const plat::Rect& cell, int row, int column,
                              const std::string& text);

    int row() const { return row_; }
    int column() const { return column_; }
    const std::string& initialText() const { return initialText_; }

    // Enter and Escape reach the box before any dialog around the table
    // could take them as its default button or cancel.
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKillFocus(plat::HWND gaining) override;
    void postNcDestroy() override;

private:
    plat::HWND grid_ = 0;
    int row_ = 0;
    int column_ = 0;
    std::string initialText_;
    bool cancelled_ = false;
    bool reported_ = false;
};
