// The grid played by a compiled script in the headless game screen: the real
// plug-in from the game folder, its definition and rows from the script's
// trees, its reports running the script's functions and its edits written
// into the trees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/QVNodeWatch.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "plugins/grid/QVGridCustomCtrl.h"

namespace {

// Another window watching a tree: it notes the paths it is told of.
class Listener : public plat::Window {
public:
    std::vector<std::string> paths;
    std::vector<plat::WPARAM> codes;

protected:
    // Messages other than WM_QV_NODECHANGED leave before lp is touched, because their lp is no
    // QVNodeWatch pointer. For a notice, the unique_ptr takes over the record and deletes it on
    // return, so the path is copied out first.
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg != WM_QV_NODECHANGED) return 0;
        std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
        paths.push_back(notice->path);
        codes.push_back(wp);
        handled = true;
        return 0;
    }
};

// The three dotted parts are packed from the high byte to the low one: 255.255.200 gives FF, FF,
// C8. These values must stay in step with the texts in gridDefinition, which the tests compare
// with drawn pixels.
constexpr uint32_t kHeaderBack = 0x000080;  // as 0.0.128
constexpr uint32_t kCellBack = 0xFFFFC8;    // as 255.255.200
constexpr uint32_t kLine = 0x008000;        // as 0.128.0
constexpr uint32_t kSelectBack = 0x800000;  // as 128.0.0
constexpr uint32_t kBehind = 0xC8C8C8;      // the screen behind a transparent grid

// Columns Name (80 px), Score (60 px, click reports) and Rank (50 px, fixed,
// a drop-down list of the choices in $ranks).
std::string gridDefinition(const std::string& extraOptions) {
    // The extra options go inside Option, after View, Notify and Select, so a test can add a
    // Filter, Edit or ImageList, or even a second View. The order under Define sets the column
    // indexes the tests use: Name 0, Score 1, Rank 2.
    return "<QVGridDefine><Option>"
           "<View><DefaultBackColor>255.255.200</DefaultBackColor>"
           "<HeaderBackColor>0.0.128</HeaderBackColor><HeaderTextColor>255.255.255</HeaderTextColor>"
           "<GridColorLight>0.128.0</GridColorLight></View>"
           "<Notify><Click/></Notify>"
           "<Select><Mode>FullRow</Mode><BackColor>128.0.0</BackColor>"
           "<TextColor>255.255.255</TextColor></Select>" +
           extraOptions +
           "</Option><Define>"
           "<C><Name>Name</Name><Width>80</Width></C>"
           "<C><Name>Score</Name><Width>60</Width></C>"
           "<C><Name>Rank</Name><Width>50</Width><Fixed/></C>"
           "</Define></QVGridDefine>";
}

// The Cols are matched to the columns by position, so their order must follow gridDefinition. The
// texts are pasted in unescaped: a name with a markup character such as & would break the XML.
std::string line(const std::string& name, int score, const std::string& rank) {
    return "<Line><Col><Text>" + name + "</Text></Col><Col><Text>" + std::to_string(score) +
           "</Text></Col><Col><Text>" + rank + "</Text></Col></Line>";
}

