#pragma once
// The action map: a scrollable tile map on which characters walk. The map
// comes from data nodes or from a cell file; a worker thread moves the player
// with the arrow keys on every tick, animates the characters and reports key
// and step triggers to the script; with a palette window the author edits and
// saves the map.
//
// One lock guards everything the worker touches. Every command, input
// handler, paint and worker round takes it; the worker is stopped (and
// joined) without holding it, since each of its rounds needs it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVDib.h"
#include "plugins/actmap/QVActionEventTable.h"
#include "plugins/actmap/QVMapCellFile.h"
#include "plugins/actmap/QVMapTypes.h"
#include "plugins/actmap/QVTileAttrFile.h"
#include "pluginbase/QVCustomCtrl.h"

class QVDataNode;
class QVDataRoot;
class QVActionMapPalette;

// Posted by the worker to the control when a round has drawn a frame or
// queued events; handled on the user-interface thread.
constexpr uint32_t WM_QV_MAPROUND = 0x8C0;

class QVActionMapCtrl : public QVCustomCtrl {
public:
    // Options.
    static constexpr uint32_t kBinaryMap = 0x1;
    static constexpr uint32_t kSelCell = 0x2;
    static constexpr uint32_t kThrowWall = 0x10;
    static constexpr uint32_t kShowScroll = 0x40;
    static constexpr uint32_t kPaletteSave = 0x100;
    static constexpr uint32_t kWatching = 0x200;
    // Run state.
    static constexpr uint32_t kStroke = 0x1;
    static constexpr uint32_t kWorkerRuns = 0x2;
    // Tile and sprite sizes beyond this are refused.
    static constexpr int kMaxTileSide = 1024;
    // Map pictures larger than this many pixels are refused.
    static constexpr int64_t kMaxMapPixels = int64_t{1} << 25;

    explicit QVActionMapCtrl(QVCustomCtrlInfo& record);
    ~QVActionMapCtrl() override;

    bool setParamString(const char*) override { return false; }
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    // One worker round (step and frame) under the lock; the worker's loop
    // calls it, and so can a benchmark. Answers whether the view scrolled.
    bool runRound();

    // For tests and the palette: state read under the lock.
    struct Snapshot {
        int cx = 0, cy = 0;
        int viewColumns = 0, viewRows = 0;
        int scrollColumn = 0, scrollRow = 0;
        int marginX = 0, marginY = 0;
        int viewWidth = 0, viewHeight = 0;
        uint32_t options = 0;
        bool workerRuns = false;
        int selectedX = 0, selectedY = 0;
        std::vector<QVMapChara> actives;
        std::vector<uint32_t> triggerKeys;
    };
    Snapshot snapshot();
    // Rounds the worker has run; the frames they drew; its sleeps, and when
    // the current one ends.
    uint32_t rounds() const { return rounds_.load(); }
    uint32_t frames() const { return frames_.load(); }
    uint32_t sleeps() const { return sleeps_.load(); }
    uint32_t wakeAt() const { return wakeAt_.load(); }
    // Worker threads inside their loop, over every control of the process.
    static int liveWorkers() { return liveWorkers_.load(); }

    // Cell access for tests and editing (binary and node maps alike).
    int cellTile(int x, int y);
    bool cellWall(int x, int y);
    const QVMapCellFile& cells() const { return cells_; }
    QVDib& backBuffer() { return back_; }
    QVDib& mapPicture() { return map_; }
    QVActionMapPalette* palette() const { return palette_; }
    const QVTileAttrFile& tileAttributes() const { return attrs_; }
    std::recursive_mutex& lock() { return lock_; }

