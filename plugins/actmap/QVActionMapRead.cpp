// Reading the map and its resources, the layout of the view and the map
// picture, scrolling and the node-change notices.
#include <algorithm>
#include <cstdlib>

#include "datanode/QVDataRoot.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NodePath.h"
#include "pluginbase/NumberHelpers.h"
#include "pluginbase/PictureLoading.h"
#include "plugins/actmap/QVActionMapCtrl.h"
#include "plugins/actmap/QVActionMapPalette.h"

namespace {

bool named(QVDataNode* node, const char* name) {
    return plat::text::equalsNoCase(node->getName(), name);
}

// A size from the data: default when the child is missing.
int sizeValue(QVDataNode* node, const char* name, int fallback) {
    // The fallback is for a missing child only; a child that is present goes through toInt
    // whatever its text.
    QVDataNode* child = findChildNode(node, name);
    return child ? toInt(child->getValue()) : fallback;
}

// Excludes zero too, since the sizes checked here are used as divisors.
bool validSide(int v) {
    return v >= 1 && v <= QVActionMapCtrl::kMaxTileSide;
}

// The block a host hands over with WM_QV_LOADBINARY; freed with free.
struct HostBlock {
    // Both members start empty, so a host that does not answer the message leaves a block that
    // loadBinary takes as no data.
    int32_t size = 0;
    uint8_t* data = nullptr;
};

}  // namespace

// Forgets the map but keeps the resources, so another map can be read against the same infos_,
// charas_ and sprites_.
void QVActionMapCtrl::clearMap() {
    nodeRows_.clear();
    cells_.clear();
    std::string attrPath;
    // Edited wall attributes are saved here, while info_ and options_ still describe the old map;
    // both are reset further down.
    if (!attrs_.empty() && (options_ & kPaletteSave) && info_ &&
        programFolderPath(info_->mapInfo, attrPath))
        attrs_.write(attrPath);
    attrs_.clear();
    // actives_ and player_ only point to characters that charas_ owns, so nothing is freed here.
    actives_.clear();
    player_ = nullptr;
    events_.clear();
    runState_ = 0;
    // Has to come before options_ is zeroed, because the kWatching bit tells whether the window is
    // registered on the root.
    if ((options_ & kWatching) && mapRoot_ && exists()) mapRoot_->watch(handle(), false);
    options_ = 0;
    cx_ = cy_ = 0;
    info_ = nullptr;
    mapTop_ = nullptr;
    map_.destroy();
}

void QVActionMapCtrl::clearAll() {
    // Goes first: clearMap still reads info_, which points into infos_, and drops the pointers
    // into charas_ before the owners are emptied.
    clearMap();
    mapRoot_ = nullptr;
    resTop_ = nullptr;
    infos_.clear();
    charas_.clear();
    sprites_.clear();
    sheet_.destroy();
}

