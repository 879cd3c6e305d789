#pragma once
// A stand-in for the grid control and its grid window: the control collects
// the editors' results and answers their choice requests from a table; the
// grid window has a known id and font, notes its timers and what the window
// that gave it the focus held at that moment.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"
#include "plugins/grid/QVGridEditRecords.h"

class GridControl : public plat::Window {
public:
    struct Result {
        plat::WPARAM gridId;
        QVGridEditResult record;
    };
    struct Request {
        plat::WPARAM wParam;
        QVGridEditSet* editSet;
        int16_t column, row;
    };
    // Choices answered for each column.
    std::map<int, std::vector<std::string>> choices;
    std::vector<Result> results;
    std::vector<Request> requests;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
};

class GridWindow : public plat::Window {
public:
    static constexpr uint32_t kId = 3;
    std::shared_ptr<plat::Font> font;
    std::vector<uintptr_t> timers;
    // The text of the window the focus came from, when it came from one.
    std::vector<std::string> focusFromText;

protected:
    void onTimer(uintptr_t id) override;
    void onSetFocus(plat::HWND lost) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;
};

class GridHostTest : public ::testing::Test {
protected:
    static constexpr plat::Rect kCell = {40, 20, 120, 38};

    void SetUp() override;
    void TearDown() override;
    void pump();
    plat::HWND editor(uint32_t id) const;
    // Moves the virtual clock on and lets the due timers fire.
    void advance(uint32_t ms);

    GridControl control;
    GridWindow grid;
};
