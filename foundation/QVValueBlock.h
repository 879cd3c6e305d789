#pragma once
// The values of a property bag in one heap block: the ids in ascending order,
// each with the offset where its text ends, then the texts back to back. A
// compiled script holds a bag per statement and condition, most with a
// handful of short values, and reads them far more often than it changes
// them; so a change moves the texts behind it instead of the bag keeping a
// tree node and a string per value.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

class QVValueBlock {
public:
    using value_type = std::pair<int32_t, std::string_view>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVValueBlock::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        const_iterator() = default;
        value_type operator*() const { return {block_->idAt(index_), block_->textAt(index_)}; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class QVValueBlock;
        const_iterator(const QVValueBlock* block, size_t index) : block_(block), index_(index) {}
        const QVValueBlock* block_ = nullptr;
        size_t index_ = 0;
    };

    QVValueBlock() = default;
    QVValueBlock(const QVValueBlock& other);
    QVValueBlock& operator=(const QVValueBlock& other);
    QVValueBlock(QVValueBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    QVValueBlock& operator=(QVValueBlock&& other) noexcept;
    ~QVValueBlock();

    size_t size() const { return block_ ? header()->count : 0; }
    bool empty() const { return size() == 0; }
    // The index of id, or -1 when it is absent.
    int find(int32_t id) const;
    bool contains(int32_t id) const { return find(id) >= 0; }
    int32_t idAt(size_t index) const { return entries()[index].id; }
    std::string_view textAt(size_t index) const {
        const uint32_t begin = index == 0 ? 0 : entries()[index - 1].end;
        return {texts() + begin, entries()[index].end - begin};
    }
    void setAt(size_t index, std::string_view text);
    // Replaces the text of id, or inserts id in its place.
    void put(int32_t id, std::string_view text);
    // Makes an empty block hold items, whose ids ascend strictly, in one step.
    void assignSorted(const value_type* items, size_t count);
    void clear();

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    bool operator==(const QVValueBlock& other) const;

private:
    struct Header {
        uint32_t count;
        uint32_t capacity;  // bytes of the whole block
    };
    struct Entry {
        int32_t id;
        uint32_t end;  // where the text ends, from the start of the texts
    };

    Header* header() const { return reinterpret_cast<Header*>(block_); }
    Entry* entries() const { return reinterpret_cast<Entry*>(block_ + sizeof(Header)); }
    char* texts() const { return block_ + sizeof(Header) + header()->count * sizeof(Entry); }
    uint32_t textBytes() const { return size() ? entries()[size() - 1].end : 0; }
    size_t usedBytes() const { return sizeof(Header) + size() * sizeof(Entry) + textBytes(); }
    // Makes room for a block of bytes, keeping what it holds.
    void reserve(size_t bytes);
    void insertAt(size_t index, int32_t id, std::string_view text);

    char* block_ = nullptr;
};