// Adds to the stored resources instead of replacing them. The first entry with an id wins, which
// keeps pointers already taken to it valid. readMap looks characters and map infos up here, so
// this has to run before it.
void QVActionMapCtrl::readResources(QVDataNode* top) {
    resTop_ = top;
    if (!top) return;
    const plat::HWND host = parent();
    for (QVDataNode* c = top->getFirstChild(); c; c = c->getNext()) {
        const std::string id = c->getValue();
        if (named(c, "Map")) {
            if (infos_.count(id)) continue;
            auto info = std::make_unique<QVMapInfo>();
            // A missing size means 32. The range of a map's tile size is checked in layout.
            info->cx = sizeValue(c, "CX", 32);
            info->cy = sizeValue(c, "CY", 32);
            info->bmpId = childNodeValue(c, "BmpId");
            info->mapInfo = childNodeValue(c, "MapInfo");
            info->transColor = parseColor(childNodeValue(c, "TransColor").c_str());
            infos_.emplace(id, std::move(info));
        } else if (named(c, "Player")) {
            if (charas_.count(id)) continue;
            auto chara = std::make_unique<QVMapChara>();
            chara->playerId = id;
            chara->x = static_cast<int16_t>(toInt(childNodeValue(c, "PosX")));
            chara->y = static_cast<int16_t>(toInt(childNodeValue(c, "PosY")));
            const int cx = sizeValue(c, "CX", 32);
            const int cy = sizeValue(c, "CY", 32);
            // Tested as int before narrowing to 16 bits, where 65568 would turn into 32. cx is
            // also a divisor below.
            if (!validSide(cx) || !validSide(cy)) {
                traceOut("invalid sprite size. id=%s cx=%d cy=%d", id.c_str(), cx, cy);
                continue;
            }
            chara->cx = static_cast<int16_t>(cx);
            chara->cy = static_cast<int16_t>(cy);
            // The mask keeps the direction within 0 to 3; a value of 5 becomes 1.
            chara->direction = static_cast<int16_t>(toInt(childNodeValue(c, "Direction")) & 3);
            chara->action = static_cast<int16_t>(parseNumber(childNodeValue(c, "Action").c_str()));
            chara->type = static_cast<int16_t>(parseNumber(childNodeValue(c, "Type").c_str()));
            chara->bmpId = childNodeValue(c, "BmpId");
            if (QVDataNode* option = findChildNode(c, "Option"))
                if (findChildNode(option, "Fixed")) chara->flags |= QVMapChara::kFixed;
            // Characters with the same BmpId share one picture, loaded for the first of them.
            auto sheet = sprites_.find(chara->bmpId);
            if (sheet == sprites_.end()) {
                auto pic = std::make_unique<QVDib>();
                if (!loadPicture(pic.get(), chara->bmpId.c_str(), info0_.imageResourceType.c_str(),
                                 info0_.imagePlugin, info0_.resourceModule, host)) {
                    traceOut("failed load sprite. name=%s", chara->bmpId.c_str());
                    // The character is left out altogether, so a Chara entry naming it later finds
                    // nothing and is skipped.
                    continue;
                }
                pic->convertTo24();
                sheet = sprites_.emplace(chara->bmpId, std::move(pic)).first;
            }
            // A sheet 96 pixels wide with 32-pixel frames has 3. A sheet narrower than one frame
            // still counts as 1, and the upper bound fits the 16-bit field.
            chara->frameCount =
                static_cast<int16_t>(std::clamp(sheet->second->getWidth() / cx, 1, 0x7FFF));
            charas_.emplace(id, std::move(chara));
        }
    }
}

// Appends one row to nodeRows_ and keeps it a rectangle: the first accepted row sets the width,
// and a row of another width is dropped. After a first row of 20 cells, one of 19 is left out and
// the next row takes its place.
void QVActionMapCtrl::readNodeLine(QVDataNode* line) {
    std::vector<NodeCell> row;
    for (QVDataNode* c = line->getFirstChild(); c; c = c->getNext()) {
        if (!named(c, "Cell")) continue;
        NodeCell cell;
        // A cell keeps its nodes as well as the values read from them, so the values outlast the
        // nodes when the tree changes.
        cell.index = findChildNode(c, "Index");
        cell.tile = cell.index ? toInt(cell.index->getValue()) : 0;
        cell.wallNode = findChildNode(c, "Wall");
        // Only the lowest bit marks a wall: 1 and 3 do, 2 does not.
        cell.wall = cell.wallNode && (toInt(cell.wallNode->getValue()) & 1) != 0;
        row.push_back(cell);
    }
    if (nodeRows_.empty()) {
        if (row.empty() || row.size() > static_cast<size_t>(QVMapCellFile::kMaxSide)) return;
    } else if (row.size() != nodeRows_.front().size()) {
        return;
    }
    // Rows past the height limit are dropped, so the map is cut off at the bottom.
    if (nodeRows_.size() >= static_cast<size_t>(QVMapCellFile::kMaxSide)) return;
    nodeRows_.push_back(std::move(row));
}

