#include "UiFixture.h"

#include <algorithm>

namespace plat::test {

LRESULT RecordingWindow::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (log_) log_->push_back({name_, msg, wp, lp});
    if (hook) {
        bool handled = false;
        LRESULT r = hook(msg, wp, lp, handled);
        if (handled) return r;
    }
    return Window::windowProc(msg, wp, lp);
}

void RecordingWindow::onPaint(PaintContext& pc) {
    if (fill) pc.fillRect(clientRect(), *fill);
}

void RecordingWindow::postNcDestroy() {
    if (log_) log_->push_back({name_, 0xFFFF, 0, 0});  // marks postNcDestroy in the log
    if (selfDeleting) {
        if (deletedFlag) *deletedFlag = true;
        delete this;
    }
}

void UiTest::SetUp() {
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
}

void UiTest::TearDown() {
    Ui::shutdown();
    windows.clear();
}

RecordingWindow* UiTest::make(const std::string& name, const WindowParams& params) {
    windows.push_back(std::make_unique<RecordingWindow>(name, &log));
    WindowParams p = params;
    p.text = name;
    EXPECT_TRUE(windows.back()->create(p)) << name;
    return windows.back().get();
}

RecordingWindow* UiTest::top(const std::string& name, Rect rect, uint32_t style, HWND owner) {
    WindowParams p;
    p.style = style;
    p.rect = rect;
    p.parent = owner;
    return make(name, p);
}

RecordingWindow* UiTest::child(const std::string& name, HWND parent, Rect rect, uint32_t style,
                               uint32_t id, uint32_t classStyle) {
    WindowParams p;
    p.style = style;
    p.rect = rect;
    p.parent = parent;
    p.id = id;
    p.classStyle = classStyle;
    return make(name, p);
}

std::vector<UINT> UiTest::received(const std::string& who, const std::vector<UINT>& keep) const {
    std::vector<UINT> out;
    for (const LoggedMessage& m : log)
        if (m.who == who &&
            (keep.empty() || std::find(keep.begin(), keep.end(), m.msg) != keep.end()))
            out.push_back(m.msg);
    return out;
}

std::vector<std::string> UiTest::receivers(UINT msg) const {
    std::vector<std::string> out;
    for (const LoggedMessage& m : log)
        if (m.msg == msg) out.push_back(m.who);
    return out;
}

}  // namespace plat::test