class GridScriptTest : public ControlScreenTest {
protected:
    // The base fixture is set up first, as the files written here go into its game folder. The
    // ranks are the same for all tests of this fixture, while the rows are left to each test.
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_grid.so");
        installPlugin("qvp_xmlnode.so");
        write("ranks.xml", "<Ranks><Rank>gold</Rank><Rank>silver</Rank><Rank>bronze</Rank></Ranks>");
    }
    // ASSERT_TRUE leaves just this helper when it fails. The test is marked as failed but still
    // runs on with the file missing.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file(name), text));
    }
    // Row i is named p<i> and scores 5 * i, so a text tells which data line it came from: three
    // rows give p0/0, p1/5 and p2/10. Calling it again replaces rows.xml.
    void writeRows(int count) {
        std::string rows = "<Table>";
        for (int i = 0; i < count; ++i) rows += line("p" + std::to_string(i), i * 5, "gold");
        write("rows.xml", rows + "</Table>");
    }
    // The grid at (20, 20), 300 x 200, over $def and $rows; a click report
    // stores its values; steps run after the first message.
    bool start(const std::string& options, const std::string& steps = "",
               const std::string& before = "") {
        // rows.xml must be written before this call, since the script loads it; def.xml is written
        // here and overwrites one a test made. The three trees are created before Startup, whose
        // Varlist names them. The report variables begin as "none", which lets a test tell a
        // missing report from an empty one. The text in before runs ahead of everything, so a
        // background can be on screen when the grid starts.
        write("def.xml", gridDefinition(options));
        return run(
            before +
            "@VAR VarMode=DataHandle,$def=0\n"
            "@DATA Mode=Create,Handle=$def,DllName=qvp_xmlnode.dll,SrcName=def.xml\n"
            "@VAR VarMode=DataHandle,$rows=0\n"
            "@DATA Mode=Create,Handle=$rows,DllName=qvp_xmlnode.dll,SrcName=rows.xml\n"
            "@VAR VarMode=DataHandle,$ranks=0\n"
            "@DATA Mode=Create,Handle=$ranks,DllName=qvp_xmlnode.dll,SrcName=ranks.xml\n"
            "@VAR VarMode=Def,$status=none\n@VAR VarMode=Def,$row=none\n"
            "@VAR VarMode=Def,$col=none\n@VAR VarMode=Def,$text=none\n"
            "@VAR VarMode=Def,$got=none\n"
            "@FUNC Mode=Def,Name=clicked,Arg00=$s,Arg01=$r,Arg02=$c,Arg03=$t\n"
            "{\n@VAR VarMode=Set,$status=$s\n@VAR VarMode=Set,$row=$r\n"
            "@VAR VarMode=Set,$col=$c\n@VAR VarMode=Set,$text=$t\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=clicked\n"
            "@CUSTOM Action=Startup,DLLName=qvp_grid.dll,X=20,Y=20,CX=300,CY=200,ResID=1201,"
            "Varlist=$def;$rows;$ranks\n"
            "いち\n" +
            steps + "おわり\n");
    }
    // The cast is unchecked: the id must be that of a started grid control, so tests assert that
    // the script ran before they call this.
    QVGridCustomCtrl& ctrl(int32_t id = 1201) { return *static_cast<QVGridCustomCtrl*>(control(id)); }
    QVGridCtrl& grid(int32_t id = 1201) { return ctrl(id).grid(); }
    plat::HWND gridWindow(int32_t id = 1201) { return grid(id).handle(); }
    void settle() {
        for (int i = 0; i < 4; ++i) pump();
    }
    // A point of a cell of the grid window: header 0..19, rows of 18 from y 20.
    plat::Point cellPoint(int row, int column) {
        // The columns start at x 2 and are 80, 60 and 50 wide, so their middles are 42, 112 and
        // 167; cell (1, 1) is at (112, 47). This holds for the widths of gridDefinition,
        // unscrolled columns and rows of 18 pixels. The row counts display bands from the top, not
        // data lines.
        const int x[] = {2 + 40, 82 + 30, 142 + 25};
        return {x[column], 20 + row * 18 + 9};
    }
    // Each click comes a second after the last, so two are never a double click.
    void clickCell(int row, int column, uint32_t modifiers = 0) {
        advance(1000);
        plainClick(row, column, modifiers);
    }
    // No time passes before this click, so it can complete a double click begun by the one before.
    // Tests also use it where a second added by clickCell would hide a timer's effect.
    void plainClick(int row, int column, uint32_t modifiers = 0) {
        plat::headless::click(gridWindow(), cellPoint(row, column), plat::MouseButton::Left,
                              modifiers);
        settle();
    }
    // The first click waits a second to be apart from earlier input; the second follows at once on
    // the same point, which makes the pair a double click. The first one has already had its
    // normal effect by then.
    void doubleClickCell(int row, int column) {
        clickCell(row, column);
        plainClick(row, column);
    }
    // A double click on the header at x.
    void doubleClickHeader(int x) {
        // The pause keeps an earlier click from pairing with the first of these two. Both are sent
        // before the messages are pumped.
        advance(1000);
        plat::headless::click(gridWindow(), {x, 10});
        plat::headless::click(gridWindow(), {x, 10});
        settle();
    }
    // The row counts from the top of the window, so after scrolling row 0 is the top row's band.
    // at() throws for a band or cell that does not exist, which fails the test instead of reading
    // past the end.
    std::string cellShown(int displayRow, int column) {
        return grid().displayRows().at(displayRow).cells.at(column).text;
    }
};

