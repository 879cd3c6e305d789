// The grid control over trees built here, in a headless host window: what it
// reads from the definition and the rows, how it answers and writes cells,
// and what it does when its trees change or go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "pluginbase/NodeHelpers.h"
#include "plugins/grid/QVGridCustomCtrl.h"
#include "plugins/grid/QVGridEditRecords.h"

using nodetest::add;

namespace {

// A test's trees are locals and go at the end of its body, while ctrl lives on until TearDown
// unless the test closed it. The control therefore has to let go of a tree that is destroyed under
// it, even in tests that are about something else.
class GridControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 400, 300};
        ASSERT_TRUE(host.create(p));
    }
    void TearDown() override {
        // A test that closes the control itself must set ctrl to null, or it would be destroyed
        // twice. The child goes before its host, and the platform is shut down last.
        if (ctrl) ctrl->destroyWindow();
        host.destroyWindow();
        plat::Ui::shutdown();
    }
    void pump() {
        // Several passes leave room for messages that are posted while earlier ones are being
        // handled.
        for (int i = 0; i < 4; ++i) plat::Ui::pump();
    }
    // A definition with columns of the given widths (and an Option node).
    QVDataNode* define(QVDataRoot& root, const std::vector<const char*>& widths) {
        QVDataNode* top = new QVDataNode("QVGridDefine");
        root.addChild(top);
        add(top, "Option");
        QVDataNode* d = add(top, "Define");
        for (const char* w : widths) {
            QVDataNode* c = add(d, "C");
            // The count already includes c, so the first header is "h1". Edit sets are found by
            // that name.
            add(c, "Name", (std::string("h") + std::to_string(d->getChildCount())).c_str());
            add(c, "Width", w);
        }
        return top;
    }
    QVDataNode* table(QVDataRoot& root) {
        QVDataNode* top = new QVDataNode("Table");
        root.addChild(top);
        return top;
    }
    // Builds Line/Col/Text, one Col for each text. The number of texts has to equal the number of
    // defined columns, or the grid drops the line.
    QVDataNode* line(QVDataNode* parent, const std::vector<const char*>& texts) {
        QVDataNode* l = add(parent, "Line");
        for (const char* t : texts) add(add(l, "Col"), "Text", t);
        return l;
    }
    // The constructor changes the record it is given, so the window's style is read from info
    // after construction, not before. The control is 300 wide and 200 high, which the scrolling
    // test counts on.
    void make() {
        QVCustomCtrlInfo info;
        info.style |= plat::WS_BORDER;
        info.rect = {10, 10, 310, 210};
        ctrl = static_cast<QVGridCustomCtrl*>(newCustomCtrl<QVGridCustomCtrl>(&info));
        EXPECT_EQ(info.style & plat::WS_BORDER, 0u) << "the border is taken out of the record";
        plat::WindowParams p;
        p.style = info.style;
        p.rect = info.rect;
        p.parent = host.handle();
        p.id = 1201;
        ASSERT_TRUE(ctrl->create(p));
    }
    // setData takes over the released set, so it is not freed here. The trees in it stay the
    // test's own and are passed as plain pointers.
    void give(std::vector<std::pair<std::string, QVDataRoot*>> roots) {
        auto set = std::make_unique<QVParamSet>();
        for (auto& [name, root] : roots) set->append(std::make_unique<QVParamNode>(name, root));
        ctrl->setData(set.release());
    }
    // The row comes first here but the column comes first in gridCellParam. "(none)" stands for a
    // cell that got no text, which keeps it apart from a cell whose text is empty.
    std::string cellText(int row, int column) {
        QVGridCell cell;
        cell.reset();
        ctrl->sendMessage(WM_QV_GRIDGETCELL, gridCellParam(column, row),
                          reinterpret_cast<plat::LPARAM>(&cell));
        return cell.text ? cell.text : "(none)";
    }
    // Sends the result a closing editor would send, without opening one. The record is handed over
    // with the message, so it must not be deleted here.
    void endEdit(int row, int column, const std::string& text) {
        auto* r = new QVGridEditResult;
        r->row = static_cast<int16_t>(row);
        r->column = static_cast<int16_t>(column);
        r->text = text;
        ctrl->sendMessage(WM_QV_GRIDEDITEND, QVGridCtrl::kId, reinterpret_cast<plat::LPARAM>(r));
    }
    // "(no set)" tells a header without an edit set from a set whose list of choices is empty. The
    // answer is complete when sendMessage returns, because the control fills the request in place.
    std::vector<std::string> choicesFor(const std::string& header) {
        QVGridChoiceRequest request;
        const QVGridEditSets* sets = ctrl->grid().editSets();
        if (!sets || !sets->count(header)) return {"(no set)"};
        request.editSet = sets->at(header).get();
        ctrl->sendMessage(WM_QV_GRIDEDITLIST, 0, reinterpret_cast<plat::LPARAM>(&request));
        return request.choices;
    }

    plat::Window host;
    QVGridCustomCtrl* ctrl = nullptr;
};

