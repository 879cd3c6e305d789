// The deck control and its held-cards window in the game screen, configured
// by a compiled script from a small card-game data tree: painted cards and
// the selection, clicks and drags by mouse input, moves and animations on
// the virtual clock, and the change codes the script sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/run/QVGameEngine.h"
#include "engine/vars/QVVarNode.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowApi.h"
#include "plugins/cardvisual/testsupport/CardScreenFixture.h"

namespace {

// Runs the deck control inside a headless game screen and checks pixels and script variables. The
// fixture writes pictures and XML trees, a test then picks its options, and start() runs a script
// that loads the trees, links the callback onDeck and creates control 1202. From there mouse
// input, script clicks and clock steps drive the deck; the callback stores what it reports in
// variables that the tests read. Files must be written before start(), which loads them.
constexpr uint32_t kRed = 0xC80000, kBlue = 0x0000C8, kGreen = 0x00C800, kBlack = 0;
constexpr uint32_t kYellow = 0xC8C800, kCyan = 0x00C8C8;
// The light colour shows on the frame's left and top edges, the dark one on its right and bottom
// edges.
constexpr uint32_t kFrameLight = 0xFFA2FF, kFrameDark = 0xCC00CC;
// Both frame colours differ from kBlack and from the card faces, so a playing frame can't be
// mistaken for background or for a resting card.
constexpr uint32_t kFrames[] = {0x0A0000, 0x140000};
// The deck control's place on the screen.
constexpr int kLeft = 100, kTop = 100;

// Builds one Card element. The tags Face and Blink are what status format F1 refers to, so
// renaming them here means changing format.xml in SetUp as well. Show is 1, so a card starts out
// visible.
std::string card(const char* face, int x, int y, int z = 0, const char* more = "") {
    return std::string("<Card><CardBase><Visual><Face>") + face +
           "</Face><Blink>blink</Blink></Visual></CardBase><StatusFormatId>F1</"
           "StatusFormatId><CardVisual><Show>1</Show>"
           "<X>" +
           std::to_string(x) + "</X><Y>" + std::to_string(y) + "</Y><ZOrder>" + std::to_string(z) +
           "</ZOrder>" + more + "</CardVisual></Card>";
}

class CardDeckTest : public CardScreenTest {
protected:
    // Options are left to the test, which must call writeOptions() before start(). A test that
    // needs a selected card calls writeGame() again, which replaces game.xml.
    void SetUp() override {
        CardScreenTest::SetUp();
        createScreen();
        // 32 x 32 pictures: a key-coloured border around a 16 x 16 square at (8, 8).
        for (auto [name, colour] : {std::pair{"red.bmp", kRed},
                                    {"blue.bmp", kBlue},
                                    {"green.bmp", kGreen},
                                    {"yellow.bmp", kYellow},
                                    {"cyan.bmp", kCyan},
                                    {"f0.bmp", kFrames[0]},
                                    {"f1.bmp", kFrames[1]}})
            picture(name, 0xFF00FF, 32, 32, colour);
        // F1 shows the picture named by the card's Face and plays the pattern named by its Blink.
        // The pattern has two pictures, so an animation passes through f0 and f1 before the face
        // returns.
        write("format.xml",
              "<CardFormat><AnimePattern>blink<Anime>f0.bmp</Anime><Anime>f1.bmp</Anime></"
              "AnimePattern>"
              "<StatusFormat><Index>F1</Index><Param><AnimeType>REF</AnimeType><ResId>Face</ResId>"
              "<AnimePatternId>Blink</AnimePatternId></Param></StatusFormat></CardFormat>");
        // An index of -1 selects no card.
        writeGame("-1");
    }
    // Deck 0: red (ZOrder 5) at (10, 10) under blue (ZOrder 1) at (18, 10)
    // where they overlap, green at (110, 10); two held cards. Deck 1: one card.
    void writeGame(const char* selected) {
        // The order in the file gives the indices: red is 0, blue 1 and green 2 in Work, yellow 0
        // and cyan 1 in Have. The Have title is also how popup() finds the held-cards window, so
        // the two strings must stay equal.
        write("game.xml",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><QVCardGame><QVCardDeck>"
              "<CardVisualFormatId>std</CardVisualFormatId><Work><SelectCardIndex>" +
                  std::string(selected) + "</SelectCardIndex>" + card("red.bmp", 10, 10, 5) +
                  card("blue.bmp", 18, 10, 1) + card("green.bmp", 110, 10, 3) +
                  "</Work><Have><Title>手札</Title><SelectCardIndex>-1</SelectCardIndex>" +
                  card("yellow.bmp", 0, 0) + card("cyan.bmp", 40, 0) +
                  "</Have></QVCardDeck><QVCardDeck><CardVisualFormatId>std</CardVisualFormatId>"
                  "<Work>" +
                  card("cyan.bmp", 0, 0) + "</Work></QVCardDeck></QVCardGame>");
    }
    void writeOptions(const std::string& option = "<DragDrop/><HaveDragDrop/><Grid>16</Grid>",
                      const std::string& notify = "<Click/><TimerComplete/>") {
        write("option.xml", "<DeckOption><Option>" + option + "</Option><Notify>" + notify +
                                "</Notify><CardVisualFormat>STD<Width>32</Width><Height>32</Height>"
                                "<DefaultMove>4</DefaultMove></CardVisualFormat></DeckOption>");
    }
    // The deck control 1202 over deck 0 at (100, 100), 200 x 100; its reports
    // go to the script's $st, $sel, $px, $py and count in $events. Each click
    // on a message runs the next of steps.
    bool start(const std::string& steps = "", const std::string& before = "") {
        // The starting values none and -9 are ones no tested report carries, so a variable that
        // was never set is noticed. The callback also reads SelectCardIndex back from the tree
        // into $written, which shows what the control had stored by the time of the report. The
        // text in before runs ahead of the control's startup, the text in steps after the first
        // message.
        return run(
            loadTrees({{"$game", "game.xml"}, {"$opt", "option.xml"}, {"$fmt", "format.xml"}}) +
            "@VAR VarMode=DataHandle,$deck=0\n"
            "@DATA Mode=Ref,Handle=$deck,SrcHandle=$game,Path=QVCardGame/QVCardDeck\n"
            "@VAR VarMode=Def,$st=none\n@VAR VarMode=Def,$sel=-9\n@VAR VarMode=Def,$px=-9\n"
            "@VAR VarMode=Def,$py=-9\n@VAR VarMode=Def,$events=0\n"
            "@VAR VarMode=Def,$written=none\n"
            "@FUNC Mode=Def,Name=onDeck,Arg00=$s,Arg01=$n,Arg02=$x,Arg03=$y\n{\n"
            "@VAR VarMode=Set,$st=$s\n@VAR VarMode=Set,$sel=$n\n@VAR VarMode=Set,$px=$x\n"
            "@VAR VarMode=Set,$py=$y\n@VAR VarMode=Set,$events=$events+1\n"
            "@DATA Mode=Get,Handle=$deck,Path=QVCardDeck/Work/SelectCardIndex,Var=$written\n"
            "}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1202,CALLBACK=onDeck\n" +
            before +
            "@CUSTOM Action=Startup,DLLName=qvp_carddeck.so,X=100,Y=100,CX=200,CY=100,"
            "ResID=1202,Varlist=$deck;$opt;$fmt\n"
            "いち\n" +
            steps + "おわり\n");
    }
    // Screen pixel of the coloured square of a card whose top-left is (x, y) in the deck.
    uint32_t cardAt(int x, int y) { return pixel(kLeft + x + 12, kTop + y + 12); }
    // Finds the held-cards window by its caption and returns 0 when there is none, which tests use
    // to prove its absence.
    plat::HWND popup() {
        for (plat::HWND h : plat::getTopLevelWindows())
            if (plat::getWindowText(h) == "手札") return h;
        return 0;
    }
    uint32_t popupAt(int x, int y) {
        const plat::Surface* s = plat::headless::presented(popup());
        // The fallback equals none of the test colours, so a comparison fails plainly when the
        // popup has presented nothing.
        return s ? s->pixel(x, y) : 0xDEADBEEF;
    }
    // p is in the control's own coordinates. Settling lets the posted report reach the script
    // before the caller reads its variables.
    void clickDeck(plat::Point p) {
        plat::headless::click(control(1202), p);
        settle();
    }
    // Returns nullptr when the script has no $game variable, so callers check it before they look
    // at the watchers.
    QVDataRoot* gameTree() {
        auto* h = static_cast<QVVarNode*>(engine().globalScope().findComplexValue("$game"));
        return h ? h->tree() : nullptr;
    }
};

TEST_F(CardDeckTest, PaintsTheWorkCardsInZOrderAtTheirPlaces) {
    writeOptions();
    ASSERT_TRUE(start());
    ASSERT_NE(control(1202), 0u);
    EXPECT_EQ(cardAt(10, 10), kRed);
    // The sampled deck pixel is (30, 22). Red's square covers x 18 to 33 and blue's 26 to 41, so
    // both cards have colour there and the result shows which was drawn later.
    EXPECT_EQ(cardAt(18, 10), kBlue) << "ZOrder 1 lies over ZOrder 5";
    EXPECT_EQ(cardAt(110, 10), kGreen);
    EXPECT_EQ(pixel(kLeft + 10, kTop + 10), kBlack) << "key-coloured pixels are left out";
    EXPECT_EQ(pixel(kLeft + 7, kTop + 7), kBlack) << "no card is selected";
}

// One set of selection options with the frame and the overlap colour they should produce.
struct SelectCase {
    const char* option;
    int margin;  // of the frame around the card, -1 for none
    int width;
    uint32_t overlap;  // the colour where red and blue overlap
};

// Called by the test framework to describe the parameter in its output.
void PrintTo(const SelectCase& c, std::ostream* os) {
    if (c.margin < 0)
        *os << "no frame";
    else
        *os << "frame margin " << c.margin << ", width " << c.width;
}

class CardDeckSelectTest : public CardDeckTest, public ::testing::WithParamInterface<SelectCase> {};

// Card 0 is selected: it is drawn last, over its frame.
TEST_P(CardDeckSelectTest, TheSelectedCardIsDrawnLastInItsFrame) {
    const SelectCase& c = GetParam();
    writeGame("0");
    writeOptions(c.option);
    ASSERT_TRUE(start());
    // Red normally lies under blue here. Once selected it is drawn last and wins, except with
    // HideSelect, where the usual order stays and blue shows.
    EXPECT_EQ(cardAt(18, 10), c.overlap);
    // The card's picture is transparent in its outer 8 pixels: the frame shows there.
    const int x = kLeft + 10, y = kTop + 10;
    if (c.margin < 0) {
        // Without a frame both places stay black: one is outside the card, the other in its
        // transparent border.
        EXPECT_EQ(pixel(x - 3, y - 3), kBlack);
        EXPECT_EQ(pixel(x, y), kBlack);
        return;
    }
    // The frame grows by m on each side. With width 32 and margin 3 the right edge is at x + 34;
    // with margin 0 it is at x + 31, inside the card's own area.
    const int m = c.margin;
    EXPECT_EQ(pixel(x - m, y - m), kFrameLight);
    EXPECT_EQ(pixel(x - m, y + 2), kFrameLight);
    EXPECT_EQ(pixel(x + c.width + m - 1, y + 2), kFrameDark);
    EXPECT_EQ(pixel(x + 2, y + 32 + m - 1), kFrameDark);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CardDeckSelectTest,
    ::testing::Values(
        SelectCase{"<SelectWidth>32</SelectWidth><SelectHeight>32</SelectHeight>", 3, 32, kRed},
        SelectCase{"<SelectInFrame/><SelectWidth>32</SelectWidth>"
                   "<SelectHeight>32</SelectHeight>",
                   0, 32, kRed},
        // Below 16 a size is ignored; 16 is taken.
        SelectCase{"<SelectWidth>15</SelectWidth><SelectHeight>32</SelectHeight>", 3, 64, kRed},
        SelectCase{"<SelectWidth>16</SelectWidth><SelectHeight>32</SelectHeight>", 3, 16, kRed},
        SelectCase{"<HideSelect/>", -1, 0, kBlue}));

// A selection picture replaces the frame: it is copied whole, key colour and
// all, at the selected card's top-left, and the card is drawn over it.
TEST_F(CardDeckTest, ASelectionPictureIsCopiedUnderTheSelectedCard) {
    // Uses a size and colours that no card has, so the picture's extent can be measured: offset 39
    // is its last column and row, offset 40 already lies outside.
    picture("select.bmp", 0x102030, 40, 40, 0x405060);
    writeGame("0");
    writeOptions("<SelectImage>select.bmp</SelectImage>");
    ASSERT_TRUE(start());
    EXPECT_EQ(pixel(kLeft + 10, kTop + 10), 0x102030u) << "opaque: its corner is drawn too";
    EXPECT_EQ(pixel(kLeft + 10 + 39, kTop + 10 + 39), 0x102030u);
    EXPECT_EQ(pixel(kLeft + 10 + 40, kTop + 10 + 39), kBlack);
    EXPECT_EQ(cardAt(10, 10), kRed) << "the card lies over it";
    EXPECT_EQ(pixel(kLeft + 7, kTop + 7), kBlack) << "no frame";
}

// DibInQuavel: the cards' pictures, and the preloaded animation frames, come
// from the game screen's own cache; otherwise the control keeps its own.
TEST_F(CardDeckTest, DibInQuavelTakesThePicturesFromTheHostsCache) {
    // The host writes a number into the variable whose address travels in the message; it falls as
    // pictures enter its cache. Starting at -1 shows up a message that went unanswered.
    auto hostRoom = [this] {
        int32_t room = -1;
        plat::sendMessage(game->handle(), WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&room),
                          0);
        return room;
    };
    // Has to be read before start(), because the control loads its pictures while it starts.
    const int32_t before = hostRoom();
    writeOptions("<DibInQuavel/>");
    ASSERT_TRUE(start());
    EXPECT_EQ(cardAt(10, 10), kRed);
    EXPECT_EQ(cardAt(110, 10), kGreen);
    EXPECT_EQ(popupAt(12, 12), kYellow);
    // Five faces and two frames.
    EXPECT_EQ(before - hostRoom(), 7);
}

