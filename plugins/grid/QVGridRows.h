#pragma once
// The grid control's rows: read from the data nodes (Line mode or Path
// mode), filtered, and answered cell by cell to the grid window. Every row
// index here is a shown row: with a filter, the rows that pass it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVParamSet.h"
#include "plugins/grid/QVGridLine.h"

class QVDataNode;
class QVGridCell;

class QVGridRows {
public:
    struct Source {
        // Line mode: the first line; Path mode: the node whose children are rows.
        QVDataNode* first = nullptr;
        bool pathMode = false;
        std::string lineName;
        const std::vector<QVGridColumnPath>* paths = nullptr;
        int columnCount = 0;
        plat::ColorRef defaultBackColor = 0xFFFFFF;
        plat::ColorRef defaultTextColor = 0;
    };

    // Line mode: from the definition top (path QVGridDefine/Data/Line), or the
    // data top's first child named Line. Null when there is none.
    static QVDataNode* firstLine(QVDataNode* definitionTop, QVDataNode* dataTop);

    // Reads the rows. In Line mode without a first line the rows read before stay.
    void read(const Source& source);
    // Shows the rows whose cell in the filter's column passes; null shows all.
    // A filter on a column the grid does not have is not applied (false).
    bool filter(const QVGridFilter* filter, int columnCount);
    void clear();

    int shownCount() const { return static_cast<int>(filtered_ ? shown_.size() : lines_.size()); }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const QVGridLine* shownLine(int row) const;
    // Fills the grid's cell record; false for a row out of range.
    bool fillCell(int row, int column, QVGridCell& cell) const;

    enum class Edit { Written, Refused, NoNode, NoCell };
    // Writes an edited text into the cell's node.
    Edit write(int row, int column, const std::string& text);
    // The click report: Status, Row, Col, then ResId or Text for a cell that exists.
    std::unique_ptr<QVParamSet> clickReport(int status, int row, int column,
                                            const std::vector<std::string>& imageNames) const;

private:
    void readLine(QVDataNode* line, const Source& source);
    void readPathRow(QVDataNode* row, const Source& source);

    std::vector<std::unique_ptr<QVGridLine>> lines_;
    std::vector<const QVGridLine*> shown_;
    bool filtered_ = false;
};