    // For the palette window (under the lock).
    const QVMapInfo* mapInfo() const { return info_; }
    QVDib& tileSheet() { return sheet_; }
    QVTileAttrFile& attributes() { return attrs_; }
    const std::string& resId() const { return resId_; }
    plat::Point selectedCell() const { return selected_; }
    const QVCustomCtrlInfo& record() const { return info0_; }

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onDestroy() override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onEnable(bool enabled) override;
    void onActivate(uint32_t state, plat::HWND other, bool minimized) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, plat::Point screen) override;
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onRButtonUp(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    // Commands.
    void commandMain(QVParamSet& set);
    void commandPalette(QVParamSet& set);
    void commandView(QVParamSet& set);
    void commandSaveBin(QVParamSet& set);

    // Map reading and layout (QVActionMapRead.cpp).
    void clearMap();
    void clearAll();
    void readResources(QVDataNode* top);
    // The map of top, a node of root's tree (null when it has none).
    void readMap(QVDataRoot* root, QVDataNode* top);
    void readNodeLine(QVDataNode* line);
    std::string loadBinary(const std::string& id, const std::string& file);
    void layout();
    void renderMap();
    void renderCell(int x, int y);
    bool tileOrigin(int tile, plat::Point& at) const;
    void drawView();
    void onNodeChanged(plat::WPARAM code, plat::LPARAM lp);
    // After a removal: the Index nodes are looked up again in the live tree.
    void relinkNodeCells(const std::string& removed);
    // The node map's walls as the tree holds them now. The worker never reads
    // the tree, which the script changes on this thread: it tests the walls
    // read here, on every notice of the tree, when an arrow key goes down and
    // after each round an arrow is held in.
    void readNodeWalls();
    void scroll(int bar, uint32_t code, int pos);
    void scrollTo(int column, int row);

    // The worker (QVActionMapWorker.cpp).
    void startWorker();
    void stopWorker();
    void threadLoop();
    bool step();
    bool arrowHeld() const;
    // A key let go: one no round has seen yet still counts once, at the next.
    void keyReleased(uint32_t vk);
    bool isBlocked(int x, int y, const QVMapChara* moving) const;
    bool cellWallAt(int x, int y) const;
    bool moveChara(QVMapChara& chara, int direction);
    // Draws the frame when it would differ from the one drawn last, then
    // moves the characters' animations on; answers whether it drew.
    bool drawFrame(bool scrolled);
    bool inView(const QVMapChara& chara) const;
    void drawChara(const QVMapChara& chara);
    void animate(QVMapChara& chara, bool scrolled);
    void queueEvent(std::unique_ptr<QVParamSet> set);
    void deliverEvents();

    // Editing (QVActionMapEdit.cpp).
    bool editing() const;
    bool cellAt(plat::Point p, int& x, int& y) const;
    bool paintCell(plat::Point p, bool pressed, bool overlay);
    void fill(int tile, int x, int y);
    void recomputeWalls();
    void drawSelectedFrame();

    friend class QVActionMapPalette;

    QVCustomCtrlInfo info0_;
    QVDib back_;
    QVDib map_;
    QVDib sheet_;
    uint32_t options_ = 0;
    uint32_t runState_ = 0;
    // A node map's cells: the tile read once, the wall as last read (see
    // readNodeWalls), the Index node that editing writes and the Wall node
    // (both null once their tree is gone).
    struct NodeCell {
        int tile = 0;
        bool wall = false;
        QVDataNode* index = nullptr;
        QVDataNode* wallNode = nullptr;
    };
    std::vector<std::vector<NodeCell>> nodeRows_;
    std::string resId_;
    std::string binaryName_;
    int cx_ = 0;
    int cy_ = 0;
    QVMapCellFile cells_;
    QVTileAttrFile attrs_;
    std::vector<QVMapChara*> actives_;
    std::map<std::string, std::unique_ptr<QVMapChara>> charas_;
    std::map<std::string, std::unique_ptr<QVDib>> sprites_;
    QVMapChara* player_ = nullptr;
    QVActionEventTable events_;
    int viewColumns_ = 0;
    int viewRows_ = 0;
    int marginX_ = 0;
    int marginY_ = 0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    int scrollColumn_ = 0;
    int scrollRow_ = 0;
    const QVMapInfo* info_ = nullptr;
    plat::Point selected_;
    std::map<std::string, std::unique_ptr<QVMapInfo>> infos_;
    // The map's tree, registered on to hear of its changes and its end; with
    // NotNodeUpdate its removals take no character off the map.
    QVDataRoot* mapRoot_ = nullptr;
    bool nodeUpdates_ = true;
    QVDataNode* mapTop_ = nullptr;
    QVDataNode* resTop_ = nullptr;
    std::string mapPath_;
    int32_t interval_ = 0;
    bool enabled_ = true;
    uint8_t keys_[256] = {};
    std::vector<uint32_t> triggerKeys_;
    // Editing: the last painted cell of a stroke.
    plat::Point lastPainted_{-1, -1};

    std::recursive_mutex lock_;
    // Events the worker built, handed out on the user-interface thread.
    std::vector<std::unique_ptr<QVParamSet>> outbox_;
    std::atomic<bool> roundPosted_{false};
    // What the last frame drew: the characters in view as they were drawn.
    // A frame is drawn again only when they or the view changed (viewDirty_).
    struct Drawn {
        const QVMapChara* chara;
        int16_t x, y, direction, action, frame;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn_;
    bool viewDirty_ = true;
    std::atomic<bool> frameDrawn_{false};

    std::thread worker_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    std::atomic<bool> workerRun_{false};
    std::atomic<uint32_t> rounds_{0};
    std::atomic<uint32_t> frames_{0};
    std::atomic<uint32_t> sleeps_{0};
    std::atomic<uint32_t> wakeAt_{0};
    static std::atomic<int> liveWorkers_;

    QVActionMapPalette* palette_ = nullptr;
};
