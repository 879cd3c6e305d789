#pragma once
// A sprite-sheet animation: each row of the sheet (a status) is one
// animation, shown a cell at a time with transparent key colour on a
// multimedia timer. A row plays all its cells in order, one a tick, unless an
// animation table gives it its own cells and how many ticks each lasts. It
// reports nothing and never makes the script wait.
#include <cstdint>
#include <vector>

#include "pluginbase/QVCtrlTimer.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVDataNode;

class QVAnimeCtrl : public QVDrawnCtrl {
public:
    static constexpr uint32_t kDefaultIntervalMs = 50;
    static constexpr uint32_t kMinIntervalMs = 50;

    struct Frame {
        int32_t duration = 0;
        int32_t cell = 0;
    };
    // A row's own cells; a row without frames plays its cells in order.
    struct FrameList {
        std::vector<Frame> frames;
        int64_t total = 0;
    };

    explicit QVAnimeCtrl(const QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {}

    // Always false.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    // One step, as one timer tick performs it.
    void tick();
    // The cell of the status row that the tick counter stands on.
    int currentFrame() const;
    int64_t cycleLength() const { return cycle_; }
    int statusRow() const { return row_; }
    bool running() const { return timer_.id() != 0; }
    uint32_t interval() const { return interval_; }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
    void onDestroy() override;

private:
    void loadAnimeTable(QVDataNode* node);
    const FrameList* rowFrames() const;

    int64_t tick_ = 0;
    int row_ = 0;
    int cellWidth_ = 128;
    int cellHeight_ = 128;
    int perRow_ = 0;
    int rows_ = 0;
    int64_t cycle_ = 0;
    uint32_t interval_ = kDefaultIntervalMs;
    // One entry a row; empty entries have no frames.
    std::vector<FrameList> lists_;
    QVCtrlTimer timer_;
};
