// The animation in the game screen: a row of the sheet played a cell a tick,
// or the cells and durations of an animation table; interval, row and frame
// checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datanode/QVDataNode.h"
#include "pluginbase/ParamString.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "plugins/anime/QVAnimeCtrl.h"

namespace {

// A sheet of 4 x 2 cells of 32; the first cell's colour is the key.
const std::vector<std::vector<uint32_t>> kSheet = {
    {0xFF00FF, 0xFF0000, 0x00FF00, 0x0000FF},
    {0xFFFF00, 0x00FFFF, 0x808080, 0x400000},
};

class AnimeTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_anime.so");
        installPlugin("qvp_xmlnode.so");
        picture("grey.bmp", kGrey);
        sheet("sheet.bmp", 32, 32, kSheet);
    }
    void play(const std::string& before, const std::string& values) {
        ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n" + before +
                        "@CUSTOM Action=Startup,DLLName=qvp_anime.so,X=100,Y=100,CX=32,CY=32,"
                        "ResID=1201,Varlist=" +
                        values + "\nあと\n"));
        ASSERT_NE(windowOf(1201), 0u);
        // The animation never holds the script.
        EXPECT_EQ(shownText(), "あと");
    }
    // The cells shown on each of the next ticks (by their colour).
    std::vector<uint32_t> nextTicks(int count, uint32_t ms = 50) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < count; ++i) {
            advance(ms);
            seen.push_back(at(1201, 16, 16));
        }
        return seen;
    }
    // The colour a cell shows over the grey screen.
    static uint32_t cell(int row, int col) {
        const uint32_t c = kSheet[static_cast<size_t>(row)][static_cast<size_t>(col)];
        return c == kSheet[0][0] ? kGrey : c;
    }
};

// Without a table, row 1 shows its cells 0, 1, 2, 3, 0, ... one per 50 ms.
TEST_F(AnimeTest, ARowPlaysItsCellsOneATick) {
    play("", "sheet.bmp;1;32;32");
    EXPECT_EQ(at(1201, 16, 16), cell(1, 0));
    EXPECT_EQ(nextTicks(9), (std::vector<uint32_t>{cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 3),
                                                    cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 3),
                                                    cell(1, 0)}));
}

// A table from the script's data, handed over as a reference to its first
// Status (the further ones follow it): row 0 plays (3 ticks of cell 2, 1 tick of
// cell 0), row 1 (2 ticks of cell 3, 1 of cell 1); the key colour shows the
// screen behind.
TEST_F(AnimeTest, AnAnimationTableGivesEachRowItsCellsAndDurations) {
    const std::string table =
        "@VAR VarMode=DataHandle,$a=0\n"
        "@VAR VarMode=DataHandle,$t=0\n"
        "@DATA Mode=Create,Handle=$a,DllName=qvp_xmlnode.dll,SrcName=<anime>"
        "<Status><Frame><Interval>3</Interval><Index>2</Index></Frame>"
        "<Frame><Interval>1</Interval><Index>0</Index></Frame></Status>"
        "<Status><Frame><Interval>2</Interval><Index>3</Index></Frame>"
        "<Frame><Interval>1</Interval><Index>1</Index></Frame></Status></anime>\n"
        "@DATA Mode=Ref,Handle=$t,SrcHandle=$a,Path=anime/Status\n";
    struct Case {
        int row;
        std::vector<uint32_t> cells;
    } cases[] = {
        {0, {cell(0, 2), cell(0, 2), cell(0, 2), cell(0, 0), cell(0, 2), cell(0, 2)}},
        {1, {cell(1, 3), cell(1, 3), cell(1, 1), cell(1, 3), cell(1, 3), cell(1, 1)}},
    };
    for (const Case& c : cases) {
        play(table, "sheet.bmp;" + std::to_string(c.row) + ";32;32;50;$t");
        EXPECT_EQ(nextTicks(6), c.cells) << c.row;
        engine().ctrlHost().destroyAllControls();
    }
}

// A longer interval paces the cells, sampled every 60 ms: the first tick at
// 120 ms shows cell 0 again, the second moves on; the key-coloured cell
// shows the screen.
TEST_F(AnimeTest, TheIntervalPacesTheCells) {
    play("", "sheet.bmp;0;32;32;120");
    EXPECT_EQ(at(1201, 16, 16), kGrey);
    EXPECT_EQ(nextTicks(6, 60), (std::vector<uint32_t>{kGrey, kGrey, kGrey, cell(0, 1), cell(0, 1),
                                                        cell(0, 2)}));
}

// Trees built here for the control of this process's build.
std::unique_ptr<QVDataNode> node(const char* name, const char* value = nullptr) {
    auto n = std::make_unique<QVDataNode>(name);
    if (value) n->setValue(value);
    return n;
}
QVDataNode* add(QVDataNode* parent, std::unique_ptr<QVDataNode> child) {
    QVDataNode* c = child.release();
    parent->addChild(c);
    return c;
}
void addFrame(QVDataNode* status, const char* interval, const char* index) {
    QVDataNode* f = add(status, node("Frame"));
    add(f, node("Interval", interval));
    add(f, node("Index", index));
}

