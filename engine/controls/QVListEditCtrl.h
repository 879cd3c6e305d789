#pragma once
// An edit box over one cell of a report list. Enter keeps the text, Escape
// cancels; either gives the focus back to the list, and losing the focus
// reports to the list's owner and closes the box.
#include <string>

#include "platform/ui/widgets/Edit.h"

class QVListEditCtrl : public plat::Edit {
public:
    static constexpr uint32_t kId = 5016;
    static constexpr uint32_t kStyle = 0x50800080;

    // An empty text starts from the sub-item's own. The box deletes itself.
    static QVListEditCtrl* create(plat::HWND list, int item, int subItem, const std::string& text);

    const std::string& initialText() const { return initialText_; }

    // Enter and Escape reach the box before any dialog around the table
    // could take them as its default button or cancel.
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKillFocus(plat::HWND gaining) override;
    void postNcDestroy() override;

private:
    plat::HWND list_ = 0;
    int item_ = 0;
    int subItem_ = 0;
    std::string initialText_;
    bool cancelled_ = false;
    bool reported_ = false;
};