TEST_F(GridScriptTest, DrawsTheHeaderTheCellsAndTheirLinesInTheDefinitionsColours) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_EQ(shownText(), "いち");
    // The header strip, columns from x 2, lines in GridColorLight.
    EXPECT_EQ(at(1201, 10, 10), kHeaderBack);
    // Name covers x 2 to 81: it starts at 2 and is 80 wide, and its right line takes the last of
    // its own pixels.
    EXPECT_EQ(at(1201, 2, 10), kLine) << "the first column's left edge";
    EXPECT_EQ(at(1201, 81, 10), kLine) << "Name's right edge";
    // The rows in DefaultBackColor with their bottom edges.
    EXPECT_EQ(at(1201, 75, 20 + 3), kCellBack);
    // A row of 18 pixels holds its line in its last pixel: row 0 spans y 20 to 37. The x of 75
    // lies near Name's right edge, beyond the short texts, so the samples meet background and not
    // letters.
    EXPECT_EQ(at(1201, 75, 20 + 17), kLine);
    EXPECT_EQ(at(1201, 75, 20 + 18 + 3), kCellBack);
    // Below the three rows the grid is white.
    EXPECT_EQ(at(1201, 75, 20 + 3 * 18 + 10), 0xFFFFFFu);
    // Each cell's text is drawn in it.
    const plat::Rect r = plat::getWindowRect(windowOf(1201));
    // Exact glyph pixels depend on the font, so it is enough that some black pixel lies inside the
    // first cell.
    EXPECT_GT(countColour({r.left + 4, r.top + 21, r.left + 80, r.top + 37}, 0x000000), 0);
    EXPECT_EQ(cellShown(0, 0), "p0");
    EXPECT_EQ(cellShown(2, 1), "10");
    // The window keeps bands for its whole height, so band 3 exists although there are three rows;
    // it is just not visible.
    EXPECT_FALSE(grid().displayRows().at(3).visible);
}

TEST_F(GridScriptTest, AClickOnAClickColumnReportsTheShownRowAndItsTextAndSelectsTheRow) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    clickCell(1, 1);
    // Status 1 stands for a single click; the Enter test below gets 2 for a double click. Row 1
    // scores 1 * 5, hence the text 5.
    EXPECT_EQ(value("$status"), "1");
    EXPECT_EQ(value("$row"), "1");
    EXPECT_EQ(value("$col"), "1");
    EXPECT_EQ(value("$text"), "5");
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().selection(), std::vector<int>{1});
    // FullRow: the selected row is drawn in the selection colours.
    EXPECT_EQ(at(1201, 75, 20 + 18 + 3), kSelectBack);
    EXPECT_EQ(shownText(), "いち") << "the report runs the function; the message stays";
}

TEST_F(GridScriptTest, AClickBelowTheRowsReportsNothingAndKeepsTheCurrentRow) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    clickCell(2, 1);
    ASSERT_EQ(value("$row"), "2");
    // Reset what the script holds, then click into the empty band.
    engine().currentScope()->setString("$row", "none");
    // This is band 6, at y 137, with data in bands 0 to 2. The x lies in Score, the column that
    // did report above, so the missing row alone keeps the report away.
    plat::headless::click(gridWindow(), {112, 20 + 6 * 18 + 9});
    settle();
    EXPECT_EQ(value("$row"), "none");
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(grid().selection(), std::vector<int>{2});
}

TEST_F(GridScriptTest, ShiftAndCtrlClicksExtendAndAddToTheSelection) {
    writeRows(8);
    ASSERT_TRUE(start(""));
    clickCell(2, 0);
    // Shift selects from the row clicked last, 2, through 5. Ctrl then adds row 7 without filling
    // in row 6, and makes 7 the current row, which the plain click after it relies on.
    clickCell(5, 0, plat::MOD_SHIFT);
    EXPECT_EQ(grid().selection(), (std::vector<int>{2, 3, 4, 5}));
    clickCell(7, 0, plat::MOD_CONTROL);
    EXPECT_EQ(grid().selection(), (std::vector<int>{2, 3, 4, 5, 7}));
    clickCell(7, 0);
    EXPECT_EQ(grid().selection(), (std::vector<int>{2, 3, 4, 5, 7}))
        << "a plain click on the current row changes nothing";
    // A plain click on a row that is not current replaces the whole selection, including the rows
    // added by Shift and Ctrl.
    clickCell(1, 0);
    EXPECT_EQ(grid().selection(), std::vector<int>{1});
}

