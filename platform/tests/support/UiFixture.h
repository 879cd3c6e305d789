#pragma once
// Shared fixture for window-layer tests: the headless backend on the virtual
// clock, and a window that records every message it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"

namespace plat::test {

struct LoggedMessage {
    std::string who;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

using MessageLog = std::vector<LoggedMessage>;

class RecordingWindow : public Window {
public:
    RecordingWindow(std::string name, MessageLog* log) : name_(std::move(name)), log_(log) {}

    // Pixel the window paints its whole client area with; none paints nothing.
    std::optional<uint32_t> fill;
    // Runs before the default routing; set handled to answer a message.
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool&)> hook;
    // The object deletes itself after its window is gone.
    bool selfDeleting = false;
    // Set when a self-deleting object has been deleted.
    bool* deletedFlag = nullptr;

    const std::string& name() const { return name_; }
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    void postNcDestroy() override;

private:
    std::string name_;
    MessageLog* log_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recording window kept by the fixture, named by its text.
    RecordingWindow* make(const std::string& name, const WindowParams& params);
    // A visible top-level window at (left, top) of w x h.
    RecordingWindow* top(const std::string& name, Rect rect, uint32_t style = WS_POPUP | WS_VISIBLE,
                         HWND owner = 0);
    RecordingWindow* child(const std::string& name, HWND parent, Rect rect,
                           uint32_t style = WS_CHILD | WS_VISIBLE, uint32_t id = 0,
                           uint32_t classStyle = 0);
    // Message numbers received by one window, in order, optionally only those in keep.
    std::vector<UINT> received(const std::string& who, const std::vector<UINT>& keep = {}) const;
    // Names of the windows that received msg, in order.
    std::vector<std::string> receivers(UINT msg) const;
    void pump() { Ui::pump(); }
    void advance(uint32_t ms) { Clock::advance(ms); }

    MessageLog log;
    std::vector<std::unique_ptr<RecordingWindow>> windows;
};

}  // namespace plat::test