// A binary id is asked of the host and a file is read from the program folder. With an id given,
// the file is not tried, even if the host returns nothing. Failure gives an empty string.
std::string QVActionMapCtrl::loadBinary(const std::string& id, const std::string& file) {
    if (!id.empty()) {
        HostBlock block;
        // The call returns only after the host has handled the message, so a block on the stack
        // and the text of id live long enough.
        sendMessage(parent(), WM_QV_LOADBINARY, reinterpret_cast<plat::WPARAM>(&block),
                    reinterpret_cast<plat::LPARAM>(id.c_str()));
        std::string data;
        if (block.data && block.size > 0)
            data.assign(reinterpret_cast<const char*>(block.data), static_cast<size_t>(block.size));
        // The bytes are in data by now. free accepts the null of an unanswered request.
        std::free(block.data);
        return data;
    }
    std::string data;
    std::string path;
    if (!file.empty() && (!programFolderPath(file, path) || !plat::fs::readFile(path, data))) {
        traceOut("failed read map. file=%s", file.c_str());
        data.clear();
    }
    return data;
}

void QVActionMapCtrl::readMap(QVDataRoot* root, QVDataNode* top) {
    // Kept for the palette check at the end, as resId_ is emptied before the new children are
    // read.
    const std::string oldResId = resId_;
    // The old map's tree is let go of before the new one is taken.
    clearMap();
    mapRoot_ = root;
    resId_.clear();
    binaryName_.clear();
    mapTop_ = top;
    if (!top) return;
    bool watch = true;
    QVDataNode* eventList = nullptr;
    for (QVDataNode* c = top->getFirstChild(); c; c = c->getNext()) {
        if (named(c, "Line")) {
            // Once a binary map has been adopted, Line children no longer count.
            if (!(options_ & kBinaryMap)) readNodeLine(c);
        } else if (named(c, "ResId")) {
            resId_ = c->getValue();
        } else if (named(c, "BinSet")) {
            const std::string id = childNodeValue(c, "BinaryId");
            const std::string file = childNodeValue(c, "BinaryFile");
            const int cx = toInt(childNodeValue(c, "CX"));
            const int cy = toInt(childNodeValue(c, "CY"));
            // Lines read so far are discarded even if the binary data is then refused; Lines that
            // follow can still form a map in that case.
            nodeRows_.clear();
            binaryName_ = id.empty() ? file : id;
            if (cells_.adopt(loadBinary(id, file), cx, cy)) options_ |= kBinaryMap;
        } else if (named(c, "Option")) {
            if (findChildNode(c, "SelCell")) options_ |= kSelCell;
            if (findChildNode(c, "ThrowWall")) options_ |= kThrowWall;
            if (findChildNode(c, "ShowScroll")) options_ |= kShowScroll;
            if (findChildNode(c, "PaletteSave")) options_ |= kPaletteSave;
            if (findChildNode(c, "NotNodeUpdate")) watch = false;
        } else if (named(c, "Chara")) {
            for (QVDataNode* p = c->getFirstChild(); p; p = p->getNext()) {
                if (!named(p, "Player")) continue;
                const auto found = charas_.find(p->getValue());
                if (found == charas_.end()) continue;
                // Each character is entered once, however often it is listed, and the order of the
                // list is kept because an index into actives_ identifies it in onNodeChanged.
                if (std::find(actives_.begin(), actives_.end(), found->second.get()) ==
                    actives_.end())
                    actives_.push_back(found->second.get());
            }
            // The first active character is the player, on whom layout centres the view.
            player_ = actives_.empty() ? nullptr : actives_.front();
        } else if (named(c, "EventList")) {
            // Reading waits until the loop is over, because events need info_ and player_, and the
            // children may come in any order.
            eventList = c;
        }
    }
    if (options_ & kBinaryMap) {
        cx_ = cells_.width();
        cy_ = cells_.height();
    } else if (!nodeRows_.empty()) {
        cx_ = static_cast<int>(nodeRows_.front().size());
        cy_ = static_cast<int>(nodeRows_.size());
    }
    // Registered also with NotNodeUpdate: the cells hold nodes of the tree,
    // which must be let go of when the tree goes or loses them.
    nodeUpdates_ = watch;
    if (mapRoot_ && exists()) {
        mapRoot_->watch(handle(), true);
        // The path is stored so that relinkNodeCells can tell whether a removed node was the map
        // top or lay above it.
        mapPath_.clear();
        top->getPath(mapPath_);
        if (top->getIndex() == 0) mapPath_ += "[0]";
        options_ |= kWatching;
    }
    const auto info = infos_.find(resId_);
    // An unknown resource id leaves info_ null, on which layout, renderMap, drawView and scroll
    // return at once.
    info_ = info == infos_.end() ? nullptr : info->second.get();
    if (info_ && eventList) events_.read(eventList, info_, player_, &actives_, triggerKeys_);
    if (palette_ && !oldResId.empty() && oldResId != resId_) QVActionMapPalette::place(*this);
}