// A positive notch count scrolls towards the last row, a negative one back; topRow is the top row
// expected once all notches are done.
struct WheelCase {
    const char* name;
    int rows;
    int notches;
    int topRow;
};

// GoogleTest finds this overload by the argument's type and prints a case with it; without it a
// failure would show the struct's raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.rows << " rows, " << c.notches << " notches";
}

class GridWheelTest : public GridScriptTest, public ::testing::WithParamInterface<WheelCase> {};

// One notch of 120 moves 3 rows; the top row stays within the rows and does
// not move at all while every row is on screen.
TEST_P(GridWheelTest, TheWheelMovesTheTopRowWithinItsLimit) {
    const WheelCase& c = GetParam();
    writeRows(c.rows);
    ASSERT_TRUE(start(""));
    const plat::HWND g = gridWindow();
    // The wheel goes to the window with the focus: a click on the header gives it.
    plat::headless::click(g, {40, 10});
    settle();
    for (int i = 0; i < std::abs(c.notches); ++i) {
        // A wheel delta of -120 moves down, so the sign is the reverse of the case's notches. Each
        // notch is settled by itself, which applies the limit at every step.
        plat::headless::wheel(g, {100, 100}, c.notches > 0 ? -120 : 120);
        settle();
    }
    // With 12 rows, three notches ask for row 9 but stop at 7; with 100 rows, forty ask for 120
    // and stop at 95. Both limits are the row count less 5. Two notches up from row 0 stay at 0.
    EXPECT_EQ(grid().topRow(), c.topRow);
    if (c.topRow < c.rows) {
        // The first band must also show the top row's text: a grid that moved its index without
        // fetching the cells again would fail here.
        EXPECT_EQ(cellShown(0, 0), "p" + std::to_string(c.topRow));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GridWheelTest,
                         ::testing::Values(WheelCase{"one notch", 30, 1, 3},
                                           WheelCase{"back above the first", 30, -2, 0},
                                           WheelCase{"all fit", 3, 1, 0},
                                           WheelCase{"to the limit", 12, 3, 7},
                                           WheelCase{"far down", 100, 40, 95}),
                         [](const auto& info) {
                             // GoogleTest allows no spaces in a test name, so "to the limit"
                             // becomes to_the_limit.
                             std::string n = info.param.name;
                             for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                             return n;
                         });

TEST_F(GridScriptTest, TheScrollBarMovesTheRowsByLineAndByPage) {
    writeRows(30);
    ASSERT_TRUE(start(""));
    const plat::HWND bar = plat::windowScrollBar(gridWindow(), plat::SB_VERT);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(plat::isWindowVisible(bar));
    // The bar is a window of its own, so the clicks below are given in its client coordinates and
    // follow its real size.
    const plat::Rect r = plat::getClientRect(bar);
    // The arrow at the bottom: one line.
    plat::headless::click(bar, {r.width() / 2, r.height() - 3});
    settle();
    EXPECT_EQ(grid().topRow(), 1);
    EXPECT_EQ(cellShown(0, 0), "p1");
    // The track below the thumb: one page of 4.
    plat::headless::click(bar, {r.width() / 2, r.height() - 40});
    settle();
    EXPECT_EQ(grid().topRow(), 5);
    // A sent message is handled before the call returns, so the top row can be read without
    // settling.
    grid().sendMessage(plat::WM_VSCROLL, plat::SB_BOTTOM, 0);
    EXPECT_EQ(grid().topRow(), grid().scrollLimit());
}

TEST_F(GridScriptTest, DraggingAHeaderBorderResizesTheColumnButNotAFixedOne) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    const plat::HWND g = gridWindow();
    // Name's right edge lies at x 82.
    plat::headless::mouseDown(g, {82, 10});
    plat::headless::mouseMove(g, {112, 10}, 0);
    plat::headless::mouseUp(g, {112, 10});
    settle();
    EXPECT_EQ(grid().columns()[0]->width, 110);
    EXPECT_EQ(at(1201, 111, 10), kLine) << "Name's edge moved";
    // Dragged left past its left edge: 10 pixels wide.
    plat::headless::mouseDown(g, {112, 10});
    plat::headless::mouseUp(g, {1, 10});
    settle();
    EXPECT_EQ(grid().columns()[0]->width, 10);
    // A drag that leaves the grid ends there: the next click is a click.
    plat::headless::mouseDown(g, {12, 10});
    // y 500 is far below the grid, which is 200 high. The drag must end without leaving a mouse
    // state behind, or later clicks would be taken as part of it.
    plat::headless::mouseMove(g, {12, 500}, 0);
    plat::headless::mouseUp(g, {12, 500});
    settle();
    EXPECT_EQ(grid().mouseState(), 0u);
    EXPECT_EQ(grid().columns()[0]->width, 10);
    // Rank (Fixed) ends at 12 + 60 + 50 = 122.
    plat::headless::mouseDown(g, {122, 10});
    plat::headless::mouseUp(g, {160, 10});
    settle();
    EXPECT_EQ(grid().columns()[2]->width, 50);
}

