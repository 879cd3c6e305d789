#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/QVCtrlTimer.h"
#include "pluginbase/QVCustomCtrl.h"

namespace {

// A set that reports its own deletion.
struct TrackedSet : QVParamSet {
    explicit TrackedSet(int* deaths) : deaths(deaths) {}
    ~TrackedSet() override { ++*deaths; }
    int* deaths;
};

class ProbeCtrl : public QVCustomCtrl {
public:
    explicit ProbeCtrl(QVCustomCtrlInfo& info) : info(info) { info.style &= ~0x10000000u; }
    ~ProbeCtrl() override {
        if (deleted) *deleted = true;
    }
    QVCustomCtrlInfo info;
    bool* deleted = nullptr;
};

bool makePopup(plat::Window& w, uint32_t style, plat::Rect rect) {
    plat::WindowParams p;
    p.style = style;
    p.rect = rect;
    return w.create(p);
}

class CustomCtrlUi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless)); }
    void TearDown() override { plat::Ui::shutdown(); }
};

// A window that counts messages and runs a hook on each.
class Counter : public plat::Window {
public:
    std::vector<plat::UINT> seen;
    std::vector<plat::LPARAM> params;
    std::function<void(plat::UINT, plat::WPARAM, plat::LPARAM)> hook;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg < 0x400) return 0;
        seen.push_back(msg);
        params.push_back(lp);
        if (hook) hook(msg, wp, lp);
        handled = true;
        return 0;
    }
};

}  // namespace

TEST(CustomCtrlRecord, KeepsTheSharedFieldOrder) {
    // The offsets differ between 32- and 64-bit builds; the order never does.
    const std::vector<size_t> offsets = {
        offsetof(QVCustomCtrlInfo, background),     offsetof(QVCustomCtrlInfo, rect),
        offsetof(QVCustomCtrlInfo, resourceModule), offsetof(QVCustomCtrlInfo, imageResourceType),
        offsetof(QVCustomCtrlInfo, imagePlugin),    offsetof(QVCustomCtrlInfo, hostInterfaceSlot),
        offsetof(QVCustomCtrlInfo, pluginModule),   offsetof(QVCustomCtrlInfo, netWindow),
        offsetof(QVCustomCtrlInfo, debugWindow),    offsetof(QVCustomCtrlInfo, hostLayer),
        offsetof(QVCustomCtrlInfo, style),          offsetof(QVCustomCtrlInfo, text),
        offsetof(QVCustomCtrlInfo, flags),          offsetof(QVCustomCtrlInfo, picture),
        offsetof(QVCustomCtrlInfo, reserved1),      offsetof(QVCustomCtrlInfo, reserved2)};
    for (size_t i = 1; i < offsets.size(); ++i) EXPECT_LT(offsets[i - 1], offsets[i]) << i;
    EXPECT_EQ(offsetof(QVCustomCtrlInfo, rect) + 16, offsetof(QVCustomCtrlInfo, resourceModule));
    QVCustomCtrlInfo info;
    EXPECT_EQ(info.style, 0x52000000u);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.picture, nullptr);
}

TEST(CustomCtrlData, EachSetReleasesThePreviousOneAndTheLastGoesWithTheControl) {
    int deaths = 0;
    QVCustomCtrlInfo info;
    QVCustomCtrl* ctrl = newCustomCtrl<ProbeCtrl>(&info);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(info.style, 0x42000000u) << "the plug-in's write-back reaches the caller's record";
    auto* first = new TrackedSet(&deaths);
    EXPECT_FALSE(ctrl->setData(first));
    EXPECT_EQ(ctrl->m_pData, first);
    EXPECT_FALSE(ctrl->setData(first)) << "the kept set handed in again stays alive";
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(ctrl->setData(new TrackedSet(&deaths)));
    EXPECT_EQ(deaths, 1);
    ctrl->releaseData();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(ctrl->m_pData, nullptr);
    ctrl->setData(new TrackedSet(&deaths));
    EXPECT_FALSE(ctrl->setParamString("1;2"));
    EXPECT_TRUE(ctrl->redraw());
    EXPECT_EQ(deaths, 2) << "neither the base's parameter string nor redraw touch the set";
    delete ctrl;
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(newCustomCtrl<ProbeCtrl>(nullptr), nullptr);
}