// After a removal any stored node pointer may be stale, so all are dropped first and then looked
// up again from the map top. Tile numbers are not read again.
void QVActionMapCtrl::relinkNodeCells(const std::string& removed) {
    if (nodeRows_.empty()) return;
    for (auto& row : nodeRows_)
        for (NodeCell& cell : row) cell.index = cell.wallNode = nullptr;
    // A removed node at or above the map top takes the whole map with it.
    const bool topGone = !mapTop_ || (removed.size() <= mapPath_.size() &&
                                      compareNodePath(removed.c_str(), mapPath_.c_str()));
    // With the top gone the cells stay unlinked but keep their tile and wall values, so the map
    // can still be drawn.
    if (topGone) {
        mapTop_ = nullptr;
        return;
    }
    size_t y = 0;
    for (QVDataNode* line = mapTop_->getFirstChild(); line && y < nodeRows_.size();
         line = line->getNext()) {
        if (!named(line, "Line")) continue;
        std::vector<QVDataNode*> cells;
        for (QVDataNode* c = line->getFirstChild(); c; c = c->getNext())
            if (named(c, "Cell")) cells.push_back(c);
        // Rows of another width were dropped when the map was read.
        if (cells.size() != nodeRows_[y].size()) continue;
        for (size_t x = 0; x < cells.size(); ++x) {
            NodeCell& cell = nodeRows_[y][x];
            cell.index = findChildNode(cells[x], "Index");
            cell.wallNode = findChildNode(cells[x], "Wall");
            // A cell without its Wall is no wall, as it would be when read.
            if (!cell.wallNode) cell.wall = false;
        }
        // Advances only for a Line that matched, so skipped Lines do not shift the pairing: in a
        // map 20 wide, a Line of 19 cells is passed over and the next one goes to the same row.
        ++y;
    }
}

// Cells without a Wall node keep their value. This follows the stored pointers, so after a removal
// relinkNodeCells has to run first.
void QVActionMapCtrl::readNodeWalls() {
    for (auto& row : nodeRows_)
        for (NodeCell& cell : row)
            if (cell.wallNode) cell.wall = (toInt(cell.wallNode->getValue()) & 1) != 0;
}

// Gives the top left pixel of a tile in the sheet. With 8 tiles across and 4 down at 32 pixels,
// tile 10 is at (64, 32), and 32 or more is refused. On false, at is left unchanged.
bool QVActionMapCtrl::tileOrigin(int tile, plat::Point& at) const {
    if (!info_ || !sheet_.isValid() || tile < 0) return false;
    const int across = sheet_.getWidth() / info_->cx;
    const int down = sheet_.getHeight() / info_->cy;
    if (across <= 0 || tile >= across * down) return false;
    at = {(tile % across) * info_->cx, (tile / across) * info_->cy};
    return true;
}