// Widths as large as the data can give add up without overflowing: the grid
// scrolls across the first to the second, and a click there reports it. (The
// grid scrolls by whole columns, so the one behind a column this wide is
// never reached.)
TEST_F(GridScriptTest, ColumnsOfTheLargestWidthsStillScrollToTheNextColumn) {
    write("rows.xml", "<Table><Line><Col><Text>a</Text></Col><Col><Text>b</Text></Col>"
                      "<Col><Text>far</Text></Col></Line></Table>");
    // Each of the first two widths is the largest 32-bit signed value; their sum, 4294967294, no
    // longer fits that type, so positions added up in plain ints would overflow.
    write("def.xml", "<QVGridDefine><Option><Notify><Click/></Notify></Option><Define>"
                     "<C><Name>A</Name><Width>2147483647</Width></C>"
                     "<C><Name>B</Name><Width>2147483647</Width></C>"
                     "<C><Name>C</Name><Width>50</Width></C></Define></QVGridDefine>");
    // start() would replace def.xml with the usual definition, so this test runs a script of its
    // own. It stores just the column and the text of a report.
    ASSERT_TRUE(run("@VAR VarMode=DataHandle,$def=0\n"
                    "@DATA Mode=Create,Handle=$def,DllName=qvp_xmlnode.dll,SrcName=def.xml\n"
                    "@VAR VarMode=DataHandle,$rows=0\n"
                    "@DATA Mode=Create,Handle=$rows,DllName=qvp_xmlnode.dll,SrcName=rows.xml\n"
                    "@VAR VarMode=Def,$col=none\n@VAR VarMode=Def,$text=none\n"
                    "@FUNC Mode=Def,Name=clicked,Arg00=$s,Arg01=$r,Arg02=$c,Arg03=$t\n"
                    "{\n@VAR VarMode=Set,$col=$c\n@VAR VarMode=Set,$text=$t\n}\n"
                    "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=clicked\n"
                    "@CUSTOM Action=Startup,DLLName=qvp_grid.dll,X=20,Y=20,CX=300,CY=200,"
                    "ResID=1201,Varlist=$def;$rows\nいち\n"));
    const plat::HWND bar = plat::windowScrollBar(gridWindow(), plat::SB_HORZ);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(plat::isWindowVisible(bar));
    grid().sendMessage(plat::WM_HSCROLL, plat::SB_BOTTOM, 0);
    settle();
    EXPECT_EQ(grid().firstVisibleColumn(), 1);
    // Cell point (0, 0) is x 42. With column 1 now the first visible one, that x falls in B, so
    // the report names column 1 and text b although column 0 was passed in.
    clickCell(0, 0);
    EXPECT_EQ(value("$col"), "1");
    EXPECT_EQ(value("$text"), "b");
}

TEST_F(GridScriptTest, ADoubleClickOnABorderFitsTheColumnToItsTextsButNotAFixedOne) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    doubleClickHeader(82);
    // The fitted width depends on the font, so the test bounds it and carries it on to find Rank's
    // edge, which has moved left with Name's.
    const int fitted = grid().columns()[0]->width;
    EXPECT_LT(fitted, 80) << "the texts are narrower than the column";
    EXPECT_GE(fitted, 6 + 1);
    // Rank (Fixed) ends at 2 + fitted + 60 + 50.
    doubleClickHeader(2 + fitted + 60 + 50);
    EXPECT_EQ(grid().columns()[2]->width, 50);
}

