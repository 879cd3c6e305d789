#include "shell/QVMusicSetPage.h"

#include "engine/controls/QVDragListCtrl.h"
#include "engine/music/QVGameMusic.h"
#include "foundation/FileUtil.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "shell/QVDialogItem.h"

namespace {

constexpr const char* kKinds[] = {"MIDI", "WAVE", "MP3"};
constexpr int kFirstKind = 2;  // kindFromName of "MIDI"
constexpr uint32_t kListStyle = plat::LVS_REPORT | plat::LVS_SINGLESEL | plat::LVS_NOSORTHEADER |
                                plat::WS_BORDER | plat::WS_TABSTOP;

const char* extensionOf(int kind) {
    switch (kind) {
        case 3:
            return "wav";
        case 4:
            return "mp3";
        default:
            return "mid";
    }
}

void setCell(plat::HWND list, int item, int subItem, const std::string& text) {
    std::string copy = text;
    plat::LvItem it;
    it.iSubItem = subItem;
    it.pszText = copy.data();
    plat::sendMessage(list, plat::LVM_SETITEMTEXTA, static_cast<plat::WPARAM>(item),
                      reinterpret_cast<plat::LPARAM>(&it));
}

// The value shows only when it is a file of the kind's extension that the
// music folder holds.
bool fits(const std::string& value, const char* extension, const std::vector<QVStrPair>& files) {
    std::string base, ext;
    if (value.empty() || !splitAtLast(value.c_str(), ".", base, ext)) return false;
    if (!plat::text::equalsNoCase(ext, extension)) return false;
    for (const QVStrPair& f : files)
        if (plat::text::equalsNoCase(f.first, value)) return true;
    return false;
}

void fillList(QVDragListCtrl* list, const QVIniFile::Pairs& pairs, const char* extension,
              const std::vector<QVStrPair>& files) {
    int row = 0;
    for (const QVIniFile::Pair& pair : pairs) {
        std::string key = pair.first;
        plat::LvItem it;
        it.mask = plat::LVIF_TEXT;
        it.iItem = row;
        it.pszText = key.data();
        const auto at =
            list->sendMessage(plat::LVM_INSERTITEMA, 0, reinterpret_cast<plat::LPARAM>(&it));
        if (at < 0) continue;
        if (fits(pair.second, extension, files))
            setCell(list->handle(), static_cast<int>(at), 1, pair.second);
        ++row;
    }
}

bool fileText(const std::vector<QVStrPair>& files, int index, std::string& out) {
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return false;
    out = files[static_cast<size_t>(index)].first;
    return true;
}

}  // namespace

QVMusicSetPage::QVMusicSetPage(std::string programFolder)
    : plat::PropertyPage(buildTemplate()), programFolder_(std::move(programFolder)) {}

plat::DialogTemplate QVMusicSetPage::buildTemplate() {
    plat::DialogTemplate t = settingsPageTemplate("音楽ファイル設定");
    t.items = {
        dialogItem("STATIC", 0xFFFF, plat::SS_LEFT, 10, 5, 40, 10, "BGM"),
        dialogItem("COMBOBOX", kKindBoxId,
                   plat::CBS_DROPDOWNLIST | plat::WS_VSCROLL | plat::WS_TABSTOP, 10, 15, 215, 55),
        dialogItem(QVDragListCtrl::kClassName, kBgmListId, kListStyle, 10, 35, 215, 60),
        dialogItem("STATIC", 0xFFFF, plat::SS_LEFT, 10, 105, 30, 8, "効果音"),
        dialogItem(QVDragListCtrl::kClassName, kSeListId, kListStyle, 10, 115, 215, 60),
    };
    for (const char* kind : kKinds) t.initStrings.emplace_back(kKindBoxId, kind);
    return t;
}

