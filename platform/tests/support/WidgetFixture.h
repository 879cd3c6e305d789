#pragma once
// Fixture for widget tests: the headless backend, a visible host window that
// records the notifications its controls send (WM_COMMAND, scroll and
// owner-draw messages), and helpers to make controls on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/DialogTemplate.h"

namespace plat::test {

struct Notice {
    UINT msg;
    uint32_t id;
    uint32_t code;
    LPARAM lp;
};

class HostWindow : public Window {
public:
    std::vector<Notice> notices;
    // Answers a message before the recording; set handled to answer it.
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool&)> hook;
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // Codes of the WM_COMMAND notices from control id, in order.
    std::vector<uint32_t> codesFrom(uint32_t id) const;
};

// A visible child control of a template at du (dialog units).
DialogItemTemplate dialogItem(const char* cls, uint32_t style, uint32_t id, const char* text,
                              Rect du);

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A control of type T on the host, owned by the test.
    template <typename T>
    T* make(uint32_t style, Rect rect, uint32_t id = 100, const std::string& text = {},
            uint32_t exStyle = 0) {
        auto control = std::make_unique<T>();
        WindowParams p;
        p.style = style | WS_CHILD | WS_VISIBLE;
        p.exStyle = exStyle;
        p.parent = host->handle();
        p.rect = rect;
        p.id = id;
        p.text = text;
        EXPECT_TRUE(control->create(p));
        T* raw = control.get();
        owned.push_back(std::move(control));
        return raw;
    }
    void pump() { Ui::pump(); }
    void click(HWND h, Point p, uint32_t mods = 0) {
        headless::click(h, p, MouseButton::Left, mods);
        pump();
    }
    void key(HWND h, uint32_t vk, uint32_t mods = 0) {
        headless::key(h, vk, mods);
        pump();
    }
    // A key pressed while a modifier key (VK_SHIFT, VK_CONTROL) is held.
    void chord(HWND h, uint32_t modifierVk, uint32_t vk) {
        headless::keyDown(h, modifierVk);
        headless::key(h, vk);
        headless::keyUp(h, modifierVk);
        pump();
    }
    void type(HWND h, const std::string& cp932) {
        headless::typeText(h, cp932);
        pump();
    }
    // The presented pixel (0x00RRGGBB) at a point of a window's client area.
    uint32_t pixelAt(HWND h, Point p);

    std::unique_ptr<HostWindow> host;
    std::vector<std::unique_ptr<Window>> owned;
};

}  // namespace plat::test
