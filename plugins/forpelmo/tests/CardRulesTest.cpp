// The card-battle rules, run by a compiled script over a card-game data tree:
// a table of battles whose results were worked out by hand from the rules,
// read back from the script's variables.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/vars/QVVarValue.h"
#include "plugins/cardvisual/testsupport/CardScreenFixture.h"

namespace {

// The table fills this by position, so the order of the fields matters: {9, "物", 3, 0, 0, "攻撃"} is
// an item of power 3, not hung up, with its first special set. The short form {1, "火", 10} is a
// usable card without specials.
struct Card {
    int no;
    const char* attribute;
    int power;
    int hangup = 0;
    int baseHangup = 0;
    const char* special1 = "";
    const char* special2 = "";
};

// Also filled by position: {0, 0, 25, 50} is a player without MP or attack, with fire 25 and water
// 50.
struct Player {
    int mp = 0, attack = 0, fire = 0, water = 0, light = 0, dark = 0;
};

// The place of a card in work or have is the index the move tests expect as target or source.
struct Side {
    std::vector<Card> work = {};
    std::vector<Card> have = {};
    Player player = {};
};

// Work and held cards share this form; the reader takes BaseHangup and the specials from Work
// cards only. The texts go in unescaped, so they must not contain XML markup.
std::string cardXml(const Card& c) {
    return "<Card><CardBase><CardNo>" + std::to_string(c.no) + "</CardNo><Status><Attribute>" +
           c.attribute + "</Attribute><Power>" + std::to_string(c.power) + "</Power><Hangup>" +
           std::to_string(c.hangup) + "</Hangup><BaseHangup>" + std::to_string(c.baseHangup) +
           "</BaseHangup><Special1>" + c.special1 + "</Special1><Special2>" + c.special2 +
           "</Special2></Status></CardBase></Card>";
}

// Writes as many Work cards as it is given, so that a test can also build a deck with fewer than
// the five the reader asks for.
std::string deckXml(int playerNo, const Side& side) {
    std::string xml = "<QVCardDeck><PlayerNo>" + std::to_string(playerNo) + "</PlayerNo><Work>";
    for (const Card& c : side.work) xml += cardXml(c);
    xml += "</Work><Have>";
    for (const Card& c : side.have) xml += cardXml(c);
    return xml + "</Have></QVCardDeck>";
}

// Here Attribute is a node holding four affinities, while in a card's Status it holds a word. MP
// and Attack lie beside it under Status, where readSide looks for them.
std::string playerXml(const Player& p) {
    auto n = [](int v) { return std::to_string(v); };
    return "<Player><Card><CardBase><Status><MP>" + n(p.mp) + "</MP><Attack>" + n(p.attack) +
           "</Attack><Attribute><Fire>" + n(p.fire) + "</Fire><Water>" + n(p.water) +
           "</Water><Light>" + n(p.light) + "</Light><Dark>" + n(p.dark) +
           "</Dark></Attribute></Status></CardBase></Card></Player>";
}

// Must equal the lists that play gives to $ta and $tb, since a battle that names no texts expects
// to find them unchanged.
const std::vector<std::string> kUntouched = {"-", "-", "-", "-", "-"};

// One battle and what the script should hold afterwards. The expected values default to what play
// sets before the rule runs, so a case that states no result checks that nothing was written. A
// rule that runs and yields 0 can thus be told from one that did not run, as with the hand of four
// cards.
struct Battle {
    const char* what;
    // a goes into deck 0 and b into deck 1; which of them attacks is decided by the deck numbers
    // in values.
    Side a, b;
    // The script's value list after the rule word and the game node.
    const char* values;
    // Expected: $r1, $r2, $move, $ta, $tb (unchanged: -1, -1, none, five "-").
    int r1 = -1, r2 = -1;
    const char* move = "none";
    std::vector<std::string> ta = kUntouched, tb = kUntouched;
};

// GoogleTest finds this by argument lookup when it prints a parameter. It shows only the rule
// word, the part before the first semicolon; without it the struct would be printed as raw bytes.
void PrintTo(const Battle& b, std::ostream* os) {
    const std::string values = b.values;
    *os << "rule " << values.substr(0, values.find(';'));
}

// The cards are numbered 1 to 5, so none repeats and dup stays 1. Five fire cards of power 10 are
// one combo of count 5, with power 100 at factor 2.
Side five(const char* attribute, int power, Player p = {}) {
    Side s;
    for (int i = 0; i < 5; ++i) s.work.push_back({i + 1, attribute, power});
    s.player = p;
    return s;
}

class CardRulesTest : public CardScreenTest {
protected:
    // Deck 0 is a's (player 1), deck 1 b's (player 2), deck 2 belongs to player 1 as well.
    void play(const Battle& battle) {
        // The empty Player comes first because PlayerNo is used as an index from 0: players 1 and
        // 2 are then the second and third nodes. The third deck repeats player 1 for the case that
        // sets two decks of one player against each other.
        write("game.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><QVCardGame>" +
                              deckXml(1, battle.a) + deckXml(2, battle.b) + deckXml(1, Side{}) +
                              "<QVPlayer><Player/>" + playerXml(battle.a.player) +
                              playerXml(battle.b.player) + "</QVPlayer></QVCardGame>");
        // The variables are set before the control starts, as the rule sends back the input of a
        // slot it does not fill. The text line after the statement appears only once the statement
        // has ended. A failed ASSERT leaves play but not the test that called it, so the checks
        // there still run.
        ASSERT_TRUE(run(loadTrees({{"$game", "game.xml"}}) +
                        "@VAR VarMode=Def,$r1=-1\n@VAR VarMode=Def,$r2=-1\n"
                        "@VAR VarMode=Def,$move=none\n"
                        "@VAR VarMode=List,$ta=-;-;-;-;-\n@VAR VarMode=List,$tb=-;-;-;-;-\n"
                        "@CUSTOM Action=Startup,DLLName=qvp_forpelmo.so,X=0,Y=0,CX=1,CY=1,"
                        "ResID=1230,Varlist=" +
                        battle.values + "\nあと\n"));
        // The results travel in a posted event, so they are in the variables only after the
        // messages have been pumped.
        settle();
    }
    // Gives an empty list for a name the scope does not know, which then fails against an expected
    // list of five.
    std::vector<std::string> items(const std::string& name) {
        std::vector<std::string> out;
        if (QVVarValue* v = engine().currentScope()->findComplexValue(name)) v->getItems(out);
        return out;
    }
};

// CardRulesTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class CardRulesTable : public CardRulesTest, public ::testing::WithParamInterface<Battle> {};

TEST_P(CardRulesTable, TheRuleAnswersTheScriptWithTheWorkedOutResults) {
    const Battle& b = GetParam();
    play(b);
    // This text is checked first because it shows that the event arrived; if the statement were
    // still waiting, the values below would merely be the starting ones.
    EXPECT_EQ(shownText(), "あと") << "the statement waits for the rule's event and goes on";
    // Script values are read back as text, so the expected numbers are compared in decimal form.
    EXPECT_EQ(value("$r1"), std::to_string(b.r1));
    EXPECT_EQ(value("$r2"), std::to_string(b.r2));
    EXPECT_EQ(value("$move"), b.move);
    // Algorithm1 returns its hung-up flags through $ta, so these lists hold TRUE and FALSE there
    // and card texts for Damage.
    EXPECT_EQ(items("$ta"), b.ta);
    EXPECT_EQ(items("$tb"), b.tb);
}

// An MP of 1000 covers the cost of the hands it is given to, so their moves depend on the cards
// alone. A hand of five fire cards of power 10 costs 350.
const Player kRich{1000};

// For the moves, the MP decides the branch as much as the cards do. Four fire cards of power 10
// cost 80 x 2.5 x 140 percent = 280, within the 300 given, so that hand may attack. The triple and
// pair cost 210 + 140 = 350 out of 500. With three cards hung up only dark and recovery are paid
// for, 70 + 50 = 120. Changing a power or an MP here can therefore move a case to another branch
// without any change in the rules.
INSTANTIATE_TEST_SUITE_P(
    Battles, CardRulesTable,
    ::testing::Values(
        // |140 - 0| x trunc(100 x 2.5) / 100.
        Battle{"five fire, no affinity", five("火", 10), five("水", 10),
               "ConsumeMP;$game;0;1;0;$r1", 350},
        Battle{"an affinity above 87 weighs again", five("火", 10, {0, 0, 100}), five("水", 10),
               "consumemp;$game;0;1;0;$r1", 50},
        // Fire 100 + Water 60 + Recovery 25 + Light 70.
        Battle{"every attribute weighed by its affinity",
               {{{1, "火", 10}, {2, "火", 10}, {3, "水", 20}, {4, "回", 5}, {5, "光", 10}},
                {},
                {0, 0, 25, 50}},
               five("水", 10),
               "ConsumeMP;$game;0;1;0;$r1",
               255},
        // Fire 30+4 against Water 20+6 keeps 8: 8/4 + 4/2; Recovery 2 x 10 x 2.
        Battle{"recovery after the opposed attributes cancel",
               {{{1, "火", 30}, {2, "水", 20}, {3, "回", 5}, {3, "回", 5}, {9, "物", 1}},
                {},
                {0, 0, 4, 6}},
               five("水", 10),
               "RecoverMP;$game;0;1;0;$r1",
               44},
        // With the same-attribute item both sides of a pair count once more: 15 + 10 + 11 + 2.
        Battle{"the same-attribute item",
               {{{1, "火", 30},
                 {2, "水", 20},
                 {3, "光", 10},
                 {4, "光", 10},
                 {9, "物", 1, 0, 0, "", "同属性"}},
                {},
                {0, 0, 0, 0, 2}},
               five("水", 10),
               "RecoverMP;$game;0;1;0;$r1",
               38},
        // Fire 60 x dup 2 x count 3 with attack 5: 390; the attack item adds 30; the
        // defence item of 30 leaves 70 %.
        Battle{"damage with attack and defence items",
               {{{1, "火", 10},
                 {1, "火", 10},
                 {2, "火", 10},
                 {3, "水", 10, 1},
                 {9, "物", 3, 0, 0, "攻撃"}},
                {},
                {0, 5}},
               {{{10, "火", 5},
                 {11, "水", 20},
                 {12, "光", 10},
                 {13, "闇", 10},
                 {19, "物", 30, 0, 0, "防御"}}},
               "Damage;$game;0;1;0;$r1;$r2;$ta;$tb",
               294,
               0,
               "none",
               {"×６", "×６", "×６", "壊", ""},
               {"共鳴", "", "", "", ""}},
        Battle{"a defence item above 100 also takes damage away",
               {{{1, "火", 10},
                 {1, "火", 10},
                 {2, "火", 10},
                 {3, "水", 10, 1},
                 {9, "物", 3, 0, 0, "攻撃"}},
                {},
                {0, 5}},
               {{{10, "火", 5},
                 {11, "水", 20},
                 {12, "光", 10},
                 {13, "闇", 10},
                 {19, "物", 130, 0, 0, "防御"}}},
               "Damage;$game;0;1;0;$r1;$r2",
               126,
               0},
        // Healing 2 x 2 x 40 x 5 and the recovery item's 2 x 20; Fire 30 - Water 20 hits 10.
        Battle{"healing",
               {{{1, "回", 10},
                 {1, "回", 10},
                 {2, "火", 10},
                 {3, "水", 10},
                 {9, "物", 2, 0, 0, "回復"}},
                {},
                {0, 0, 10}},
               five("闇", 10),
               "Damage;$game;0;1;0;$r1;$r2;$ta;$tb",
               10,
               840,
               "none",
               {"×４", "×４", "", "", ""},
               {"", "", "", "", ""}},
        // The same-attribute item skips the defender's combos: 40 + 20 + 20, then 50 %.
        Battle{"damage with the same-attribute item",
               {{{1, "火", 10},
                 {2, "火", 10},
                 {3, "水", 10},
                 {9, "物", 1, 0, 0, "", "同属性"},
                 {4, "光", 10}},
                {},
                {0, 100}},
               {{{10, "火", 10},
                 {11, "水", 10},
                 {12, "光", 10},
                 {13, "闇", 10},
                 {19, "物", 50, 0, 0, "防御"}}},
               "Damage;$game;0;1;0;$r1;$r2;$ta;$tb",
               40,
               0,
               "none",
               {"×３", "×３", "×２", "", ""},
               {"共鳴", "共鳴", "", "", ""}},
        Battle{"decks of one player load nothing", five("火", 10), five("水", 10),
               "ConsumeMP;$game;0;2;0;$r1"},
        Battle{"a missing deck loads nothing", five("火", 10), five("水", 10),
               "ConsumeMP;$game;0;7;0;$r1"},
        Battle{"fewer than five Work cards leave the hand empty",
               {{{1, "火", 10}, {2, "火", 10}, {3, "火", 10}, {4, "火", 10}}},
               five("水", 10),
               "ConsumeMP;$game;0;1;0;$r1",
               0},
        Battle{"an unknown rule answers with the inputs", five("火", 10), five("水", 10),
               "Heal;$game;0;1;0;$r1"},
        Battle{"damage without its healing slot answers with the inputs", five("火", 10),
               five("水", 10), "Damage;$game;0;1;0;$r1"},
        Battle{"a set without the game node answers with the inputs", five("火", 10),
               five("水", 10), "ConsumeMP;0;0;1;0;$r1"},
        // Algorithm1: $move, $r1 target, $r2 source, $ta the hung-up flags.
        Battle{"exchange the weaker of an opposed pair",
               {{{1, "火", 10}, {2, "火", 10}, {3, "水", 10}, {4, "光", 10}, {5, "闇", 10}},
                {},
                kRich},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               2,
               0,
               "交換",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"discard a card outside the pairs",
               {{{1, "火", 10}, {2, "火", 10}, {3, "光", 10}, {4, "光", 10}, {5, "回", 10}},
                {},
                kRich},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               4,
               0,
               "交換",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"an empty hand attacks",
               {{{1, "火", 10}}},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               0,
               0,
               "攻撃",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"five of a kind attack",
               five("火", 10, kRich),
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               0,
               0,
               "攻撃",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        // Short of MP (665 > 100): the strongest card goes.
        Battle{
            "five of a kind short of MP",
            {{{1, "火", 10}, {2, "火", 30}, {3, "火", 20}, {4, "火", 30}, {5, "火", 5}}, {}, {100}},
            five("水", 10),
            "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
            1,
            0,
            "交換",
            {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{
            "four of a kind and an item attack",
            {{{1, "火", 10}, {2, "火", 10}, {3, "火", 10}, {4, "火", 10}, {9, "物", 1}}, {}, {300}},
            five("水", 10),
            "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
            0,
            0,
            "攻撃",
            {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"a held card replaces the weaker attribute",
               {{{1, "火", 10}, {2, "火", 10}, {3, "火", 10}, {4, "水", 10}, {5, "光", 10}},
                {{20, "水", 10}, {21, "火", 10}},
                kRich},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               3,
               1,
               "持物",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"without a held card the weaker attribute is exchanged",
               {{{1, "火", 10}, {2, "火", 10}, {3, "火", 10}, {4, "水", 10}, {5, "光", 10}},
                {{20, "水", 10}, {21, "火", 10, 1}},
                kRich},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               3,
               0,
               "交換",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"a triple and a pair attack",
               {{{1, "火", 10}, {2, "火", 10}, {3, "火", 10}, {4, "光", 10}, {5, "光", 10}},
                {},
                {500}},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               0,
               0,
               "攻撃",
               {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE"}},
        Battle{"the strongest hung-up card is exchanged",
               {{{1, "火", 10}, {2, "火", 10}, {3, "水", 10, 1}, {4, "光", 20, 2}, {5, "闇", 10}},
                {},
                kRich},
               five("水", 10),
               "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
               3,
               0,
               "交換",
               {"FALSE", "FALSE", "TRUE", "TRUE", "FALSE"}},
        // The attack keeps the target chosen before: water, the second of an even pair.
        Battle{
            "three hung-up cards attack",
            {{{1, "火", 10, 1}, {2, "水", 10, 1}, {3, "光", 10, 1}, {4, "闇", 10}, {5, "回", 10}},
             {},
             {500}},
            five("水", 10),
            "Algorithm1;$game;0;1;0;$move;$r1;$r2;$ta",
            1,
            0,
            "攻撃",
            {"TRUE", "TRUE", "TRUE", "FALSE", "FALSE"}}),
    [](const ::testing::TestParamInfo<Battle>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name and wants the
        // names unique. Spaces and punctuation are dropped, so "five fire, no affinity" becomes
        // fivefirenoaffinity, and two descriptions must differ in more than their punctuation.
        std::string name;
        // The cast is needed because isalnum is undefined for a negative char.
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// A second rule on the same control answers from its own call only.
TEST_F(CardRulesTest, EachCallReadsTheTreeAfresh) {
    // Both players have no MP, attack or affinity, so the first call costs the plain 350.
    write("game.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><QVCardGame>" +
                          deckXml(1, five("火", 10)) + deckXml(2, five("水", 10)) +
                          deckXml(1, Side{}) + "<QVPlayer><Player/>" + playerXml({}) +
                          playerXml({}) + "</QVPlayer></QVCardGame>");
    // Startup and Update address the same control through ResID 1230, so its two sides live on
    // between the calls. In between, the script gives deck 0 the PlayerNo 2 that deck 1 already
    // has, and the second load must refuse the battle.
    ASSERT_TRUE(run(loadTrees({{"$game", "game.xml"}}) +
                    "@VAR VarMode=Def,$r1=-1\n@VAR VarMode=Def,$r2=-1\n"
                    "@CUSTOM Action=Startup,DLLName=qvp_forpelmo.so,X=0,Y=0,CX=1,CY=1,"
                    "ResID=1230,Varlist=ConsumeMP;$game;0;1;0;$r1\n"
                    "@DATA Mode=Set,Handle=$game,Path=QVCardGame/QVCardDeck[0]/PlayerNo,Data=2\n"
                    "@CUSTOM Action=Update,ResID=1230,Varlist=ConsumeMP;$game;0;1;0;$r2\n"
                    "あと\n"));
    settle();
    EXPECT_EQ(shownText(), "あと");
    // Power 100 x 2.5 = 250, weighed at 140 percent.
    EXPECT_EQ(value("$r1"), "350");
    // Had the hand of the first call been evaluated again, this would read 350 as well.
    EXPECT_EQ(value("$r2"), "-1") << "no battle of the earlier call is used";
}

}  // namespace
