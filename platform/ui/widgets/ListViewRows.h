#pragma once
// The rows of a list view: texts by sub-item, image and item data for rows
// the list holds, and the selected and focused states of every row, which an
// owner-data list keeps too while its owner holds the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"

namespace plat {

class PLAT_API ListViewRows {
public:
    struct Row {
        std::vector<std::string> texts;  // by sub-item
        int image = 0;
        intptr_t data = 0;
    };

    explicit ListViewRows(bool ownerData = false) : ownerData_(ownerData) {}

    bool ownerData() const { return ownerData_; }
    void setOwnerData(bool on);
    int count() const { return static_cast<int>(states_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }

    // Held rows only: the new row's index (clamped to the end), or -1.
    int insert(int index, Row row);
    bool erase(int index);
    void clear();
    // Owner data only: the number of rows, keeping the states of those left.
    bool setCount(int n);

    // Null for owner data and bad indices.
    Row* row(int index);
    const Row* row(int index) const;
    const std::string& text(int index, int subItem) const;
    bool setText(int index, int subItem, const std::string& text);

    uint32_t state(int index) const {
        return valid(index) ? states_[static_cast<size_t>(index)] : 0;
    }
    void setState(int index, uint32_t state);
    // The first row at or after from with all bits of mask, or -1.
    int find(int from, uint32_t mask) const;
    int countWith(uint32_t mask) const;

private:
    bool ownerData_;
    std::vector<Row> rows_;
    std::vector<uint32_t> states_;
};

}  // namespace plat