TEST_F(CardDeckTest, WithoutDibInQuavelTheHostsCacheStaysAsItWas) {
    int32_t before = -1, after = -1;
    plat::sendMessage(game->handle(), WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&before),
                      0);
    writeOptions();
    ASSERT_TRUE(start());
    EXPECT_EQ(cardAt(10, 10), kRed);
    plat::sendMessage(game->handle(), WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&after),
                      0);
    // An unchanged number means that none of the deck's pictures went into the host's cache.
    EXPECT_EQ(after, before);
}

struct ClickCase {
    const char* option;
    const char* first;
    const char* second;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << "reports " << c.first << " then " << c.second;
}

class CardDeckClickTest : public CardDeckTest, public ::testing::WithParamInterface<ClickCase> {};

// (120, 20) lies in the green card, which has index 2. DragDrop is off, so the release does not
// snap the card and the report gives its top-left corner (110, 10), not the mouse position.
TEST_P(CardDeckClickTest, AClickOnACardSelectsItAndReportsIt) {
    writeOptions(GetParam().option);
    ASSERT_TRUE(start());
    clickDeck({120, 20});
    EXPECT_EQ(value("$st"), GetParam().first);
    EXPECT_EQ(value("$sel"), "2");
    EXPECT_EQ(value("$px"), "110");
    EXPECT_EQ(value("$py"), "10");
    EXPECT_EQ(value("$written"), "2") << "the selection is written into the tree";
    EXPECT_EQ(pixel(kLeft + 107, kTop + 7), kFrameLight);
    // The second click of a double click reports the double click.
    clickDeck({120, 20});
    // The two clicks come without any clock step between them, so the second arrives as a double
    // click and its Status changes from 1 to 3, or from Click to DblClick.
    EXPECT_EQ(value("$st"), GetParam().second);
    EXPECT_EQ(value("$events"), "2");
    // A click beside every card reports nothing.
    advance(1000);
    // The clock has moved on a second, so this press does not pair with the one before. Green, the
    // rightmost card, ends before x 142, well short of 190.
    clickDeck({190, 90});
    EXPECT_EQ(value("$events"), "2");
    // Clicks on the control do not advance the script: its first message is still shown.
    EXPECT_EQ(shownText(), "いち");
}