TEST_F(GridControlTest, LinesWithAnotherNumberOfColsAreDroppedAndCellsAnswerTheirNodes) {
    QVDataRoot def, rows;
    define(def, {"40", "40"});
    QVDataNode* t = table(rows);
    line(t, {"a", "1"});
    line(t, {"short"});
    line(t, {"b", "2"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    EXPECT_EQ(ctrl->rows().lineCount(), 2);
    // The dropped line takes no row number: "b" is the third line of the tree but row 1 of the
    // grid.
    EXPECT_EQ(cellText(1, 0), "b");
    EXPECT_EQ(cellText(2, 0), "(none)") << "a row out of range gets nothing";
    EXPECT_EQ(ctrl->watchedPath(), "/Table");
}

TEST_F(GridControlTest, WithoutADataTreeTheLinesComeFromTheDefinitionWhichIsWatched) {
    QVDataRoot def;
    QVDataNode* top = define(def, {"40"});
    QVDataNode* data = add(top, "Data");
    line(data, {"x"});
    line(data, {"y"});
    make();
    give({{"$d", &def}});
    EXPECT_EQ(ctrl->rows().lineCount(), 2);
    // With no data tree given, changes to the lines can only come through the definition, so that
    // is the tree to watch.
    EXPECT_EQ(ctrl->watchedRoot(), &def);
    EXPECT_EQ(ctrl->watchedPath(), "/QVGridDefine");
}

TEST_F(GridControlTest, ColumnWidthsBelowOneAreOneAndWideTextMakesARowTaller) {
    QVDataRoot def, rows;
    define(def, {"0", "-7", "20"});
    line(table(rows), {"a", "b", "a text far wider than twenty pixels"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    const auto& columns = ctrl->grid().columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0]->width, 1);
    EXPECT_EQ(columns[1]->width, 1);
    const QVGridRow& row = ctrl->grid().displayRows().at(0);
    EXPECT_TRUE(row.visible);
    // A lower bound is enough, as the exact number of wrapped lines depends on the font. The
    // remainder check below shows that the height grows by whole text lines.
    EXPECT_GT(row.height, 2 * ctrl->grid().rowHeight());
    EXPECT_EQ(row.height % ctrl->grid().rowHeight(), 0);
}

TEST_F(GridControlTest, AnImageCellTakesOnlyAnIndexOfZeroOrMore) {
    QVDataRoot def, rows;
    define(def, {"40"});
    QVDataNode* col = add(add(table(rows), "Line"), "Col");
    QVDataNode* index = add(col, "ImageIndex", "1");
    make();
    give({{"$d", &def}, {"$r", &rows}});
    // A negative number, a word, an empty text and a number with something after it: each must
    // leave the old index, so "2a" may not be taken as 2.
    for (const char* refused : {"-1", "x", "", "2a"}) {
        endEdit(0, 0, refused);
        EXPECT_STREQ(index->getValue(), "1") << refused;
    }
    // A result is written even though no edit was begun in this test; it is an edit begun before
    // the rows were read again that gets refused.
    endEdit(0, 0, "3");
    EXPECT_STREQ(index->getValue(), "3");
}

TEST_F(GridControlTest, NamesComeFromTheLatestSetAndRegistrationsMoveWithIt) {
    QVDataRoot def, rows, oldChoices, newChoices;
    QVDataNode* top = define(def, {"40"});
    QVDataNode* set = add(add(findChildNode(top, "Option"), "Edit", "Click"), "ColumnEditSet", "h1");
    add(set, "EditType", "ComboBox");
    add(set, "Data", "$c");
    // The path starts with the name of the tree's top node, so "C/Item" finds the Item children of
    // C.
    add(set, "DataPath", "C/Item");
    line(table(rows), {"x"});
    QVDataNode* oc = new QVDataNode("C");
    oldChoices.addChild(oc);
    add(oc, "Item", "old");
    QVDataNode* nc = new QVDataNode("C");
    newChoices.addChild(nc);
    add(nc, "Item", "new1");
    add(nc, "Item", "new2");
    make();
    give({{"$d", &def}, {"$r", &rows}, {"$c", &oldChoices}});
    EXPECT_EQ(choicesFor("h1"), std::vector<std::string>{"old"});
    EXPECT_EQ(oldChoices.watchers().size(), 1u);
    // The new tree comes under another name. If names from earlier sets were kept, $c would still
    // lead to the old tree and "old" would come back.
    give({{"$d", &def}, {"$r", &rows}, {"$c2", &newChoices}});
    EXPECT_TRUE(choicesFor("h1").empty())
        << "no $c in this set: the choices are searched from the data top, which has none";
    EXPECT_TRUE(oldChoices.watchers().empty()) << "the old tree is let go";
    give({{"$d", &def}, {"$r", &rows}, {"$c", &newChoices}});
    EXPECT_EQ(choicesFor("h1"), (std::vector<std::string>{"new1", "new2"}));
    // The rows tree was part of three sets. A registration left over from any earlier one would
    // make the count larger than one.
    EXPECT_EQ(rows.watchers().size(), 1u) << "one registration, however often the set comes";
}

TEST_F(GridControlTest, AnEditOpenedBeforeTheRowsWereReadAgainIsNotWrittenElsewhere) {
    QVDataRoot def, rows;
    define(def, {"40"});
    QVDataNode* t = table(rows);
    QVDataNode* first = line(t, {"first"});
    QVDataNode* second = line(t, {"second"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    // Ties the edit to the line that is row 0 at this moment.
    ctrl->sendMessage(WM_QV_GRIDEDITBEGIN, gridCellParam(0, 0), 0);
    // The first line goes; the tree tells the grid, which reads its rows again.
    delete first;
    rows.notifyWatchers(0, "/Table/Line", 0x20000, true);
    EXPECT_EQ(cellText(0, 0), "second");
    // Row 0 exists but is now another line than the one the edit was begun on. Going by the row
    // number alone would overwrite "second".
    endEdit(0, 0, "typed");
    EXPECT_EQ(cellText(0, 0), "second");
    // The node is checked as well as the cell, so a write that reached the tree but not the grid
    // would be noticed. The path begins with the name of the start node itself.
    EXPECT_STREQ(findNodePath(second, "Line/Col/Text")->getValue(), "second");
    // An editor opened now writes.
    ctrl->sendMessage(WM_QV_GRIDEDITBEGIN, gridCellParam(0, 0), 0);
    endEdit(0, 0, "typed");
    EXPECT_EQ(cellText(0, 0), "typed");
}

// The host closes the control while an edit box is open: the text typed so
// far is written, and no record is left behind (the leak check sees it).
TEST_F(GridControlTest, AnEditOpenWhenTheControlIsClosedIsWritten) {
    QVDataRoot def, rows;
    define(def, {"40"});
    QVDataNode* l = line(table(rows), {"old"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    // The grid gets the focus first, so the editor takes it over from the grid as in normal use.
    plat::setFocus(ctrl->grid().handle());
    ASSERT_TRUE(ctrl->grid().startEditor(0, 0));
    const plat::HWND edit = plat::getDlgItem(ctrl->grid().handle(), 5016);
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(plat::getWindowText(edit), "old");
    plat::setWindowText(edit, "typed");
    ctrl->destroyWindow();
    // Keeps TearDown from destroying the control a second time.
    ctrl = nullptr;
    pump();
    EXPECT_STREQ(findNodePath(l, "Line/Col/Text")->getValue(), "typed");
    // A closed control must not stay registered, or the tree would later notify an object that is
    // gone.
    EXPECT_TRUE(rows.watchers().empty());
}

TEST_F(GridControlTest, ATreeThatGoesIsLetGoAndTheGridStaysUsable) {
    QVDataRoot def;
    // These two trees are held by pointer so that the test can destroy them while the control is
    // still open.
    auto rows = std::make_unique<QVDataRoot>();
    auto choices = std::make_unique<QVDataRoot>();
    QVDataNode* top = define(def, {"40"});
    QVDataNode* set = add(add(findChildNode(top, "Option"), "Edit", "Click"), "ColumnEditSet", "h1");
    add(set, "EditType", "ComboBox");
    add(set, "Data", "$c");
    add(set, "DataPath", "C/Item");
    line(table(*rows), {"x"});
    QVDataNode* c = new QVDataNode("C");
    choices->addChild(c);
    add(c, "Item", "one");
    make();
    give({{"$d", &def}, {"$r", rows.get()}, {"$c", choices.get()}});
    ASSERT_EQ(choicesFor("h1"), std::vector<std::string>{"one"});
    choices.reset();
    // The edit set comes from the definition, which is still there, so the answer is an empty list
    // and not "(no set)".
    EXPECT_TRUE(choicesFor("h1").empty());
    rows.reset();
    EXPECT_EQ(ctrl->grid().rowCount(), 0);
    EXPECT_EQ(cellText(0, 0), "(none)");
    // The grid does not turn to the definition for its lines when the rows tree goes; it watches
    // nothing until it is given a new set.
    EXPECT_EQ(ctrl->watchedRoot(), nullptr);
    // Has no expectation of its own: drawing with neither rows nor choices just has to get
    // through.
    ctrl->redraw();
}

TEST_F(GridControlTest, PathModeRowsAreTheNamedChildrenAndCellsWhatTheColumnPathsFind) {
    QVDataRoot def, data;
    QVDataNode* top = new QVDataNode("Inv");
    def.addChild(top);
    // Path mode is chosen by the Path option, and its Line value names the children that become
    // rows. "item" counts as well as "Item", so case is ignored, while "Other" is passed over: two
    // rows.
    add(add(add(top, "Option"), "Path"), "Line", "Item");
    QVDataNode* d = add(top, "Define");
    QVDataNode* c0 = add(d, "C");
    // A column's path starts with the row node's own name. The Image node under the second
    // column's path makes its value an image index, so Icon "2" is answered as imageIndex 2 and
    // not as text.
    add(c0, "Path", "Item/Name");
    QVDataNode* c1 = add(d, "C");
    add(add(c1, "Path", "Item/Icon"), "Image");
    QVDataNode* items = new QVDataNode("Bag");
    data.addChild(items);
    QVDataNode* sword = add(items, "Item");
    add(sword, "Name", "sword");
    add(sword, "Icon", "2");
    add(items, "Other");
    QVDataNode* shield = add(items, "item");
    add(shield, "Name", "shield");
    make();
    give({{"$d", &def}, {"$r", &data}});
    EXPECT_EQ(ctrl->rows().lineCount(), 2);
    QVGridCell cell;
    cell.reset();
    ctrl->sendMessage(WM_QV_GRIDGETCELL, gridCellParam(1, 0), reinterpret_cast<plat::LPARAM>(&cell));
    EXPECT_EQ(cell.imageIndex, 2);
    EXPECT_EQ(cellText(1, 0), "shield");
    // A column without a path in Path mode: no rows at all.
    add(d, "C");
    give({{"$d", &def}, {"$r", &data}});
    EXPECT_EQ(ctrl->grid().rowCount(), 0);
}

TEST_F(GridControlTest, ColumnsWiderThanTheGridScrollInStepsOf32Pixels) {
    QVDataRoot def, rows;
    define(def, {"200", "200"});
    line(table(rows), {"a", "b"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    QVGridCtrl& g = ctrl->grid();
    // The scroll bar is a window of its own, and 0 would mean that the grid has none.
    const plat::HWND bar = plat::windowScrollBar(g.handle(), plat::SB_HORZ);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(plat::isWindowVisible(bar));
    g.sendMessage(plat::WM_HSCROLL, plat::SB_LINERIGHT, 0);
    EXPECT_EQ(g.horzPos(), 1);
    // One step hides 32 of the first column's 200 pixels, so it is still the first one visible.
    EXPECT_EQ(g.firstVisibleColumn(), 0);
    // The most: (400 - 300 / 2) / 32 + 1 steps, where the second column comes first.
    g.sendMessage(plat::WM_HSCROLL, plat::SB_RIGHT, 0);
    // 400 - 150 is 250, and 250 / 32 is 7 in whole steps, plus 1 makes 8. That is 256 pixels, past
    // the 200 of the first column, so x = 5 falls into the second.
    EXPECT_EQ(g.horzPos(), 8);
    EXPECT_EQ(g.firstVisibleColumn(), 1);
    EXPECT_EQ(g.columnAt(5), 1);
    g.sendMessage(plat::WM_HSCROLL, plat::SB_PAGERIGHT, 0);
    // Scrolling on from the end stays at the most.
    EXPECT_EQ(g.horzPos(), 8);
    g.sendMessage(plat::WM_HSCROLL, plat::SB_LEFT, 0);
    EXPECT_EQ(g.horzPos(), 0);
    EXPECT_EQ(g.columnAt(5), 0);
}

// One position and the row expected there; -1 is the answer for the header.
struct HitCase {
    const char* name;
    bool header;
    int y;
    int row;
};

// Found by the test library through the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << "y " << c.y << (c.header ? " with a header" : "");
}

// GridControlTest is already a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class GridHitTest : public GridControlTest, public ::testing::WithParamInterface<HitCase> {};

// Rows of 18 start below a header of 20, or at 2 without one; two rows here.
TEST_P(GridHitTest, RowAtAnswersTheRowTheHeaderOrTheEmptyBand) {
    const HitCase& c = GetParam();
    QVDataRoot def, rows;
    QVDataNode* top = define(def, {"40"});
    if (!c.header) add(add(findChildNode(top, "Option"), "View"), "HeaderVisible", "FALSE");
    QVDataNode* t = table(rows);
    line(t, {"a"});
    line(t, {"b"});
    make();
    give({{"$d", &def}, {"$r", &rows}});
    EXPECT_EQ(ctrl->grid().rowAt(c.y), c.row);
}

// With a header, y 39 is 19 below its edge, and 19 / 18 gives row 1. y 57 is 37 below, and 37 / 18
// gives 2, which is past the two rows. Without a header, y 3 is already inside row 0. The names
// become part of the test names, so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(Rows, GridHitTest,
                         ::testing::Values(HitCase{"HeaderShown", true, 3, -1},
                                           HitCase{"HeaderHidden", false, 3, 0},
                                           HitCase{"SecondRow", true, 20 + 18 + 1, 1},
                                           HitCase{"EmptyBand", true, 20 + 2 * 18 + 1,
                                                   QVGridCtrl::kNoRow}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
