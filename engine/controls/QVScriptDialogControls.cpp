#include "engine/controls/QVScriptDialogControls.h"

#include <cstdint>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ControlDefs.h"

namespace QVScriptDialogControls {
namespace {

// The combo-box type bits: simple, drop-down and drop-down list all set one.
constexpr uint32_t kComboTypeBits = 0x3;
// Set for check boxes, automatic check boxes, automatic three-state boxes
// and group boxes; clear for push and radio buttons and plain three-state boxes.
constexpr uint32_t kButtonCheckBit = 0x2;

uint32_t styleOf(plat::HWND control) {
    return static_cast<uint32_t>(plat::getWindowLong(control, plat::GWL_STYLE));
}

// The text of entry index, through the length and text messages of its class;
// empty for an index the control does not hold.
std::string entryText(plat::HWND control, uint32_t lengthMsg, uint32_t textMsg, intptr_t index) {
    if (index < 0) return {};
    const plat::LRESULT length =
        plat::sendMessage(control, lengthMsg, static_cast<plat::WPARAM>(index), 0);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const plat::LRESULT copied =
        plat::sendMessage(control, textMsg, static_cast<plat::WPARAM>(index),
                          reinterpret_cast<plat::LPARAM>(text.data()));
    if (copied < 0 || copied > length) return {};
    text.resize(static_cast<size_t>(copied));
    return text;
}

// Adds items[1...] and answers the index of the first entry equal to items[0]
// without regard to case, or -1. Compared after all are added, so that a
// sorted box still answers the right place.
intptr_t addChoices(plat::HWND control, const std::vector<std::string>& items, uint32_t addMsg,
                    uint32_t countMsg, uint32_t lengthMsg, uint32_t textMsg) {
    for (size_t i = 1; i < items.size(); ++i)
        plat::sendMessage(control, addMsg, 0, reinterpret_cast<plat::LPARAM>(items[i].c_str()));
    if (items.empty()) return -1;
    const plat::LRESULT count = plat::sendMessage(control, countMsg, 0, 0);
    for (intptr_t at = 0; at < count; ++at)
        if (plat::text::equalsNoCase(entryText(control, lengthMsg, textMsg, at), items[0]))
            return at;
    return -1;
}

}  // namespace

void showList(plat::HWND control, const std::vector<std::string>& items) {
    const std::string cls = plat::getClassName(control);
    if (plat::text::equalsNoCase(cls, "COMBOBOX")) {
        const intptr_t match = addChoices(control, items, plat::CB_ADDSTRING, plat::CB_GETCOUNT,
                                          plat::CB_GETLBTEXTLEN, plat::CB_GETLBTEXT);
        if (styleOf(control) & kComboTypeBits)
            plat::sendMessage(control, plat::CB_SETCURSEL,
                              static_cast<plat::WPARAM>(match >= 0 ? match : 0), 0);
        else if (!items.empty())
            plat::setWindowText(control, items[0]);
    } else if (plat::text::equalsNoCase(cls, "LISTBOX")) {
        const intptr_t match = addChoices(control, items, plat::LB_ADDSTRING, plat::LB_GETCOUNT,
                                          plat::LB_GETTEXTLEN, plat::LB_GETTEXT);
        plat::sendMessage(control, plat::LB_SETCURSEL,
                          static_cast<plat::WPARAM>(match >= 0 ? match : 0), 0);
    }
}

std::string readText(plat::HWND control) {
    const std::string cls = plat::getClassName(control);
    const uint32_t style = styleOf(control);
    // An editable box gives what the player typed, which may be none of the
    // choices; only a drop-down list is read by its chosen entry.
    if (plat::text::equalsNoCase(cls, "COMBOBOX") &&
        (style & kComboTypeBits) == plat::CBS_DROPDOWNLIST)
        return entryText(control, plat::CB_GETLBTEXTLEN, plat::CB_GETLBTEXT,
                         plat::sendMessage(control, plat::CB_GETCURSEL, 0, 0));
    if (plat::text::equalsNoCase(cls, "LISTBOX"))
        return entryText(control, plat::LB_GETTEXTLEN, plat::LB_GETTEXT,
                         plat::sendMessage(control, plat::LB_GETCURSEL, 0, 0));
    if (plat::text::equalsNoCase(cls, "BUTTON") && (style & kButtonCheckBit))
        return plat::format("%d",
                            static_cast<int>(plat::sendMessage(control, plat::BM_GETCHECK, 0, 0)));
    return plat::getWindowText(control);
}

}  // namespace QVScriptDialogControls
