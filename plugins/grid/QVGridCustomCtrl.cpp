#include "plugins/grid/QVGridCustomCtrl.h"

#include <algorithm>

#include "datanode/QVDataRoot.h"
#include "datanode/QVNodeWatch.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NodePath.h"
#include "pluginbase/PictureLoading.h"
#include "plugins/grid/QVGridEditRecords.h"

namespace {

QVDataRoot* asRoot(QVDataNode* node) {
    return node && isRootTag(node->getTag()) ? static_cast<QVDataRoot*>(node) : nullptr;
}

// The root that owns the nodes a root shows: a linked view's source, on up.
QVDataRoot* owningRoot(QVDataRoot* root) {
    for (int i = 0; root && root->getLinkSource() && i < 64; ++i) root = root->getLinkSource();
    return root;
}

}  // namespace

QVGridCustomCtrl::QVGridCustomCtrl(QVCustomCtrlInfo& info)
    : defaultBackColor_(plat::getSysColor(plat::COLOR_WINDOW)),
      defaultTextColor_(plat::getSysColor(plat::COLOR_WINDOWTEXT)) {
    info.style &= ~static_cast<uint32_t>(plat::WS_BORDER);
    info_ = info;
}

QVGridCustomCtrl::~QVGridCustomCtrl() = default;

int QVGridCustomCtrl::onCreate(const plat::WindowParams& params) {
    plat::WindowParams p;
    p.style = plat::WS_CHILD | plat::WS_CLIPCHILDREN | plat::WS_HSCROLL | plat::WS_VSCROLL;
    p.rect = {0, 0, params.rect.width(), params.rect.height()};
    p.parent = handle();
    p.id = QVGridCtrl::kId;
    if (!grid_.create(p)) {
        traceOut("failed create grid window. id=%u", params.id);
        return -1;
    }
    return 0;
}

void QVGridCustomCtrl::onDestroy() {
    unwatchAll();
    filter_.reset();
}

bool QVGridCustomCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    unwatchAll();
    definitionRoot_ = nullptr;
    definitionTop_ = nullptr;
    dataRoot_ = nullptr;
    dataTop_ = nullptr;
    // Names come from this set alone: an earlier set's trees may be gone.
    namedNodes_.clear();
    if (set) {
        if (const auto* v = set->get<QVParamNode>(0)) {
            definitionRoot_ = asRoot(v->node);
            definitionTop_ = definitionRoot_ ? definitionRoot_->getFirstChild() : nullptr;
        }
        if (const auto* v = set->get<QVParamNode>(1)) {
            dataRoot_ = asRoot(v->node);
            dataTop_ = dataRoot_ ? dataRoot_->getFirstChild() : nullptr;
        }
        for (QVParamValue* value : set->values()) {
            auto* node = value ? value->as<QVParamNode>() : nullptr;
            QVDataRoot* root = node ? asRoot(node->node) : nullptr;
            QVDataNode* top = root ? root->getFirstChild() : nullptr;
            if (top && !namedNodes_.count(node->name)) namedNodes_[node->name] = {top, root};
        }
    }
    watchRoots();
    readOptions();
    if (readColumns()) {
        refresh();
    } else {
        // Without columns to show them in there are no rows either.
        rows_.clear();
        ++readCount_;
        grid_.setRowCount(0);
    }
    grid_.showWindow(plat::SW_SHOW);
    return false;
}

void QVGridCustomCtrl::watchRoots() {
    watchedRoot_ = nullptr;
    watchedPath_.clear();
    if (dataRoot_ && dataTop_) {
        watchedRoot_ = dataRoot_;
        dataTop_->getPath(watchedPath_);
    } else if (!dataRoot_ && definitionRoot_ && definitionTop_) {
        watchedRoot_ = definitionRoot_;
        definitionTop_->getPath(watchedPath_);
    }
    if (!exists()) return;
    std::vector<QVDataRoot*> roots{watchedRoot_, definitionRoot_, dataRoot_};
    for (const auto& [name, n] : namedNodes_) roots.push_back(n.root);
    for (QVDataRoot* root : roots) {
        if (!root || std::find(watched_.begin(), watched_.end(), root) != watched_.end()) continue;
        root->watch(handle(), true);
        watched_.push_back(root);
    }
}

void QVGridCustomCtrl::unwatchAll() {
    if (exists())
        for (QVDataRoot* root : watched_) root->watch(handle(), false);
    watched_.clear();
}

