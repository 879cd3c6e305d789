/*
 * Turns the node tree of a grid definition into options, columns and column paths. Each reader
 * walks the children of one node in order and acts on the names it knows, so where a colour or
 * font name is repeated the last one counts. readGridOptions hands the larger sections to helpers
 * that write into the same out; the flags it gathers are an input to readGridColumns, so the
 * options have to be read first. A filter read here does its work later, when passes is asked
 * about a cell's text.
 */
#include "plugins/grid/QVGridDefinition.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "plugins/grid/QVGridCtrl.h"

namespace {

// A null node or one without a name matches nothing, so callers need no check of their own.
bool named(QVDataNode* node, const char* name) {
    const char* n = node ? node->getName() : nullptr;
    return n && plat::text::equalsNoCase(n, name);
}

std::string valueOf(QVDataNode* node) {
    const char* v = node ? node->getValue() : nullptr;
    return v ? v : "";
}

plat::ColorRef colourOf(QVDataNode* node) {
    return parseColor(valueOf(node).c_str());
}

void readView(QVDataNode* view, const QVGridSources& sources, QVGridOptions& out) {
    for (QVDataNode* c = view->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "Trans")) {
            // Only over a picture: without one there is nothing to show through.
            if (sources.background) {
                out.viewFlags |= QVGridCtrl::kTransparent;
                out.view.background = sources.background;
                if (plat::text::equalsNoCase(valueOf(c), "Halftone"))
                    out.viewFlags |= QVGridCtrl::kHalfBright;
            }
        } else if (named(c, "TransIcon")) {
            out.viewFlags |= QVGridCtrl::kKeyImages;
        } else if (named(c, "Font")) {
            out.view.fontName = valueOf(c);
        } else if (named(c, "DefaultBackColor")) {
            out.defaultBackColor = colourOf(c);
        } else if (named(c, "DefaultTextColor")) {
            out.defaultTextColor = colourOf(c);
        } else if (named(c, "GridColorLight")) {
            out.view.gridLineColor = colourOf(c);
        } else if (named(c, "HeaderBackColor")) {
            out.view.headerBackColor = colourOf(c);
        } else if (named(c, "HeaderTextColor")) {
            out.view.headerTextColor = colourOf(c);
        } else if (named(c, "HeaderVisible")) {
            // Only FALSE does anything; a later TRUE does not take back a kNoHeader already set.
            if (plat::text::equalsNoCase(valueOf(c), "FALSE")) out.viewFlags |= QVGridCtrl::kNoHeader;
        }
    }
}

// Any Edit node turns editing on, with or without children. A gesture not in the list adds no
// gesture flag, and editSets is replaced only when there are children to read.
void readEdit(QVDataNode* edit, const QVGridSources& sources, QVGridOptions& out) {
    out.viewFlags |= QVGridCtrl::kEditing;
    const std::string gesture = valueOf(edit);
    if (plat::text::equalsNoCase(gesture, "Click")) out.viewFlags |= QVGridCtrl::kEditClick;
    else if (plat::text::equalsNoCase(gesture, "DoubleClick"))
        out.viewFlags |= QVGridCtrl::kEditDoubleClick;
    else if (plat::text::equalsNoCase(gesture, "CtrlClick"))
        out.viewFlags |= QVGridCtrl::kEditCtrlClick;
    else if (plat::text::equalsNoCase(gesture, "CtrlDoubleClick"))
        out.viewFlags |= QVGridCtrl::kEditCtrlDoubleClick;
    if (!edit->getFirstChild()) return;
    auto sets = std::make_unique<QVGridEditSets>();
    for (QVDataNode* c = edit->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "DefaultCtrl")) {
            if (plat::text::equalsNoCase(valueOf(c), "Edit")) out.viewFlags |= QVGridCtrl::kEditDefault;
            continue;
        }
        if (!named(c, "ColumnEditSet")) continue;
        auto set = std::make_unique<QVGridEditSet>();
        bool hasData = false;
        for (QVDataNode* s = c->getFirstChild(); s; s = s->getNext()) {
            if (named(s, "EditType")) {
                if (plat::text::equalsNoCase(valueOf(s), "ComboBox"))
                    set->editType = QVGridEditSet::kComboBox;
            } else if (named(s, "Data")) {
                // sources.named may be left unset, and calling an empty std::function would throw.
                // With several Data nodes the last one that resolves is kept.
                QVDataNode* found = sources.named ? sources.named(valueOf(s)) : nullptr;
                if (found) {
                    set->dataNode = found;
                    hasData = true;
                }
            } else if (named(s, "DataPath")) {
                set->dataPath = valueOf(s);
            }
        }
        // Covers both a set without Data and one whose Data name resolved to nothing.
        if (!hasData) set->dataNode = sources.defaultChoices;
        const std::string header = valueOf(c);
        // The first set of a header stays.
        if (!header.empty() && !sets->count(header)) sets->emplace(header, std::move(set));
    }
    out.editSets = std::move(sets);
}

void readSelect(QVDataNode* select, QVGridOptions& out) {
    for (QVDataNode* c = select->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "Mode")) {
            if (plat::text::equalsNoCase(valueOf(c), "FullRow"))
                out.viewFlags |= QVGridCtrl::kFullRowSelect;
        } else if (named(c, "TextColor")) {
            out.view.selectTextColor = colourOf(c);
        } else if (named(c, "BackColor")) {
            out.view.selectBackColor = colourOf(c);
        }
    }
}

