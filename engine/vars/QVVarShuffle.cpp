/*
 * Draws texts at random from a shrinking pool, so a drawn item is out of play until the next
 * refill. items_ is the full set that the loading and editing methods change; advance copies it
 * into pool_ only when the pool has run dry, then takes one text out into current_. Reads return
 * current_ and draw nothing.
 */
#include "engine/vars/QVVarShuffle.h"

#include "datanode/QVDataNode.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarList.h"
#include "foundation/SysUtil.h"
#include "platform/text/Cp932.h"
#include "script/QVStatement.h"

QVVarShuffle::~QVVarShuffle() = default;

void QVVarShuffle::loadFromNodes(const std::vector<QVDataNode*>& nodes) {
    items_.clear();
    current_.clear();
    // A null node becomes an empty text and still takes a turn in the draw.
    for (QVDataNode* node : nodes) items_.push_back(node ? node->getValue() : "");
    advance();
}

bool QVVarShuffle::setup(QVStatement& statement) {
    current_.clear();
    items_ = QVVarList::readDefinedItems(statement);
    if (!items_.empty()) advance();
    return true;
}

bool QVVarShuffle::addItem(const std::string& text) {
    items_.push_back(text);
    return true;
}

std::string QVVarShuffle::getValue() {
    return current_;
}

bool QVVarShuffle::advance() {
    if (pool_.empty()) pool_ = items_;
    if (pool_.empty()) return true;
    // The unsigned cast keeps the index in range for a negative random number. With the pool a, b,
    // c and a random 4, k is 4 % 3 = 1: b is drawn, and a and c remain.
    const size_t k = pool_.size() == 1 ? 0 : static_cast<unsigned>(getRandom()) % pool_.size();
    current_ = pool_[k];
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

std::string QVVarShuffle::index(int) {
    return current_;
}

void QVVarShuffle::memberAccess(QVVarTable&, QVVarEntry& entry, QVStatement* statement, int paramId,
                                int flags, int* outFlags) {
    const bool read = (flags & kAccessRead) != 0;
    std::string member;
    // A named member other than "length" leaves the entry as it was.
    if (statement && statement->getText(paramId + 1, member)) {
        if (read && plat::text::equalsNoCase(member, "length")) {
            entry.type = QVVarEntry::kTypeNumber;
            entry.number = count();
        }
    } else if (read) {
        entry.setFromText(current_);
    }
    if (outFlags) *outFlags |= 0x04;
}

int QVVarShuffle::getKind() const {
    return kKindShuffle;
}
bool QVVarShuffle::acceptsItems() const {
    return true;
}
int QVVarShuffle::count() const {
    return static_cast<int>(pool_.size());
}

bool QVVarShuffle::setItems(const std::vector<std::string>& items) {
    items_ = items;
    return true;
}
