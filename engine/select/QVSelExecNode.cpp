// Selections whose choices come from a list of data nodes.
#include <cstdlib>

#include "datanode/QVDataNode.h"
#include "engine/QVEngineMessages.h"
#include "engine/select/QVSelExec.h"
#include "engine/select/QVSkinButton.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamSel.h"
#include "script/QVStatement.h"

namespace {

using Sel = QVGameParamSel;

// text without every "[" counter "]", matched on character boundaries.
std::string withoutIndex(const std::string& text, const std::string& counter) {
    // Without this check an empty counter would cut every "[]" out of the text.
    if (counter.empty()) return text;
    const std::string cut = "[" + counter + "]";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // With counter "i", "a[i]/b" becomes "a/b", which names the list and not one node in it.
        if (text.compare(i, cut.size(), cut) == 0) {
            i += cut.size();
            continue;
        }
        // In this code page the second byte of a character can equal "[", so both bytes are copied
        // together and a match cannot start in the middle. A lead byte at the very end is copied
        // alone.
        const size_t step =
            plat::text::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2
                                                                                               : 1;
        out.append(text, i, step);
        i += step;
    }
    return out;
}

// Called for each choice that has a picture, while the counter stands at that choice, so a path
// can give a different method per node.
int methodOf(QVSelExec& sel, QVStatement& s, const std::string& srcNode) {
    std::string text;
    if (!s.getString(Sel::kBmpMethod, text)) return QVSelExec::kDefaultMethod;
    // Only a whole number is a method: "1B" or "2/how" is a path.
    const int number = isNumber(text.c_str()) ? std::atoi(text.c_str()) : 0;
    // Whole numbers outside 1 to 3, such as 4, are looked up as a path too.
    if (number >= 1 && number <= 3) return number;
    std::string word;
    sel.nodeText(srcNode, text, word);
    return Sel::bmpMethodFromText(word);
}

}  // namespace

// On failure out keeps its old content. A node that exists but has an empty text still counts as
// found.
bool QVSelExec::nodeText(const std::string& nodeVar, const std::string& path, std::string& out) {
    QVVarTable* scope = site_.scope();
    if (path.empty() || !scope) return false;
    QVDataRoot* root = nullptr;
    QVDataNode* node = nullptr;
    if (!scope->findNode(nodeVar, path, root, node) || !node) return false;
    out = node->getValue();
    return true;
}

// Succeeds whenever the node exists: text that does not start with a number is read as 0, so
// callers cannot tell it from a written 0.
bool QVSelExec::nodeInt(const std::string& nodeVar, const std::string& path, int32_t& out) {
    std::string text;
    if (!nodeText(nodeVar, path, text)) return false;
    out = std::atoi(text.c_str());
    return true;
}

bool QVSelExec::execSelectFromNode(QVStatement& statement) {
    int32_t action = 0, maxCount = 0, mode = 0;
    statement.getInt(Sel::kAction, action);
    statement.getInt(Sel::kCount, maxCount);
    statement.getInt(Sel::kMode, mode);
    traceOut("sel maxcount=%d, action=%d", maxCount, action);
    startSelection(action, maxCount);
    if (maxCount < Sel::kMinChoices || maxCount > Sel::kMaxChoices) {
        traceOut("invalid selcount=%d", maxCount);
        count_ = 0;
        return false;
    }
    QVVarTable* scope = site_.scope();
    if (!scope) return false;
    std::string src, counter, init = "0", next, captionPath, bitmapPath;
    statement.getString(Sel::kSrcNode, src);
    statement.getString(Sel::kCtrlVar, counter);
    statement.getString(Sel::kCtrlInit, init);
    statement.getString(Sel::kCtrlNext, next);
    statement.getString(Sel::kNodeCaption, captionPath);
    statement.getString(Sel::kNodeBitmap, bitmapPath);
    // The start index may be written as a variable, so its value is put in before the conversion.
    scope->replaceByValue(init);
    int32_t index = std::atoi(init.c_str());

    std::vector<QVDataNode*> nodes;
    QVDataRoot* root = nullptr;
    // The counter's index is cut out so that the path matches the whole list. Mode 0 counts the
    // nodes of the captions, other modes those of the pictures.
    scope->nodeData(src, withoutIndex(mode == 0 ? captionPath : bitmapPath, counter), root, nodes);
    // Signed 64-bit, so that a start beyond the end gives a negative count instead of wrapping
    // round. Ten nodes from index 7 leave 3 choices, and a maximum of 2 cuts that to 2.
    int64_t count = static_cast<int64_t>(nodes.size()) - index;
    if (count > maxCount) count = maxCount;
    if (count <= 0) {
        traceOut("sel node nothing. nodes=%d, init=%d", static_cast<int>(nodes.size()), index);
        count_ = 0;
        return false;
    }
    count_ = static_cast<int32_t>(count);
    // The counter must exist in the scope before the loop sets it.
    if (!counter.empty()) scope->define(0, counter, "0", nullptr, nullptr);

    const std::vector<plat::HWND> listeners = site_.controlWindows();
    int32_t x = kStart, y = kStart;
    for (int i = 0; i < count_; ++i) {
        // Set before any path of this choice is looked up, because the paths can use the counter
        // as their index.
        if (!counter.empty()) scope->setNumber(counter, index);
        QVSelItem item;
        // Kept for storeChoice, since the node index can differ from the button's position i: with
        // a start of 5 the first button has i 0 and value 5.
        item.value = index;
        std::string path;
        if (action == 0 && statement.getString(Sel::kNodeJumpId, path))
            nodeText(src, path, item.link);
        int32_t v = 0;
        // A missing path, a missing node or -1 keeps the running position, as in execSelect.
        if (statement.getString(Sel::kNodePointX, path) && nodeInt(src, path, v) && v != -1) x = v;
        if (statement.getString(Sel::kNodePointY, path) && nodeInt(src, path, v) && v != -1) y = v;
        if (statement.getString(Sel::kNodeDisenable, path) && nodeInt(src, path, v) && v > 0)
            item.enabled = 0;
        const plat::Rect rect{x, y, x + kButtonWidth, y + kButtonHeight};
        QVSkinStyle style = baseStyle();
        std::string caption, picture;
        nodeText(src, captionPath, caption);
        std::unique_ptr<QVDib> face;
        if (nodeText(src, bitmapPath, picture) && !picture.empty())
            face = loadButtonImages(picture, methodOf(*this, statement, src), style, rect);
        else if ((site_.buttonVisual() & 3) && !caption.empty())
            face = loadButtonImages("", kScreenFace, style, rect);
        style.skin = face.release();
        // The button id follows i and not the node index, so ids stay consecutive even when the
        // list skips nodes.
        if (addButton(i, std::move(item), rect, style, caption, listeners)) y += kButtonStep;

        int32_t following = index + 1;
        // The next index can come from a node, read while the counter still stands at this choice.
        // At index 4 a value of 9 continues with node 9, -1 ends the list, and no node means index
        // 5. A chain that loops back still ends, as count_ limits the passes.
        if (nodeInt(src, next, v)) {
            if (v == -1) break;
            following = v;
        }
        index = following;
    }
    // An early end of the list leaves fewer choices than planned, so the count is taken again.
    // Choices whose button failed are included.
    count_ = static_cast<int32_t>(items_.size());
    traceOut("button created.");
    plat::postMessage(site_.gameWindow(), WM_QV_COMMAND, QVCommand::kSelect, 0);
    return !buttons_.empty();
}
