#pragma once
// Three spinning reels of symbols cut from one row of a picture strip. A
// configuration that starts the reels makes the script wait; the reels stop
// by themselves one after the other (mode 0) or each when the player clicks
// (modes 1 and 2, 2 stopping quickly); when all three stand still the control
// disables itself and posts WM_QV_CTRLEVENT, which ends the wait.
#include <array>
#include <cstdint>
#include <vector>

#include "pluginbase/QVCtrlTimer.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVSlotCtrl : public QVDrawnCtrl {
public:
    static constexpr int kReels = 3;
    static constexpr int kSymbols = 36;
    static constexpr int kMinSymbolsPerRow = 7;
    static constexpr uint32_t kTickMs = 66;

    enum ReelState { kSpinning = 0, kStopping = 1, kStopped = 2 };

    struct Reel {
        int position = 0;
        int offset = 0;
        int state = kStopped;
        int speed = 0;
        int slowStep = 0;
        int ticks = 0;
    };

    // Created disabled: the first configuration enables it.
    explicit QVSlotCtrl(QVCustomCtrlInfo& info);

    // True exactly when the reels turn afterwards, so that an event will end
    // the wait; a configuration that starts nothing answers false.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    // One step of the reels, as one timer tick performs it.
    void tick();
    bool running() const { return timer_.id() != 0; }
    const Reel& reel(int r) const { return reels_[static_cast<size_t>(r)]; }
    int symbolAt(int reel, int position) const;
    int mode() const { return mode_; }
    int symbolsPerRow() const { return perRow_; }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onDestroy() override;

private:
    void start();
    void drawSymbols();
    void drawReel(int r);
    void copyPiece(int symbol, int srcTop, int height, int x, int y);
    static int wrap(int position);

    int mode_ = 0;
    int row_ = 0;
    int cellWidth_ = 128;
    int cellHeight_ = 128;
    int perRow_ = 0;
    int rows_ = 0;
    bool key_ = false;
    bool runFlag_ = false;
    std::array<Reel, kReels> reels_{};
    int stopLength_ = 64;
    int thresholds_[2] = {32, 48};
    // Empty until the first start; then kReels x kSymbols column indices.
    std::vector<std::vector<int>> symbols_;
    QVCtrlTimer timer_;
};
