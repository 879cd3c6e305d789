#include "engine/vars/QVVarList.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "script/QVGameParamVar.h"

QVVarList::~QVVarList() = default;

std::vector<std::string> QVVarList::readDefinedItems(QVStatement& statement) {
    std::vector<std::string> items;
    const int n = statement.getIntValue(QVGameParamVar::kListCount);
    if (n == 1) {
        std::string item;
        statement.getText(QVGameParamVar::kListItems, item);
        // A lone "empty" or "null" is how a script writes an empty list.
        if (!plat::text::equalsNoCase(item, "empty") && !plat::text::equalsNoCase(item, "null"))
            items.push_back(item);
    } else if (n >= 2 && n <= kMaxDefinedItems) {
        for (int i = 0; i < n; ++i) {
            std::string item;
            statement.getText(QVGameParamVar::kListItems + i, item);
            items.push_back(item);
        }
    }
    return items;
}

void QVVarList::loadFromNodes(const std::vector<QVDataNode*>& nodes) {
    items_.clear();
    for (QVDataNode* node : nodes) items_.push_back(node ? node->getValue() : "");
}

bool QVVarList::setup(QVStatement& statement) {
    items_ = readDefinedItems(statement);
    cursor_ = 0;
    return true;
}

bool QVVarList::addItem(const std::string& text) {
    items_.push_back(text);
    return true;
}

void QVVarList::eraseAt(size_t position) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    if (static_cast<size_t>(cursor_) > position) --cursor_;
    if (static_cast<size_t>(cursor_) >= items_.size()) cursor_ = 0;
}

bool QVVarList::removeItem(int index, const char* text) {
    if (index >= 0 && static_cast<size_t>(index) < items_.size()) {
        if (text && !plat::text::equalsNoCase(items_[static_cast<size_t>(index)], text))
            return false;
        eraseAt(static_cast<size_t>(index));
        return true;
    }
    if (index != -1) return false;
    for (size_t i = items_.size(); i-- > 0;) {
        if (!text || plat::text::equalsNoCase(items_[i], text)) eraseAt(i);
    }
    return false;
}

bool QVVarList::getItems(std::vector<std::string>& out) const {
    out = items_;
    return true;
}

std::string QVVarList::getValue() {
    if (cursor_ >= 0 && static_cast<size_t>(cursor_) < items_.size())
        return items_[static_cast<size_t>(cursor_)];
    traceOut("QVVarList::getValue. cursel invalid. cur=%d", cursor_);
    cursor_ = 0;
    return "";
}

bool QVVarList::advance() {
    ++cursor_;
    if (cursor_ < 0 || static_cast<size_t>(cursor_) >= items_.size()) cursor_ = 0;
    return true;
}

std::string QVVarList::index(int index) {
    if (items_.empty()) return "";
    if (index >= 0 && static_cast<size_t>(index) < items_.size()) {
        cursor_ = index;
    } else {
        traceOut("QVVarList::index. cursel invalid. index=%d", index);
        cursor_ = 0;
    }
    return items_[static_cast<size_t>(cursor_)];
}

void QVVarList::memberAccess(QVVarTable& scope, QVVarEntry& entry, QVStatement* statement,
                             int paramId, int flags, int* outFlags) {
    const bool read = (flags & kAccessRead) != 0;
    std::string member;
    if (statement && statement->getText(paramId + 1, member)) {
        if (plat::text::equalsNoCase(member, "length")) {
            if (read) {
                entry.type = QVVarEntry::kTypeNumber;
                entry.number = count();
            }
        } else {
            scope.replaceByValue(member);
            const int at = toInt(member);
            if (read)
                entry.setFromText(index(at));
            else
                setItem(at, entry.valueText());
        }
    } else if (statement && statement->hasParam(QVGameParamVar::kBeginBase + 5) &&
               statement->hasParam(QVGameParamVar::kEndBase + 5)) {
        // A range: the assignment copies the slice itself.
        if (!outFlags) return;
        *outFlags |= 0x40;
    } else if (read) {
        entry.setFromText(getValue());
    }
    if (outFlags) *outFlags |= 0x01;
}

int QVVarList::getKind() const {
    return kKindList;
}
bool QVVarList::acceptsItems() const {
    return true;
}
int QVVarList::count() const {
    return static_cast<int>(items_.size());
}

bool QVVarList::setItems(const std::vector<std::string>& items) {
    items_ = items;
    return true;
}

void QVVarList::setItem(int index, const std::string& text) {
    if (index >= 0 && static_cast<size_t>(index) < items_.size())
        items_[static_cast<size_t>(index)] = text;
}

void QVVarList::copyRange(const QVVarList& source, QVStatement& statement, QVVarTable& scope) {
    // Copied first: the source may be this list.
    const std::vector<std::string> from = source.items_;
    items_.clear();
    QVVarEntry begin;
    begin.type = QVVarEntry::kTypeNumber;
    begin.name = "Begin";
    QVVarEntry end = begin;
    end.name = "End";
    scope.assign(statement, begin.name, QVGameParamVar::kBeginBase, &begin);
    scope.assign(statement, end.name, QVGameParamVar::kEndBase, &end);
    const int64_t b = std::max<int64_t>(begin.number, 0);
    const int64_t e = std::min<int64_t>(end.number, static_cast<int64_t>(from.size()) - 1);
    for (int64_t i = b; i <= e; ++i) items_.push_back(from[static_cast<size_t>(i)]);
}