TEST_F(GridScriptTest, ImageCellsShowTheirPictureAndReportItsName) {
    sheet("icon.bmp", 24, 24, {{kRed}});
    // The first cell has an ImageIndex in place of a Text; 0 picks the first entry of the
    // definition's ImageList. The second line is plain text and shows that both kinds mix in one
    // column.
    write("rows.xml", "<Table><Line><Col><ImageIndex>0</ImageIndex></Col><Col><Text>1</Text></Col>"
                      "<Col><Text>x</Text></Col></Line>" +
                          line("second", 2, "y") + "</Table>");
    ASSERT_TRUE(start("<ImageList><Image><ResId>icon.bmp</ResId></Image></ImageList>"));
    ASSERT_EQ(grid().images().size(), 1u);
    EXPECT_EQ(grid().displayRows().at(0).height, 24) << "as tall as the picture";
    EXPECT_EQ(at(1201, 10, 20 + 10), kRed);
    EXPECT_EQ(cellShown(1, 0), "second");
    advance(1000);
    // The click is given in pixels because cellPoint assumes rows of 18, while this row is 24 high
    // and pushes the next one down to y 44.
    plat::headless::click(gridWindow(), {10, 20 + 10});
    settle();
    EXPECT_EQ(value("$text"), "icon.bmp") << "an image cell reports its picture's name";
}

struct TransCase {
    const char* name;
    const char* trans;
    uint32_t cell;
};

void PrintTo(const TransCase& c, std::ostream* os) {
    *os << (*c.trans ? c.trans : "no Trans");
}

class GridTransTest : public GridScriptTest, public ::testing::WithParamInterface<TransCase> {};

TEST_P(GridTransTest, ATransparentGridShowsTheScreenBehindItsCells) {
    picture("grey.bmp", kBehind);
    writeRows(2);
    // The Trans element arrives in a second View beside the one with the colours. The picture is
    // shown before Startup, so the grid has something behind it from its first drawing.
    ASSERT_TRUE(start(std::string("<View>") + GetParam().trans + "</View>", "",
                      "@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"));
    // Halftone halves each channel of what lies behind: C8 is 200 and becomes 100, or 64. Without
    // Trans the cell keeps DefaultBackColor.
    EXPECT_EQ(at(1201, 75, 20 + 3), GetParam().cell);
    EXPECT_EQ(at(1201, 75, 20 + 17), kLine) << "the lines are drawn over it";
}

