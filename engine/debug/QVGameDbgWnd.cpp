/*
 * Shows the script and the engine's texts, and turns the author's clicks into changes of state_
 * and resume commands. Calls from the engine do no drawing: checkLine() asks state_, postText()
 * fills inbox_, and both leave the display to a posted message that onMessage() handles later. The
 * buttons work the other way: onButton() changes state_, and resume() posts the flags it gets back
 * to the game screen. syncButtons() copies state_ to the buttons, so it has to follow a change
 * that can affect them.
 */
#include "engine/debug/QVGameDbgWnd.h"

#include <algorithm>

#include "engine/QVEngineMessages.h"
#include "engine/debug/QVCmdLogDlg.h"
#include "engine/debug/QVDbgList.h"
#include "engine/debug/QVVarDebugWnd.h"
#include "foundation/QVMessages.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/StylePainter.h"

namespace {

constexpr plat::ColorRef kBlack = plat::rgb(0, 0, 0);

}  // namespace

QVGameDbgWnd::QVGameDbgWnd(const std::string& scriptText, plat::HWND owner, QVVarDebugWnd* varWnd,
                           std::string fontName)
    : script_(scriptText), owner_(owner), varWnd_(varWnd), fontName_(std::move(fontName)) {}

QVGameDbgWnd::~QVGameDbgWnd() {
    // Done here, while the members still exist: by the time the base destructor runs, the handlers
    // and controls of this class are gone.
    destroyWindow();
}

bool QVGameDbgWnd::create() {
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_CLIPCHILDREN;
    p.exStyle = plat::WS_EX_CLIENTEDGE;
    p.rect = {0, 0, kClientWidth, kClientHeight};
    p.text = kTitle;
    p.background = kBlack;
    return plat::Window::create(p);
}

int QVGameDbgWnd::onCreate(const plat::WindowParams& params) {
    QVSkinStyle style;
    style.faceName = fontName_;
    style.height = 12;
    style.weight = 400;
    style.frameColour = plat::rgb(222, 222, 222);
    style.activeTextColour = plat::rgb(255, 5, 88);
    style.normalTextColour = plat::rgb(222, 222, 222);
    const plat::Rect stepRect{2, 2, 34, 18};
    const plat::Rect runRect{38, 2, 70, 18};
    const plat::Rect hideRect{446, 2, 478, 18};
    QVSkinStyle runStyle = style;
    QVSkinStyle hideStyle = style;
    if (!step_.create(handle(), &stepRect, kStepId, &style) ||
        !run_.create(handle(), &runRect, kRunId, &runStyle) ||
        !hide_.create(handle(), &hideRect, kHideId, &hideStyle))
        return -1;
    step_.setCaption("Step");
    run_.setCaption("Stop");
    hide_.setCaption("Hide");

    QVTextView::FontSpec font;
    if (!listing_.create(handle(), {2, 30, 480, 450}, kListingId, font))
        return -1;

    // An owner-data list stores no rows: onDebugText() tells it a count, and it asks for the cells
    // it draws through LVN_GETDISPINFOA, which onNotify() answers from log_.
    plat::WindowParams lp;
    lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::LVS_REPORT | plat::LVS_OWNERDATA |
               plat::LVS_SINGLESEL | plat::LVS_SHOWSELALWAYS | plat::LVS_NOSORTHEADER;
    lp.rect = {2, 480, 478, 636};
    lp.parent = handle();
    lp.id = kResultsId;
    if (!results_.create(lp)) return -1;
    results_.sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                         plat::LVS_EX_GRIDLINES | plat::LVS_EX_FULLROWSELECT);
    QVDbgList::insertColumn(results_, 0, "行番号", 60);
    QVDbgList::insertColumn(results_, 1, "コマンド結果", 406);
    // The image of a row is its text's kind: information, warning, ...
    icons_ = std::make_unique<plat::ImageList>(16, 16);
    // Images are numbered from 0 in the order added, and onNotify() gives text->kind as the image
    // number, so a kind of 1 shows the warning icon. Another order here would give the rows other
    // icons.
    icons_->addIcon(plat::BoxIcon::Information);
    icons_->addIcon(plat::BoxIcon::Warning);
    icons_->addIcon(plat::BoxIcon::Question);
    icons_->addIcon(plat::BoxIcon::Error);
    results_.sendMessage(plat::LVM_SETIMAGELIST, plat::LVSIL_SMALL,
                         reinterpret_cast<plat::LPARAM>(icons_.get()));
    syncButtons();
    return 0;
}

void QVGameDbgWnd::onClose() {
    if (closedHook_) closedHook_();
    destroyWindow();
}

void QVGameDbgWnd::onPaint(plat::PaintContext& pc) {
    pc.fillRect(clientRect(), kBlack);
}

bool QVGameDbgWnd::checkLine(const QVDbgCheck& check) {
    const QVDbgState::CheckResult r = state_.checkLine(check, script_.breakLineOf(check.line));
    // The listing and the buttons follow once the engine's run has returned.
    if (r.showLine) postMessage(WM_QV_SHOWLINE, static_cast<plat::WPARAM>(check.line), 0);
    return r.stop;
}

