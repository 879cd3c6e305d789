#pragma once
// The backend without a display: every top-level window is an offscreen
// surface, input comes from tests (see Headless.h), and presented pixels are
// kept so that tests and screenshots can read them. The window layer runs on
// the virtual clock with this backend.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"

namespace plat {

class HeadlessBackend : public Backend {
public:
    struct Screen {
        Rect rect;
        std::string title;
        bool framed = false;
        bool shown = false;
        bool shownActive = false;  // the last show activated it
        std::optional<Region> shape;
        Rect frame;  // the decorations a test says the display draws
        Surface presented;
        int presents = 0;
    };

    BackendKind kind() const override { return BackendKind::Headless; }
    bool showsWindows() const override { return false; }
    bool createWindow(HWND hwnd, const Rect& rect, const std::string& title, bool framed) override;
    void destroyWindow(HWND hwnd) override;
    void showWindow(HWND hwnd, bool show, bool activate) override;
    void moveWindow(HWND hwnd, const Rect& rect) override;
    void setTitle(HWND hwnd, const std::string& title) override;
    void setShape(HWND hwnd, const Region* region) override;
    void present(HWND hwnd, const Surface& surface, const Rect& dirty) override;
    Rect frameExtents(HWND hwnd) const override;
    // A fixed screen, so that centred windows land in the same place every run.
    Rect workArea() const override { return {0, 0, 1024, 768}; }
    void pollInput(std::vector<InputEvent>& out) override;
    void waitForInput(uint32_t ms) override;
    void wake() override;

    // Safe from any thread.
    void pushInput(const InputEvent& e);
    const Screen* screen(HWND hwnd) const;
    void setFrameExtents(HWND hwnd, const Rect& frame);

private:
    std::map<HWND, Screen> screens_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<InputEvent> input_;
    bool woken_ = false;
};

std::unique_ptr<Backend> createHeadlessBackend();

}  // namespace plat
