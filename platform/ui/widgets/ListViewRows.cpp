#include "platform/ui/widgets/ListViewRows.h"

namespace plat {
namespace {

const std::string kEmpty;

}  // namespace

void ListViewRows::setOwnerData(bool on) {
    if (on == ownerData_) return;
    clear();
    ownerData_ = on;
}

int ListViewRows::insert(int index, Row row) {
    if (ownerData_ || index < 0) return -1;
    if (index > count()) index = count();
    rows_.insert(rows_.begin() + index, std::move(row));
    states_.insert(states_.begin() + index, 0);
    return index;
}

bool ListViewRows::erase(int index) {
    if (!valid(index)) return false;
    if (!ownerData_) rows_.erase(rows_.begin() + index);
    states_.erase(states_.begin() + index);
    return true;
}

void ListViewRows::clear() {
    rows_.clear();
    states_.clear();
}

bool ListViewRows::setCount(int n) {
    if (!ownerData_ || n < 0) return false;
    states_.resize(static_cast<size_t>(n), 0);
    return true;
}

ListViewRows::Row* ListViewRows::row(int index) {
    return !ownerData_ && valid(index) ? &rows_[static_cast<size_t>(index)] : nullptr;
}

const ListViewRows::Row* ListViewRows::row(int index) const {
    return !ownerData_ && valid(index) ? &rows_[static_cast<size_t>(index)] : nullptr;
}

const std::string& ListViewRows::text(int index, int subItem) const {
    const Row* r = row(index);
    if (!r || subItem < 0 || subItem >= static_cast<int>(r->texts.size())) return kEmpty;
    return r->texts[static_cast<size_t>(subItem)];
}

bool ListViewRows::setText(int index, int subItem, const std::string& text) {
    Row* r = row(index);
    if (!r || subItem < 0) return false;
    if (subItem >= static_cast<int>(r->texts.size()))
        r->texts.resize(static_cast<size_t>(subItem) + 1);
    r->texts[static_cast<size_t>(subItem)] = text;
    return true;
}

void ListViewRows::setState(int index, uint32_t state) {
    if (valid(index)) states_[static_cast<size_t>(index)] = state;
}

int ListViewRows::find(int from, uint32_t mask) const {
    for (int i = from < 0 ? 0 : from; i < count(); ++i)
        if ((states_[static_cast<size_t>(i)] & mask) == mask) return i;
    return -1;
}

int ListViewRows::countWith(uint32_t mask) const {
    int n = 0;
    for (uint32_t s : states_)
        if ((s & mask) == mask) ++n;
    return n;
}

}  // namespace plat