// Runs after readResources and readMap. It loads the sheet, creates the map picture, fits the view
// into back_, sets scroll position and bars, and then draws. Each step uses sizes from the one
// before, so a failure ends it early.
void QVActionMapCtrl::layout() {
    if (!info_) return;
    const int tw = info_->cx;
    const int th = info_->cy;
    if (!validSide(tw) || !validSide(th)) {
        traceOut("invalid tile size. cx=%d cy=%d", tw, th);
        return;
    }
    // The old sheet goes before loading, so that a failure leaves no sheet of another map behind.
    sheet_.destroy();
    if (!loadPicture(&sheet_, info_->bmpId.c_str(), info0_.imageResourceType.c_str(),
                     info0_.imagePlugin, info0_.resourceModule, parent())) {
        traceOut("failed load tile sheet. name=%s", info_->bmpId.c_str());
        return;
    }
    sheet_.convertTo24();
    // At least one whole tile has to fit, so the tile counts taken from the sheet are never zero
    // after this.
    if (sheet_.getWidth() < tw || sheet_.getHeight() < th) {
        traceOut("tile sheet smaller than a tile. name=%s", info_->bmpId.c_str());
        sheet_.destroy();
        return;
    }
    // Multiplied in 64 bits: 2000 by 2000 cells of 32 pixels are 4,096,000,000 pixels, more than a
    // 32-bit int holds.
    if (cx_ <= 0 || cy_ <= 0 || int64_t{cx_} * tw * int64_t{cy_} * th > kMaxMapPixels) {
        traceOut("invalid map size. cx=%d cy=%d", cx_, cy_);
        return;
    }
    const int mapW = cx_ * tw;
    const int mapH = cy_ * th;
    if (!map_.create({mapW, mapH}, 24)) return;
    const int w = back_.getWidth();
    const int h = back_.getHeight();
    // Room for a bar is set aside wherever the map exceeds the view, whether or not ShowScroll is
    // on.
    int resW = mapW > w ? 16 : 0;
    int resH = mapH > h ? 16 : 0;
    // Whole tiles only. For 30 columns of 32 pixels in a width of 640, (640 - 16) / 32 gives 19
    // columns, a view of 608 pixels and a margin of 8.
    viewColumns_ = std::max(0, (w - resW) / tw);
    viewRows_ = std::max(0, (h - resH) / th);
    if (cx_ <= viewColumns_) {
        viewColumns_ = cx_;
        viewWidth_ = mapW;
        resW = 0;
    } else {
        viewWidth_ = viewColumns_ * tw;
    }
    if (cy_ <= viewRows_) {
        viewRows_ = cy_;
        viewHeight_ = mapH;
        resH = 0;
    } else {
        viewHeight_ = viewRows_ * th;
    }
    marginX_ = std::max(0, (w - viewWidth_ - resW) / 2);
    marginY_ = std::max(0, (h - viewHeight_ - resH) / 2);
    if (back_.isValid() && (marginX_ > 0 || marginY_ > 0)) {
        const plat::Rect all = back_.getRect();
        back_.fillRect(&all, 0);
    }
    scrollColumn_ = scrollRow_ = 0;
    if (player_) {
        // Centres the player without showing anything past the edge: at x 25 with 19 of 30 columns
        // in view, 25 - 9 = 16 is clamped to 11. The view never exceeds the map, so the upper
        // bound is not negative.
        scrollColumn_ = std::clamp(player_->x - viewColumns_ / 2, 0, cx_ - viewColumns_);
        scrollRow_ = std::clamp(player_->y - viewRows_ / 2, 0, cy_ - viewRows_);
    }
    const bool showBars = (options_ & kShowScroll) != 0;
    // Each entry holds the bar, the room reserved for it and its last position.
    const int bars[2][3] = {{plat::SB_HORZ, resW, cx_ - viewColumns_},
                            {plat::SB_VERT, resH, cy_ - viewRows_}};
    for (const auto& bar : bars) {
        if (showBars && bar[1] > 0) {
            plat::ScrollInfo si;
            si.fMask = plat::SIF_RANGE | plat::SIF_PAGE | plat::SIF_POS;
            si.nMin = 0;
            si.nMax = bar[2];
            si.nPage = 1;
            si.nPos = bar[0] == plat::SB_HORZ ? scrollColumn_ : scrollRow_;
            plat::setScrollInfo(handle(), bar[0], si);
            plat::showScrollBar(handle(), bar[0], true);
        } else {
            // Also takes away a bar that an earlier map needed.
            plat::showScrollBar(handle(), bar[0], false);
        }
    }
    // The whole map is drawn once; scrolling then only copies another part of it.
    renderMap();
    redraw();
}

