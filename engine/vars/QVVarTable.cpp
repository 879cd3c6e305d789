/*
 * Stores the variables of one scope and resolves names outward through the enclosing ones.
 * entries_ holds the number or text of a variable, objects_ owns its complex value under the same
 * name, and the entry only borrows a pointer to it, so the two maps must change together. define
 * and undefine touch this scope alone, while the setters and applyParams go through find and may
 * change a variable of an outer scope. A node tree may be shown by views in other handles, so
 * releaseViewsOf has to run before the tree is deleted.
 */
#include "engine/vars/QVVarTable.h"

#include <set>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarNode.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/QVGameParamVar.h"

namespace {

// undefine refuses these names. "$LastErrNo" is not among them; isBuiltIn adds it separately.
const char* const kReservedNames[] = {"$LastSelection", "$LastSaveTime01", "$LastSaveTime02",
                                      "$LastSaveTime03"};

}  // namespace

QVVarTable::QVVarTable(QVVarTable* globalScope, QVVarTable* outerScope)
    : globalScope_(globalScope), outerScope_(outerScope) {
    if (globalScope_) return;
    defineBuiltIn("$LastSelection", QVVarEntry::kTypeNumber, 1);
    defineBuiltIn("$LastErrNo", QVVarEntry::kTypeNumber, 0);
    for (int slot = 1; slot <= 3; ++slot)
        defineBuiltIn(plat::format("$LastSaveTime%02d", slot).c_str(), QVVarEntry::kTypeText, 0);
}

void QVVarTable::defineBuiltIn(const char* name, int32_t type, int32_t number) {
    auto entry = std::make_unique<QVVarEntry>();
    entry->name = name;
    entry->type = type;
    entry->number = number;
    entries_[name] = std::move(entry);
}

