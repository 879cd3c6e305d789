// The variable statement.
#include <memory>

#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarRandom.h"
#include "engine/vars/QVVarShuffle.h"
#include "engine/vars/QVVarTable.h"
#include "script/QVGameParamVar.h"

namespace {

using Var = QVGameParamVar;

// The result of getText is dropped, so a caller can't tell from the returned string whether the
// parameter was there.
std::string textOf(const QVStatement& statement, int id) {
    std::string text;
    statement.getText(id, text);
    return text;
}

}  // namespace

// Dispatches on the mode number; op starts at 0 and a mode without a case does nothing. The return
// is true whatever happened, so a failed assign, edit or setup never shows in it.
bool QVVarTable::execVarStatement(QVStatement& statement) {
    int op = 0;
    statement.getInt(Var::kVarMode, op);
    const std::string name = textOf(statement, Var::kLeftVar);
    switch (op) {
        case Var::kModeDef:
        case Var::kModeDefStorage:
        case Var::kModeBinaryStorage:
            define(op, name, textOf(statement, Var::kRightVar), nullptr, nullptr);
            break;
        case Var::kModeSet:
            assign(statement, name, Var::kExprBase);
            break;
        case Var::kModeRemove:
            undefine(name);
            break;
        // This mode names its variable in kRightVar, not in kLeftVar as the modes that define or
        // set do.
        case Var::kModeInc: {
            QVVarEntry* entry = find(textOf(statement, Var::kRightVar));
            if (entry && entry->value) {
                // Advance comes before the read: the read copies the value's current state into
                // the entry, which would otherwise keep the item from before the step.
                entry->value->advance();
                entry->memberAccess(*this, &statement, Var::kRightVar, QVVarValue::kAccessRead,
                                    nullptr);
            }
            break;
        }
        case Var::kModeSize:
            // A name without a complex value leaves the left variable as it was; no zero is
            // stored.
            if (QVVarValue* value = findComplexValue(textOf(statement, Var::kRightVar)))
                setNumber(name, value->count());
            break;
        case Var::kModeAdd:
            appendItems(name, statement);
            break;
        case Var::kModeDel:
            removeItems(name, statement);
            break;
        case Var::kModeList: {
            auto list = std::make_unique<QVVarList>(name, this);
            list->setup(statement);
            // Taken before the define call because C++ leaves the order of arguments open:
            // std::move(list) could empty the pointer before getValue ran on it. The random and
            // shuffle cases follow the same order.
            const std::string value = list->getValue();
            define(op, name, value, std::move(list), &statement);
            break;
        }
        case Var::kModeRandom: {
            auto random = std::make_unique<QVVarRandom>(name, this);
            // A random value whose setup fails is dropped here and the name isn't defined.
            if (!random->setup(statement)) break;
            const std::string value = random->getValue();
            define(op, name, value, std::move(random), &statement);
            break;
        }
        case Var::kModeShuffle: {
            auto shuffle = std::make_unique<QVVarShuffle>(name, this);
            shuffle->setup(statement);
            const std::string value = shuffle->getValue();
            define(op, name, value, std::move(shuffle), &statement);
            break;
        }
        case Var::kModeDataHandle:
            define(op, name, "", std::make_unique<QVVarNode>(name, this), &statement);
            break;
        default:
            break;
    }
    return true;
}

bool QVVarTable::appendItems(const std::string& leftName, QVStatement& statement) {
    return editItems(leftName, statement, true);
}

bool QVVarTable::removeItems(const std::string& leftName, QVStatement& statement) {
    return editItems(leftName, statement, false);
}

// Common body of adding and removing. The target must already hold a value that accepts items,
// otherwise nothing changes and the result is false.
bool QVVarTable::editItems(const std::string&, QVStatement& statement, bool append) {
    // The statement's own left variable, as the caller's name always is.
    const std::string name = textOf(statement, Var::kLeftVar);
    QVVarEntry* target = find(name);
    if (!target || !target->value || !target->value->acceptsItems()) return false;
    QVVarValue* items = target->value;
    auto edit = [items, append](const std::string& text) {
        // Index -1 asks for removal by text rather than by position.
        if (append)
            items->addItem(text);
        else
            items->removeItem(-1, text.c_str());
    };
    // assign reads its first operand at base + 5 and the operator after it at base + 5 + 9 = base
    // + 14. Without that parameter the right side is a single operand, which may be a whole list
    // to add or remove item by item.
    if (!statement.hasParam(Var::kExprBase + 14)) {
        QVVarEntry* source = find(textOf(statement, Var::kRightVar));
        if (source && source->value && source->value->acceptsItems()) {
            std::vector<std::string> texts;
            // The items are copied out first, so the loop stays valid when source and target are
            // the same list and edit changes it.
            source->value->getItems(texts);
            for (const std::string& text : texts) edit(text);
            return true;
        }
    }
    // The expression is worked out in a scratch entry, so the target's own entry isn't overwritten
    // by the text that is to be added or removed.
    QVVarEntry value;
    assign(statement, name, Var::kExprBase, &value);
    edit(value.valueText());
    return true;
}
