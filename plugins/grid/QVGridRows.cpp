/*
 * Builds the grid's rows from node trees and answers for them by row and column. read fills lines_
 * from Line nodes or, in Path mode, from column paths; filter then picks the shown ones, and the
 * row numbers given to fillCell, write and clickReport count shown rows. Cells hold node pointers,
 * not texts, so values are fetched at each call and write changes the tree itself. The rows must
 * therefore be cleared or read anew before their nodes go.
 */
#include "plugins/grid/QVGridRows.h"

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "pluginbase/NodeHelpers.h"
#include "plugins/grid/QVGridTypes.h"

namespace {

bool named(QVDataNode* node, const char* name) {
    const char* n = node ? node->getName() : nullptr;
    return n && plat::text::equalsNoCase(n, name);
}

const char* valueOf(QVDataNode* node) {
    const char* v = node ? node->getValue() : nullptr;
    return v ? v : "";
}

// An image index as an author may type it: an optional "-" and digits.
bool isIndexText(const std::string& text) {
    // Empty text and a lone "-" are turned down, while "-1" and "007" pass; whether a negative
    // index is allowed is left to the caller.
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

// A data tree wins over the Data written in the definition, even when it has no Line of its own.
QVDataNode* QVGridRows::firstLine(QVDataNode* definitionTop, QVDataNode* dataTop) {
    if (dataTop) return findChildNode(dataTop, "Line");
    return findNodePath(definitionTop, "QVGridDefine/Data/Line");
}

// shown_ points to lines that lines_ owns, so both are emptied together.
void QVGridRows::clear() {
    lines_.clear();
    shown_.clear();
    filtered_ = false;
}

void QVGridRows::read(const Source& source) {
    // In Path mode source.first is the parent whose children are the rows; otherwise it is the
    // first row itself. Without it Path mode ends with no rows, while the other mode returns
    // before clear and keeps the rows it had.
    if (source.pathMode) {
        clear();
        if (!source.first || !source.paths) return;
        for (QVDataNode* row = source.first->getFirstChild(); row; row = row->getNext())
            if (source.lineName.empty() || named(row, source.lineName.c_str()))
                readPathRow(row, source);
        return;
    }
    if (!source.first) return;
    clear();
    // Siblings are not checked for their name; the Col count in readLine decides which become
    // rows.
    for (QVDataNode* line = source.first; line; line = line->getNext()) readLine(line, source);
}

void QVGridRows::readLine(QVDataNode* node, const Source& source) {
    auto line = std::make_unique<QVGridLine>();
    line->backColor = source.defaultBackColor;
    line->textColor = source.defaultTextColor;
    std::vector<QVDataNode*> cols;
    // The line's colours are settled before any cell is built, so they may stand after the Col
    // nodes.
    for (QVDataNode* c = node->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "Name")) line->name = valueOf(c);
        else if (named(c, "BackColor")) line->backColor = parseColor(valueOf(c));
        else if (named(c, "TextColor")) line->textColor = parseColor(valueOf(c));
        else if (named(c, "Col")) cols.push_back(c);
    }
    // A line is left out as a whole unless it has one Col per column: with 3 columns, lines of 2
    // or 4 Col nodes are dropped. Row numbers thus count accepted lines, not Line nodes.
    if (static_cast<int>(cols.size()) != source.columnCount) return;
    line->cells.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        QVGridLineCell& cell = line->cells[i];
        cell.cellNode = cols[i];
        // A line's own colours stand for its cells unless a cell has its own.
        cell.backColor = line->backColor;
        cell.textColor = line->textColor;
        for (QVDataNode* c = cols[i]->getFirstChild(); c; c = c->getNext()) {
            if (named(c, "Text")) {
                if (!cell.textNode) cell.textNode = c;
            } else if (named(c, "ImageIndex")) {
                if (!cell.imageNode) cell.imageNode = c;
            } else if (named(c, "BackColor")) {
                cell.backColor = parseColor(valueOf(c));
                cell.flags |= QVGridLineCell::kOwnBack;
            } else if (named(c, "TextColor")) {
                cell.textColor = parseColor(valueOf(c));
                cell.flags |= QVGridLineCell::kOwnText;
            }
        }
    }
    lines_.push_back(std::move(line));
}

