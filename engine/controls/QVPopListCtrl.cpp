#include "engine/controls/QVPopListCtrl.h"

#include "engine/controls/QVListHeaderCtrl.h"
#include "platform/gfx/Font.h"

const char* const QVPopListCtrl::kFaceName = "HGP創英角ﾎﾟｯﾌﾟ体";

plat::Header* QVPopListCtrl::newHeader() {
    headerCtrl_ = new QVListHeaderCtrl();
    return headerCtrl_;
}

int QVPopListCtrl::onCreate(const plat::WindowParams& params) {
    const int result = plat::ListView::onCreate(params);
    if (result < 0) {
        headerCtrl_ = nullptr;
        return result;
    }
    // Rows are measured from the list's font, so setting it lays them out again.
    setFont(plat::Font::create(kFontHeight, plat::FW_NORMAL, kFaceName, plat::SHIFTJIS_CHARSET),
            true);
    return result;
}
