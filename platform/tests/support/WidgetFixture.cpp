#include "WidgetFixture.h"

#include "platform/ui/Styles.h"

namespace plat::test {

LRESULT HostWindow::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (hook) {
        bool handled = false;
        LRESULT r = hook(msg, wp, lp, handled);
        if (handled) return r;
    }
    if (msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL ||
        msg == 0x002B /* WM_DRAWITEM */)
        notices.push_back({msg, loWord(wp), hiWord(wp), lp});
    return Window::windowProc(msg, wp, lp);
}

std::vector<uint32_t> HostWindow::codesFrom(uint32_t id) const {
    std::vector<uint32_t> out;
    for (const Notice& n : notices)
        if (n.msg == WM_COMMAND && n.id == id) out.push_back(n.code);
    return out;
}

DialogItemTemplate dialogItem(const char* cls, uint32_t style, uint32_t id, const char* text,
                              Rect du) {
    DialogItemTemplate it;
    it.className = cls;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.id = id;
    it.text = text;
    it.x = static_cast<int16_t>(du.left);
    it.y = static_cast<int16_t>(du.top);
    it.cx = static_cast<int16_t>(du.width());
    it.cy = static_cast<int16_t>(du.height());
    return it;
}

void WidgetTest::SetUp() {
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
    host = std::make_unique<HostWindow>();
    WindowParams p;
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {100, 100, 500, 400};
    p.background = 0xC0C0C0;
    ASSERT_TRUE(host->create(p));
    pump();
}

void WidgetTest::TearDown() {
    Ui::shutdown();
    owned.clear();
    host.reset();
}

uint32_t WidgetTest::pixelAt(HWND h, Point p) {
    pump();
    const HWND top = getTopLevel(h);
    const Surface* s = headless::presented(top);
    if (!s) return 0xFFFFFFFF;
    const Point screen = clientToScreen(h, p);
    const Rect r = getWindowRect(top);
    return s->pixel(screen.x - r.left, screen.y - r.top);
}

}  // namespace plat::test
