#include "foundation/QVValueBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

QVValueBlock::QVValueBlock(const QVValueBlock& other) {
    if (other.empty()) return;
    const size_t bytes = other.usedBytes();
    reserve(bytes);
    std::memcpy(block_ + sizeof(Header), other.block_ + sizeof(Header), bytes - sizeof(Header));
    header()->count = other.header()->count;
}

QVValueBlock& QVValueBlock::operator=(const QVValueBlock& other) {
    if (this != &other) {
        QVValueBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QVValueBlock& QVValueBlock::operator=(QVValueBlock&& other) noexcept {
    if (this != &other) {
        std::free(block_);
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

QVValueBlock::~QVValueBlock() { std::free(block_); }

int QVValueBlock::find(int32_t id) const {
    const Entry* e = block_ ? entries() : nullptr;
    size_t low = 0, high = size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (e[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low < size() && e[low].id == id ? static_cast<int>(low) : -1;
}

void QVValueBlock::reserve(size_t bytes) {
    const size_t have = block_ ? header()->capacity : 0;
    if (bytes <= have) return;
    // Blocks grow in 16-byte steps, the allocator's own granularity.
    const size_t capacity = (bytes + 15) & ~size_t(15);
    char* grown = static_cast<char*>(std::realloc(block_, capacity));
    if (!grown) throw std::bad_alloc();
    if (!block_) reinterpret_cast<Header*>(grown)->count = 0;
    block_ = grown;
    header()->capacity = static_cast<uint32_t>(capacity);
}

void QVValueBlock::setAt(size_t index, std::string_view text) {
    const std::string_view old = textAt(index);
    if (text.size() == old.size()) {
        std::memmove(texts() + (old.data() - texts()), text.data(), text.size());
        return;
    }
    // text may lie inside this block: keep it through the move.
    const bool inside = text.data() >= block_ && text.data() < block_ + usedBytes();
    if (inside) {
        std::string_view copy = text;
        char* held = static_cast<char*>(std::malloc(copy.size() ? copy.size() : 1));
        if (!held) throw std::bad_alloc();
        std::memcpy(held, copy.data(), copy.size());
        setAt(index, std::string_view(held, copy.size()));
        std::free(held);
        return;
    }
    const size_t oldBegin = static_cast<size_t>(old.data() - texts());
    const size_t tail = textBytes() - oldBegin - old.size();
    reserve(usedBytes() - old.size() + text.size());
    char* at = texts() + oldBegin;
    std::memmove(at + text.size(), at + old.size(), tail);
    std::memcpy(at, text.data(), text.size());
    const int64_t delta = static_cast<int64_t>(text.size()) - static_cast<int64_t>(old.size());
    Entry* e = entries();
    for (size_t i = index; i < size(); ++i) e[i].end = static_cast<uint32_t>(e[i].end + delta);
}

void QVValueBlock::insertAt(size_t index, int32_t id, std::string_view text) {
    const bool inside = block_ && text.data() >= block_ && text.data() < block_ + usedBytes();
    if (inside) {
        char* held = static_cast<char*>(std::malloc(text.size() ? text.size() : 1));
        if (!held) throw std::bad_alloc();
        std::memcpy(held, text.data(), text.size());
        insertAt(index, id, std::string_view(held, text.size()));
        std::free(held);
        return;
    }
    const size_t oldCount = size();
    const uint32_t begin = index == 0 ? 0 : entries()[index - 1].end;
    const uint32_t oldTextBytes = textBytes();
    reserve(usedBytes() + sizeof(Entry) + text.size());
    // Texts move one entry further on, and those behind the new one by its length too.
    char* oldTexts = block_ + sizeof(Header) + oldCount * sizeof(Entry);
    char* newTexts = oldTexts + sizeof(Entry);
    std::memmove(newTexts + begin + text.size(), oldTexts + begin, oldTextBytes - begin);
    std::memmove(newTexts, oldTexts, begin);
    std::memcpy(newTexts + begin, text.data(), text.size());
    Entry* e = entries();
    std::memmove(e + index + 1, e + index, (oldCount - index) * sizeof(Entry));
    e[index] = {id, static_cast<uint32_t>(begin + text.size())};
    for (size_t i = index + 1; i <= oldCount; ++i)
        e[i].end = static_cast<uint32_t>(e[i].end + text.size());
    header()->count = static_cast<uint32_t>(oldCount + 1);
}

void QVValueBlock::put(int32_t id, std::string_view text) {
    const int at = find(id);
    if (at >= 0) {
        setAt(static_cast<size_t>(at), text);
        return;
    }
    size_t index = 0;
    while (index < size() && entries()[index].id < id) ++index;
    insertAt(index, id, text);
}

void QVValueBlock::assignSorted(const value_type* items, size_t count) {
    clear();
    if (count == 0) return;
    size_t text = 0;
    for (size_t i = 0; i < count; ++i) text += items[i].second.size();
    reserve(sizeof(Header) + count * sizeof(Entry) + text);
    header()->count = static_cast<uint32_t>(count);
    Entry* e = entries();
    char* t = texts();
    uint32_t end = 0;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(t + end, items[i].second.data(), items[i].second.size());
        end += static_cast<uint32_t>(items[i].second.size());
        e[i] = {items[i].first, end};
    }
}

void QVValueBlock::clear() {
    std::free(block_);
    block_ = nullptr;
}

bool QVValueBlock::operator==(const QVValueBlock& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if (idAt(i) != other.idAt(i) || textAt(i) != other.textAt(i)) return false;
    return true;
}