INSTANTIATE_TEST_SUITE_P(Status, CardDeckClickTest,
                         ::testing::Values(ClickCase{"", "1", "3"},
                                           ClickCase{"<NotifyStatus>STRING</NotifyStatus>", "Click",
                                                     "DblClick"}));

struct DragCase {
    const char* grid;
    int x, y;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "grid " << c.grid;
}

class CardDeckDragTest : public CardDeckTest, public ::testing::WithParamInterface<DragCase> {};

// The card's top-left corner goes to the grid point at or before the mouse, wherever the card was
// gripped. Mouse (75, 50) gives (64, 48) on grid 16 and (75, 50) on grid 25; grids 0 and -4 count
// as 1 and give the mouse position itself.
TEST_P(CardDeckDragTest, ADraggedCardSnapsToTheGridAndIsReportedWhereItLands) {
    const DragCase& c = GetParam();
    writeOptions(std::string("<DragDrop/><Grid>") + c.grid + "</Grid>");
    ASSERT_TRUE(start());
    const plat::HWND deck = control(1202);
    // (40, 20) is inside both red and blue; blue is picked because it lies on top.
    plat::headless::mouseDown(deck, {40, 20});
    settle();
    EXPECT_EQ(pixel(kLeft + 15, kTop + 7), kFrameLight) << "the pressed card is selected";
    plat::headless::mouseMove(deck, {75, 50});
    settle();
    EXPECT_EQ(cardAt(c.x, c.y), kBlue);
    // Moves only redraw; the report waits for the release.
    EXPECT_EQ(value("$events"), "0");
    plat::headless::mouseUp(deck, {75, 50});
    settle();
    EXPECT_EQ(value("$sel"), "1");
    EXPECT_EQ(value("$px"), std::to_string(c.x));
    EXPECT_EQ(value("$py"), std::to_string(c.y));
    // The pixel that both cards shared now shows red, so blue was not left painted at its old
    // place.
    EXPECT_EQ(cardAt(18, 10), kRed) << "the card left its place";
}