class AnimeHereTest : public AnimeTest {
protected:
    QVAnimeCtrl* animeHere() { return makeHere<QVAnimeCtrl>({100, 100, 132, 132}, 1201); }
    bool configure(QVAnimeCtrl* a, const std::string& values, QVDataNode* table = nullptr) {
        auto set = parseParamString(values.c_str());
        if (table) set->append(std::make_unique<QVParamNode>("", table));
        return a->setData(set.release());
    }
};

// An interval below 50 is ignored; 50 and above restart the timer with it.
// One cell a row starts no timer; a row beyond the sheet plays row 0.
TEST_F(AnimeHereTest, IntervalRowAndTimerFollowTheSheet) {
    sheet("single.bmp", 32, 32, {{0xFF0000}, {0x00FF00}});
    auto* a = animeHere();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(configure(a, "sheet.bmp;5;32;32"));
    EXPECT_EQ(a->statusRow(), 0);
    EXPECT_TRUE(a->running());
    EXPECT_EQ(a->interval(), 50u);
    EXPECT_EQ(a->cycleLength(), 4);
    configure(a, "NULL;1;NULL;NULL;49");
    EXPECT_EQ(a->interval(), 50u);
    EXPECT_EQ(a->statusRow(), 1);
    configure(a, "NULL;NULL;NULL;NULL;80");
    EXPECT_EQ(a->interval(), 80u);
    EXPECT_TRUE(a->running());
    a->destroyWindow();

    a = animeHere();
    ASSERT_NE(a, nullptr);
    configure(a, "single.bmp;1;32;32");
    EXPECT_FALSE(a->running());
    pump();
    EXPECT_EQ(at(a->handle(), 16, 16), 0x00FF00u);
    EXPECT_FALSE(configure(a, "sheet.bmp;0;-4;32"));
    EXPECT_TRUE(trace.contains("invalid cell size=-4"));
}

// Durations beyond 16 bits keep counting; cells outside the row and
// negative durations count as the table gives them.
TEST_F(AnimeHereTest, LongCyclesAndEveryFrameOfTheTableCount) {
    auto top = node("anime");
    QVDataNode* row0 = add(top.get(), node("Status"));
    addFrame(row0, "40000", "1");
    addFrame(row0, "9", "4");
    addFrame(row0, "-3", "2");
    addFrame(row0, "2", "3");
    QVDataNode* row1 = add(top.get(), node("Status"));
    addFrame(row1, "5", "-1");
    // A third status on a sheet of two rows is not read.
    addFrame(add(top.get(), node("Status")), "1", "9");
    auto* a = animeHere();
    ASSERT_NE(a, nullptr);
    configure(a, "sheet.bmp;0;32;32;50", top.get());
    EXPECT_EQ(a->cycleLength(), 40008);
    for (int i = 0; i < 40000; ++i) a->tick();
    EXPECT_EQ(a->currentFrame(), 4);
    for (int i = 0; i < 9; ++i) a->tick();
    EXPECT_EQ(a->currentFrame(), 1);
    // Row 1's one frame shows a cell left of the sheet: nothing but the
    // screen behind, black here.
    configure(a, "NULL;1");
    EXPECT_EQ(a->cycleLength(), 5);
    EXPECT_EQ(a->currentFrame(), -1);
    pump();
    EXPECT_EQ(at(a->handle(), 16, 16), kBlack);
}

// In the game screen: a frame's cell outside the row shows the screen behind
// for its duration, and a negative duration shortens the cycle.
TEST_F(AnimeTest, FramesOutsideTheRowOrOfNegativeDurationStayInTheCycle) {
    struct Case {
        const char* frames;
        std::vector<uint32_t> cells;
    } cases[] = {
        {"<Frame><Interval>2</Interval><Index>1</Index></Frame>"
         "<Frame><Interval>1</Interval><Index>9</Index></Frame>"
         "<Frame><Interval>1</Interval><Index>2</Index></Frame>",
         {cell(0, 1), cell(0, 1), cell(0, 1), kGrey, cell(0, 2), cell(0, 1), cell(0, 1)}},
        {"<Frame><Interval>2</Interval><Index>1</Index></Frame>"
         "<Frame><Interval>-1</Interval><Index>3</Index></Frame>"
         "<Frame><Interval>2</Interval><Index>2</Index></Frame>",
         {cell(0, 1), cell(0, 1), cell(0, 1), cell(0, 2), cell(0, 1), cell(0, 1), cell(0, 2)}},
    };
    // The first cell shows at once and again at the first tick.
    int n = 0;
    for (const Case& c : cases) {
        // The script's variables outlive a run: each case has its own.
        const std::string a = "$a" + std::to_string(n), t = "$t" + std::to_string(n++);
        play("@VAR VarMode=DataHandle," + a + "=0\n@VAR VarMode=DataHandle," + t + "=0\n"
             "@DATA Mode=Create,Handle=" + a + ",DllName=qvp_xmlnode.dll,SrcName=<anime><Status>" +
                 c.frames + "</Status></anime>\n"
                 "@DATA Mode=Ref,Handle=" + t + ",SrcHandle=" + a + ",Path=anime/Status\n",
             "sheet.bmp;0;32;32;50;" + t);
        std::vector<uint32_t> seen{at(1201, 16, 16)};
        for (uint32_t shown : nextTicks(6)) seen.push_back(shown);
        EXPECT_EQ(seen, c.cells) << c.frames;
        engine().ctrlHost().destroyAllControls();
    }
}

}  // namespace