void QVGridCustomCtrl::readOptions() {
    QVDataNode* option = findChildNode(definitionTop_, "Option");
    if (!option) return;
    QVGridSources sources;
    sources.named = [this](const std::string& name) -> QVDataNode* {
        const auto found = namedNodes_.find(name);
        return found == namedNodes_.end() ? nullptr : found->second.top;
    };
    sources.defaultChoices = dataTop_ ? dataTop_ : definitionTop_;
    sources.background = info_.background;
    sources.controlRect = info_.rect;
    QVGridOptions options;
    readGridOptions(option, sources, options);
    flags_ = options.flags;
    defaultBackColor_ = options.defaultBackColor;
    defaultTextColor_ = options.defaultTextColor;
    filter_ = options.filter;
    imageNames_ = options.imageNames;
    lineName_ = options.lineName;
    grid_.applyOptions(options.viewFlags, options.view);
    if (options.editSets) grid_.setEditSets(std::move(options.editSets));
    loadImages();
}

void QVGridCustomCtrl::loadImages() {
    std::vector<std::unique_ptr<QVDib>> images;
    const plat::HWND host = exists() ? parent() : 0;
    for (const std::string& name : imageNames_) {
        auto picture = std::make_unique<QVDib>();
        if (!loadPicture(picture.get(), name.c_str(), info_.imageResourceType.c_str(),
                         info_.imagePlugin, info_.resourceModule, host)) {
            // One missing picture keeps the pictures the grid had.
            traceOut("failed load grid image. name=%s", name.c_str());
            return;
        }
        images.push_back(std::move(picture));
    }
    grid_.setImages(std::move(images));
}

bool QVGridCustomCtrl::readColumns() {
    QVDataNode* define = findChildNode(definitionTop_, "Define");
    if (!definitionTop_ || !define) return false;
    columnCount_ = 0;
    grid_.clearColumns();
    columnPaths_.clear();
    std::vector<std::unique_ptr<QVGridColumn>> columns;
    readGridColumns(define, flags_, columns, columnPaths_);
    for (auto& column : columns) {
        grid_.addColumn(std::move(column));
        ++columnCount_;
    }
    grid_.layout();
    if ((flags_ & QVGridOptions::kPathMode) &&
        static_cast<int>(columnPaths_.size()) != columnCount_) {
        traceOut("grid column without path. columns=%d paths=%d", columnCount_,
                 static_cast<int>(columnPaths_.size()));
        return false;
    }
    return true;
}

void QVGridCustomCtrl::refresh() {
    QVGridRows::Source source;
    source.pathMode = (flags_ & QVGridOptions::kPathMode) != 0;
    source.first = source.pathMode ? (dataRoot_ ? dataTop_ : definitionTop_)
                                   : QVGridRows::firstLine(definitionTop_, dataRoot_ ? dataTop_ : nullptr);
    source.lineName = lineName_;
    source.paths = &columnPaths_;
    source.columnCount = columnCount_;
    source.defaultBackColor = defaultBackColor_;
    source.defaultTextColor = defaultTextColor_;
    if (source.first || source.pathMode) rowsRoot_ = dataRoot_ ? dataRoot_ : definitionRoot_;
    rows_.read(source);
    ++readCount_;
    const QVGridFilter* filter = (flags_ & QVGridOptions::kFiltered) && filter_ ? &*filter_ : nullptr;
    if (!rows_.filter(filter, columnCount_))
        traceOut("grid filter column out of range. column=%d", filter ? filter->column : -1);
    grid_.setRowCount(rows_.shownCount());
}

void QVGridCustomCtrl::redrawHeld() {
    grid_.draw();
    grid_.invalidate(nullptr, false);
}

bool QVGridCustomCtrl::redraw() {
    grid_.refill();
    return true;
}

void QVGridCustomCtrl::report(int status, plat::WPARAM wp) {
    auto set = rows_.clickReport(status, gridCellRow(wp), gridCellColumn(wp), imageNames_);
    if (exists()) postCtrlEvent(parent(), WM_QV_NOTIFY, id(), std::move(set));
}

