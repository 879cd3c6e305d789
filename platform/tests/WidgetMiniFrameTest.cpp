#include <gtest/gtest.h>

#include "platform/ui/widgets/MiniFrame.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

class WidgetMiniFrameTest : public WidgetTest {
protected:
    MiniFrame* frame(uint32_t style, const char* title = "Quavel Variable Debug Window") {
        auto f = std::make_unique<MiniFrame>();
        EXPECT_TRUE(f->createFrame(host->handle(), title, style | WS_VISIBLE, {600, 0, 1080, 640}));
        MiniFrame* raw = f.get();
        owned.push_back(std::move(f));
        pump();
        return raw;
    }
    void activate(HWND top) {
        headless::setActive(top, true);
        pump();
    }
};

TEST_F(WidgetMiniFrameTest, AToolWindowIsATopLevelWindowOfItsOwnWithItsTitle) {
    MiniFrame* f = frame(WS_CAPTION | WS_CLIPCHILDREN | MFS_SYNCACTIVE | MFS_4THICKFRAME);
    EXPECT_EQ(getTopLevel(f->handle()), f->handle());
    EXPECT_EQ(getOwner(f->handle()), host->handle());
    EXPECT_TRUE(headless::isShown(f->handle()));
    EXPECT_EQ(headless::title(f->handle()), "Quavel Variable Debug Window");
    EXPECT_EQ(getWindowRect(f->handle()), (Rect{600, 0, 1080, 640}));
    setWindowText(f->handle(), "PAL[1, 2]");
    pump();
    EXPECT_EQ(headless::title(f->handle()), "PAL[1, 2]");
}

TEST_F(WidgetMiniFrameTest, ADisabledCloseBoxLeavesCloseRequestsUnanswered) {
    for (const bool enabled : {false, true}) {
        MiniFrame* f = frame(WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE);
        f->enableClose(enabled);
        const HWND h = f->handle();
        headless::requestClose(h);
        pump();
        EXPECT_EQ(isWindow(h), !enabled) << "close enabled " << enabled;
    }
}

TEST_F(WidgetMiniFrameTest, SynchronisedCaptionsFollowTheirOwnersActivation) {
    MiniFrame* sync = frame(WS_CAPTION | MFS_SYNCACTIVE);
    MiniFrame* plain = frame(WS_CAPTION);
    HostWindow other;
    WindowParams p;
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {0, 500, 100, 600};
    ASSERT_TRUE(other.create(p));
    struct Case {
        HWND active;
        bool sync, plain;
    } cases[] = {
        {host->handle(), true, false},
        {sync->handle(), true, false},
        {plain->handle(), true, true},  // a sibling tool keeps the owner's look
        {other.handle(), false, false},
    };
    for (const Case& c : cases) {
        activate(c.active);
        ASSERT_EQ(getActiveWindow(), c.active);
        EXPECT_EQ(sync->captionActive(), c.sync) << c.active;
        EXPECT_EQ(plain->captionActive(), c.plain) << c.active;
    }
}

}  // namespace
}  // namespace plat::test