INSTANTIATE_TEST_SUITE_P(Grids, CardDeckDragTest,
                         ::testing::Values(DragCase{"16", 64, 48}, DragCase{"25", 75, 50},
                                           DragCase{"0", 75, 50}, DragCase{"-4", 75, 50}));

// The press is ignored, so the release is an ordinary click at (75, 50). That point is right of
// blue and left of green, hence no report.
TEST_F(CardDeckTest, WithoutDragDropAPressMovesNothing) {
    writeOptions("");
    ASSERT_TRUE(start());
    const plat::HWND deck = control(1202);
    plat::headless::mouseDown(deck, {40, 20});
    plat::headless::mouseMove(deck, {75, 50});
    settle();
    EXPECT_EQ(cardAt(18, 10), kBlue);
    plat::headless::mouseUp(deck, {75, 50});
    settle();
    EXPECT_EQ(value("$events"), "0");
}

// Code 6 walks the cards to their CardVisual X and Y, DefaultMove pixels a
// tick, horizontally first; the end of the tick reports TimerComplete once.
TEST_F(CardDeckTest, CodeSixMovesTheCardsOnTheCardTick) {
    writeOptions();
    // The first write carries Update=0 and sets nothing in motion; the second sends code 6 once X
    // and Y are both in the tree, so a single walk covers both.
    ASSERT_TRUE(start(
        "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/Card[2]/CardVisual/X,Data=122,Update=0\n"
        "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/Card[2]/CardVisual/Y,Data=16,Update=6\n"
        "に\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    struct Tick {
        int x, y;
    };
    // The first step comes with the code; every 50 ms the next.
    const std::vector<Tick> ticks = {{114, 10}, {118, 10}, {122, 10},
                                     {122, 10}, {122, 14}, {122, 16}};
    // X goes from 110 to 122 in three steps of 4. The fourth tick leaves the card where it is,
    // then Y goes from 10 to 14 and, with only 2 left, to 16 rather than 18.
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        // The first position is checked without a clock step, since it was drawn along with the
        // code.
        if (i) advance(50);
        EXPECT_EQ(cardAt(ticks[i].x, ticks[i].y), kGreen);
        EXPECT_EQ(value("$events"), "0");
        if (i == 1) {
            // A click while the cards move is not taken.
            clickDeck({130, 20});
            EXPECT_EQ(value("$events"), "0");
        }
    }
    // This reads deck pixel (130, 22). The green square now starts at (130, 24), so the pixel is
    // just above it and black proves that the earlier steps were erased.
    EXPECT_EQ(cardAt(118, 10), kBlack);
    // One further tick finds nothing left to move, stops the timer and posts the report.
    advance(50);
    settle();
    EXPECT_EQ(value("$st"), "16");
    EXPECT_EQ(value("$events"), "1");
    advance(500);
    settle();
    EXPECT_EQ(value("$events"), "1") << "TimerComplete comes once, when the tick stops";
    EXPECT_EQ(cardAt(122, 16), kGreen);
}