void QVGridCustomCtrl::editEnded(plat::LPARAM lp) {
    std::unique_ptr<QVGridEditResult> result(reinterpret_cast<QVGridEditResult*>(lp));
    const std::optional<uint32_t> opened = editReadCount_;
    editReadCount_.reset();
    if (!result) return;
    if (opened && *opened != readCount_) {
        // The rows were read again while the editor was open: its row may
        // name another line now.
        traceOut("grid rows changed while editing. edit dropped. row=%d col=%d", result->row,
                 result->column);
        return;
    }
    // The edit is the grid's own: no other watcher of the tree is told.
    const auto outcome = rows_.write(result->row, result->column, result->text);
    if (outcome == QVGridRows::Edit::NoNode || outcome == QVGridRows::Edit::NoCell) return;
    grid_.refill();
}

void QVGridCustomCtrl::choices(plat::LPARAM lp) {
    auto* request = reinterpret_cast<QVGridChoiceRequest*>(lp);
    if (!request || !request->editSet) return;
    // Only a set the grid holds now: the pointer is compared, never followed otherwise.
    const QVGridEditSets* sets = grid_.editSets();
    if (!sets || std::none_of(sets->begin(), sets->end(), [request](const auto& entry) {
            return entry.second.get() == request->editSet;
        }))
        return;
    const QVGridEditSet& set = *request->editSet;
    if (set.editType != QVGridEditSet::kComboBox || !set.dataNode) return;
    std::vector<QVDataNode*> found;
    findAllNodes(set.dataNode, set.dataPath, found);
    for (QVDataNode* node : found) {
        const char* v = node->getValue();
        request->choices.push_back(v ? v : "");
    }
}

void QVGridCustomCtrl::dropTree(QVDataRoot* gone) {
    QVDataRoot* owner = owningRoot(gone);
    auto affected = [gone, owner](QVDataRoot* root) {
        return root && (root == gone || owningRoot(root) == owner);
    };
    if (affected(rowsRoot_)) {
        rows_.clear();
        rowsRoot_ = nullptr;
        ++readCount_;
        grid_.setRowCount(0);
    }
    if (affected(definitionRoot_)) {
        definitionRoot_ = nullptr;
        definitionTop_ = nullptr;
    }
    if (affected(dataRoot_)) {
        dataRoot_ = nullptr;
        dataTop_ = nullptr;
    }
    if (affected(watchedRoot_)) {
        watchedRoot_ = nullptr;
        watchedPath_.clear();
    }
    for (auto it = namedNodes_.begin(); it != namedNodes_.end();)
        it = affected(it->second.root) ? namedNodes_.erase(it) : std::next(it);
    // The tree is still whole while it tells of its end, so its nodes can be asked.
    if (QVGridEditSets* sets = grid_.editSets())
        for (auto& [header, set] : *sets) {
            QVDataNode* top = set->dataNode ? set->dataNode->getRoot() : nullptr;
            if (set->dataNode && affected(asRoot(top))) set->dataNode = nullptr;
        }
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(), affected), watched_.end());
}

void QVGridCustomCtrl::nodeChanged(plat::WPARAM code, plat::LPARAM lp) {
    std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
    if ((code & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
        dropTree(notice ? notice->root : nullptr);
        return;
    }
    if (!notice || !watchedRoot_ || !compareNodePath(notice->path.c_str(), watchedPath_.c_str()))
        return;
    if (code >= 0x10000)
        refresh();
    else if (plat::loWord(code) == 1)
        grid_.refill();
    else if (plat::loWord(code) == 2)
        redrawHeld();
}

plat::LRESULT QVGridCustomCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                          bool& handled) {
    handled = true;
    switch (msg) {
        case WM_QV_GRIDGETCELL:
            if (lp) rows_.fillCell(gridCellRow(wp), gridCellColumn(wp), *reinterpret_cast<QVGridCell*>(lp));
            return 0;
        case WM_QV_GRIDCLICK:
            report(1, wp);
            return 0;
        case WM_QV_GRIDDBLCLICK:
            report(2, wp);
            return 0;
        case WM_QV_GRIDEDITBEGIN:
            editReadCount_ = readCount_;
            return 0;
        case WM_QV_GRIDEDITEND:
            // The record is taken (and deleted) in every case.
            editEnded(lp);
            return 1;
        case WM_QV_GRIDEDITLIST:
            choices(lp);
            return 0;
        case WM_QV_NODECHANGED:
            nodeChanged(wp, lp);
            return 0;
        default:
            handled = false;
            return 0;
    }
}
