#pragma once
// A control plug-in played by a compiled script in the headless game screen:
// the library is copied from the build's game folder into the test's own, so
// the game's pictures and the plug-in sit side by side as in a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/QVCtrlHost.h"
#include "engine/run/QVGameEngine.h"
#include "platform/backend/headless/BmpWriter.h"
#include "platform/sys/File.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrl.h"
#include "pluginbase/QVCustomCtrlInfo.h"
#include "engine/tests/support/ScriptScreenFixture.h"

class ControlScreenTest : public ScriptScreenTest {
protected:
    // Colours of the test pictures (0xRRGGBB); grey is the screen behind.
    static constexpr uint32_t kBlack = 0x000000;
    static constexpr uint32_t kRed = 0xFF0000;
    static constexpr uint32_t kGreen = 0x00FF00;
    static constexpr uint32_t kBlue = 0x0000FF;
    static constexpr uint32_t kMagenta = 0xFF00FF;
    static constexpr uint32_t kGrey = 0xC8C8C8;

    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
    }
    // Copies the plug-in into the game folder.
    void installPlugin(const std::string& name) {
        std::string bytes;
        ASSERT_TRUE(plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/" + name, bytes))
            << name << " is built with the tests";
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file(name), bytes));
    }
    // A control of this process's own build, made as the host makes one on
    // the game screen (so its trace lines reach the test's log). The window
    // owns the object.
    template <class T>
    T* makeHere(const plat::Rect& rect, uint32_t id) {
        QVCustomCtrlInfo info;
        info.background = &game->screenPicture();
        info.rect = rect;
        auto* ctrl = new T(info);
        plat::WindowParams params;
        params.style = info.style;
        params.rect = rect;
        params.parent = game->handle();
        params.id = id;
        if (!ctrl->create(params)) {
            delete ctrl;
            return nullptr;
        }
        return ctrl;
    }
    QVCustomCtrl* control(int32_t id) { return engine().ctrlHost().findControl(id); }
    plat::HWND windowOf(int32_t id) {
        QVCustomCtrl* c = control(id);
        return c ? c->handle() : 0;
    }
    // The presented pixel at a point of a control's window (0xRRGGBB).
    uint32_t at(int32_t id, int x, int y) { return at(windowOf(id), x, y); }
    uint32_t at(plat::HWND window, int x, int y) {
        const plat::Rect r = plat::getWindowRect(window);
        return presented(r.left + x, r.top + y);
    }
    // A BMP of cells in the game folder: rows[r][c] fills the cell of row r,
    // column c (0xRRGGBB). Answers its name.
    std::string sheet(const std::string& name, int cellW, int cellH,
                      const std::vector<std::vector<uint32_t>>& rows) {
        const int cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        plat::Surface s(cols * cellW, static_cast<int>(rows.size()) * cellH, 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const int x = static_cast<int>(c) * cellW, y = static_cast<int>(r) * cellH;
                s.fill({x, y, x + cellW, y + cellH}, rows[r][c]);
            }
        EXPECT_TRUE(plat::BmpWriter::save(s, files.file(name)));
        return name;
    }
    // Where a colour lies in a window as presented: first and last column and
    // row holding it (inclusive); all -1 when it is not there.
    struct Extent {
        int left = -1, top = -1, right = -1, bottom = -1;
        bool operator==(const Extent&) const = default;
    };
    Extent extentOf(plat::HWND window, uint32_t rgb) {
        const plat::Rect r = plat::getWindowRect(window);
        Extent e;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                if (presented(r.left + x, r.top + y) != rgb) continue;
                if (e.top < 0) e = {x, y, x, y};
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.bottom = y;
            }
        return e;
    }
    Extent extentOf(int32_t id, uint32_t rgb) { return extentOf(windowOf(id), rgb); }
    // How many presented pixels of the screen rectangle have that colour.
    int countColour(const plat::Rect& r, uint32_t rgb) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += presented(x, y) == rgb ? 1 : 0;
        return n;
    }
};