bool QVMusicSetPage::onInitDialog(plat::HWND focus, plat::LPARAM initParam) {
    bgmList_ = dynamic_cast<QVDragListCtrl*>(plat::windowFromHandle(item(kBgmListId)));
    seList_ = dynamic_cast<QVDragListCtrl*>(plat::windowFromHandle(item(kSeListId)));
    kindBox_ = item(kKindBoxId);
    if (!bgmList_ || !seList_) return false;
    for (QVDragListCtrl* list : {bgmList_, seList_}) {
        list->addColumn(0, "キーワード", 100);
        list->addColumn(1, "音楽ファイル", 260);
    }
    loaded_ = settings_.load(settingsPath().c_str(), ';');
    if (loaded_) {
        findFiles((programFolder_ + "Music\\").c_str(), "*.wav", waveFiles_, false);
        std::string kind;
        if (!settings_.getString("[Definition]", "BGMMode", kind)) kind = "mid";
        fillLists(kind.c_str());
        QVCellEditorDef def;
        def.kind = 2;
        def.column = 1;
        def.context = this;
        def.fillChoices = &QVMusicSetPage::bgmFileText;
        bgmList_->addEditor(def);
        def.fillChoices = &QVMusicSetPage::seFileText;
        seList_->addEditor(def);
    }
    for (QVDragListCtrl* list : {bgmList_, seList_})
        list->sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, plat::LVS_EX_FULLROWSELECT,
                          plat::LVS_EX_FULLROWSELECT);
    plat::PropertyPage::onInitDialog(focus, initParam);
    return true;
}

void QVMusicSetPage::fillLists(const char* kindName) {
    if (!bgmList_ || !seList_) return;
    bgmList_->sendMessage(plat::LVM_DELETEALLITEMS);
    seList_->sendMessage(plat::LVM_DELETEALLITEMS);
    modeFiles_.clear();
    const int kind = QVGameMusic::kindFromName(kindName);
    const bool known = kind >= kFirstKind && kind < kFirstKind + 3;
    plat::sendMessage(kindBox_, plat::CB_SETCURSEL,
                      static_cast<plat::WPARAM>(known ? kind - kFirstKind : -1));
    const char* extension = extensionOf(known ? kind : kFirstKind);
    findFiles((programFolder_ + "Music\\").c_str(), (std::string("*.") + extension).c_str(),
              modeFiles_, false);
    QVIniFile::Pairs pairs;
    settings_.getSection("[BGM]", pairs);
    fillList(bgmList_, pairs, extension, modeFiles_);
    settings_.getSection("[SE]", pairs);
    fillList(seList_, pairs, "wav", waveFiles_);
}

bool QVMusicSetPage::bgmFileText(int index, std::string& out, void* page) {
    return page && fileText(static_cast<QVMusicSetPage*>(page)->modeFiles_, index, out);
}

bool QVMusicSetPage::seFileText(int index, std::string& out, void* page) {
    return page && fileText(static_cast<QVMusicSetPage*>(page)->waveFiles_, index, out);
}

plat::LRESULT QVMusicSetPage::onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) {
    if (plat::loWord(wp) == kKindBoxId && plat::hiWord(wp) == plat::CBN_SELCHANGE) {
        handled = true;
        onModeChange();
        return 0;
    }
    return plat::PropertyPage::onCommand(wp, lp, handled);
}

void QVMusicSetPage::onModeChange() {
    const auto sel = plat::sendMessage(kindBox_, plat::CB_GETCURSEL);
    if (sel < 0 || static_cast<size_t>(sel) >= std::size(kKinds)) return;
    fillLists(kKinds[sel]);
}

bool QVMusicSetPage::storeRows(QVDragListCtrl* list, const char* section) {
    bool changed = false;
    for (int row = 0; row < list->count(); ++row) {
        const std::string key = list->itemText(row, 0);
        const std::string file = list->itemText(row, 1);
        // An empty cell is a value that does not fit the kind shown, or
        // none: what the file holds stays.
        std::string old;
        if (file.empty() || (settings_.getString(section, key.c_str(), old) && old == file))
            continue;
        settings_.setString(section, key.c_str(), file.c_str());
        changed = true;
    }
    return changed;
}

void QVMusicSetPage::onOK() {
    saveFailed_ = false;
    bool changed = false;
    const auto sel = plat::sendMessage(kindBox_, plat::CB_GETCURSEL);
    // No kind chosen leaves the file's own, whatever it is.
    if (sel >= 0 && static_cast<size_t>(sel) < std::size(kKinds)) {
        std::string old;
        // "mid" and "MIDI" name one kind: the file keeps its own spelling.
        if (!settings_.getString("[Definition]", "BGMMode", old) ||
            QVGameMusic::kindFromName(old.c_str()) != QVGameMusic::kindFromName(kKinds[sel])) {
            settings_.setString("[Definition]", "BGMMode", kKinds[sel]);
            changed = true;
        }
    }
    if (bgmList_ && storeRows(bgmList_, "[BGM]")) changed = true;
    if (seList_ && storeRows(seList_, "[SE]")) changed = true;
    // Nothing changed: the file is left as it is, comments and all.
    if (changed && !settings_.save(settingsPath().c_str())) saveFailed_ = true;
}
