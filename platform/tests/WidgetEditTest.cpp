#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/Clipboard.h"
#include "platform/ui/widgets/Edit.h"
#include "platform/ui/widgets/EditText.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

// "表" is 0x95 0x5C: its trail byte is the ASCII backslash.
const std::string kHyo = "\x95\x5C";
const std::string kA = "\x82\xA0";  // あ

TEST(EditTextTest, CaretStepsOverWholeDoubleByteCharacters) {
    EditText t;
    t.setText("a" + kA + kHyo + "b");  // bytes: a | 82 A0 | 95 5C | b
    std::vector<size_t> right;
    for (int i = 0; i < 5; ++i) {
        t.moveRight(false);
        right.push_back(t.caret());
    }
    EXPECT_EQ(right, (std::vector<size_t>{1, 3, 5, 6, 6}));
    std::vector<size_t> left;
    for (int i = 0; i < 5; ++i) {
        t.moveLeft(false);
        left.push_back(t.caret());
    }
    EXPECT_EQ(left, (std::vector<size_t>{5, 3, 1, 0, 0}));
}

TEST(EditTextTest, DeletionRemovesWholeCharactersOnEitherSide) {
    struct Case {
        const char* name;
        size_t caret;
        bool back;
        std::string expected;
        size_t caretAfter;
    };
    const std::string text = "a" + kHyo + "b";
    const Case cases[] = {
        {"backspace after a double-byte character", 3, true, "ab", 1},
        {"delete before a double-byte character", 1, false, "ab", 1},
        {"backspace at the start does nothing", 0, true, text, 0},
        {"delete at the end does nothing", 4, false, text, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditText t;
        t.setText(text);
        t.moveTo(c.caret, false);
        if (c.back)
            t.deleteBack();
        else
            t.deleteForward();
        EXPECT_EQ(t.text(), c.expected);
        EXPECT_EQ(t.caret(), c.caretAfter);
    }
}

TEST(EditTextTest, PositionsInsideACharacterSnapToItsStart) {
    EditText t;
    t.setText(kHyo + kHyo);
    t.setSelection(1, 3);
    EXPECT_EQ(t.selStart(), 0u);
    EXPECT_EQ(t.selEnd(), 2u);
    t.setSelection(0, std::string::npos);
    EXPECT_EQ(t.selectedText(), kHyo + kHyo);
}

TEST(EditTextTest, TheLimitCutsAtACharacterBoundary) {
    EditText t;
    t.setLimit(3);
    EXPECT_TRUE(t.replaceSelection(kA + kA));
    EXPECT_EQ(t.text(), kA) << "half a character never gets in";
    EXPECT_TRUE(t.limitHit());
    EXPECT_TRUE(t.replaceSelection("x" + kA));
    EXPECT_EQ(t.text(), kA + "x") << "what fits goes in, the rest is dropped";
    EXPECT_FALSE(t.replaceSelection("y"));
    EXPECT_EQ(t.text(), kA + "x");
}

TEST(EditTextTest, WordMovesSkipSpaces) {
    EditText t;
    t.setText("ab  cd ef");
    t.moveWordRight(false);
    EXPECT_EQ(t.caret(), 4u);
    t.moveEnd(false);
    t.moveWordLeft(true);
    EXPECT_EQ(t.caret(), 7u);
    EXPECT_EQ(t.selectedText(), "ef");
}

class WidgetEditTest : public WidgetTest {
protected:
    Edit* edit(uint32_t style = ES_AUTOHSCROLL, Rect r = {10, 10, 210, 34},
               const std::string& text = {}) {
        Edit* e = make<Edit>(style | WS_BORDER, r, 5, text);
        setFocus(e->handle());
        pump();
        return e;
    }
};

TEST_F(WidgetEditTest, TypedTextArrivesAsCp932AndNotifiesEachChange) {
    Edit* e = edit();
    type(e->handle(), "a" + kHyo);
    EXPECT_EQ(e->text(), "a" + kHyo);
    EXPECT_EQ(e->model().caret(), 3u);
    // One change for 'a', one for the pair; the lead byte alone changes nothing.
    const std::vector<uint32_t> codes = host->codesFrom(5);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 2);
    key(e->handle(), VK_BACK);
    EXPECT_EQ(e->text(), "a");
}

