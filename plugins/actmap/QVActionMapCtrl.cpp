/*
 * Turns the script's commands and the window's messages into the state that the worker, the
 * painter and the palette share. A Main command stops the worker, reads resources and map, then
 * starts a new worker if the interval is above zero. Key handlers only record what is held, for
 * the worker's rounds to act on. Events the worker builds come back through a posted message and
 * are delivered on the user-interface thread. On destruction the palette goes first, then the
 * worker, then the map.
 */
#include "plugins/actmap/QVActionMapCtrl.h"

#include <cstring>

#include "datanode/QVDataRoot.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVMessages.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Styles.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "plugins/actmap/QVActionMapPalette.h"
#include "pluginbase/PictureLoading.h"

std::atomic<int> QVActionMapCtrl::liveWorkers_{0};

// info0_ is copied before the style changes, so it keeps the style as given. The window starts
// hidden, and commandMain or commandView shows it. The record lends out a pointer to back_, which
// is valid only as long as this control lives. An empty rectangle leaves back_ without a picture.
QVActionMapCtrl::QVActionMapCtrl(QVCustomCtrlInfo& record) : info0_(record) {
    record.style = (record.style & ~static_cast<uint32_t>(plat::WS_VISIBLE)) |
                   plat::WS_HSCROLL | plat::WS_VSCROLL;
    record.flags |= QVCustomCtrlInfo::kLendsPicture | QVCustomCtrlInfo::kWantsActivation;
    const int w = record.rect.width();
    const int h = record.rect.height();
    if (w > 0 && h > 0) back_.create({w, h}, 24);
    record.picture = &back_;
}

QVActionMapCtrl::~QVActionMapCtrl() {
    // A control whose window never existed still must not leave a worker.
    stopWorker();
    // onDestroy leaves palette_ null, so this deletes something only when that handler has not
    // run.
    delete palette_;
    palette_ = nullptr;
}

int QVActionMapCtrl::onCreate(const plat::WindowParams& params) {
    enabled_ = !(params.style & plat::WS_DISABLED);
    return QVCustomCtrl::onCreate(params);
}

// Parameter 0 names the command, in any letter case, and the commands take their own parameters
// from 1 on. An unknown name does nothing, and the answer is false on every path.
bool QVActionMapCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    const auto* command = set ? set->get<QVParamString>(0) : nullptr;
    if (!command) return false;
    const std::string& name = command->value;
    if (plat::text::equalsNoCase(name, "Main")) {
        commandMain(*set);
    } else if (plat::text::equalsNoCase(name, "Palette")) {
        commandPalette(*set);
    } else if (plat::text::equalsNoCase(name, "View")) {
        commandView(*set);
    } else if (plat::text::equalsNoCase(name, "SaveBin")) {
        commandSaveBin(*set);
    }
    return false;
}

void QVActionMapCtrl::commandMain(QVParamSet& set) {
    // The old worker is gone before anything it reads changes.
    stopWorker();
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        triggerKeys_.clear();
        // Parameter 2 is handled ahead of parameter 1 because this branch runs clearAll, which
        // must come before readMap fills the map. It clears even when the parameter carries a null
        // node.
        if (const auto* res = set.get<QVParamNode>(2)) {
            clearAll();
            if (res->node) readResources(res->node->getFirstChild());
        }
        if (const auto* map = set.get<QVParamNode>(1)) {
            if (QVDataNode* node = map->node) {
                // A node inside a tree stands for its map as a root does.
                QVDataNode* root = isRootTag(node->getTag()) ? node : node->getRoot();
                // The cast holds only because the tag was tested first. A tree whose top is no
                // root tag passes null, which readMap accepts.
                readMap(isRootTag(root->getTag()) ? static_cast<QVDataRoot*>(root) : nullptr,
                        node->getFirstChild());
                layout();
            }
        }
        // Without parameter 3 the interval of the last command stays in force. At zero or below no
        // worker is started and the map stands still.
        if (const auto* interval = set.get<QVParamInt>(3)) interval_ = interval->value;
        // Keys noted before this command would otherwise move the player in the new worker's first
        // round.
        if (interval_ > 0) std::memset(keys_, 0, sizeof keys_);
    }
    if (interval_ > 0) startWorker();
    showWindow(plat::SW_SHOW);
}

// "Hide" only hides the window and keeps the palette object, so commandSaveBin still works
// afterwards. Another mode, or none, places the palette.
void QVActionMapCtrl::commandPalette(QVParamSet& set) {
    const auto* mode = set.get<QVParamString>(1);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (mode && plat::text::equalsNoCase(mode->value, "Hide")) {
        if (palette_ && palette_->exists()) palette_->showWindow(plat::SW_HIDE);
        return;
    }
    QVActionMapPalette::place(*this);
}

