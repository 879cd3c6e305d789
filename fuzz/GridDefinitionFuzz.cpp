// A grid definition with its rows as a game author writes it, in XML: any
// tree must give options, columns and rows that filter, answer every cell,
// take edits and build click reports without a fault, in Line mode and in
// Path mode.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"
#include "pluginbase/NodeHelpers.h"
#include "plugins/grid/QVGridDefinition.h"
#include "plugins/grid/QVGridRows.h"

namespace {

// Enough cells to reach every kind of row and column, few enough to keep
// each input quick.
constexpr int kMaxCells = 256;

void exercise(QVGridRows& rows, const QVGridOptions& options, int columns) {
    rows.filter(options.filter ? &*options.filter : nullptr, columns);
    const int count = rows.shownCount();
    int cells = 0;
    for (int r = -1; r <= count && cells < kMaxCells; ++r)
        for (int c = -1; c <= columns && cells < kMaxCells; ++c, ++cells) {
            QVGridCell cell;
            cell.reset();
            if (rows.fillCell(r, c, cell) && cell.text) (void)std::string(cell.text);
            rows.clickReport(1, r, c, options.imageNames);
        }
    for (const char* text : {"7", "-1", "x", ""}) {
        rows.write(0, 0, text);
        rows.write(count - 1, columns - 1, text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 16) || data[0] != '<') return 0;  // never a file path
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<QVXmlRoot> root(loadXmlTree(text.c_str()));
    if (!root) return 0;
    QVDataNode* top = root->getFirstChild();

    QVGridSources sources;
    // Every name finds the tree itself, so edit sets search their choices in it.
    sources.named = [top](const std::string&) { return top; };
    sources.defaultChoices = top;
    QVGridOptions options;
    readGridOptions(findChildNode(top, "Option"), sources, options);
    if (options.editSets)
        for (const auto& [header, set] : *options.editSets) {
            std::vector<QVDataNode*> found;
            findAllNodes(set->dataNode, set->dataPath, found);
        }
    std::vector<std::unique_ptr<QVGridColumn>> columns;
    std::vector<QVGridColumnPath> paths;
    readGridColumns(findChildNode(top, "Define"), options.flags, columns, paths);
    for (const auto& column : columns)
        if (column->width < 1) __builtin_trap();
    const int count = static_cast<int>(columns.size());

    QVGridRows rows;
    QVGridRows::Source line;
    line.first = QVGridRows::firstLine(top, nullptr);
    line.columnCount = count;
    rows.read(line);
    exercise(rows, options, count);

    QVGridRows::Source path;
    path.pathMode = true;
    path.first = top;
    path.lineName = options.lineName;
    path.paths = &paths;
    path.columnCount = count;
    rows.read(path);
    exercise(rows, options, static_cast<int>(paths.size()));
    return 0;
}
