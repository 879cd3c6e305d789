#pragma once
// What the grid window holds and exchanges with the grid control: columns,
// the cell record of a fetch, the display rows and the view settings.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/SysColor.h"
#include "plugins/grid/QVGridEditSet.h"

class QVDib;

class QVGridColumn {
public:
    static constexpr uint8_t kClickNotify = 0x1;
    static constexpr uint8_t kFixed = 0x2;
    static constexpr int kDefaultWidth = 30;

    virtual ~QVGridColumn() = default;

    std::string header;
    uint8_t visible = 1;
    uint8_t flags = 0;
    int width = kDefaultWidth;
    // Auto-fit never makes the column wider than this.
    int widthLimit = kDefaultWidth;
};

// The record of one WM_QV_GRIDGETCELL: reset before every fetch, so the
// control fills in only what the cell has. text points into the control's
// data and is good only until the next request.
class QVGridCell {
public:
    virtual ~QVGridCell() = default;
    void reset() {
        text = nullptr;
        imageIndex = -1;
        textColor = plat::getSysColor(plat::COLOR_WINDOWTEXT);
        backColor = plat::getSysColor(plat::COLOR_WINDOW);
    }

    const char* text = nullptr;
    int imageIndex = -1;
    plat::ColorRef textColor = 0;
    plat::ColorRef backColor = 0xFFFFFF;
};

// A fetched cell as the window keeps it for drawing: its own copy of the text.
struct QVGridShownCell {
    std::string text;
    int imageIndex = -1;
    plat::ColorRef textColor = 0;
    plat::ColorRef backColor = 0xFFFFFF;
};

// One display row: a band of the visible height, holding one row or none.
struct QVGridRow {
    bool visible = false;
    bool selected = false;
    int height = 0;
    std::vector<QVGridShownCell> cells;
};

// The settings that come with the view flags.
struct QVGridViewOptions {
    // The host's picture shown under a transparent grid; not owned.
    const QVDib* background = nullptr;
    // Where the control lies in the background picture.
    plat::Rect controlRect;
    std::string fontName = "ＭＳ 明朝";
    plat::ColorRef headerBackColor = plat::getSysColor(plat::COLOR_BTNFACE);
    plat::ColorRef headerTextColor = plat::getSysColor(plat::COLOR_WINDOWTEXT);
    plat::ColorRef gridLineColor = plat::getSysColor(plat::COLOR_3DLIGHT);
    plat::ColorRef gridDarkColor = plat::getSysColor(plat::COLOR_BTNSHADOW);
    plat::ColorRef selectBackColor = plat::getSysColor(plat::COLOR_HIGHLIGHT);
    plat::ColorRef selectTextColor = plat::getSysColor(plat::COLOR_HIGHLIGHTTEXT);
    plat::ColorRef focusLightColor = plat::rgb(0xFF, 0xA2, 0xFF);
    plat::ColorRef focusDarkColor = plat::rgb(0xCC, 0x00, 0xCC);
};

// Edit sets by column header text (compared byte for byte).
using QVGridEditSets = std::map<std::string, std::unique_ptr<QVGridEditSet>>;

// The cell a message names: column in the low 16 bits, row above them. A
// native-width parameter carries every row a grid of more than 65,535 rows
// needs; the low 16 bits of the row are where a 32-bit build has them.
constexpr uintptr_t gridCellParam(int column, int row) {
    return (static_cast<uintptr_t>(column) & 0xFFFF) |
           static_cast<uintptr_t>(static_cast<uint32_t>(row)) << 16;
}
constexpr int gridCellColumn(uintptr_t wp) {
    return static_cast<int>(wp & 0xFFFF);
}
constexpr int gridCellRow(uintptr_t wp) {
    return static_cast<int>(static_cast<uint32_t>(wp >> 16));
}