void QVGameDbgWnd::postText(std::unique_ptr<QVDebugText> text) {
    if (!text) return;
    // Queued before the message is posted. One message empties the whole inbox, so after three
    // quick texts the first message logs all three and the other two find nothing to do.
    inbox_.push_back(std::move(text));
    postMessage(WM_QV_DEBUGTEXT, 0, 0);
}

void QVGameDbgWnd::syncButtons() {
    const QVDbgState::Buttons b = state_.buttons();
    step_.enableWindow(b.stepEnabled);
    run_.enableWindow(b.runEnabled);
    run_.setCaption(b.showsRun ? "Run" : "Stop");
}

// Packs the flags above the command: flags of 2 add 0x20000 to kSysResume, which keeps the low 16
// bits. Flags of 0 mean the state asks for no resume, and nothing is posted.
void QVGameDbgWnd::resume(int flags) {
    if (!flags) return;
    const uint32_t arg = QVCommand::kSysResume | (static_cast<uint32_t>(flags) << 16);
    plat::postMessage(owner_, WM_QV_COMMAND, QVCommand::kSystem, static_cast<plat::LPARAM>(arg));
}

void QVGameDbgWnd::onButton(uint32_t id) {
    switch (id) {
        case kStepId:
            resume(state_.step());
            break;
        case kRunId:
            resume(state_.runOrStop());
            break;
        case kHideId:
            toggleShown();
            break;
        default:
            return;
    }
    syncButtons();
}

void QVGameDbgWnd::toggleShown() {
    shown_ = !shown_;
    hide_.setCaption(shown_ ? "Hide" : "Show");
    plat::Rect r = rect();
    const plat::Rect frame = plat::getWindowFrame(handle());
    // The rectangle moved is the client's, so the frame is taken off the 48 pixels: a frame of 23
    // above and 3 below leaves 22, while one of 30 and 3 would leave 15 and is raised to the 20 of
    // the button row.
    const int hidden = std::max(kHiddenHeight - frame.top - frame.bottom, kButtonRowHeight);
    r.bottom = r.top + (shown_ ? kClientHeight : hidden);
    moveWindow(r);
    if (varWnd_) varWnd_->setShown(shown_);
}

// A click in the number column sets or clears a breakpoint on the statement that holds the line,
// which may begin higher up. Breakpoints count lines from 1 and the script from 0, so a click on
// index 7 of a statement starting at index 5 toggles breakpoint 6. A negative start, or one where
// no statement begins, changes nothing.
void QVGameDbgWnd::onLineClick(int area, int index) {
    if (area != QVTextView::kNumberArea) return;
    const int start = script_.statementStart(index);
    if (start < 0 || !script_.beginsStatement(start)) return;
    state_.toggleBreakpoint(start + 1);
    listing_.draw();
}

void QVGameDbgWnd::onDebugText() {
    if (inbox_.empty()) return;
    while (!inbox_.empty()) {
        log_.add(std::move(inbox_.front()));
        inbox_.pop_front();
    }
    const int count = static_cast<int>(log_.size());
    results_.sendMessage(plat::LVM_SETITEMCOUNT, static_cast<plat::WPARAM>(count), 0);
    results_.sendMessage(plat::LVM_ENSUREVISIBLE, static_cast<plat::WPARAM>(count - 1), 0);
    results_.invalidate();
}

plat::LRESULT QVGameDbgWnd::onNotify(plat::LPARAM lp) {
    auto* hdr = reinterpret_cast<plat::NmHdr*>(lp);
    if (!hdr || hdr->idFrom != kResultsId) return 0;
    if (hdr->code == plat::LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<plat::NmLvDispInfo*>(lp);
        const QVDebugText* text = log_.at(info->item.iItem);
        if (!text) return 0;
        // The mask tells whether the list wants the text, the image or both; column 0 gets the
        // line number and the other column the text.
        if (info->item.mask & plat::LVIF_TEXT)
            QVDbgList::fillText(
                info->item, info->item.iSubItem == 0 ? plat::format("%d", text->line) : text->text);
        if (info->item.mask & plat::LVIF_IMAGE) info->item.iImage = text->kind;
    } else if (hdr->code == plat::NM_DBLCLK) {
        auto* item = reinterpret_cast<plat::NmItemActivate*>(lp);
        if (const QVDebugText* text = log_.at(item->iItem)) {
            QVCmdLogDlg dialog(text->text);
            dialog.run(handle());
        }
    }
    return 0;
}

plat::LRESULT QVGameDbgWnd::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                      bool& handled) {
    handled = true;
    switch (msg) {
        case WM_QV_LINECLICK:
            onLineClick(static_cast<int>(wp), static_cast<int>(lp));
            return 0;
        case WM_QV_NOTIFY:
            if (lp == QVSkinButton::kClicked) onButton(static_cast<uint32_t>(wp));
            return 0;
        case plat::WM_NOTIFY:
            return onNotify(lp);
        case WM_QV_DEBUGTEXT:
            onDebugText();
            return 0;
        case WM_QV_SHOWLINE:
            // checkLine() consulted the state when it posted this but did not touch the buttons,
            // so they are brought up to date here together with the listing.
            listing_.setCurrentLine(static_cast<int>(wp));
            syncButtons();
            return 0;
        case WM_QV_ENGINERUN:
        case WM_QV_ENGINEDONE:
            // The engine has changed the state already (QVGameDbgThread).
            syncButtons();
            return 0;
        default:
            handled = false;
            return 0;
    }
}
