// What a choice does: jump to its label or store its value, then close the buttons.
#include "engine/QVEngineMessages.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVEngineEvent.h"
#include "engine/select/QVSelExec.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamSel.h"
#include "script/QVStatement.h"

namespace {

using Sel = QVGameParamSel;

constexpr int kDebugTextLength = 128;

// Assigns only to a variable that already exists; an unknown name is traced and nothing is
// defined.
void storeNumber(QVVarTable& scope, const std::string& name, int32_t number) {
    QVVarEntry* target = scope.find(name);
    if (!target) {
        traceOut("left var not definition. name=%s", name.c_str());
        return;
    }
    QVVarEntry value;
    value.type = QVVarEntry::kTypeNumber;
    value.number = number;
    target->assignOp(QVVarEntry::kOpAssign, value);
}

// Every counter in path replaced by the decimal index.
std::string withCounter(std::string path, const std::string& counter, int32_t index) {
    // The counter must not be empty, because an empty search text matches everywhere and the loop
    // would never end; storeChoice checks this. The search resumes behind the inserted digits, so
    // they are not searched again. With counter "i" and index 12, "a[i]/b" becomes "a[12]/b".
    const std::string digits = plat::format("%d", index);
    for (size_t at = path.find(counter); at != std::string::npos;
         at = path.find(counter, at + digits.size()))
        path.replace(at, counter.size(), digits);
    return path;
}

}  // namespace

// The index must be valid for items_, and the choices must not have been cleared yet.
void QVSelExec::storeChoice(QVStatement& statement, int index) {
    QVVarTable* scope = site_.scope();
    if (!scope) return;
    std::string target;
    statement.getString(Sel::kSetVar, target);
    int vartype = 0;
    statement.getInt(Sel::kVarType, vartype);
    if (vartype == 2) {
        std::string counter, path, src;
        statement.getString(Sel::kCtrlVar, counter);
        statement.getString(Sel::kNodeVar, path);
        statement.getString(Sel::kSrcNode, src);
        // The counter variable was left at the last choice built, so the index of the chosen node
        // is written into the path instead. If the list began at node 5, the second button has the
        // value 6 and the path gets 6.
        if (!counter.empty())
            path = withCounter(path, counter, items_[static_cast<size_t>(index)].value);
        std::string text;
        QVVarEntry* entry = scope->find(target);
        if (nodeText(src, path, text) && entry) {
            QVVarEntry value;
            value.setFromText(text);
            entry->assignOp(QVVarEntry::kOpAssign, value);
            return;
        }
        // Without a node text the choice's number is stored, counted from 1 by button and not by
        // node: the second button gives 2.
        storeNumber(*scope, target, index + 1);
        return;
    }
    if (!scope->assign(statement, target, Sel::choiceValueId(index + 1)))
        storeNumber(*scope, target, index + 1);
}

QVSelExec::Outcome QVSelExec::onSelection(QVStatement* current, const QVEngineEvent& event) {
    if (!current) {
        traceOut("varItem nothing. finalize.");
        return Outcome::kRefused;
    }
    if (current->getTypeId() != Sel::kType) {
        traceOut("internal error. setJumpIndex.");
        return Outcome::kRefused;
    }
    // The index counts from 0, while stored choice numbers count from 1.
    const int index = event.index;
    const bool valid = index >= 0 && static_cast<size_t>(index) < items_.size();
    // A refusal leaves the buttons and choices as they are, so the selection goes on waiting.
    if (valid && !items_[static_cast<size_t>(index)].enabled) {
        traceOut("disenable button. select no=%d", index);
        return Outcome::kRefused;
    }
    if (!valid) traceOut("invalid select no=%d", index);

    // An invalid index or a nonzero spare skips the jump and the storing, but still closes the
    // buttons and counts as taken.
    if (event.spare == 0 && valid) {
        if (action_ == 0) {
            std::string link = items_[static_cast<size_t>(index)].link;
            // jumpToLabel gets the label by non-const reference and may change it, so the messages
            // use this copy.
            const std::string asWritten = link;
            // Without its label (or without a link) the run goes on after the
            // selection; a missing label is told to the author.
            if (!site_.jumpToLabel(link) && !asWritten.empty()) {
                traceOut("[%d], linkid nothing. linkid=%s", QVStatement::getLine(current),
                         asWritten.c_str());
                debugPrint(kDebugTextLength, "リンク先ラベルがみつかりませんでした。 ラベル=%s",
                           asWritten.c_str());
            }
        } else {
            storeChoice(*current, index);
        }
        if (QVVarTable* scope = site_.scope()) storeNumber(*scope, "$LastSelection", index + 1);
        site_.variablesChanged();
        site_.playSystemSound(0);
    }
    if (!buttons_.empty()) {
        // Comes after the jump or the store, since both read items_, which is cleared here. The
        // command that follows is sent and not posted, so it has been handled before this method
        // returns.
        closeButtons();
        plat::sendMessage(site_.gameWindow(), WM_QV_COMMAND, QVCommand::kSelect, 0);
    }
    return Outcome::kTaken;
}
