/*
 * Provides the windows that the editor tests run in: a control that answers and records the
 * editors' messages, and a child grid that records timers and focus changes. An editor opens as a
 * child of the grid, its requests and results go to the control, and the tests read the recorded
 * lists after pumping.
 */
#include "plugins/grid/tests/support/GridHost.h"

#include "foundation/QVMessages.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/FontHandle.h"

plat::LRESULT GridControl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg == WM_QV_GRIDEDITEND) {
        // The message hands the record over, so it is freed on return and results keeps a copy.
        // The request in the other branch stays the sender's.
        std::unique_ptr<QVGridEditResult> record(reinterpret_cast<QVGridEditResult*>(lp));
        results.push_back({wp, *record});
        handled = true;
        return 1;
    } else if (msg == WM_QV_GRIDEDITLIST) {
        auto* request = reinterpret_cast<QVGridChoiceRequest*>(lp);
        requests.push_back({wp, request->editSet, request->column, request->row});
        // A column without choices is still handled, with nothing added to its request.
        const auto found = choices.find(request->column);
        if (found != choices.end())
            request->choices.insert(request->choices.end(), found->second.begin(),
                                    found->second.end());
        handled = true;
    }
    return 0;
}

void GridWindow::onTimer(uintptr_t id) {
    timers.push_back(id);
    // A timer would go on firing; killing it at once leaves one entry for each start.
    killTimer(id);
}

void GridWindow::onSetFocus(plat::HWND lost) {
    // The text is read during the focus change, while the losing box still exists. There may be no
    // such window at all.
    if (plat::isWindow(lost)) focusFromText.push_back(plat::getWindowText(lost));
}

plat::LRESULT GridWindow::onMessage(plat::UINT msg, plat::WPARAM, plat::LPARAM, bool& handled) {
    // Lets an editor ask for the grid's font; other messages stay unhandled.
    if (msg != plat::WM_GETFONT) return 0;
    handled = true;
    return static_cast<plat::LRESULT>(plat::fontHandle(font));
}

void GridHostTest::SetUp() {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 400, 300};
    ASSERT_TRUE(control.create(p));
    grid.font = plat::defaultGuiFont();
    // The grid needs its parent to exist, so control is created first; TearDown goes the other
    // way.
    ASSERT_TRUE(grid.createChild(control.handle(), GridWindow::kId, {10, 10, 310, 210}));
    plat::setFocus(grid.handle());
    pump();
}

void GridHostTest::TearDown() {
    grid.destroyWindow();
    control.destroyWindow();
    plat::Ui::shutdown();
}

void GridHostTest::pump() {
    for (int i = 0; i < 3; ++i) plat::Ui::pump();
}

plat::HWND GridHostTest::editor(uint32_t id) const {
    // Gives 0 when no editor with that id is open.
    return plat::getDlgItem(grid.handle(), id);
}

void GridHostTest::advance(uint32_t ms) {
    // Timers that have come due are delivered by the pump that follows.
    plat::Clock::advance(ms);
    pump();
}
