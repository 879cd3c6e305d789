#pragma once
// The grid control's rows as read from the data nodes, the column paths of
// Path mode and the row filter.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

class QVDataNode;

struct QVGridLineCell {
    static constexpr int kOwnBack = 2;
    static constexpr int kOwnText = 4;

    int flags = 0;
    // The Col node, or in Path mode the node the column's path found.
    QVDataNode* cellNode = nullptr;
    // Its value is an image index; null for a text cell.
    QVDataNode* imageNode = nullptr;
    // Its value is the text; may be null.
    QVDataNode* textNode = nullptr;
    plat::ColorRef backColor = 0xFFFFFF;
    plat::ColorRef textColor = 0;
};

struct QVGridLine {
    std::vector<QVGridLineCell> cells;
    std::string name;
    plat::ColorRef backColor = 0xFFFFFF;
    plat::ColorRef textColor = 0;
};

class QVGridColumnPath {
public:
    QVGridColumnPath(bool image, std::wstring wide) : imageColumn(image), path(std::move(wide)) {}
    virtual ~QVGridColumnPath() = default;

    bool imageColumn = false;
    std::wstring path;
};

class QVGridFilter {
public:
    static constexpr int16_t kNone = 0;
    static constexpr int16_t kEqual = 1;
    static constexpr int16_t kNumEqual = 2;
    static constexpr int16_t kGreater = 3;
    static constexpr int16_t kLesser = 4;

    virtual ~QVGridFilter() = default;
    // Whether a cell of this text is shown.
    bool passes(const char* text) const;

    int16_t column = 0;
    int16_t condType = kNone;
    // Compared with Equal.
    std::string text;
    // Compared with the others.
    int number = 0;
};