// Code 3002 restarts work card 2 alone, code 3 restarts all work cards. Each picture of the
// pattern lasts one 50 ms tick and the face follows. Click reports are left out, so the Status of
// 16 comes from the end of the tick.
TEST_F(CardDeckTest, AnimationCodesRestartTheCardsPatterns) {
    writeOptions("", "<TimerComplete/>");
    ASSERT_TRUE(
        start("@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/SelectCardIndex,Update=3002\nに\n"
              "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/SelectCardIndex,Update=3\nさん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // Only card 2 plays.
    EXPECT_EQ(cardAt(110, 10), kFrames[0]);
    // Red still shows its face, which proves that the restart did not spread to other cards.
    EXPECT_EQ(cardAt(10, 10), kRed);
    advance(50);
    EXPECT_EQ(cardAt(110, 10), kFrames[1]);
    advance(50);
    EXPECT_EQ(cardAt(110, 10), kGreen);
    settle();
    EXPECT_EQ(value("$st"), "16");
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(10, 10), kFrames[0]);
    EXPECT_EQ(cardAt(110, 10), kFrames[0]);
    advance(100);
    EXPECT_EQ(cardAt(10, 10), kRed);
    EXPECT_EQ(cardAt(110, 10), kGreen);
}

TEST_F(CardDeckTest, WithNotifyStatusStringTheEndOfTheTickIsReportedAsAWord) {
    // The value is written in lower case here and in capitals in the click tests; both are
    // accepted.
    writeOptions("<NotifyStatus>string</NotifyStatus>", "<TimerComplete/>");
    ASSERT_TRUE(start(
        "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/SelectCardIndex,Update=4001\nに\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(18, 10), kFrames[0]);
    // Long enough for both pictures of the pattern and for the tick that finds nothing left to
    // play.
    advance(150);
    settle();
    EXPECT_EQ(value("$st"), "TimerComplete");
    EXPECT_EQ(value("$events"), "1");
}

TEST_F(CardDeckTest, TheHeldCardsShowInTheirWindowBelowTheDeck) {
    writeOptions();
    ASSERT_TRUE(
        start("@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Have/Card[1]/CardVisual/X,"
              "Data=60,Update=5\nに\n"));
    const plat::HWND h = popup();
    ASSERT_NE(h, 0u) << "a window titled with Have/Title";
    const plat::Point deckOnScreen = plat::clientToScreen(game->handle(), {kLeft, kTop});
    const plat::Rect r = plat::getWindowRect(h);
    // The popup fits on the screen here, so it sits one deck height (100) lower and 12 pixels to
    // the right.
    EXPECT_EQ(r.left, deckOnScreen.x + 12);
    EXPECT_EQ(r.top, deckOnScreen.y + 100);
    EXPECT_EQ(r.width(), 200);
    EXPECT_EQ(popupAt(12, 12), kYellow);
    EXPECT_EQ(popupAt(52, 12), kCyan);

    // A click on a held card reports it with Status 2; the popup's empty part
    // reports nothing. With HaveDragDrop the press starts a drag, so the card
    // lands on the grid where it was let go.
    plat::headless::click(h, {52, 12});
    settle();
    EXPECT_EQ(value("$st"), "2");
    EXPECT_EQ(value("$sel"), "1");
    // The press at x 52 snaps the cyan card from 40 to 48, as 52 / 16 * 16 is 48. Without the snap
    // the report would still say 40.
    EXPECT_EQ(value("$px"), "48");
    plat::headless::click(h, {150, 80});
    settle();
    EXPECT_EQ(value("$events"), "1");

    // Code 5 reads the held cards' visual settings again.
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // The tree's X of 60 replaces the place where the drag had left the card. Its square now
    // covers x 68 to 83, so 72 is cyan and 52 is background.
    EXPECT_EQ(popupAt(72, 12), kCyan);
    EXPECT_EQ(popupAt(52, 12), kBlack);

    // A held card dragged in the popup lands on the deck's grid.
    plat::headless::mouseDown(h, {12, 12});
    settle();
    plat::headless::mouseMove(h, {100, 40});
    settle();
    plat::headless::mouseUp(h, {100, 40});
    settle();
    EXPECT_EQ(value("$st"), "2");
    EXPECT_EQ(value("$sel"), "0");
    // The release at (100, 40) rounds down to (96, 32) on grid 16.
    EXPECT_EQ(value("$px"), "96");
    EXPECT_EQ(value("$py"), "32");
    EXPECT_EQ(popupAt(108, 44), kYellow);
}

TEST_F(CardDeckTest, WithoutHaveDragDropAReleaseStillSelectsAndReportsAHeldCard) {
    writeOptions("<Grid>16</Grid>");
    ASSERT_TRUE(start());
    const plat::HWND h = popup();
    ASSERT_NE(h, 0u);
    plat::headless::mouseDown(h, {52, 12});
    settle();
    plat::headless::mouseMove(h, {100, 40});
    settle();
    // Needs HaveDragDrop to be absent: otherwise the press would have captured the card and the
    // move would have taken it along.
    EXPECT_EQ(popupAt(52, 12), kCyan) << "the press dragged nothing";
    plat::headless::mouseUp(h, {52, 12});
    settle();
    EXPECT_EQ(value("$st"), "2");
    EXPECT_EQ(value("$sel"), "1");
    // X is still 40 because a release outside a drag selects the card without snapping it.
    EXPECT_EQ(value("$px"), "40");
}

TEST_F(CardDeckTest, HideHaveWindowMakesNoPopup) {
    writeOptions("<HideHaveWindow/>");
    ASSERT_TRUE(start());
    EXPECT_EQ(popup(), 0u);
    EXPECT_EQ(cardAt(10, 10), kRed);
}

// The deck near the bottom of the screen: its popup lies over it.
TEST_F(CardDeckTest, APopupThatWouldLeaveTheScreenLiesOverTheDeck) {
    // The window is moved before start() because the popup picks its place when it is created.
    writeOptions();
    const plat::Rect work = plat::getWorkArea();
    plat::moveWindow(frame->handle(), {0, work.bottom - 150, 640, work.bottom + 330});
    pump();
    const plat::Point onScreen = plat::clientToScreen(game->handle(), {kLeft, kTop});
    // Checks the setup itself: the deck and the popup are 100 high each, so the space below is too
    // short exactly when this sum reaches the bottom of the work area.
    ASSERT_GE(onScreen.y + 200, work.bottom);
    ASSERT_TRUE(start());
    ASSERT_NE(popup(), 0u);
    EXPECT_EQ(plat::getWindowRect(popup()).left, onScreen.x);
    EXPECT_EQ(plat::getWindowRect(popup()).top, onScreen.y);
}

TEST_F(CardDeckTest, CardCodesReloadOneCardAndCodesForMissingCardsDoNothing) {
    writeOptions();
    // The first write hides card 1 in the tree but names card 99 in its code, so the picture must
    // stay. The second writes no new value and only sends 1001, which makes card 1 read its
    // settings.
    ASSERT_TRUE(start(
        "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/Card[1]/CardVisual/Show,Data=false,"
        "Update=1099\nに\n"
        "@DATA Mode=Set,Handle=$deck,Path=QVCardDeck/Work/Card[1]/CardVisual/Show,Update=1001\n"
        "さん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // Deck pixel (38, 22) belongs to blue alone, as red's square ends at x 33; once blue is hidden
    // it turns black.
    EXPECT_EQ(cardAt(26, 10), kBlue) << "no card 99: nothing changed";
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(26, 10), kBlack) << "card 1 is hidden";
    EXPECT_EQ(cardAt(10, 10), kRed);
}

TEST_F(CardDeckTest, NoticesForAnotherDeckAreIgnored) {
    writeOptions();
    // Red is first hidden in the tree without any redraw. Code 2 for deck 1 must leave it painted;
    // the same code for deck 0 reloads the visuals and red disappears. A control that ignored the
    // path would already fail at the first click.
    ASSERT_TRUE(
        start("@DATA Mode=Set,Handle=$game,Path=QVCardGame/QVCardDeck/Work/Card/CardVisual/Show,"
              "Data=false,Update=0\n"
              "@DATA Mode=Set,Handle=$game,Path=QVCardGame/QVCardDeck[1]/Work/Card/CardVisual/Show,"
              "Update=2\nに\n"
              "@DATA Mode=Set,Handle=$game,Path=QVCardGame/QVCardDeck[0]/Work/Card/CardVisual/Show,"
              "Update=2\nさん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(10, 10), kRed);
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(10, 10), kBlack);
}

TEST_F(CardDeckTest, AddedCardsAreAppendedAndRemovedOnesReadAgain) {
    writeOptions();
    ASSERT_TRUE(
        start("@DATA Mode=Clone,Handle=$deck,Path=QVCardDeck/Work,SrcHandle=$deck,"
              "SrcPath=QVCardDeck/Work/Card[1],Update=2\nに\n"
              "@DATA Mode=Remove,Handle=$deck,Path=QVCardDeck/Work/Card[0]\nさん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // Blue and its copy share this place. The copy was appended as index 3, and the hit test
    // prefers the card drawn later.
    clickDeck({40, 20});
    EXPECT_EQ(value("$sel"), "3") << "the copy of card 1 was appended and lies on top";
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(10, 10), kBlack) << "the red card is gone";
    EXPECT_EQ(cardAt(18, 10), kBlue);
    clickDeck({120, 20});
    // With card 0 gone, green moved from index 2 to 1. Reporting 2 would mean that the old
    // numbering had survived the removal.
    EXPECT_EQ(value("$sel"), "1") << "the cards were counted again";
}

// Removing the cards of every deck names the first one only; a deck whose
// cards went as well must not keep them.
TEST_F(CardDeckTest, ARemovalNamedInAnotherDeckStillReadsTheCardsAgain) {
    writeOptions();
    // Deck 1 gets a control of its own, 1203 at x 400, started before 1202. After the removal it
    // is sent code 1, which redraws without reloading, so a card it had wrongly kept would be
    // painted again.
    ASSERT_TRUE(
        start("@DATA Mode=Remove,Handle=$game,Path=QVCardGame/QVCardDeck/Work/Card,"
              "Target=All\n"
              "@DATA Mode=Set,Handle=$deck1,Path=QVCardDeck/Work,Update=1\nに\n",
              "@VAR VarMode=DataHandle,$deck1=0\n"
              "@DATA Mode=Ref,Handle=$deck1,SrcHandle=$game,Path=QVCardGame/QVCardDeck[1]\n"
              "@CUSTOM Action=Startup,DLLName=qvp_carddeck.so,X=400,Y=100,CX=100,CY=100,"
              "ResID=1203,Varlist=$deck1;$opt;$fmt\n"));
    EXPECT_EQ(pixel(400 + 12, kTop + 12), kCyan);
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(pixel(400 + 12, kTop + 12), kBlack);
    // Green is gone as well, so the removal reached all the cards of deck 0 and not just the
    // first.
    EXPECT_EQ(cardAt(110, 10), kBlack);
}

TEST_F(CardDeckTest, ASetWithoutItsNodesKeepsTheDeckAndNewSetsDoNotAddWatches) {
    writeOptions();
    // The first update names no nodes, so the deck keeps what it has. The next two pass the same
    // nodes again and must replace the watch rather than add another one.
    ASSERT_TRUE(
        start("@CUSTOM Action=Update,ResID=1202,Varlist=x\nに\n"
              "@CUSTOM Action=Update,ResID=1202,Varlist=$deck;$opt;$fmt\n"
              "@CUSTOM Action=Update,ResID=1202,Varlist=$deck;$opt;$fmt\nさん\n"
              "@CUSTOM Action=Finaly,ResID=1202\nよん\n"));
    // Stops the test here if the tree can't be found, since the next line dereferences it.
    ASSERT_NE(gameTree(), nullptr);
    EXPECT_EQ(gameTree()->watchers().size(), 1u);
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(10, 10), kRed);
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(gameTree()->watchers().size(), 1u);
    EXPECT_EQ(cardAt(18, 10), kBlue);
    clickOn();
    ASSERT_EQ(shownText(), "よん");
    EXPECT_EQ(control(1202), 0u);
    EXPECT_EQ(popup(), 0u) << "the popup goes with its deck";
    // The control takes its watch off the tree when it goes, so the tree is left with no watcher
    // that has been destroyed.
    EXPECT_TRUE(gameTree()->watchers().empty());
}

}  // namespace