QVVarTable::~QVVarTable() {
    // The entries go first because they hold plain pointers into objects_.
    entries_.clear();
    // A reference is a view into another handle's tree, possibly one of this
    // scope; it must let go of its source before any source goes. Views held
    // by outer scopes into this scope's trees are emptied as well.
    for (auto it = objects_.begin(); it != objects_.end();) {
        QVVarValue* value = it->second.get();
        if (value && value->getKind() == QVVarValue::kKindNode &&
            static_cast<QVVarNode*>(value)->isReference()) {
            QVDataRoot* tree = static_cast<QVVarNode*>(value)->tree();
            traceOut("RefPath=%s", tree->linkPath().c_str());
            releaseViewsOf(tree);
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [name, value] : objects_) {
        if (value && value->getKind() == QVVarValue::kKindNode)
            releaseViewsOf(static_cast<QVVarNode*>(value.get())->tree());
    }
    objects_.clear();
}

bool QVVarTable::define(int mode, const std::string& name, const std::string& valueText,
                        std::unique_ptr<QVVarValue> value, QVStatement* statement) {
    if (name.empty() || entries_.count(name)) return false;
    auto entry = std::make_unique<QVVarEntry>();
    entry->storage = QVVarEntry::kStoragePlain;
    if (mode == QVGameParamVar::kModeDefStorage) {
        entry->storage = QVVarEntry::kStorageSlot;
    } else if (mode == QVGameParamVar::kModeBinaryStorage) {
        entry->storage = QVVarEntry::kStorageCommon;
    } else if ((mode == QVGameParamVar::kModeList || mode == QVGameParamVar::kModeDataHandle) &&
               statement) {
        // A statement without a storage parameter leaves the entry plain.
        int storage = 0;
        if (statement->getInt(QVGameParamVar::kStorage, storage)) entry->storage = storage;
    }
    std::string text = valueText;
    // A visible variable's name is swapped for its current value, so no link to it remains: with
    // $b at 7, the value text "$b" defines the number 7. An undefined "$" name stays as it is and
    // is stored as text.
    replaceByValue(text);
    if (isNumber(text.c_str())) {
        entry->type = QVVarEntry::kTypeNumber;
        entry->number = toInt(text);
    } else {
        entry->type = QVVarEntry::kTypeText;
        entry->text = text;
    }
    entry->name = name;
    // The plain pointer is taken before the move below empties value. Moving the unique_ptr leaves
    // the object where it is, so the entry's pointer stays good as long as objects_ keeps the
    // object.
    entry->value = value.get();
    entries_[name] = std::move(entry);
    if (value) objects_[name] = std::move(value);
    return true;
}

bool QVVarTable::undefine(const std::string& name) {
    if (isReserved(name)) return false;
    // Only this scope is searched, so a variable of the same name further out becomes visible
    // again.
    const bool existed = entries_.erase(name) > 0;
    auto it = objects_.find(name);
    // Views of the handle's tree are emptied while the tree still exists; the erase below destroys
    // the handle and the tree with it.
    if (it != objects_.end() && it->second && it->second->getKind() == QVVarValue::kKindNode)
        releaseViewsOf(static_cast<QVVarNode*>(it->second.get())->tree());
    objects_.erase(name);
    return existed;
}

bool QVVarTable::isReserved(const std::string& name) {
    for (const char* reserved : kReservedNames) {
        // Case is ignored here although variable lookup is exact, so "$lastselection" is reserved
        // as well.
        if (plat::text::equalsNoCase(name, reserved)) return true;
    }
    return false;
}

bool QVVarTable::isBuiltIn(const std::string& name) {
    return isReserved(name) || name == "$LastErrNo";
}

QVVarEntry* QVVarTable::find(const std::string& name) const {
    if (name.empty() || name[0] != '$') return nullptr;
    // The innermost definition wins and hides those of the same name further out.
    for (const QVVarTable* scope = this; scope; scope = scope->nextScope()) {
        auto it = scope->entries_.find(name);
        if (it != scope->entries_.end()) return it->second.get();
    }
    return nullptr;
}

QVVarValue* QVVarTable::findComplexValue(const std::string& name) const {
    // Only objects_ is consulted, so a plain variable in an inner scope does not stop the search
    // for a complex value of the same name further out.
    for (const QVVarTable* scope = this; scope; scope = scope->nextScope()) {
        auto it = scope->objects_.find(name);
        if (it != scope->objects_.end() && it->second) return it->second.get();
    }
    return nullptr;
}

QVVarEntry* QVVarTable::resolveValue(const std::string& token, QVVarEntry& out) const {
    if (!token.empty() && token[0] == '$') {
        QVVarEntry* found = find(token);
        // Number and text are copied, so later changes to out do not reach the variable itself.
        if (found) out = *found;
        return found;
    }
    if (isNumber(token.c_str())) {
        out.type = QVVarEntry::kTypeNumber;
        out.number = toInt(token);
    } else {
        out.type = QVVarEntry::kTypeText;
        out.text = token;
    }
    return nullptr;
}

bool QVVarTable::replaceByValue(std::string& text, QVVarEntry** found) const {
    QVVarEntry* entry = find(text);
    if (!entry) return false;
    text = entry->type == QVVarEntry::kTypeNumber ? plat::format("%d", entry->number) : entry->text;
    // found is written only on success; a caller must not read it after a false result.
    if (found) *found = entry;
    return true;
}

bool QVVarTable::setNumber(const std::string& name, int32_t value) {
    QVVarEntry* entry = find(name);
    if (!entry) {
        traceOut("var not define\n");
        return false;
    }
    if (entry->type == QVVarEntry::kTypeNumber)
        entry->number = value;
    else
        traceOut("invalid type set. num=%d\n", value);
    return true;
}

bool QVVarTable::setString(const std::string& name, const std::string& text) {
    QVVarEntry* entry = find(name);
    if (!entry) {
        traceOut("var not define\n");
        return false;
    }
    switch (entry->type) {
        case QVVarEntry::kTypeText:
            entry->text = text;
            break;
        case QVVarEntry::kTypeNumber:
            // The variable keeps its type: the text "12" is stored in a number variable as 12, and
            // a text that is no number is traced and dropped.
            if (isNumber(text.c_str()))
                entry->number = toInt(text);
            else
                traceOut("invalid type set. str=%s", text.c_str());
            break;
        default:
            traceOut("var not define\n");
            break;
    }
    return true;
}

bool QVVarTable::collectStored(std::map<std::string, QVVarEntry*>& out, int storage) const {
    traceOut("==== varlist write ====");
    for (const auto& [name, entry] : entries_) {
        // The collected pointers still belong to this scope and are good only until the variable
        // is undefined or the scope is destroyed.
        if (entry->storage == storage) out.emplace(name, entry.get());
    }
    return true;
}

bool QVVarTable::collectScopes(std::vector<QVVarEntry*>& out) const {
    out.clear();
    // A block at the top level has the global scope as its outer scope too.
    std::set<const QVVarEntry*> seen;
    auto addScope = [&out, &seen](const QVVarTable* scope) {
        for (const auto& [name, entry] : scope->entries_) {
            // Entries are told apart by address, not by name, so a variable hidden by an inner one
            // of the same name is listed too.
            if (seen.insert(entry.get()).second) out.push_back(entry.get());
        }
    };
    const QVVarTable* scope = this;
    for (; scope; scope = scope->outerScope_) addScope(scope);
    // This reaches the global scope when the outer chain ends without it, as for a scope made with
    // no outer link.
    if (globalScope_) addScope(globalScope_);
    return true;
}

bool QVVarTable::applyParams(const QVParamSet& set) {
    for (QVParamValue* value : set.values()) {
        // Values made from literals have no name and are passed over, since there is no variable
        // to store them in.
        if (!value || value->name.empty() || value->name[0] != '$') continue;
        if (auto* number = value->as<QVParamInt>()) {
            setNumber(value->name, number->value);
        } else if (auto* text = value->as<QVParamString>()) {
            setString(value->name, text->value);
        } else if (auto* list = value->as<QVParamList>()) {
            QVVarEntry* entry = find(value->name);
            // The list goes to the complex value, not to the entry's own text, and a variable that
            // takes no items is left unchanged. Values of other kinds, such as nodes and nulls,
            // match no branch and are ignored.
            if (entry && entry->value && entry->value->acceptsItems())
                entry->value->setItems(list->values);
        }
    }
    return true;
}
