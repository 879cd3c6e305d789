#pragma once
// An ordered list of typed values that owns them. Sets are handed between the
// program and its plug-ins, and whoever receives one owns it; the destructor
// is the only virtual operation, so any module may free a set that another one
// built, each value going through its own virtual destructor.
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/QVParamValue.h"

class QVParamSet {
public:
    QVParamSet() = default;
    QVParamSet(const QVParamSet&) = delete;
    QVParamSet& operator=(const QVParamSet&) = delete;
    // Deletes every value; empty slots are skipped.
    virtual ~QVParamSet();

    // Takes the value over. A null value still takes a slot, so that the
    // positions of the values after it stay as the builder meant them.
    void append(std::unique_ptr<QVParamValue> value);
    // Room for count values in all, so that appending them moves nothing.
    void reserve(size_t count) { values_.reserve(count); }

    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    // The value at index, or null for an empty slot or an index out of range.
    QVParamValue* at(size_t index) const {
        return index < values_.size() ? values_[index] : nullptr;
    }
    // The value at index as kind T, or null when absent or of another kind.
    template <class T>
    T* get(size_t index) const {
        QVParamValue* v = at(index);
        return v ? v->as<T>() : nullptr;
    }
    const std::vector<QVParamValue*>& values() const { return values_; }

private:
    // Raw pointers: this vector is what other modules read, one pointer a value.
    std::vector<QVParamValue*> values_;
};