INSTANTIATE_TEST_SUITE_P(Views, GridTransTest,
                         ::testing::Values(TransCase{"Plain", "<Trans/>", kBehind},
                                           TransCase{"Halftone", "<Trans>Halftone</Trans>", 0x646464},
                                           TransCase{"Opaque", "", kCellBack}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridScriptTest, AFilterShowsThePassingLinesAndRowsIndexThem) {
    writeRows(6);  // scores 0, 5, 10, 15, 20, 25
    ASSERT_TRUE(start("<Filter><Column>1</Column><CondType>Greater<Data>10</Data></CondType></Filter>"));
    EXPECT_EQ(grid().rowCount(), 4);
    EXPECT_EQ(cellShown(0, 0), "p2");
    clickCell(1, 1);
    EXPECT_EQ(value("$row"), "1");
    EXPECT_EQ(value("$text"), "15");
}

struct FilterCase {
    const char* name;
    const char* filter;
    int shown;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.shown << " lines shown";
}

class GridFilterTest : public GridScriptTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(GridFilterTest, CountsTheLinesThatPass) {
    // The scores are 3, 10, 11 and an empty Col, and two names differ only in case, so each
    // condition leaves its own count.
    write("rows.xml",
          "<Table>" + line("abc", 3, "x") + line("ABC", 10, "y") + line("b", 11, "z") +
              "<Line><Col><Text>none</Text></Col><Col/><Col><Text>w</Text></Col></Line></Table>");
    ASSERT_TRUE(start(std::string("<Filter>") + GetParam().filter + "</Filter>"));
    EXPECT_EQ(grid().rowCount(), GetParam().shown);
}

// Lesser 10 counts three lines: 3, 10 itself, since equality passes, and the cell without text.
// Column 7 lies outside the three columns and Like is no known condition; in both cases no filter
// applies and all four lines show.
INSTANTIATE_TEST_SUITE_P(
    Conditions, GridFilterTest,
    ::testing::Values(
        FilterCase{"EqualIgnoresCase", "<Column>0</Column><CondType>Equal<Data>abc</Data></CondType>", 2},
        FilterCase{"NumEqual", "<Column>1</Column><CondType>NumEqual<Data>10</Data></CondType>", 1},
        FilterCase{"Lesser", "<Column>1</Column><CondType>Lesser<Data>10</Data></CondType>", 3},
        FilterCase{"CellWithoutTextIsEmpty", "<Column>1</Column><CondType>Equal<Data></Data></CondType>", 1},
        FilterCase{"ColumnOutOfRangeShowsAll", "<Column>7</Column><CondType>Equal<Data>x</Data></CondType>", 4},
        FilterCase{"UnknownConditionShowsAll", "<Column>0</Column><CondType>Like<Data>x</Data></CondType>", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridScriptTest, AnEditWritesIntoTheNodeOfTheFilteredLineAndTellsNoOtherWatcher) {
    // The script reads Line[3] only after the first message, so $got is filled by the clickOn at
    // the end, when the edit is already written.
    writeRows(6);
    ASSERT_TRUE(start("<Edit>DoubleClick<DefaultCtrl>Edit</DefaultCtrl></Edit>"
                      "<Filter><Column>1</Column><CondType>Greater<Data>10</Data></CondType></Filter>",
                      "@DATA Mode=Get,Handle=$rows,Path=Table/Line[3]/Col[0]/Text,Var=$got\nに\n"));
    Listener listener;
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    ASSERT_TRUE(listener.create(p));
    // This makes the listener a second watcher beside the grid, so a notice sent out for the
    // grid's own edit would reach it. The matching call with false comes before the listener is
    // destroyed, so the tree keeps no handle of a dead window.
    ctrl().watchedRoot()->watch(listener.handle(), true);
    doubleClickCell(1, 0);
    // The editors are child windows found by id: 5016 is the text box, 5017 in the test of the
    // choices the combo box.
    const plat::HWND edit = plat::getDlgItem(gridWindow(), 5016);
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(plat::getWindowText(edit), "p3");
    plat::setWindowText(edit, "Zed");
    plat::headless::key(edit, plat::VK_RETURN);
    settle();
    EXPECT_EQ(plat::getDlgItem(gridWindow(), 5016), 0u) << "the box closed itself";
    EXPECT_EQ(cellShown(1, 0), "Zed");
    // Another window watching the tree learns of the edit only from the script.
    EXPECT_TRUE(listener.paths.empty());
    EXPECT_TRUE(listener.codes.empty());
    ctrl().watchedRoot()->watch(listener.handle(), false);
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(value("$got"), "Zed") << "shown row 1 is data line 3";
}

TEST_F(GridScriptTest, EscapeLeavesTheCellAndANewEditStartsHalfASecondLater) {
    writeRows(3);
    ASSERT_TRUE(start("<Edit>Click<DefaultCtrl>Edit</DefaultCtrl></Edit>"));
    clickCell(0, 0);
    plat::HWND edit = plat::getDlgItem(gridWindow(), 5016);
    ASSERT_NE(edit, 0u);
    plat::setWindowText(edit, "changed");
    // Escape drops the typed text: the cell goes back to p0 and nothing is written.
    plat::headless::key(edit, plat::VK_ESCAPE);
    settle();
    EXPECT_EQ(cellShown(0, 0), "p0");
    plainClick(1, 0);
    EXPECT_EQ(plat::getDlgItem(gridWindow(), 5016), 0u) << "the grid waits for the timer";
    // The half second has now run out. The next click goes to another row without a further pause,
    // so the editor that opens is due to this wait alone.
    advance(500);
    plainClick(2, 0);
    EXPECT_NE(plat::getDlgItem(gridWindow(), 5016), 0u);
}

TEST_F(GridScriptTest, AComboBoxOffersTheChoicesOfTheNamedTreeAndWritesTheChosenOne) {
    writeRows(3);
    // The set is tied to its column by the header text, Rank, and $ranks must be among the names
    // in the Varlist. Fixed stops Rank from being resized, not from being edited.
    ASSERT_TRUE(start("<Edit>Click<ColumnEditSet>Rank<EditType>ComboBox</EditType>"
                      "<Data>$ranks</Data><DataPath>Ranks/Rank</DataPath></ColumnEditSet></Edit>"));
    clickCell(1, 2);
    const plat::HWND combo = plat::getDlgItem(gridWindow(), 5017);
    ASSERT_NE(combo, 0u);
    EXPECT_EQ(plat::sendMessage(combo, plat::CB_GETCOUNT), 3);
    EXPECT_EQ(plat::sendMessage(combo, plat::CB_GETCURSEL), 0) << "gold is the cell's text";
    plat::sendMessage(combo, plat::CB_SETCURSEL, 2);
    // Choosing an entry does not finish the edit here; the combo box writes its choice when it
    // loses the focus to the grid. Index 2 is bronze.
    plat::setFocus(gridWindow());
    settle();
    EXPECT_EQ(cellShown(1, 2), "bronze");
    // A column without an edit set and without DefaultCtrl gets no editor.
    advance(500);
    clickCell(1, 0);
    EXPECT_EQ(plat::getDlgItem(gridWindow(), 5016), 0u);
    EXPECT_EQ(plat::getDlgItem(gridWindow(), 5017), 0u);
}

TEST_F(GridScriptTest, ADataStatementsChangeReachesTheGridByItsUpdateCode) {
    writeRows(3);
    // The script halts at each message, so every clickOn runs one statement and its effect can be
    // checked alone. The first changes a text with Update=1, the second adds an empty Line.
    ASSERT_TRUE(start("",
                      "@DATA Mode=Set,Handle=$rows,Path=Table/Line[1]/Col[0]/Text,Data=renamed,"
                      "Update=1\nに\n"
                      "@DATA Mode=CreateNode,Handle=$rows,Path=Table,NodeName=Line\nさん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cellShown(1, 0), "renamed");
    EXPECT_EQ(grid().rowCount(), 3);
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(grid().rowCount(), 3) << "the new Line has no Col: it is not shown";
}

// Code 2 redraws from the cells the grid holds: its own copies of the texts,
// since the node's value was replaced under it.
TEST_F(GridScriptTest, UpdateCodeTwoRedrawsTheTextsTheGridHolds) {
    writeRows(3);
    ASSERT_TRUE(start("",
                      "@DATA Mode=Set,Handle=$rows,Path=Table/Line[1]/Col[0]/Text,"
                      "Data=a much longer text than before,Update=2\nに\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // The node already holds the new text, but the band still shows its own copy, p1. redraw()
    // fetches the cells again and brings the new text in.
    EXPECT_EQ(cellShown(1, 0), "p1");
    ctrl().redraw();
    EXPECT_EQ(cellShown(1, 0), "a much longer text than before");
}

TEST_F(GridScriptTest, TheWatchedPathIsTheDataTopsAndWithoutDataTheDefinitionsTop) {
    writeRows(2);
    ASSERT_TRUE(start(""));
    EXPECT_EQ(ctrl().watchedPath(), "/Table");
    // The grid registers once, on the root of the data tree, and nobody else watches it here.
    EXPECT_EQ(ctrl().watchedRoot()->watchers().size(), 1u);
}

TEST_F(GridScriptTest, EnterWithoutEditingReportsADoubleClickAndArrowsMoveTheCurrentCell) {
    writeRows(3);
    ASSERT_TRUE(start(""));
    // The click sets the starting cell (0, 0) and gives the grid the focus, so the keys reach it.
    // Down and Right then lead to (1, 1), and the FullRow selection follows the current row.
    clickCell(0, 0);
    const plat::HWND g = gridWindow();
    plat::headless::key(g, plat::VK_DOWN);
    plat::headless::key(g, plat::VK_RIGHT);
    settle();
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().currentColumn(), 1);
    EXPECT_EQ(grid().selection(), std::vector<int>{1});
    plat::headless::key(g, plat::VK_RETURN);
    settle();
    // The definition has no Edit here, so Enter opens no editor and reports status 2 for the
    // current cell, with the text 5.
    EXPECT_EQ(value("$status"), "2");
    EXPECT_EQ(value("$row"), "1");
    EXPECT_EQ(value("$text"), "5");
}

}  // namespace
