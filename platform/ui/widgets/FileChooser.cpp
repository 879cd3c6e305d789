#include "platform/ui/widgets/FileChooser.h"

#include <algorithm>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/MessageBox.h"

namespace plat {
namespace {

DialogTemplate chooserTemplate(bool open) {
    auto item = [](const char* cls, uint32_t style, uint32_t id, const char* text, int x, int y,
                   int cx, int cy) {
        DialogItemTemplate it;
        it.className = cls;
        it.style = WS_CHILD | WS_VISIBLE | style;
        it.id = id;
        it.text = text;
        it.x = static_cast<int16_t>(x);
        it.y = static_cast<int16_t>(y);
        it.cx = static_cast<int16_t>(cx);
        it.cy = static_cast<int16_t>(cy);
        return it;
    };
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 240;
    t.cy = 170;
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.title = open ? "ファイルを開く" : "名前を付けて保存";
    t.items = {
        item("STATIC", SS_LEFT | SS_NOPREFIX, FileChooser::kFolderId, "", 6, 6, 228, 10),
        item("LISTBOX", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, FileChooser::kListId, "",
             6, 18, 228, 90),
        item("STATIC", SS_LEFT, 0xFFFF, "ファイル名(&N):", 6, 114, 60, 10),
        item("EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, FileChooser::kNameId, "", 70, 112,
             110, 13),
        item("STATIC", SS_LEFT, 0xFFFF, "ファイルの種類(&T):", 6, 134, 60, 10),
        item("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, FileChooser::kFilterId, "", 70,
             132, 110, 60),
        item("BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, open ? "開く(&O)" : "保存(&S)", 186,
             111, 48, 14),
        item("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, "キャンセル", 186, 131, 48, 14),
    };
    return t;
}

}  // namespace

int32_t FileChooser::run(HWND owner, const Request& request, std::string& path) {
    request_ = request;
    filter_ = FileFilter::parse(request.filter);
    folder_ = request.folder.empty() ? fs::moduleFolder() : request.folder;
    while (folder_.size() > 1 && text::endsWithChar(folder_, '\\')) folder_.pop_back();
    chosen_.clear();
    const int32_t r = runModal(owner, chooserTemplate(request.open));
    if (r == IDOK && !chosen_.empty()) {
        path = chosen_;
        return IDOK;
    }
    return IDCANCEL;
}

std::string FileChooser::join(const std::string& name) const {
    return folder_ + "\\" + name;
}

std::vector<std::string> FileChooser::shownNames() const {
    std::vector<std::string> out;
    for (const fs::DirEntry& e : entries_)
        out.push_back(e.isDirectory ? "[" + e.name + "]" : e.name);
    return out;
}

void FileChooser::fill() {
    entries_.clear();
    std::vector<fs::DirEntry> all;
    fs::listDirectory(folder_, all);
    const int kind = static_cast<int>(plat::sendMessage(item(kFilterId), CB_GETCURSEL));
    std::vector<fs::DirEntry> files;
    entries_.push_back({"..", true});
    for (fs::DirEntry& e : all) {
        if (e.isDirectory)
            entries_.push_back(std::move(e));
        else if (filter_.matches(kind, e.name))
            files.push_back(std::move(e));
    }
    entries_.insert(entries_.end(), files.begin(), files.end());
    const HWND list = item(kListId);
    plat::sendMessage(list, LB_RESETCONTENT);
    for (const std::string& n : shownNames())
        plat::sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    setWindowText(item(kFolderId), folder_);
}

void FileChooser::enter(const std::string& name) {
    if (name == "..") {
        const size_t at = text::findLastChar(folder_, '\\');
        if (at != std::string::npos && at > 0) folder_.resize(at);
    } else {
        folder_ = join(name);
    }
    fill();
}

bool FileChooser::onInitDialog(HWND, LPARAM) {
    const HWND box = item(kFilterId);
    for (const FileFilter::Entry& e : filter_.entries())
        plat::sendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.description.c_str()));
    plat::sendMessage(box, CB_SETCURSEL, 0);
    fill();
    return true;
}

bool FileChooser::accept(const std::string& typed) {
    std::string name = typed;
    if (name.empty()) return false;
    if (fs::isDirectory(join(name))) {
        enter(name);
        setWindowText(item(kNameId), "");
        return false;
    }
    if (fileExtension(name).empty() && !request_.defaultExt.empty())
        name += "." + request_.defaultExt;
    const std::string path = join(name);
    if (request_.open && !fs::isFile(path)) {
        MessageBox::show(handle(), plat::format("%s\nファイルが見つかりません。", name.c_str()),
                         getWindowText(handle()), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!request_.open && (request_.flags & OFN_OVERWRITEPROMPT) && fs::exists(path) &&
        MessageBox::show(handle(),
                         plat::format("%s は既に存在します。\n上書きしますか?", name.c_str()),
                         getWindowText(handle()), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    chosen_ = path;
    return true;
}

void FileChooser::onOK() {
    if (accept(getWindowText(item(kNameId)))) endDialog(IDOK);
}

LRESULT FileChooser::onCommand(WPARAM wp, LPARAM lp, bool& handled) {
    const uint32_t id = loWord(wp), code = hiWord(wp);
    if (id == kFilterId && code == CBN_SELCHANGE) {
        handled = true;
        fill();
        return 0;
    }
    if (id == kListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        handled = true;
        const int sel = static_cast<int>(plat::sendMessage(item(kListId), LB_GETCURSEL));
        if (sel < 0 || sel >= static_cast<int>(entries_.size())) return 0;
        const fs::DirEntry e = entries_[static_cast<size_t>(sel)];
        if (!e.isDirectory && code == LBN_SELCHANGE) setWindowText(item(kNameId), e.name);
        if (code == LBN_DBLCLK) {
            if (e.isDirectory)
                enter(e.name);
            else if (accept(e.name))
                endDialog(IDOK);
        }
        return 0;
    }
    return Dialog::onCommand(wp, lp, handled);
}

}  // namespace plat
