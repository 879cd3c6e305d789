#pragma once
// A list of pointers in one heap block, itself one pointer wide: a compiled
// script holds a statement per line or two, and most of them have no
// children, so a list that is empty costs no more than a null pointer. It
// owns the block, not what the pointers point at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

template <typename T>
class QVPtrList {
public:
    using value_type = T*;
    using const_iterator = T* const*;

    QVPtrList() = default;
    QVPtrList(const QVPtrList&) = delete;
    QVPtrList& operator=(const QVPtrList&) = delete;
    ~QVPtrList() { std::free(rep_); }

    size_t size() const { return rep_ ? rep_->size : 0; }
    bool empty() const { return size() == 0; }
    T* const* begin() const { return rep_ ? items() : nullptr; }
    T* const* end() const { return rep_ ? items() + rep_->size : nullptr; }
    T* operator[](size_t index) const { return items()[index]; }
    T* front() const { return items()[0]; }
    T* back() const { return items()[rep_->size - 1]; }

    void push_back(T* item) {
        if (size() == capacity()) grow();
        items()[rep_->size++] = item;
    }
    // Takes the pointer at index out of the list.
    void eraseAt(size_t index) {
        T** at = items() + index;
        std::memmove(at, at + 1, (rep_->size - index - 1) * sizeof(T*));
        --rep_->size;
    }
    void clear() {
        std::free(rep_);
        rep_ = nullptr;
    }

private:
    struct Rep {
        uint32_t size;
        uint32_t capacity;
    };

    size_t capacity() const { return rep_ ? rep_->capacity : 0; }
    T** items() const { return reinterpret_cast<T**>(reinterpret_cast<char*>(rep_) + sizeof(Rep)); }
    void grow() {
        const size_t capacity = size() < 2 ? size() + 1 : size() * 2;
        if (capacity > UINT32_MAX) throw std::bad_alloc();
        void* grown = std::realloc(rep_, sizeof(Rep) + capacity * sizeof(T*));
        if (!grown) throw std::bad_alloc();
        if (!rep_) static_cast<Rep*>(grown)->size = 0;
        rep_ = static_cast<Rep*>(grown);
        rep_->capacity = static_cast<uint32_t>(capacity);
    }

    Rep* rep_ = nullptr;
};