// Draws one map cell, given in map coordinates rather than view coordinates. info_ and map_ have
// to be set up and x and y within the map.
void QVActionMapCtrl::renderCell(int x, int y) {
    const int tw = info_->cx;
    const int th = info_->cy;
    const plat::Point to{x * tw, y * th};
    const plat::Size size{tw, th};
    const bool binary = (options_ & kBinaryMap) != 0;
    const int tile = binary ? cells_.baseTile(x, y) : nodeRows_[y][x].tile;
    plat::Point from;
    if (tileOrigin(tile, from)) {
        map_.copy(&sheet_, &from, &to, &size);
    } else {
        // A tile number outside the sheet gives a black cell, which also wipes what was there
        // before.
        const plat::Rect r{to.x, to.y, to.x + tw, to.y + th};
        map_.fillRect(&r, 0);
    }
    // Only binary maps have overlays. The overlay goes on after the base, which shows through
    // wherever the overlay has the transparent colour.
    if (binary && cells_.hasOverlay(x, y) && tileOrigin(cells_.overlayTile(x, y), from))
        map_.copyTransparent(&sheet_, &from, &to, &size, info_->transColor);
}

void QVActionMapCtrl::renderMap() {
    if (!map_.isValid() || !info_) return;
    for (int y = 0; y < cy_; ++y)
        for (int x = 0; x < cx_; ++x) renderCell(x, y);
}

void QVActionMapCtrl::drawView() {
    if (!back_.isValid() || !map_.isValid() || !info_) return;
    const int w = back_.getWidth();
    const int h = back_.getHeight();
    // The top and bottom strips span the full width and the side strips fill the height between
    // them, so together they cover everything around the view.
    const plat::Rect margins[4] = {{0, 0, w, marginY_},
                                   {0, marginY_ + viewHeight_, w, h},
                                   {0, marginY_, marginX_, marginY_ + viewHeight_},
                                   {marginX_ + viewWidth_, marginY_, w, marginY_ + viewHeight_}};
    for (const plat::Rect& r : margins)
        if (r.right > r.left && r.bottom > r.top) back_.fillRect(&r, 0);
    const plat::Point from{scrollColumn_ * info_->cx, scrollRow_ * info_->cy};
    const plat::Point to{marginX_, marginY_};
    const plat::Size size{viewWidth_, viewHeight_};
    back_.copy(&map_, &from, &to, &size);
}

bool QVActionMapCtrl::redraw() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // While the worker runs, its next round draws the view.
    if (runState_ & kWorkerRuns) viewDirty_ = true;
    if ((runState_ & kWorkerRuns) || !back_.isValid() || !map_.isValid()) return true;
    drawView();
    // The frame is drawn into back_ over the fresh view, so it has to follow drawView, which also
    // removes the previous frame.
    if (options_ & kSelCell) drawSelectedFrame();
    // The caption shows the selected cell, which may have changed along with the view.
    if (palette_) palette_->updateCaption();
    if (exists()) invalidate(nullptr, false);
    return true;
}

