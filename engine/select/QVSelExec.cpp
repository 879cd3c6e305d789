/*
 * Builds the buttons of a selection statement and keeps the choices behind them until the
 * selection is closed. A statement goes to the fixed-choice or the node-list builder; both first
 * clear the previous selection, then prepare a face and a position for each choice and hand them
 * to addButton. items_ gets an entry for every choice handed over, while buttons_ holds only the
 * windows that were created, so an index into one must not be used on the other.
 */
#include "engine/select/QVSelExec.h"

#include "engine/QVEngineMessages.h"
#include "engine/select/QVSkinButton.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamSel.h"
#include "script/QVStatement.h"

namespace {

using Sel = QVGameParamSel;

int readInt(QVStatement& s, int id, int fallback) {
    // The fallback is returned whenever the read fails, whatever the failed read left in v.
    int v = fallback;
    return s.getInt(id, v) ? v : fallback;
}

// SelBmpMethod as written: a method number, or the words "1B" and "1BS" of
// the three-state faces.
int bmpMethodOf(QVStatement& s) {
    // Text is tried first because "1B" has no integer form: "2" gives 2 through toInt, "1B" goes
    // to the word lookup, and an empty text gives the default method 3.
    std::string text;
    if (!s.getString(Sel::kBmpMethod, text))
        return readInt(s, Sel::kBmpMethod, QVSelExec::kDefaultMethod);
    if (text.empty()) return QVSelExec::kDefaultMethod;
    if (isNumber(text.c_str())) return toInt(text);
    return Sel::bmpMethodFromText(text);
}

}  // namespace

QVSelExec::~QVSelExec() = default;

bool QVSelExec::execute(QVStatement& statement) {
    if (readInt(statement, Sel::kVarType, 0) == 2) return execSelectFromNode(statement);
    return execSelect(statement);
}

void QVSelExec::startSelection(int32_t action, int32_t count) {
    // Must run before the two assignments, since closeButtons sets count_ back to 0.
    closeButtons();
    action_ = action;
    count_ = count;
}

QVSkinStyle QVSelExec::baseStyle() const {
    QVSkinStyle style;
    style.faceName = site_.fontName();
    style.height = 16;
    style.weight = 700;
    // WS_VISIBLE is left out, so the buttons stay hidden until showButtons is called.
    style.style = plat::WS_CHILD | plat::WS_CLIPSIBLINGS;
    return style;
}

bool QVSelExec::addButton(int index, QVSelItem item, const plat::Rect& rect, QVSkinStyle& style,
                          const std::string& caption, const std::vector<plat::HWND>& listeners) {
    const int id = kFirstButtonId + index;
    // The button takes over the picture in style.skin, whether or not it can be created.
    QVSkinButton* button = QVSkinButton::createButton(site_.gameWindow(), &rect, id, &style);
    if (!button) {
        // Kept, but never chosen: the ids of later buttons still name their own choices.
        traceOut("sel button not created. id=%d", id);
        item.enabled = 0;
        items_.push_back(std::move(item));
        return false;
    }
    if (!caption.empty()) {
        std::string text = caption;
        if (QVVarTable* scope = site_.scope()) scope->replaceByValue(text);
        button->setCaption(text.c_str());
    }
    button->invalidate(nullptr, false);
    buttons_.push_back(button->handle());
    if (!listeners.empty()) button->setGroup(listeners);
    items_.push_back(std::move(item));
    return true;
}

bool QVSelExec::execSelect(QVStatement& statement) {
    const int32_t action = readInt(statement, Sel::kAction, 0);
    const int32_t count = readInt(statement, Sel::kCount, 0);
    traceOut("selcount=%d,action=%d", count, action);
    startSelection(action, count);
    // The old buttons are closed by now, so a bad count leaves no selection at all.
    if (count < Sel::kMinChoices || count > Sel::kMaxChoices) {
        traceOut("invalid selcount");
        count_ = 0;
        return false;
    }
    const std::vector<plat::HWND> listeners = site_.controlWindows();
    const int method = bmpMethodOf(statement);
    // The position carries over from choice to choice, and -1 counts as not given. With no points
    // the tops are 32, 80 and 128; if the second choice sets y to 200, the third stands at 248.
    int x = kStart, y = kStart;
    for (int i = 0; i < count; ++i) {
        const int n = i + 1;
        QVSelItem item;
        if (action == 0) statement.getString(Sel::choiceId(n, Sel::kJumpId), item.link);
        QVSkinStyle style = baseStyle();
        int v = 0;
        if (statement.getInt(Sel::choiceId(n, Sel::kPointX), v) && v != -1) x = v;
        if (statement.getInt(Sel::choiceId(n, Sel::kPointY), v) && v != -1) y = v;
        if (statement.getInt(Sel::choiceId(n, Sel::kDisenable), v) && v > 0) item.enabled = 0;
        const plat::Rect rect{x, y, x + kButtonWidth, y + kButtonHeight};
        std::string caption, picture;
        statement.getString(Sel::choiceId(n, Sel::kCaption), caption);
        statement.getString(Sel::choiceId(n, Sel::kBitmap), picture);
        std::unique_ptr<QVDib> face;
        if (!picture.empty())
            face = loadButtonImages(picture, method, style, rect);
        else if ((site_.buttonVisual() & 3) && !caption.empty())
            face = loadButtonImages("", kScreenFace, style, rect);
        // From here the raw pointer is the only owner. A null skin makes the button draw a plain
        // face of its own.
        style.skin = face.release();
        if (addButton(i, std::move(item), rect, style, caption, listeners)) y += kButtonStep;
    }
    traceOut("button created.");
    plat::postMessage(site_.gameWindow(), WM_QV_COMMAND, QVCommand::kSelect, 0);
    return !buttons_.empty();
}

void QVSelExec::showButtons() {
    for (plat::HWND b : buttons_) plat::showWindow(b, plat::SW_SHOW);
}

void QVSelExec::closeButtons() {
    // The button objects delete themselves when their windows are destroyed, so only handles are
    // kept here and nothing is freed.
    for (plat::HWND b : buttons_) plat::sendMessage(b, plat::WM_CLOSE);
    buttons_.clear();
    items_.clear();
    count_ = 0;
}
