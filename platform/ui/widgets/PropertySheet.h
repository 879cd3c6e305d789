#pragma once
// A modal property sheet: a tab for each page, the shown page below the tabs,
// and OK and Cancel. Pages are made when first shown; OK and Cancel reach
// only the pages made. The pages belong to the caller and outlive the sheet.
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/PropertyPage.h"

namespace plat {

// Sheet flags as the desktop numbers them; only OK and Cancel are offered,
// so neither an Apply nor a Help button appears whatever the flags say.
constexpr uint32_t PSH_NOAPPLYNOW = 0x80;
constexpr uint32_t PSH_HASHELP = 0x200;

class PLAT_API PropertySheet : public Dialog {
public:
    static constexpr uint32_t kTabId = 0x3020;

    explicit PropertySheet(std::string caption, int firstPage = 0)
        : caption_(std::move(caption)), first_(firstPage) {}

    void addPage(PropertyPage* page) { pages_.push_back(page); }
    uint32_t flags = PSH_NOAPPLYNOW;

    int pageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* page(int index) const;
    int activeIndex() const { return active_; }
    // Shows page index, making it on first use; false when the shown page
    // refuses to be left or the page cannot be made.
    bool setActivePage(int index);
    // IDOK or IDCANCEL, -1 when there are no pages or the sheet could not be
    // built.
    int32_t doModal(HWND owner);

protected:
    bool onInitDialog(HWND focus, LPARAM initParam) override;
    void onOK() override;
    void onCancel() override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    DialogTemplate sheetTemplate() const;
    Rect pageArea() const;

    std::string caption_;
    int first_;
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
};

}  // namespace plat