void QVGridRows::readPathRow(QVDataNode* row, const Source& source) {
    auto line = std::make_unique<QVGridLine>();
    line->backColor = source.defaultBackColor;
    line->textColor = source.defaultTextColor;
    line->name = valueOf(row);
    line->cells.resize(source.paths->size());
    for (size_t i = 0; i < source.paths->size(); ++i) {
        const QVGridColumnPath& path = (*source.paths)[i];
        QVGridLineCell& cell = line->cells[i];
        cell.backColor = line->backColor;
        cell.textColor = line->textColor;
        // The search reads its path from a buffer of its own.
        std::vector<wchar_t> buffer(path.path.begin(), path.path.end());
        buffer.push_back(L'\0');
        cell.cellNode = path.path.empty() ? nullptr : row->findPath(buffer.data(), 0, nullptr, 0);
        if (path.imageColumn)
            cell.imageNode = cell.cellNode;
        else
            cell.textNode = cell.cellNode;
    }
    lines_.push_back(std::move(line));
}

bool QVGridRows::filter(const QVGridFilter* f, int columnCount) {
    shown_.clear();
    filtered_ = false;
    if (!f || f->condType == QVGridFilter::kNone) return true;
    // Failure leaves the filter off, so all rows stay shown. With 3 columns, -1 and 3 are refused
    // and 0 to 2 accepted.
    if (f->column < 0 || f->column >= columnCount) return false;
    filtered_ = true;
    const size_t column = static_cast<size_t>(f->column);
    for (const auto& line : lines_) {
        if (column >= line->cells.size()) continue;
        // A cell without a Text node compares as an empty text.
        if (f->passes(valueOf(line->cells[column].textNode))) shown_.push_back(line.get());
    }
    return true;
}

const QVGridLine* QVGridRows::shownLine(int row) const {
    if (row < 0 || row >= shownCount()) return nullptr;
    return filtered_ ? shown_[static_cast<size_t>(row)] : lines_[static_cast<size_t>(row)].get();
}

// False only when there is no such row. A column beyond the row's cells gets the line's colours; a
// cell with neither node leaves text and imageIndex as the caller passed them.
bool QVGridRows::fillCell(int row, int column, QVGridCell& cell) const {
    const QVGridLine* line = shownLine(row);
    if (!line) return false;
    cell.backColor = line->backColor;
    cell.textColor = line->textColor;
    if (column < 0 || static_cast<size_t>(column) >= line->cells.size()) return true;
    const QVGridLineCell& c = line->cells[static_cast<size_t>(column)];
    if (c.imageNode)
        cell.imageIndex = toInt(valueOf(c.imageNode));
    else if (c.textNode)
        cell.text = valueOf(c.textNode);
    cell.backColor = c.backColor;
    cell.textColor = c.textColor;
    return true;
}

QVGridRows::Edit QVGridRows::write(int row, int column, const std::string& text) {
    const QVGridLine* line = shownLine(row);
    if (!line || column < 0 || static_cast<size_t>(column) >= line->cells.size()) return Edit::NoCell;
    const QVGridLineCell& c = line->cells[static_cast<size_t>(column)];
    QVDataNode* target = nullptr;
    if (c.imageNode) {
        // isIndexText lets "-1" through, so the sign is checked as well.
        if (!isIndexText(text) || toInt(text) < 0) return Edit::Refused;
        target = c.imageNode;
    } else if (c.textNode) {
        target = c.textNode;
    } else {
        return Edit::NoNode;
    }
    // The next fillCell reads the new value from the node. The filter is not run again here, so
    // the row stays shown until filter is called, even if it no longer passes.
    target->setValue(text.c_str());
    return Edit::Written;
}

std::unique_ptr<QVParamSet> QVGridRows::clickReport(
    int status, int row, int column, const std::vector<std::string>& imageNames) const {
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamInt>("Status", status));
    set->append(std::make_unique<QVParamInt>("Row", row));
    set->append(std::make_unique<QVParamInt>("Col", column));
    const QVGridLine* line = shownLine(row);
    if (!line || column < 0 || static_cast<size_t>(column) >= line->cells.size()) return set;
    const QVGridLineCell& c = line->cells[static_cast<size_t>(column)];
    // A picture cell whose index lies outside imageNames adds nothing to Status, Row and Col; a
    // cell without a picture node adds Text even when it is empty.
    if (c.imageNode) {
        const int index = toInt(valueOf(c.imageNode));
        if (index >= 0 && static_cast<size_t>(index) < imageNames.size())
            set->append(std::make_unique<QVParamString>("ResId", imageNames[static_cast<size_t>(index)]));
    } else {
        set->append(std::make_unique<QVParamString>("Text", valueOf(c.textNode)));
    }
    return set;
}