QVGridFilter readFilter(QVDataNode* filterNode) {
    QVGridFilter filter;
    for (QVDataNode* c = filterNode->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "Column")) {
            // Clamped before the cast, which could otherwise wrap: 65536 would become column 0,
            // but ends as 32767. -5 ends as -1, which QVGridRows::filter turns down as out of
            // range.
            filter.column = static_cast<int16_t>(std::clamp(toInt(valueOf(c)), -1, 0x7FFF));
        } else if (named(c, "CondType")) {
            const std::string type = valueOf(c);
            using plat::text::equalsNoCase;
            // The type has to be settled before the Data children are read, as it decides whether
            // Data is kept as text or as a number. An unknown type becomes kNone, which
            // readGridOptions treats as no filter.
            filter.condType = equalsNoCase(type, "Equal")      ? QVGridFilter::kEqual
                              : equalsNoCase(type, "NumEqual") ? QVGridFilter::kNumEqual
                              : equalsNoCase(type, "Greater")  ? QVGridFilter::kGreater
                              : equalsNoCase(type, "Lesser")   ? QVGridFilter::kLesser
                                                               : QVGridFilter::kNone;
            for (QVDataNode* d = c->getFirstChild(); d; d = d->getNext()) {
                if (!named(d, "Data")) continue;
                if (filter.condType == QVGridFilter::kEqual)
                    filter.text = valueOf(d);
                else
                    filter.number = toInt(valueOf(d));
            }
        }
    }
    return filter;
}

}  // namespace

// Equal compares texts without regard to case, the other types compare the integer toInt reads
// from the cell. Greater and Lesser include the bound: with number 10, a cell of 10 passes both,
// 11 only Greater and 9 only Lesser.
bool QVGridFilter::passes(const char* cellText) const {
    const char* t = cellText ? cellText : "";
    switch (condType) {
        case kEqual: return plat::text::equalsNoCase(t, text);
        case kNumEqual: return toInt(t) == number;
        case kGreater: return toInt(t) >= number;
        case kLesser: return toInt(t) <= number;
        default: return true;
    }
}

void readGridOptions(QVDataNode* option, const QVGridSources& sources, QVGridOptions& out) {
    if (!option) return;
    out.view.controlRect = sources.controlRect;
    for (QVDataNode* c = option->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "ImageList")) {
            for (QVDataNode* image = c->getFirstChild(); image; image = image->getNext()) {
                if (!named(image, "Image")) continue;
                // A picture's index is its place in imageNames, which is how
                // QVGridRows::clickReport looks it up. It counts ResId nodes, not Image nodes: if
                // the first Image has no ResId, the ResId of the second gets index 0.
                for (QVDataNode* id = image->getFirstChild(); id; id = id->getNext())
                    if (named(id, "ResId")) out.imageNames.push_back(valueOf(id));
            }
        } else if (named(c, "View")) {
            readView(c, sources, out);
        } else if (named(c, "Notify")) {
            for (QVDataNode* n = c->getFirstChild(); n; n = n->getNext()) {
                if (named(n, "Click")) out.flags |= QVGridOptions::kNotifyClick;
                if (named(n, "DoubleClick")) out.flags |= QVGridOptions::kNotifyDoubleClick;
            }
        } else if (named(c, "Edit")) {
            readEdit(c, sources, out);
        } else if (named(c, "Path")) {
            // Path mode is on even without a Line child; when lineName is empty, QVGridRows::read
            // takes every child as a row.
            out.flags |= QVGridOptions::kPathMode;
            for (QVDataNode* n = c->getFirstChild(); n; n = n->getNext())
                if (named(n, "Line")) out.lineName = valueOf(n);
        } else if (named(c, "Select")) {
            readSelect(c, out);
        } else if (named(c, "Filter")) {
            QVGridFilter filter = readFilter(c);
            // The optional and the kFiltered bit change together. With several Filter nodes the
            // last one decides, so one without a known CondType takes back an earlier filter.
            if (filter.condType != QVGridFilter::kNone) {
                out.filter = std::move(filter);
                out.flags |= QVGridOptions::kFiltered;
            } else {
                out.filter.reset();
                out.flags &= ~QVGridOptions::kFiltered;
            }
        }
    }
}

// Each child of Define becomes a column whatever its own name is. Both vectors are appended to,
// not cleared, so a caller that reads a definition again has to empty them first.
void readGridColumns(QVDataNode* define, uint32_t flags,
                     std::vector<std::unique_ptr<QVGridColumn>>& columns,
                     std::vector<QVGridColumnPath>& paths) {
    if (!define) return;
    for (QVDataNode* c = define->getFirstChild(); c; c = c->getNext()) {
        auto column = std::make_unique<QVGridColumn>();
        if (flags & QVGridOptions::kNotifyClick) column->flags |= QVGridColumn::kClickNotify;
        for (QVDataNode* n = c->getFirstChild(); n; n = n->getNext()) {
            if (named(n, "Name")) {
                column->header = valueOf(n);
            } else if (named(n, "Width")) {
                // The rows' heights are measured by dividing text widths by it.
                column->width = std::max(toInt(valueOf(n)), 1);
                column->widthLimit = column->width;
            } else if (named(n, "Fixed")) {
                column->flags |= QVGridColumn::kFixed;
            } else if (named(n, "Path")) {
                // One entry per Path node, in the order they are read. QVGridRows makes one cell
                // per entry, so an entry's place in paths is its cell's place in the row.
                bool image = false;
                for (QVDataNode* p = n->getFirstChild(); p; p = p->getNext()) image |= named(p, "Image");
                paths.emplace_back(image, plat::text::toWide(valueOf(n)));
            }
        }
        columns.push_back(std::move(column));
    }
}
