/*
 * Runs selection statements against the fixture's game screen and checks the buttons, items,
 * jumps, stored variables and trace text that result. A test builds a statement from named
 * parameters, passes it to sel.execute, which makes the buttons, and then gives sel.onSelection a
 * choice by zero-based index. The first group sets its parameters choice by choice (Sel01...,
 * Sel02...); the second takes its choices from the items of a node list. Within a test sel, site
 * and trace carry over between cases, so a loop relies on execute replacing the buttons of the run
 * before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/support/SelFixture.h"

namespace {

using seltest::Params;

class SelExecTest : public seltest::SelFixture {};
class SelNodeTest : public seltest::SelNodeFixture {};

// A drawn button is 300 by 32 and the next default place lies 48 lower, so three of them start at
// y 32, 80 and 128. A given y moves that chain: with 200 for the second, the third stands at 200 +
// 48 = 248.
TEST_F(SelExecTest, ButtonsStackDownFromTheCornerUnlessAChoiceGivesItsPlace) {
    struct Case {
        const char* name;
        Params extra;
        std::vector<plat::Rect> expected;
    };
    const std::vector<Case> cases = {
        {"default places", {}, {{32, 32, 332, 64}, {32, 80, 332, 112}, {32, 128, 332, 160}}},
        // A given place is the place of the later choices too; -1 keeps the current one.
        {"given x and y",
         {{"Sel02PointX", "100"}, {"Sel02PointY", "200"}},
         {{32, 32, 332, 64}, {100, 200, 400, 232}, {100, 248, 400, 280}}},
        {"minus one keeps",
         {{"Sel01PointX", "-1"}, {"Sel02PointY", "-1"}},
         {{32, 32, 332, 64}, {32, 80, 332, 112}, {32, 128, 332, 160}}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sel.execute(statement(plain(3, c.extra)))) << c.name;
        EXPECT_EQ(rects(), c.expected) << c.name;
        EXPECT_EQ(ids(), (std::vector<uint32_t>{1101, 1102, 1103})) << c.name;
        ASSERT_EQ(sel.items().size(), 3u) << c.name;
        EXPECT_EQ(sel.items()[2].link, "L3") << c.name;
    }
    // A new selection closed the buttons of the one before.
    EXPECT_EQ(plat::getChildren(site.screen.handle()).size(), 3u);
}

TEST_F(SelExecTest, ButtonsAppearOnlyWhenTheRunStopsAndTheScreenIsRedrawn) {
    site.global.define(0, "$who", "Aki", nullptr, nullptr);
    ASSERT_TRUE(sel.execute(statement(plain(2, {{"Sel02Caption", "$who"}}))));
    EXPECT_TRUE(trace.contains("selcount=2,action=0"));
    EXPECT_TRUE(trace.contains("button created."));
    for (plat::HWND b : sel.buttons()) EXPECT_FALSE(plat::isWindowVisible(b));
    auto* second = static_cast<QVSkinButton*>(plat::windowFromHandle(sel.buttons()[1]));
    EXPECT_EQ(second->caption(), "Aki");
    // The redraw command reaches the screen through the message queue, so it is compared after a
    // pump; showing the buttons is a separate step after it.
    plat::Ui::pump();
    EXPECT_EQ(site.screen.commands, std::vector<plat::WPARAM>{4});
    sel.showButtons();
    for (plat::HWND b : sel.buttons()) EXPECT_TRUE(plat::isWindowVisible(b));
}

TEST_F(SelExecTest, ACountOutsideTwoTo36MakesNoButtons) {
    // 0 and 1 lie below the smallest count, and 37 is the first above the largest. The trace is
    // not emptied between the runs, so the check after the loop expects one message from each of
    // the three.
    for (int count : {0, 1, 37}) {
        EXPECT_FALSE(sel.execute(statement(plain(count)))) << count;
        EXPECT_TRUE(sel.buttons().empty()) << count;
        EXPECT_EQ(sel.count(), 0) << count;
    }
    EXPECT_EQ(trace.count("invalid selcount"), 3u);
    EXPECT_TRUE(plat::getChildren(site.screen.handle()).empty());
}

// SelBmpMethod takes the method's number or the words of the three-state
// faces: "1B" darkens the pressed state toward the key colour, "1BS" toward
// white.
TEST_F(SelExecTest, PictureMethodWordsChooseTheFace) {
    site.pictures["face.bmp"] = {30, 20};
    struct Case {
        const char* method;
        int faceWidth;       // one picture made into three states by the button, or as it is
        int lighterPressed;  // -1: not a face built here
    };
    // A width of 30 means the picture is used as it is, 90 that its 30 columns became one state of
    // three. Words are matched without regard to case (1bs), and an unknown word behaves like 3.
    const Case cases[] = {
        {"1", 90, -1},  {"3", 30, -1}, {"other", 30, -1}, {"1B", 90, 0},
        {"1bs", 90, 1}, {"2", 90, 0},  {"4", 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        sel.closeButtons();
        ASSERT_TRUE(sel.execute(statement({{"SelCount", "2"},
                                           {"SelMode", "Bmp"},
                                           {"SelBmpMethod", c.method},
                                           {"Sel01Bitmap", "face.bmp"},
                                           {"Sel01PointX", "0"},
                                           {"Sel01PointY", "0"},
                                           {"Sel01JumpID", "L1"},
                                           {"Sel02Bitmap", "face.bmp"},
                                           {"Sel02PointX", "0"},
                                           {"Sel02PointY", "40"},
                                           {"Sel02JumpID", "L2"}})));
        ASSERT_EQ(sel.buttons().size(), 2u);
        auto* button = dynamic_cast<QVSkinButton*>(plat::windowFromHandle(sel.buttons()[0]));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->image(), nullptr);
        EXPECT_EQ(button->image()->getWidth(), c.faceWidth);
        // In a face 90 wide the pressed state covers x 30 to 59, so x 45 is its middle. A red
        // above 90 there counts as lightened, anything else as darkened; with -1 the check is
        // skipped.
        if (c.lighterPressed >= 0) {
            // The pressed state is the middle third.
            const plat::ColorRef pressed = button->image()->getPixelColor(45, 10);
            EXPECT_EQ(plat::redOf(pressed) > 90, c.lighterPressed == 1);
        }
    }
}

// An id follows from the choice's index, not from the number of buttons made so far. If ids
// counted buttons instead, the third choice would get 1102 here, the screen would turn that into
// index 1, and a click on it would jump to L2.
TEST_F(SelExecTest, AButtonThatCannotBeMadeKeepsLaterIdsOnTheirOwnChoices) {
    // Too narrow to hold three states.
    site.pictures["thin.bmp"] = {2, 20};
    site.labels = {"L1", "L2", "L3"};
    ASSERT_TRUE(sel.execute(statement(plain(3, {{"Sel02Bitmap", "thin.bmp"}}))));
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1101, 1103}));
    // The failed button's place is taken by the next one.
    EXPECT_EQ(rects()[1], (plat::Rect{32, 80, 332, 112}));
    // The game screen turns id 1103 into index 2.
    EXPECT_EQ(sel.onSelection(&*statements.back(), choice(2)), QVSelExec::Outcome::kTaken);
    EXPECT_EQ(site.jumps, std::vector<std::string>{"L3"});
}

TEST_F(SelExecTest, ChoosingJumpsToTheLabelRecordsTheChoiceAndClosesTheButtons) {
    site.labels = {"L2"};
    QVGameParamSel& s = statement(plain(3));
    ASSERT_TRUE(sel.execute(s));
    // Copied, because the choice empties sel.buttons() and the handles are needed afterwards to
    // ask whether the windows still exist.
    std::vector<plat::HWND> buttons = sel.buttons();
    plat::Ui::pump();
    // Drops the redraw command that execute caused, so the one compared at the end can come only
    // from the choice.
    site.screen.commands.clear();
    EXPECT_EQ(sel.onSelection(&s, choice(1)), QVSelExec::Outcome::kTaken);
    EXPECT_EQ(site.jumps, std::vector<std::string>{"L2"});
    EXPECT_EQ(number("$LastSelection"), 2);
    EXPECT_EQ(site.sounds, std::vector<int>{0});
    EXPECT_EQ(site.refreshes, 1);
    for (plat::HWND b : buttons) EXPECT_FALSE(plat::isWindow(b));
    EXPECT_TRUE(sel.buttons().empty());
    EXPECT_EQ(sel.count(), 0);
    // Sent, so the screen is redrawn before the run goes on.
    EXPECT_EQ(site.screen.commands, std::vector<plat::WPARAM>{4});
}

TEST_F(SelExecTest, AMissingLabelTakesTheChoiceAndTellsTheAuthor) {
    // L1 is not registered as a label here. The choice still counts: $LastSelection becomes 1 and
    // the buttons close, while the message names the statement's line and the label.
    QVGameParamSel& s = statement(plain(2));
    ASSERT_TRUE(sel.execute(s));
    EXPECT_EQ(sel.onSelection(&s, choice(0)), QVSelExec::Outcome::kTaken);
    EXPECT_TRUE(
        trace.contains(plat::format("[%d], linkid nothing. linkid=L1", QVStatement::getLine(&s))));
    EXPECT_EQ(number("$LastSelection"), 1);
    EXPECT_TRUE(sel.buttons().empty());
}

TEST_F(SelExecTest, ADisabledChoiceIsRefusedAndTheButtonsStay) {
    QVGameParamSel& s = statement(plain(2, {{"Sel02Disenable", "1"}}));
    ASSERT_TRUE(sel.execute(s));
    EXPECT_EQ(sel.onSelection(&s, choice(1)), QVSelExec::Outcome::kRefused);
    EXPECT_TRUE(trace.contains("disenable button. select no=1"));
    EXPECT_EQ(sel.buttons().size(), 2u);
    EXPECT_TRUE(site.jumps.empty());
    EXPECT_EQ(number("$LastSelection"), 1);
}

TEST_F(SelExecTest, ClosingWithoutAChoiceOrWithABadIndexChoosesNothing) {
    // The first event has a valid index but is marked as a close by its second argument; -1 and 5
    // lie outside the two choices, 0 and 1. Each event ends the selection, so a statement is run
    // anew for the next one.
    for (QVEngineEvent e : {choice(0, 1), choice(-1), choice(5)}) {
        QVGameParamSel& s = statement(plain(2));
        ASSERT_TRUE(sel.execute(s));
        EXPECT_EQ(sel.onSelection(&s, e), QVSelExec::Outcome::kTaken);
        EXPECT_TRUE(sel.buttons().empty());
    }
    EXPECT_TRUE(site.jumps.empty());
    EXPECT_TRUE(site.sounds.empty());
    EXPECT_TRUE(trace.contains("invalid select no=-1"));
    EXPECT_TRUE(trace.contains("invalid select no=5"));
}

TEST_F(SelExecTest, TheEngineStatementMustBeASelection) {
    EXPECT_EQ(sel.onSelection(nullptr, choice(0)), QVSelExec::Outcome::kRefused);
    EXPECT_TRUE(trace.contains("varItem nothing. finalize."));
    QVGameParamSel& s = statement(plain(2));
    ASSERT_TRUE(sel.execute(s));
    // Derives from the selection's own type, so the pointer converts without a cast and just the
    // type id differs. The refusal therefore rests on getTypeId, and the running selection keeps
    // its two buttons.
    struct NotSel : QVGameParamSel {
        int getTypeId() const override { return 1; }
    } message;
    EXPECT_EQ(sel.onSelection(&message, choice(0)), QVSelExec::Outcome::kRefused);
    EXPECT_TRUE(trace.contains("internal error. setJumpIndex."));
    EXPECT_EQ(sel.buttons().size(), 2u);
}

TEST_F(SelExecTest, StoringGivesTheChoiceValueOrItsNumber) {
    ASSERT_TRUE(runVar(site.global, "Def", "$v", "0"));
    struct Case {
        int index;
        int32_t expected;
    };
    // The first choice has a value of its own, 50, and stores it. The second has none, so its
    // number counted from 1 is stored: index 1 gives 2. $LastSelection gets the number in both
    // cases.
    for (const Case& c : {Case{0, 50}, Case{1, 2}}) {
        QVGameParamSel& s =
            statement(plain(2, {{"SelAction", "Var"}, {"SelSetVar", "$v"}, {"Sel01Var", "50"}}));
        ASSERT_TRUE(sel.execute(s));
        EXPECT_TRUE(sel.items()[0].link.empty());
        EXPECT_EQ(sel.onSelection(&s, choice(c.index)), QVSelExec::Outcome::kTaken);
        EXPECT_EQ(number("$v"), c.expected) << c.index;
        EXPECT_EQ(number("$LastSelection"), c.index + 1);
    }
    EXPECT_TRUE(site.jumps.empty());
}

TEST_F(SelExecTest, TheScreenFaceIsCutBehindEachButtonWhenButtonsAreVisual) {
    site.visual = 1;
    // This is the default place of the second button. Its face holds that area three times, 3 x
    // 300 = 900 wide, so x 5, 305 and 605 are the same screen pixel in hover, pressed and normal.
    const plat::Rect spot{32, 80, 332, 112};
    site.picture.fillRect(&spot, plat::rgb(10, 20, 30));
    ASSERT_TRUE(sel.execute(statement(plain(2))));
    auto* second = static_cast<QVSkinButton*>(plat::windowFromHandle(sel.buttons()[1]));
    ASSERT_EQ(second->image()->getWidth(), 900);
    for (int x : {5, 305, 605})
        EXPECT_EQ(second->image()->getPixelColor(x, 3), plat::rgb(10, 20, 30));
}

TEST_F(SelNodeTest, ChoicesRunFromTheFirstIndexForAtMostTheCount) {
    // Items are numbered from 0, so starting at 3 with a count of 5 takes items 3 to 7. Button ids
    // still begin at 1101, and the fifth button's top is 32 + 4 x 48 = 224.
    makeList(10);
    ASSERT_TRUE(sel.execute(statement(nodes("5", "3"))));
    EXPECT_TRUE(trace.contains("sel maxcount=5, action=0"));
    ASSERT_EQ(sel.items().size(), 5u);
    EXPECT_EQ(sel.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sel.items()[static_cast<size_t>(i)].value, 3 + i);
        EXPECT_EQ(sel.items()[static_cast<size_t>(i)].link, plat::format("G%d", 3 + i));
    }
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1101, 1102, 1103, 1104, 1105}));
    auto* first = static_cast<QVSkinButton*>(plat::windowFromHandle(sel.buttons()[0]));
    EXPECT_EQ(first->caption(), "cap3");
    EXPECT_EQ(rects()[4], (plat::Rect{32, 224, 332, 256}));
}

TEST_F(SelNodeTest, FewerNodesThanTheCountMakeFewerChoices) {
    makeList(4);
    ASSERT_TRUE(sel.execute(statement(nodes("5", "1"))));
    EXPECT_EQ(sel.items().size(), 3u);
    EXPECT_EQ(sel.items().back().value, 3);
}

TEST_F(SelNodeTest, TheNextPathStepsThroughTheListAndMinusOneEndsIt) {
    makeList(6);
    // item[0] -> 2 -> 5 -> end; the steps live beside the items.
    QVDataRoot* srcRoot = nullptr;
    QVDataNode* srcTop = nullptr;
    ASSERT_TRUE(site.global.findNode("$src", "", srcRoot, srcTop));
    // n[i] holds the index that follows item i: n[0] is 2, n[2] is 5 and n[5] is -1. The 9s stand
    // at the indexes the path skips; following one would lead past the six items.
    for (const char* v : {"2", "9", "5", "9", "9", "-1"}) nodetest::add(srcTop, "n", v);
    ASSERT_TRUE(sel.execute(statement(nodes("6", "0", {{"CtrlNext", "list/n[$i]"}}))));
    std::vector<int32_t> values;
    for (const QVSelItem& item : sel.items()) values.push_back(item.value);
    EXPECT_EQ(values, (std::vector<int32_t>{0, 2, 5}));
    EXPECT_EQ(sel.count(), 3);
}

TEST_F(SelNodeTest, NothingLeftAfterTheFirstIndexMakesNoButtons) {
    makeList(3);
    // With three items, 3 is the first index past the end, and 7 lies well beyond it.
    for (const char* init : {"3", "7"}) {
        EXPECT_FALSE(sel.execute(statement(nodes("5", init)))) << init;
        EXPECT_TRUE(sel.buttons().empty()) << init;
    }
    EXPECT_FALSE(sel.execute(statement(nodes("40", "0"))));
    EXPECT_TRUE(trace.contains("invalid selcount=40"));
}

TEST_F(SelNodeTest, StoringGivesTheChosenNodesValue) {
    makeList(4);
    ASSERT_TRUE(runVar(site.global, "Def", "$v", "none"));
    // Starting at 1, choice 1 is item 2, whose v text is val2. The value is stored as text, while
    // $LastSelection counts the choice within the selection, from 1.
    QVGameParamSel& s = statement(nodes(
        "3", "1", {{"SelAction", "Var"}, {"SelSetVar", "$v"}, {"SelVar", "list/item[$i]/v"}}));
    ASSERT_TRUE(sel.execute(s));
    EXPECT_EQ(sel.onSelection(&s, choice(1)), QVSelExec::Outcome::kTaken);
    const QVVarEntry* v = site.global.find("$v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->valueText(), "val2");
    EXPECT_EQ(number("$LastSelection"), 2);
}

TEST_F(SelNodeTest, EachNodeMayGiveItsPlaceAndMinusOneOrNoNodeKeepsTheCurrentOne) {
    // Per item its x and y node; an empty text leaves the node out.
    const char* xs[] = {"100", "-1", "", "10"};
    const char* ys[] = {"50", "-1", "300", ""};
    makeList(4, [&](int i, QVDataNode* item) {
        if (*xs[i]) nodetest::add(item, "x", xs[i]);
        if (*ys[i]) nodetest::add(item, "y", ys[i]);
    });
    // The place moves on like this: (100, 50), then y 50 + 48 = 98 with x kept, then the given y
    // 300 under the same x, then x 10 at y 300 + 48 = 348.
    ASSERT_TRUE(sel.execute(statement(
        nodes("4", "0", {{"SelPointX", "list/item[$i]/x"}, {"SelPointY", "list/item[$i]/y"}}))));
    EXPECT_EQ(
        rects(),
        (std::vector<plat::Rect>{
            {100, 50, 400, 82}, {100, 98, 400, 130}, {100, 300, 400, 332}, {10, 348, 310, 380}}));
}

TEST_F(SelNodeTest, ADisableNodeAboveZeroMakesItsChoiceRefused) {
    // The values lie on both sides of the limit: 1 and 7 disable, while 0, -1 and a left-out node
    // do not. A disabled choice gets its button all the same.
    const char* dis[] = {"1", "0", "-1", "", "7"};
    makeList(5, [&](int i, QVDataNode* item) {
        if (*dis[i]) nodetest::add(item, "off", dis[i]);
    });
    QVGameParamSel& s = statement(nodes("5", "0", {{"SelDisenable", "list/item[$i]/off"}}));
    ASSERT_TRUE(sel.execute(s));
    std::vector<int> enabled;
    for (const QVSelItem& item : sel.items()) enabled.push_back(item.enabled);
    EXPECT_EQ(enabled, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(sel.buttons().size(), 5u);
    EXPECT_EQ(sel.onSelection(&s, choice(4)), QVSelExec::Outcome::kRefused);
    EXPECT_TRUE(trace.contains("disenable button. select no=4"));
    EXPECT_EQ(sel.buttons().size(), 5u);
    // The refusal left the selection open, so the same statement can still take another choice;
    // index 2 is item 2 and jumps to G2.
    site.labels = {"G2"};
    EXPECT_EQ(sel.onSelection(&s, choice(2)), QVSelExec::Outcome::kTaken);
    EXPECT_EQ(site.jumps, std::vector<std::string>{"G2"});
}

TEST_F(SelNodeTest, AModeOtherThanZeroCountsTheChoicesByThePicturePath) {
    // Five captions, but pictures only on the first three items.
    site.pictures["p.bmp"] = {90, 20};
    struct Case {
        const char* mode;
        size_t items;
    };
    makeList(5, [](int i, QVDataNode* item) {
        if (i < 3) nodetest::add(item, "pic", "p.bmp");
    });
    // The count of 6 is above both the five captions and the three pictures, so the number of
    // items shows which path ended the list.
    for (const Case& c : {Case{"0", 5}, Case{"Bmp", 3}, Case{"2", 3}}) {
        ASSERT_TRUE(sel.execute(
            statement(nodes("6", "0", {{"SelMode", c.mode}, {"SelBitmap", "list/item[$i]/pic"}}))))
            << c.mode;
        EXPECT_EQ(sel.items().size(), c.items) << c.mode;
        EXPECT_EQ(sel.count(), static_cast<int32_t>(c.items)) << c.mode;
        // Items with a picture wear it (one state of 30 x 20); the others the drawn face.
        const std::vector<plat::Rect> r = rects();
        ASSERT_EQ(r.size(), c.items) << c.mode;
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i].width(), i < 3 ? 30 : 300) << c.mode << " " << i;
    }
}

}  // namespace
