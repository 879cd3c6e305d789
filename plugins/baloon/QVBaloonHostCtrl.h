#pragma once
// The speech balloon's control: a child that shows only what lies behind it
// and owns the balloon popup. With a display time of 0 the script waits until
// the player clicks the balloon; the click comes back as WM_QV_CTRLEVENT with
// "Status" = 1.
#include <memory>

#include "plugins/baloon/QVBaloonCtrl.h"
#include "pluginbase/QVDrawnCtrl.h"

class QVBaloonHostCtrl : public QVDrawnCtrl {
public:
    static constexpr int kDefaultTime = 3000;
    // Where the balloon goes relative to the point it points at.
    static constexpr plat::Point kTipOffset{135, 100};

    explicit QVBaloonHostCtrl(const QVCustomCtrlInfo& info) : QVDrawnCtrl(info) {}

    // True when the balloon waits for its click; a configuration that shows
    // no balloon (empty text, or none can be made) never makes the script wait.
    bool setData(QVParamSet* set) override;
    bool redraw() override;

    QVBaloonCtrl* balloon() const { return balloon_.get(); }

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
    void onDestroy() override;

private:
    std::unique_ptr<QVBaloonCtrl> balloon_;
};
