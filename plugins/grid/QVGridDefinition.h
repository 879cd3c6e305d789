#pragma once
// Reading a grid definition written by a game author: the Option node (view
// settings, pictures, notification, editing, Path mode, selection colours,
// the filter) and the Define node (the columns). Names compare without regard
// to case; names the format does not use are ignored.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/grid/QVGridLine.h"
#include "plugins/grid/QVGridTypes.h"

class QVDataNode;
class QVDib;

struct QVGridOptions {
    // Control flags.
    static constexpr uint32_t kNotifyClick = 0x1;
    static constexpr uint32_t kNotifyDoubleClick = 0x2;
    static constexpr uint32_t kPathMode = 0x100;
    static constexpr uint32_t kFiltered = 0x200;

    uint32_t flags = 0;
    uint32_t viewFlags = 0;
    QVGridViewOptions view;
    plat::ColorRef defaultBackColor = plat::getSysColor(plat::COLOR_WINDOW);
    plat::ColorRef defaultTextColor = plat::getSysColor(plat::COLOR_WINDOWTEXT);
    std::vector<std::string> imageNames;
    // Null unless Edit has children.
    std::unique_ptr<QVGridEditSets> editSets;
    std::optional<QVGridFilter> filter;
    std::string lineName;
};

// What the definition may refer to outside itself.
struct QVGridSources {
    // The top node of the parameter set's node value of that name, or null.
    std::function<QVDataNode*(const std::string&)> named;
    // Where choices are searched when an edit set names no Data.
    QVDataNode* defaultChoices = nullptr;
    // The host's picture behind the control (transparent drawing needs one).
    const QVDib* background = nullptr;
    plat::Rect controlRect;
};

// Reads the children of an Option node into out, which starts from the
// defaults.
void readGridOptions(QVDataNode* option, const QVGridSources& sources, QVGridOptions& out);

// Reads the children of a Define node into columns and, for each column with
// a Path, a column path. Widths below 1 are taken as 1.
void readGridColumns(QVDataNode* define, uint32_t flags,
                     std::vector<std::unique_ptr<QVGridColumn>>& columns,
                     std::vector<QVGridColumnPath>& paths);