// Parameter 1 is "Hide" or counts as shown, and parameter 2 picks the drawing. "TRUE" and "Update"
// copy back_ into the host layer at the control's corner; "ReDraw" does that and then has the
// parent refresh the screen. A hidden control does neither, and is disabled as well.
void QVActionMapCtrl::commandView(QVParamSet& set) {
    const auto* v1 = set.get<QVParamString>(1);
    const auto* v2 = set.get<QVParamString>(2);
    const bool shown = !(v1 && plat::text::equalsNoCase(v1->value, "Hide"));
    int mode = 0;
    if (v2 && (plat::text::equalsNoCase(v2->value, "TRUE") ||
               plat::text::equalsNoCase(v2->value, "Update")))
        mode = 1;
    else if (v2 && plat::text::equalsNoCase(v2->value, "ReDraw"))
        mode = 2;
    if (mode && info0_.hostLayer && shown) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        const plat::Point from{0, 0};
        const plat::Point to{info0_.rect.left, info0_.rect.top};
        const plat::Size size = back_.getSize();
        info0_.hostLayer->copy(&back_, &from, &to, &size);
    }
    if (mode == 2 && shown) sendMessage(parent(), WM_QV_REFRESHSCREEN, 1, 0);
    enableWindow(shown);
    showWindow(shown ? plat::SW_SHOW : plat::SW_HIDE);
}

// Writes the cell file of a binary map, and only once a palette exists. An empty or absent name
// falls back to binaryName_. The wall bits are computed first, since painting and filling do not
// update them.
void QVActionMapCtrl::commandSaveBin(QVParamSet& set) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!(options_ & kBinaryMap) || !palette_ || cells_.empty()) return;
    const auto* name = set.get<QVParamString>(1);
    const std::string file = name && !name->value.empty() ? name->value : binaryName_;
    if (file.empty()) return;
    recomputeWalls();
    std::string path;
    if (programFolderPath(file, path)) cells_.write(path);
}

void QVActionMapCtrl::onDestroy() {
    if (palette_) {
        palette_->destroyWindow();
        delete palette_;
        palette_ = nullptr;
    }
    // Called before the guard is taken: the join would wait forever for a round that needs the
    // lock.
    stopWorker();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The watch is given up while mapRoot_ is still set, ahead of clearAll.
    if ((options_ & kWatching) && mapRoot_) mapRoot_->watch(handle(), false);
    clearAll();
    outbox_.clear();
}

void QVActionMapCtrl::onPaint(plat::PaintContext& pc) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    paintBackBuffer(pc, &back_);
}

// The mask keeps the index inside the 256 entries of keys_. The walls are read on each key press,
// so the next round tests the tree's present state.
void QVActionMapCtrl::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!(options_ & kShowScroll) && player_ && enabled_) keys_[vk & 0xFF] = 0x80;
    readNodeWalls();
}

void QVActionMapCtrl::onKeyUp(uint32_t vk, uint32_t, uint32_t) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!(options_ & kShowScroll) && player_ && enabled_) keyReleased(vk);
}

// onKeyUp ignores releases while disabled, so a key held at that moment would still count as held
// after enabling if it were not cleared here.
void QVActionMapCtrl::onEnable(bool enabled) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    enabled_ = enabled;
    if (!enabled) std::memset(keys_, 0, sizeof keys_);
}

// Once the window is inactive the release of a held key may go elsewhere, and the player would
// walk on.
void QVActionMapCtrl::onActivate(uint32_t state, plat::HWND, bool) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (state == plat::WA_INACTIVE) std::memset(keys_, 0, sizeof keys_);
}

bool QVActionMapCtrl::onMouseWheel(uint32_t, int32_t delta, plat::Point) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!info_) return true;
    // The division truncates and turns the sign: a delta of 120 gives -3, three rows up, and one
    // of -120 three rows down. Anything short of 32 gives 0.
    scrollTo(scrollColumn_, scrollRow_ + static_cast<int16_t>(delta) / -32);
    return true;
}

plat::LRESULT QVActionMapCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                         bool& handled) {
    switch (msg) {
        case WM_QV_NODECHANGED:
            handled = true;
            onNodeChanged(wp, lp);
            return 0;
        case WM_QV_MAPROUND:
            handled = true;
            deliverEvents();
            return 0;
        case WM_QV_NOTIFY:
            // Selection buttons tell every control of their states; their
            // notices carry no set and would count as choices further up.
            handled = true;
            return 0;
        case plat::WM_HSCROLL:
        case plat::WM_VSCROLL:
            handled = true;
            // The high word is taken as signed, so 0xFFFF arrives as position -1 and not 65535.
            scroll(msg == plat::WM_HSCROLL ? plat::SB_HORZ : plat::SB_VERT,
                   plat::loWord(static_cast<uint32_t>(wp)),
                   static_cast<int16_t>(plat::hiWord(static_cast<uint32_t>(wp))));
            return 0;
        default:
            return 0;
    }
}

QVActionMapCtrl::Snapshot QVActionMapCtrl::snapshot() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Snapshot s;
    s.cx = cx_;
    s.cy = cy_;
    s.viewColumns = viewColumns_;
    s.viewRows = viewRows_;
    s.scrollColumn = scrollColumn_;
    s.scrollRow = scrollRow_;
    s.marginX = marginX_;
    s.marginY = marginY_;
    s.viewWidth = viewWidth_;
    s.viewHeight = viewHeight_;
    s.options = options_;
    s.workerRuns = (runState_ & kWorkerRuns) != 0;
    s.selectedX = selected_.x;
    s.selectedY = selected_.y;
    // Characters are copied by value, because the worker may move the originals as soon as the
    // guard is released.
    for (const QVMapChara* c : actives_) s.actives.push_back(*c);
    s.triggerKeys = triggerKeys_;
    return s;
}