TEST_F(WidgetEditTest, ShiftSelectsAndTheClipboardCarriesTextBetweenFields) {
    Clipboard::clear();
    Edit* a = edit(ES_AUTOHSCROLL, {10, 10, 210, 34}, "hello " + kA);
    Edit* b = make<Edit>(ES_AUTOHSCROLL | WS_BORDER, {10, 40, 210, 64}, 6);
    setFocus(a->handle());
    key(a->handle(), VK_END);
    chord(a->handle(), VK_SHIFT, VK_LEFT);
    chord(a->handle(), VK_SHIFT, VK_LEFT);
    EXPECT_EQ(a->model().selectedText(), " " + kA);
    chord(a->handle(), VK_CONTROL, 'X');
    EXPECT_EQ(a->text(), "hello");
    setFocus(b->handle());
    chord(b->handle(), VK_CONTROL, 'V');
    chord(b->handle(), VK_CONTROL, 'V');
    EXPECT_EQ(b->text(), " " + kA + " " + kA);
    EXPECT_EQ(Clipboard::text(), " " + kA);
}

TEST_F(WidgetEditTest, AutoScrollKeepsTheCaretInViewAndWithoutItTheFieldFills) {
    Edit* scrolling = edit(ES_AUTOHSCROLL, {10, 10, 70, 34});
    type(scrolling->handle(), std::string(40, 'w'));
    EXPECT_EQ(scrolling->text().size(), 40u);
    EXPECT_GT(scrolling->scrollX(), 0);
    key(scrolling->handle(), VK_HOME);
    EXPECT_EQ(scrolling->scrollX(), 0);
    const std::vector<uint32_t> codes = host->codesFrom(5);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_HSCROLL), codes.end());

    Edit* fixed = edit(0, {10, 40, 70, 64});
    type(fixed->handle(), std::string(40, 'w'));
    EXPECT_LT(fixed->text().size(), 40u) << "a field without auto-scroll takes what fits";
    EXPECT_GT(fixed->text().size(), 0u);
    EXPECT_EQ(fixed->scrollX(), 0);
}

TEST_F(WidgetEditTest, ReadOnlyRefusesTypingButNotTheProgramOrCopying) {
    Clipboard::clear();
    Edit* e = edit(ES_AUTOHSCROLL | ES_READONLY, {10, 10, 210, 34}, "fixed");
    type(e->handle(), "zz");
    key(e->handle(), VK_BACK);
    chord(e->handle(), VK_CONTROL, 'V');
    EXPECT_EQ(e->text(), "fixed");
    e->sendMessage(EM_SETSEL, 0, -1);
    chord(e->handle(), VK_CONTROL, 'C');
    EXPECT_EQ(Clipboard::text(), "fixed");
    e->sendMessage(EM_SETSEL, 5, 5);
    e->sendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(e->text(), "fixed!");
}

TEST_F(WidgetEditTest, SelectionMessagesAnswerByteOffsetsOnBoundaries) {
    Edit* e = edit(ES_AUTOHSCROLL, {10, 10, 210, 34}, kA + "b");
    e->sendMessage(EM_SETSEL, 1, -1);
    uint32_t a = 99, b = 99;
    const LRESULT r =
        e->sendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 3u);
    EXPECT_EQ(r, static_cast<LRESULT>(makeLong(0, 3)));
    e->sendMessage(EM_LIMITTEXT, 4);
    e->sendMessage(EM_SETSEL, 3, 3);
    type(e->handle(), kA);
    EXPECT_EQ(e->text(), kA + "b") << "the pair would pass the limit";
    EXPECT_EQ(host->codesFrom(5).back(), EN_MAXTEXT);
}

TEST_F(WidgetEditTest, SetTextResetsCaretAndModifyFlag) {
    Edit* e = edit();
    type(e->handle(), "abc");
    EXPECT_EQ(e->sendMessage(EM_GETMODIFY), 1);
    setWindowText(e->handle(), "");  // the node text alone is not the edit's message
    e->sendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xyz"));
    EXPECT_EQ(e->text(), "xyz");
    EXPECT_EQ(e->model().caret(), 0u);
    EXPECT_EQ(e->sendMessage(EM_GETMODIFY), 0);
}

TEST_F(WidgetEditTest, MultiLineReadOnlyScrollsByLinesWithinItsText) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line\r\n";
    text += "last";
    Edit* e = edit(ES_MULTILINE | ES_READONLY | WS_VSCROLL, {10, 10, 210, 80}, text);
    const int lines = static_cast<int>(e->sendMessage(EM_GETLINECOUNT));
    EXPECT_EQ(lines, 21);
    key(e->handle(), VK_DOWN);
    key(e->handle(), VK_DOWN);
    EXPECT_EQ(e->topLine(), 2);
    for (int i = 0; i < 40; ++i) key(e->handle(), VK_NEXT);
    const int visible = (70 - 4) / e->font()->metrics().tmHeight;
    EXPECT_EQ(e->topLine(), lines - visible) << "the last line ends at the bottom";
    e->sendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(e->topLine(), 0);
    type(e->handle(), "x");
    EXPECT_EQ(e->text(), text);
}

}  // namespace
}  // namespace plat::test
