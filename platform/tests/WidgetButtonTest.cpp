#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/Button.h"
#include "platform/ui/widgets/DrawItem.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

class WidgetButtonTest : public WidgetTest {};

struct ClickCase {
    const char* name;
    uint32_t kind;
    std::vector<uint32_t> checksAfterClicks;
};

TEST_F(WidgetButtonTest, ClicksCycleTheCheckStateByKindAndAlwaysNotify) {
    const ClickCase cases[] = {
        {"push", BS_PUSHBUTTON, {0, 0, 0}},
        {"check box (manual)", BS_CHECKBOX, {0, 0, 0}},
        {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}},
        {"3-state (manual)", BS_3STATE, {0, 0, 0}},
        {"auto 3-state", BS_AUTO3STATE, {1, 2, 0}},
        {"radio (manual)", BS_RADIOBUTTON, {0, 0, 0}},
        {"auto radio", BS_AUTORADIOBUTTON, {1, 1, 1}},
    };
    uint32_t id = 200;
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Button* b = make<Button>(c.kind, {10, 10, 110, 30}, ++id, "x");
        pump();
        for (uint32_t expected : c.checksAfterClicks) {
            click(b->handle(), {5, 5});
            EXPECT_EQ(b->sendMessage(BM_GETCHECK), static_cast<LRESULT>(expected));
        }
        EXPECT_EQ(host->codesFrom(id),
                  std::vector<uint32_t>(c.checksAfterClicks.size(), BN_CLICKED));
        b->destroyWindow();
    }
}

TEST_F(WidgetButtonTest, SetCheckKeepsToTheStatesOfTheKind) {
    Button* two = make<Button>(BS_AUTOCHECKBOX, {0, 0, 50, 20}, 1);
    Button* three = make<Button>(BS_AUTO3STATE, {0, 20, 50, 40}, 2);
    Button* push = make<Button>(BS_PUSHBUTTON, {0, 40, 50, 60}, 3);
    two->sendMessage(BM_SETCHECK, BST_INDETERMINATE);
    three->sendMessage(BM_SETCHECK, BST_INDETERMINATE);
    push->sendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(two->sendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(three->sendMessage(BM_GETCHECK), BST_INDETERMINATE);
    EXPECT_EQ(push->sendMessage(BM_GETCHECK), BST_UNCHECKED);
    EXPECT_TRUE(host->notices.empty()) << "setting the state is no click";
}

TEST_F(WidgetButtonTest, AutoRadioClearsOnlyTheAutoRadiosOfItsGroup) {
    Button* a = make<Button>(BS_AUTORADIOBUTTON | WS_GROUP, {0, 0, 80, 20}, 1, "a");
    Button* b = make<Button>(BS_AUTORADIOBUTTON, {0, 20, 80, 40}, 2, "b");
    Button* manual = make<Button>(BS_RADIOBUTTON, {0, 40, 80, 60}, 3, "m");
    Button* other = make<Button>(BS_AUTORADIOBUTTON | WS_GROUP, {0, 60, 80, 80}, 4, "o");
    // Children list top first: keep creation order as window order.
    for (Button* x : {a, b, manual, other})
        setWindowPos(x->handle(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pump();
    a->sendMessage(BM_SETCHECK, 1);
    manual->sendMessage(BM_SETCHECK, 1);
    other->sendMessage(BM_SETCHECK, 1);
    click(b->handle(), {5, 5});
    EXPECT_EQ(a->check(), 0u);
    EXPECT_EQ(b->check(), 1u);
    EXPECT_EQ(manual->check(), 1u) << "a manual radio button is the owner's business";
    EXPECT_EQ(other->check(), 1u) << "another group is untouched";
}

TEST_F(WidgetButtonTest, ReleasingOutsideIsNoClickAndMovingBackPressesAgain) {
    Button* b = make<Button>(BS_PUSHBUTTON, {10, 10, 110, 40}, 7, "OK");
    pump();
    headless::mouseDown(b->handle(), {5, 5});
    pump();
    EXPECT_TRUE(b->isPushed());
    EXPECT_EQ(getFocus(), b->handle());
    headless::mouseMove(b->handle(), {200, 5});
    pump();
    EXPECT_FALSE(b->isPushed());
    headless::mouseMove(b->handle(), {6, 6});
    pump();
    EXPECT_TRUE(b->isPushed());
    headless::mouseMove(b->handle(), {200, 5});
    headless::mouseUp(b->handle(), {200, 5});
    pump();
    EXPECT_FALSE(b->isPushed());
    EXPECT_TRUE(host->codesFrom(7).empty());
}

TEST_F(WidgetButtonTest, SpaceClicksOnReleaseAndDisabledButtonsIgnoreBmClick) {
    Button* b = make<Button>(BS_AUTOCHECKBOX, {10, 10, 110, 40}, 7, "x");
    setFocus(b->handle());
    headless::keyDown(b->handle(), VK_SPACE);
    pump();
    EXPECT_TRUE(b->isPushed());
    EXPECT_EQ(b->check(), 0u);
    headless::keyUp(b->handle(), VK_SPACE);
    pump();
    EXPECT_EQ(b->check(), 1u);
    EXPECT_EQ(host->codesFrom(7), std::vector<uint32_t>{BN_CLICKED});
    b->enableWindow(false);
    b->sendMessage(BM_CLICK);
    EXPECT_EQ(b->check(), 1u);
    EXPECT_EQ(host->codesFrom(7).size(), 1u);
}

TEST_F(WidgetButtonTest, OwnerDrawnButtonAsksItsParentToDrawWithItsState) {
    std::vector<DrawItemStruct> draws;
    host->hook = [&](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
        if (msg != WM_DRAWITEM) return 0;
        auto* d = reinterpret_cast<DrawItemStruct*>(lp);
        draws.push_back(*d);
        d->hDC->fillSolidRect(d->rcItem, rgb(0, 0, 255));
        handled = true;
        return 1;
    };
    Button* b = make<Button>(BS_OWNERDRAW, {10, 10, 60, 40}, 9);
    pump();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlID, 9u);
    EXPECT_EQ(draws.back().CtlType, static_cast<uint32_t>(ODT_BUTTON));
    EXPECT_EQ(draws.back().rcItem, (Rect{0, 0, 50, 30}));
    EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(pixelAt(b->handle(), {3, 3}), 0x0000FFu);
    headless::mouseDown(b->handle(), {5, 5});
    pump();
    EXPECT_NE(draws.back().itemState & ODS_SELECTED, 0u);
    EXPECT_NE(draws.back().itemState & ODS_FOCUS, 0u);
}

TEST_F(WidgetButtonTest, DialogCodesTellButtonKinds) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
    };
    for (auto [kind, code] : cases) {
        Button* b = make<Button>(kind, {0, 0, 10, 10});
        EXPECT_EQ(b->sendMessage(WM_GETDLGCODE), static_cast<LRESULT>(code)) << kind;
    }
}

}  // namespace
}  // namespace plat::test
