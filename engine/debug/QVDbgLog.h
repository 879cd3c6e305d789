#pragma once
// The debug window's result log: the engine's texts for the script author,
// oldest first. Before a text is added to a full log the oldest goes, so the
// log holds at most limit + 1 texts.
#include <cstddef>
#include <deque>
#include <memory>

#include "engine/run/QVDebugText.h"

class QVDbgLog {
public:
    static constexpr size_t kLimit = 100;

    void add(std::unique_ptr<QVDebugText> text) {
        if (texts_.size() > kLimit) texts_.pop_front();
        texts_.push_back(std::move(text));
    }
    size_t size() const { return texts_.size(); }
    // Null for a row that is not there.
    const QVDebugText* at(int row) const {
        if (row < 0 || static_cast<size_t>(row) >= texts_.size()) return nullptr;
        return texts_[static_cast<size_t>(row)].get();
    }

private:
    std::deque<std::unique_ptr<QVDebugText>> texts_;
};
