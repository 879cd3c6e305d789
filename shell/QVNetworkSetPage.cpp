#include "shell/QVNetworkSetPage.h"

#include <cstring>

#include "engine/controls/QVDragListCtrl.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/AddressField.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/MessageBox.h"
#include "shell/QVDialogItem.h"

namespace {

constexpr const char* kSection = "[User]";
constexpr const char* kCaption = "ネットワーク設定";

// Four decimal numbers of 0 to 255 between dots; a host name is none.
bool parseAddress(const std::string& text, uint32_t& out) {
    std::vector<std::string> parts;
    int count = 1;  // any number of parts
    if (!splitText(text.c_str(), ".", count, parts) || count != 4) return false;
    out = 0;
    for (const std::string& p : parts) {
        if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int v = std::atoi(p.c_str());
        if (v > 255) return false;
        out = (out << 8) | static_cast<uint32_t>(v);
    }
    return true;
}

// Copies text into a display buffer of size bytes, cut before a character
// that would not fit whole.
void copyCut(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    size_t n = 0;
    while (n < text.size()) {
        const size_t len = plat::text::charLength(text, n);
        if (n + len + 1 > static_cast<size_t>(size)) break;
        n += len;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

QVNetworkSetPage::QVNetworkSetPage(std::string programFolder)
    : plat::PropertyPage(buildTemplate()), programFolder_(std::move(programFolder)) {}

plat::DialogTemplate QVNetworkSetPage::buildTemplate() {
    plat::DialogTemplate t = settingsPageTemplate(kCaption);
    t.items = {
        dialogItem(QVDragListCtrl::kClassName, kListId,
                   plat::LVS_REPORT | plat::LVS_SINGLESEL | plat::LVS_SHOWSELALWAYS |
                       plat::LVS_OWNERDATA | plat::LVS_NOSORTHEADER | plat::WS_BORDER |
                       plat::WS_TABSTOP,
                   10, 10, 215, 130),
        dialogItem("EDIT", kNameId, plat::ES_AUTOHSCROLL | plat::WS_BORDER | plat::WS_TABSTOP, 10,
                   145, 75, 15),
        dialogItem("SysIPAddress32", kAddressId, plat::WS_BORDER | plat::WS_TABSTOP, 90, 145, 85,
                   15),
        dialogItem("BUTTON", kUpdateId, plat::BS_PUSHBUTTON | plat::WS_TABSTOP, 185, 145, 40, 15,
                   "更新"),
    };
    return t;
}

bool QVNetworkSetPage::onInitDialog(plat::HWND focus, plat::LPARAM initParam) {
    list_ = dynamic_cast<QVDragListCtrl*>(plat::windowFromHandle(item(kListId)));
    if (!list_) return false;
    list_->addColumn(0, "ホスト名", 180);
    list_->addColumn(1, "IPAddress", 180);
    list_->sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, plat::LVS_EX_FULLROWSELECT,
                       plat::LVS_EX_FULLROWSELECT);
    // Kept whole: OK gives back every section but [User] as it was.
    settings_.load(settingsPath().c_str(), ';');
    loadUsers(settings_);
    plat::PropertyPage::onInitDialog(focus, initParam);
    return true;
}

void QVNetworkSetPage::loadUsers(const QVIniFile& settings) {
    rows_.clear();
    // Names that differ only in case are two keys of the file: both are shown
    // (and kept), so that none is lost on OK.
    QVIniFile::Pairs pairs;
    settings.getSection(kSection, pairs);
    for (QVIniFile::Pair& pair : pairs)
        rows_.emplace_back(std::move(pair.first), std::move(pair.second));
    showCount();
}

void QVNetworkSetPage::showCount() {
    if (!list_) return;
    list_->sendMessage(plat::LVM_SETITEMCOUNT, rows_.size(), plat::LVSICF_NOINVALIDATEALL);
    list_->invalidate();
}

plat::LRESULT QVNetworkSetPage::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                          bool& handled) {
    if (msg == plat::WM_NOTIFY && lp) {
        auto& hdr = *reinterpret_cast<plat::NmHdr*>(lp);
        if (hdr.idFrom == kListId && hdr.code == plat::LVN_GETDISPINFOA) {
            handled = true;
            onGetDispInfo(hdr);
            return 0;
        }
        if (hdr.idFrom == kListId && hdr.code == plat::NM_CLICK) {
            handled = true;
            onClickList();
            return 0;
        }
    }
    return plat::PropertyPage::onMessage(msg, wp, lp, handled);
}

void QVNetworkSetPage::onGetDispInfo(plat::NmHdr& hdr) {
    auto& info = reinterpret_cast<plat::NmLvDispInfo&>(hdr);
    const int row = info.item.iItem;
    if (!(info.item.mask & plat::LVIF_TEXT) || row < 0 || static_cast<size_t>(row) >= rows_.size())
        return;
    const Row& r = rows_[static_cast<size_t>(row)];
    if (info.item.iSubItem == 0)
        copyCut(r.first, info.item.pszText, info.item.cchTextMax);
    else if (info.item.iSubItem == 1)
        copyCut(r.second, info.item.pszText, info.item.cchTextMax);
}

void QVNetworkSetPage::onClickList() {
    if (!list_) return;
    const auto row = list_->sendMessage(plat::LVM_GETNEXTITEM, static_cast<plat::WPARAM>(-1),
                                        plat::LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
    const Row& r = rows_[static_cast<size_t>(row)];
    plat::sendMessage(item(kNameId), plat::WM_SETTEXT, 0,
                      reinterpret_cast<plat::LPARAM>(r.first.c_str()));
    uint32_t address = 0;
    // A host name leaves the field empty: the last row's address would be
    // stored for this one by the next "更新".
    if (parseAddress(r.second, address))
        plat::sendMessage(item(kAddressId), plat::IPM_SETADDRESS, 0, address);
    else
        plat::sendMessage(item(kAddressId), plat::IPM_CLEARADDRESS);
}

std::string QVNetworkSetPage::checkedName(const std::string& typed, std::string& reason) {
    std::string name = typed;
    // The file's reader trims blanks off keys.
    trimLeftChar(name, L' ');
    trimRightChar(name, L' ');
    if (name.empty()) {
        reason = "ホスト名を入力してください。";
        return {};
    }
    // "=" ends a key, ";" starts a comment and "[" a section: such a name
    // would not read back as the player's.
    if (plat::text::findChar(name, '=') != std::string::npos ||
        plat::text::findChar(name, ';') != std::string::npos || name[0] == '[' ||
        name.find_first_of("\r\n") != std::string::npos) {
        reason = "ホスト名に「=」「;」は使えません。また「[」で始めることはできません。";
        return {};
    }
    return name;
}

bool QVNetworkSetPage::onUpdate() {
    std::string reason;
    const std::string name = checkedName(plat::getWindowText(item(kNameId)), reason);
    uint32_t value = 0;
    const auto filled = plat::sendMessage(item(kAddressId), plat::IPM_GETADDRESS, 0,
                                          reinterpret_cast<plat::LPARAM>(&value));
    if (!name.empty() && filled != plat::AddressField::kFields)
        reason = "IPアドレスを4つの欄とも入力してください。";
    if (!reason.empty()) {
        plat::MessageBox::show(handle(), reason, kCaption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
    }
    const std::string address =
        plat::format("%d.%d.%d.%d", (value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF,
                     value & 0xFF);
    // The row of that very name first, then of the name in other letter case,
    // then the row that has the address: a rename must not make a second row
    // of a name that is there already.
    Row* target = nullptr;
    for (Row& r : rows_)
        if (!target && r.first == name) target = &r;
    for (Row& r : rows_)
        if (!target && plat::text::equalsNoCase(r.first, name)) target = &r;
    if (target) {
        target->second = address;
    } else {
        for (Row& r : rows_)
            if (!target && plat::text::equalsNoCase(r.second, address)) target = &r;
        if (target)
            target->first = name;
        else
            rows_.emplace_back(name, address);
    }
    changed_ = true;
    showCount();
    return true;
}

plat::LRESULT QVNetworkSetPage::onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) {
    if (plat::loWord(wp) == kUpdateId && plat::hiWord(wp) == plat::BN_CLICKED) {
        handled = true;
        onUpdate();
        return 0;
    }
    return plat::PropertyPage::onCommand(wp, lp, handled);
}

void QVNetworkSetPage::onOK() {
    saveFailed_ = false;
    // Unchanged rows leave the file as it is, comments and all.
    if (!changed_) return;
    QVIniFile::Pairs pairs(rows_.begin(), rows_.end());
    if (!settings_.setSection(kSection, pairs) || !settings_.save(settingsPath().c_str()))
        saveFailed_ = true;
    else
        changed_ = false;
}