void QVActionMapCtrl::drawSelectedFrame() {
    const int tw = info_->cx;
    const int th = info_->cy;
    // selected_ is in map pixels, so it is divided into cells before the scroll position is taken
    // off. A selection outside the view gets no frame.
    const int col = selected_.x / tw - scrollColumn_;
    const int row = selected_.y / th - scrollRow_;
    if (col < 0 || row < 0 || col >= viewColumns_ || row >= viewRows_) return;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    const plat::Rect r{marginX_ + col * tw, marginY_ + row * th, marginX_ + (col + 1) * tw,
                       marginY_ + (row + 1) * th};
    dc.draw3dRect(r, plat::rgb(255, 162, 255), plat::rgb(204, 0, 204));
}

void QVActionMapCtrl::scrollTo(int column, int row) {
    // Callers may pass any position. The inner max keeps the upper bound from falling below zero,
    // as std::clamp requires ordered bounds.
    scrollColumn_ = std::clamp(column, 0, std::max(0, cx_ - viewColumns_));
    scrollRow_ = std::clamp(row, 0, std::max(0, cy_ - viewRows_));
    if (exists()) {
        plat::setScrollPos(handle(), plat::SB_HORZ, scrollColumn_);
        plat::setScrollPos(handle(), plat::SB_VERT, scrollRow_);
    }
    redraw();
}

void QVActionMapCtrl::scroll(int bar, uint32_t code, int pos) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!info_) return;
    int value = bar == plat::SB_HORZ ? scrollColumn_ : scrollRow_;
    // The line and page codes have the same values for both directions, so one switch serves both
    // bars.
    switch (code) {
        case plat::SB_LINEUP: value -= 1; break;
        case plat::SB_LINEDOWN: value += 1; break;
        case plat::SB_PAGEUP: value -= 4; break;
        case plat::SB_PAGEDOWN: value += 4; break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK: value = pos; break;
        default: return;
    }
    if (bar == plat::SB_HORZ)
        scrollTo(value, scrollRow_);
    else
        scrollTo(scrollColumn_, value);
}

void QVActionMapCtrl::onNodeChanged(plat::WPARAM code, plat::LPARAM lp) {
    // The notice is owned from here on, so it is freed on each return, also when it is ignored.
    std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Only the current map's tree is heard: a notice is that of the root the
    // control registered on.
    if (!(options_ & kWatching) || !notice || notice->root != mapRoot_) return;
    const uint32_t kind = plat::hiWord(static_cast<uint32_t>(code));
    if ((code & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
        // Nothing of that tree may be touched from now on; the cells keep
        // what was read from it.
        for (auto& row : nodeRows_)
            for (NodeCell& cell : row) cell.index = cell.wallNode = nullptr;
        // With the root cleared and kWatching off, clearMap will not call into the deleted tree.
        mapRoot_ = nullptr;
        mapTop_ = nullptr;
        options_ &= ~kWatching;
        return;
    }
    // Relinking comes first, because readNodeWalls follows the wall pointers and the removed nodes
    // have to be out of them.
    if (kind == 2) relinkNodeCells(notice->path);
    readNodeWalls();
    // NotNodeUpdate stops only the removal of characters below; links and walls have been brought
    // up to date by now.
    if (kind != 2 || !nodeUpdates_) return;
    int index = static_cast<int16_t>(plat::loWord(static_cast<uint32_t>(code)));
    const int count = static_cast<int>(actives_.size());
    // Index 0 is the player, which is not removed this way. An index out of range is looked for in
    // the path instead.
    if (index < 1 || index >= count) {
        // Takes the number from the last part of the path: for one ending in Player[2], the
        // bracket is at 6 of 9 characters, so one digit is cut out and index becomes 2.
        const std::string& path = notice->path;
        const size_t slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t open = last.rfind('[');
        if (last.size() >= 6 && plat::text::equalsNoCase(last.substr(0, 6), "Player") &&
            open != std::string::npos && last.back() == ']')
            index = toInt(last.substr(open + 1, last.size() - open - 2));
    }
    if (index < 1 || index >= count) return;
    // The events let go of the character before its entry is erased. The character itself stays in
    // charas_, and those after it move down one index.
    events_.forget(actives_[static_cast<size_t>(index)]);
    actives_.erase(actives_.begin() + index);
}