TEST_F(CustomCtrlUi, ClosingTheWindowDeletesTheControl) {
    plat::Window top;
    ASSERT_TRUE(makePopup(top, plat::WS_POPUP | plat::WS_VISIBLE, {0, 0, 64, 64}));
    QVCustomCtrlInfo info;
    auto* ctrl = static_cast<ProbeCtrl*>(newCustomCtrl<ProbeCtrl>(&info));
    bool deleted = false;
    ctrl->deleted = &deleted;
    ASSERT_TRUE(ctrl->createChild(top.handle(), 1201, {0, 0, 8, 8}, info.style));
    const plat::HWND h = ctrl->handle();
    plat::sendMessage(h, plat::WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(plat::isWindow(h));
}

TEST_F(CustomCtrlUi, TenTicksWhileBusyPostOneMessageAndRunTenSteps) {
    Counter target;
    ASSERT_TRUE(makePopup(target, plat::WS_POPUP, {0, 0, 8, 8}));
    QVCtrlTimer timer;
    int steps = 0;
    int ran = 0;
    target.hook = [&](plat::UINT msg, plat::WPARAM wp, plat::LPARAM) {
        if (msg != WM_QV_TIMERTICK) return;
        EXPECT_EQ(wp, timer.id());
        ran += timer.drain([&] { ++steps; });
    };
    ASSERT_TRUE(timer.start(target.handle(), 10, QVCtrlTimer::resolutionFor(1201)));
    plat::Clock::advance(100);  // the user-interface thread does not pump meanwhile
    EXPECT_EQ(timer.pending(), 10);
    plat::Ui::pump();
    EXPECT_EQ(std::count(target.seen.begin(), target.seen.end(), WM_QV_TIMERTICK), 1);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(ran, 10);
    plat::Clock::advance(10);
    plat::Ui::pump();
    EXPECT_EQ(std::count(target.seen.begin(), target.seen.end(), WM_QV_TIMERTICK), 2);
    EXPECT_EQ(steps, 11);
    timer.stop();
    EXPECT_EQ(timer.id(), 0u);
    plat::Clock::advance(100);
    plat::Ui::pump();
    EXPECT_EQ(steps, 11) << "a stopped timer ticks no more";
    EXPECT_EQ(QVCtrlTimer::resolutionFor(1236), 37u);
}

TEST_F(CustomCtrlUi, AStepThatStopsTheTimerEndsTheRunAndARestartTicksAgain) {
    Counter target;
    ASSERT_TRUE(makePopup(target, plat::WS_POPUP, {0, 0, 8, 8}));
    QVCtrlTimer timer;
    int steps = 0;
    target.hook = [&](plat::UINT msg, plat::WPARAM, plat::LPARAM) {
        if (msg == WM_QV_TIMERTICK)
            timer.drain([&] {
                if (++steps == 2) timer.stop();
            });
    };
    ASSERT_TRUE(timer.start(target.handle(), 10, 2));
    plat::Clock::advance(50);
    plat::Ui::pump();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(timer.pending(), 0);
    ASSERT_TRUE(timer.start(target.handle(), 10, 2));
    plat::Clock::advance(10);
    plat::Ui::pump();
    EXPECT_EQ(steps, 3);
}

TEST_F(CustomCtrlUi, ATimerStartedWithATickMessageOfItsOwnPostsThatOne) {
    constexpr uint32_t kOwnTick = 0x49C;
    Counter target;
    ASSERT_TRUE(makePopup(target, plat::WS_POPUP, {0, 0, 8, 8}));
    QVCtrlTimer timer;
    int steps = 0;
    target.hook = [&](plat::UINT msg, plat::WPARAM, plat::LPARAM) {
        if (msg == kOwnTick) timer.drain([&] { ++steps; });
    };
    ASSERT_TRUE(timer.start(target.handle(), 50, 2, kOwnTick));
    plat::Clock::advance(150);
    plat::Ui::pump();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(std::count(target.seen.begin(), target.seen.end(), kOwnTick), 1);
    EXPECT_EQ(std::count(target.seen.begin(), target.seen.end(), WM_QV_TIMERTICK), 0);
}

TEST_F(CustomCtrlUi, EventsCarryTheirSetToTheReceiverAndAFailedPostFreesIt) {
    Counter parent;
    ASSERT_TRUE(makePopup(parent, plat::WS_POPUP, {0, 0, 8, 8}));
    std::vector<int32_t> got;
    parent.hook = [&](plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
        EXPECT_EQ(wp, 1207u);
        auto set = takeEventSet(lp);
        got.push_back(set ? set->get<QVParamInt>(0)->value : -1);
    };
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamInt>("$A", 42));
    EXPECT_TRUE(postCtrlEvent(parent.handle(), WM_QV_CTRLEVENT, 1207, std::move(set)));
    EXPECT_TRUE(postCtrlEvent(parent.handle(), WM_QV_NOTIFY, 1207, nullptr));
    plat::Ui::pump();
    EXPECT_EQ(got, (std::vector<int32_t>{42, -1}));

    int deaths = 0;
    const plat::HWND gone = parent.handle();
    parent.destroyWindow();
    EXPECT_FALSE(postCtrlEvent(gone, WM_QV_CTRLEVENT, 1207, std::make_unique<TrackedSet>(&deaths)));
    EXPECT_EQ(deaths, 1);
}

TEST_F(CustomCtrlUi, StandardPaintCopiesTheBackBufferToTheWindow) {
    class Painted : public QVCustomCtrl {
    public:
        QVDib back;

    protected:
        void onPaint(plat::PaintContext& pc) override { paintBackBuffer(pc, &back); }
    };
    plat::Window top;
    ASSERT_TRUE(makePopup(top, plat::WS_POPUP | plat::WS_VISIBLE, {0, 0, 32, 32}));
    auto* ctrl = new Painted;
    ASSERT_TRUE(ctrl->back.create({4, 3}, 24));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ctrl->back.getBitmap()->setPixel(x, y, plat::rgb(10 * x, 20 * y, 200));
    ASSERT_TRUE(ctrl->createChild(top.handle(), 1201, {5, 6, 9, 9}));
    plat::updateWindow(top.handle());
    plat::Ui::pump();
    const plat::Surface* s = plat::headless::presented(top.handle());
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(plat::surfacePixelToColor(s->pixel(5 + x, 6 + y)),
                      plat::rgb(10 * x, 20 * y, 200))
                << x << "," << y;
    QVDib empty;
    plat::PaintContext none;
    EXPECT_FALSE(paintBackBuffer(none, &empty));
}
