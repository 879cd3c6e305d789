// The card control in the game screen, configured by a compiled script from a
// small card-game data tree: where it paints its card, the card's animation on
// the card tick, the node-change codes it follows and its click report.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Headless.h"
#include "plugins/cardvisual/testsupport/CardScreenFixture.h"

namespace {

constexpr uint32_t kRed = 0xC80000, kBlue = 0x0000C8, kBlack = 0;
constexpr uint32_t kFrames[] = {0x0A0000, 0x140000, 0x1E0000};

class CardCtrlTest : public CardScreenTest {
protected:
    void SetUp() override {
        CardScreenTest::SetUp();
        createScreen();
        // 16 x 16 pictures whose inner square carries the colour; the border
        // (and pixel (0, 0)) is the key colour magenta.
        for (auto [name, colour] : {std::pair{"red.bmp", kRed},
                                    {"blue.bmp", kBlue},
                                    {"f0.bmp", kFrames[0]},
                                    {"f1.bmp", kFrames[1]},
                                    {"f2.bmp", kFrames[2]}})
            picture(name, 0xFF00FF, 16, 16, colour);
        write("game.xml",
              "<QVCardGame><QVCardDeck><Work>"
              "<Card><CardBase><CardNo>7</CardNo></CardBase></Card>"
              "<Card><CardBase><CardNo>8</CardNo><Status><Power>5</Power></Status>"
              "<Visual><Face>red.bmp</Face><Walk>walk</Walk></Visual></CardBase>"
              "<StatusFormatId>F1</StatusFormatId>"
              "<CardVisualFormatId>small</CardVisualFormatId>"
              "<CardVisual><Show>false</Show></CardVisual></Card>"
              "</Work></QVCardDeck></QVCardGame>");
        write("option.xml",
              "<CardOption><Notify><Click/></Notify>"
              "<CardVisualFormat>SMALL<X>10</X><Y>20</Y></CardVisualFormat>"
              "<CardVisualFormat>big<X>30</X><Y>40</Y><Width>32</Width></CardVisualFormat>"
              "</CardOption>");
        write("format.xml",
              "<CardFormat><AnimePattern>walk<Anime>f0.bmp</Anime><Anime>f1.bmp</Anime>"
              "<Anime>f2.bmp</Anime></AnimePattern>"
              "<StatusFormat><Index>F1</Index>"
              "<Param><AnimeType>REF</AnimeType><ResId>Face</ResId>"
              "<AnimePatternId>Walk</AnimePatternId></Param></StatusFormat></CardFormat>");
    }
    // The card control over the second card, at (100, 50) of the screen; then
    // the message "いち"; each click runs the next of steps, then a message.
    bool start(const std::string& steps = "") {
        return run(
            loadTrees({{"$game", "game.xml"}, {"$opt", "option.xml"}, {"$fmt", "format.xml"}}) +
            "@VAR VarMode=DataHandle,$card=0\n"
            "@DATA Mode=Ref,Handle=$card,SrcHandle=$game,"
            "Path=QVCardGame/QVCardDeck/Work/Card[1]\n"
            "@VAR VarMode=Def,$status=0\n"
            "@FUNC Mode=Def,Name=clicked,Arg00=$s\n{\n@VAR VarMode=Set,$status=$s\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=clicked\n"
            "@CUSTOM Action=Startup,DLLName=qvp_cardctrl.so,X=100,Y=50,CX=100,CY=100,"
            "ResID=1201,Varlist=$card;$opt;$fmt\n"
            "いち\n" +
            steps + "おわり\n");
    }
    // Screen pixel inside the card picture drawn at (x, y) of the control.
    uint32_t cardAt(int x, int y) { return pixel(100 + x + 8, 50 + y + 8); }
};

TEST_F(CardCtrlTest, PaintsItsCardAtThePlaceOfItsCardVisualFormat) {
    ASSERT_TRUE(start());
    ASSERT_NE(control(1201), 0u);
    // The entry's "X" 10 and "Y" 20 with the default size; Show false does not hide it.
    EXPECT_EQ(cardAt(10, 20), kRed);
    EXPECT_EQ(pixel(100 + 10, 50 + 20), kBlack) << "the key colour is left out";
    EXPECT_EQ(cardAt(0, 0), kBlack);
}

// Sizes as large as the data can give do not overflow the card's rectangle
// (the sanitizers' build sees the sum); the card still paints at its place.
TEST_F(CardCtrlTest, AFormatEntryOfTheLargestSizesStillPlacesTheCard) {
    write("option.xml",
          "<CardOption><CardVisualFormat>small<X>10</X><Y>20</Y><Width>2147483647</Width>"
          "<Height>2147483647</Height></CardVisualFormat></CardOption>");
    ASSERT_TRUE(start());
    EXPECT_EQ(cardAt(10, 20), kRed);
}

TEST_F(CardCtrlTest, ValueCodeThreePlaysTheAnimationOnTheCardTick) {
    ASSERT_TRUE(start("@DATA Mode=Set,Handle=$card,Path=Card/CardBase/CardNo,Update=3\nに\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    // The restart shows frame 0 at once, every 50 ms the next, then the picture again.
    EXPECT_EQ(cardAt(10, 20), kFrames[0]);
    advance(49);
    EXPECT_EQ(cardAt(10, 20), kFrames[0]);
    advance(1);
    EXPECT_EQ(cardAt(10, 20), kFrames[1]);
    advance(50);
    EXPECT_EQ(cardAt(10, 20), kFrames[2]);
    advance(50);
    EXPECT_EQ(cardAt(10, 20), kRed);
    advance(200);
    EXPECT_EQ(cardAt(10, 20), kRed) << "the animation ran once";
}

struct UpdateCase {
    int update;
    int x, y;
    uint32_t colour;
};

void PrintTo(const UpdateCase& c, std::ostream* os) {
    *os << "Update " << c.update;
}

class CardCtrlUpdateTest : public CardCtrlTest, public ::testing::WithParamInterface<UpdateCase> {};

// The card's format entry and its picture name change; the Update code says
// what the control does about it.
TEST_P(CardCtrlUpdateTest, ValueCodeTwoReadsTheCardAgainAndCodeOneOnlyRedraws) {
    const UpdateCase& c = GetParam();
    const std::string update = ",Update=" + std::to_string(c.update) + "\n";
    ASSERT_TRUE(start("@DATA Mode=Set,Handle=$card,Path=Card/CardVisualFormatId,Data=big" + update +
                      "@DATA Mode=Set,Handle=$card,Path=Card/CardBase/Visual/Face,Data=blue.bmp" +
                      update + "に\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(c.x, c.y), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Codes, CardCtrlUpdateTest,
                         ::testing::Values(UpdateCase{1, 10, 20, kBlue},
                                           UpdateCase{2, 30, 40, kBlue},
                                           UpdateCase{0, 10, 20, kRed},
                                           UpdateCase{4, 10, 20, kRed}));

// A picture the game folder lacks is asked for again at every draw: once it
// is there, the next redraw shows it.
TEST_F(CardCtrlTest, APictureThatFailedToLoadIsTriedAgainAtTheNextDraw) {
    ASSERT_TRUE(start(
        "@DATA Mode=Set,Handle=$card,Path=Card/CardBase/Visual/Face,Data=late.bmp,Update=1\nに\n"
        "@DATA Mode=Set,Handle=$card,Path=Card/CardBase/CardNo,Data=9,Update=1\nさん\n"));
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(10, 20), kBlack);
    picture("late.bmp", 0xFF00FF, 16, 16, kBlue);
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(10, 20), kBlue);
}

TEST_F(CardCtrlTest, RemovedNodesOfTheCardAreNotTouchedAgain) {
    ASSERT_TRUE(
        start("@DATA Mode=Remove,Handle=$card,Path=Card/CardBase\nに\n"
              "@DATA Mode=CreateNode,Handle=$card,Path=Card,NodeName=Extra\nさん\n"));
    EXPECT_EQ(cardAt(10, 20), kRed);
    clickOn();
    ASSERT_EQ(shownText(), "に");
    EXPECT_EQ(cardAt(10, 20), kBlack) << "the card lost the picture name it had";
    clickOn();
    ASSERT_EQ(shownText(), "さん");
    EXPECT_EQ(cardAt(10, 20), kBlack);
}

// The tree goes when the function whose handle holds it ends: the control lets
// go of everything in it and stays usable.
TEST_F(CardCtrlTest, ATreeThatGoesAwayIsLetGo) {
    ASSERT_TRUE(run(loadTrees({{"$opt", "option.xml"}, {"$fmt", "format.xml"}}) +
                    "@VAR VarMode=DataHandle,$card=0\n"
                    "@FUNC Mode=Def,Name=show\n{\n" +
                    loadTrees({{"$game", "game.xml"}}) +
                    "@DATA Mode=Ref,Handle=$card,SrcHandle=$game,"
                    "Path=QVCardGame/QVCardDeck/Work/Card[1]\n"
                    "@CUSTOM Action=Startup,DLLName=qvp_cardctrl.so,X=100,Y=50,CX=100,CY=100,"
                    "ResID=1201,Varlist=$card;$opt;$fmt\n"
                    "なか\n}\n"
                    "@FUNC Mode=Call,Name=show\n"
                    "あと\n"));
    EXPECT_EQ(shownText(), "なか");
    EXPECT_EQ(cardAt(10, 20), kRed);
    clickOn();
    ASSERT_EQ(shownText(), "あと");
    EXPECT_EQ(cardAt(10, 20), kBlack);
    plat::headless::click(control(1201), {20, 30});
    advance(100);
    EXPECT_EQ(cardAt(10, 20), kBlack);
}

TEST_F(CardCtrlTest, AReleaseOnTheCardReportsStatusOne) {
    ASSERT_TRUE(start());
    plat::headless::click(control(1201), {5, 5});
    settle();
    EXPECT_EQ(value("$status"), "1");
    EXPECT_EQ(shownText(), "いち");
}

}  // namespace
