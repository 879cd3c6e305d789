// The card visuals over a small card tree: conditions, moves, and the pixels
// each kind of param paints into a picture.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "pluginbase/QVCustomCtrlInfo.h"
#include "plugins/cardvisual/QVCardItem.h"
#include "plugins/cardvisual/QVCardVisualManager.h"

namespace {

using nodetest::add;

// Pixels of this colour are left out when a picture is copied to a card, so a test can tell a copy
// with a key from a plain one.
constexpr plat::ColorRef kKey = plat::rgb(255, 0, 255);
// The target is cleared to this before a draw, so a black pixel means that nothing was painted
// there.
constexpr plat::ColorRef kBlack = 0;

// A picture whose pixel (0, 0) holds the key colour and every other one fill.
void paintPicture(QVDib& picture, int w, int h, plat::ColorRef fill) {
    // The corner is filled last, or the fill would cover it. A w by h picture therefore has w * h
    // - 1 pixels of its fill: 63 for 8 by 8.
    picture.create({w, h}, 24);
    const plat::Rect all{0, 0, w, h};
    picture.fillRect(&all, fill);
    const plat::Rect corner{0, 0, 1, 1};
    picture.fillRect(&corner, kKey);
}

// Stands in for the game screen: answers picture requests from a table of
// names and counts them.
class PictureHost : public plat::Window {
public:
    struct Spec {
        int w, h;
        plat::ColorRef fill;
    };
    // The pictures that can be had. A name missing here behaves as a failed load.
    std::map<std::string, Spec> known;
    // Requests by name through WM_QV_LOADPICTURE, counted before the lookup so that failed ones
    // show up too.
    std::map<std::string, int> loads;
    // The same count for WM_QV_TAKEPICTURE, the path of a draw with fromHost.
    std::map<std::string, int> takes;
    // The answer to WM_QV_PICTURECACHE; the default is larger than the number of frames in any
    // test here.
    int32_t room = 100;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        // The cast is made for whatever message arrives, but name is read just in the two branches
        // whose lp carries a text.
        const char* name = reinterpret_cast<const char*>(lp);
        if (msg == WM_QV_LOADPICTURE) {
            handled = true;
            ++loads[name];
            auto spec = known.find(name);
            // Both outcomes return 0, so a picture left untouched is the one sign of a failed
            // load.
            if (spec != known.end())
                paintPicture(*reinterpret_cast<QVDib*>(wp), spec->second.w, spec->second.h,
                             spec->second.fill);
            return 0;
        }
        if (msg == WM_QV_TAKEPICTURE) {
            handled = true;
            ++takes[name];
            auto** out = reinterpret_cast<QVDib**>(wp);
            auto spec = known.find(name);
            // The caller's pointer stays as it was, which is null for the manager, and so the name
            // is entered as failed.
            if (spec == known.end()) return 0;
            auto& kept = cache_[name];
            // Read before the picture is made: the first take of a name answers 0 and later ones
            // 1, which becomes found in the manager.
            const bool had = kept != nullptr;
            if (!kept) {
                kept = std::make_unique<QVDib>();
                paintPicture(*kept, spec->second.w, spec->second.h, spec->second.fill);
            }
            *out = kept.get();
            return had ? 1 : 0;
        }
        if (msg == WM_QV_PICTURECACHE) {
            handled = true;
            *reinterpret_cast<int32_t*>(wp) = room;
            return 0;
        }
        return 0;
    }

private:
    // Owns the pictures handed out, so their pointers last as long as the host. An entry stays
    // when its name is erased from known, but the lookup in known comes first and still refuses
    // it.
    std::map<std::string, std::unique_ptr<QVDib>> cache_;
};

// Holds one card, an empty format tree and a picture to draw into. A test adds formats and params
// to the tree, calls loadedItem to read them, then drawCard, and looks at the pixels of target.
// Nodes added after loadedItem need another load before they count, while changed values of
// referenced nodes are seen by the next draw.
class CardVisualTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform must be up before the host window can be created; TearDown goes the other
        // way round.
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP;
        // The size does not matter to the tests: the window answers messages, and the drawing goes
        // to target.
        p.rect = {0, 0, 8, 8};
        ASSERT_TRUE(host.create(p));
        // The fills differ from one another, so the colour of a single pixel tells which picture
        // was painted.
        host.known = {{"back.bmp", {20, 20, plat::rgb(0, 200, 0)}},
                      {"face.bmp", {8, 8, plat::rgb(0, 0, 200)}},
                      {"mark.bmp", {4, 4, plat::rgb(200, 200, 0)}},
                      {"f0.bmp", {4, 4, plat::rgb(10, 0, 0)}},
                      {"f1.bmp", {4, 4, plat::rgb(20, 0, 0)}},
                      {"f2.bmp", {4, 4, plat::rgb(30, 0, 0)}},
                      {"wide.bmp", {60, 4, plat::rgb(0, 90, 90)}}};

        // Card{CardBase{Status{Power=3; Name=Aki; Element=fire}; Visual{Face=face.bmp;
        // Walk=walk}}; StatusFormatId=F1; CardVisual{Show=1; TextOn=1}}
        gameRoot.addChild(card = new QVDataNode("Card"));
        QVDataNode* base = add(card, "CardBase");
        QVDataNode* status = add(base, "Status");
        power = add(status, "Power", "3");
        add(status, "Name", "Aki");
        element = add(status, "Element", "fire");
        QVDataNode* visual = add(base, "Visual");
        add(visual, "Face", "face.bmp");
        add(visual, "Walk", "walk");
        formatId = add(card, "StatusFormatId", "F1");
        cardVisual = add(card, "CardVisual");
        show = add(cardVisual, "Show", "1");
        textOn = add(cardVisual, "TextOn", "1");

        formatRoot.addChild(formats = new QVDataNode("Formats"));
        // As large as the card's rectangle, so for a card at the origin, card offsets and target
        // pixels are the same numbers.
        target.create({64, 64}, 24);
        clearTarget();
        record.rect = {0, 0, 64, 64};
    }
    void TearDown() override {
        host.destroyWindow();
        plat::Ui::shutdown();
    }

    // Adds the node alone; the visuals know the format once loadedItem has read the tree.
    QVDataNode* format(const char* index) {
        QVDataNode* f = add(formats, "StatusFormat");
        add(f, "Index", index);
        return f;
    }
    // A null source leaves out the Text or ResId child. The kind is compared as a std::string
    // because comparing the pointers would not compare the texts.
    QVDataNode* param(QVDataNode* format, const char* kind, const char* kindValue,
                      const char* source, int x = 0, int y = 0) {
        QVDataNode* p = add(format, "Param");
        add(p, kind, kindValue);
        if (source) add(p, std::string(kind) == "TextType" ? "Text" : "ResId", source);
        add(p, "X", std::to_string(x).c_str());
        add(p, "Y", std::to_string(y).c_str());
        return p;
    }
    void clearTarget() {
        const plat::Rect all = target.getRect();
        target.fillRect(&all, kBlack);
    }
    // Loads the formats and draws the card once into the cleared target.
    bool drawCard(QVCardItem& item, bool fromHost = false) {
        // Without this, pixels of an earlier draw would be counted as painted by this one.
        clearTarget();
        QVDibDC dc(&target, nullptr, 0, plat::TRANSPARENT);
        QVCardDrawTarget t;
        t.picture = &target;
        t.dc = &dc;
        t.visuals = &visuals;
        // Filled in field order: record, parent, cache, fromHost.
        t.pictures = {&record, host.handle(), &cache, fromHost};
        // True when the draw showed an animation frame.
        return item.draw(t);
    }
    std::unique_ptr<QVCardItem> loadedItem() {
        // The manager keeps the first format of an Index, so without clear a second call would
        // keep what an earlier one had read.
        visuals.clear();
        visuals.load(formats);
        auto item = std::make_unique<QVCardItem>(card, plat::Rect{0, 0, 64, 64});
        // The target position is not asked for here; a test that needs it loads again with
        // kLoadTarget.
        item->load(QVCardItem::kLoadNodes | QVCardItem::kLoadVisual);
        return item;
    }
    plat::ColorRef at(int x, int y) const { return target.getPixelColor(x, y); }
    // Right and bottom are excluded, so {0, 0, 64, 64} covers 64 * 64 pixels.
    int count(plat::ColorRef color, plat::Rect area) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += at(x, y) == color;
        return n;
    }

    PictureHost host;
    QVDataRoot gameRoot, formatRoot;
    QVDataNode *card = nullptr, *power = nullptr, *element = nullptr, *formatId = nullptr;
    QVDataNode *cardVisual = nullptr, *show = nullptr, *textOn = nullptr, *formats = nullptr;
    // Declared after the two roots and so destroyed before them, since its params point to nodes
    // in those trees.
    QVCardVisualManager visuals;
    QVCardPictureCache cache;
    QVCustomCtrlInfo record;
    QVDib target;
};

TEST_F(CardVisualTest, ConditionsCompareTextsAndNumbersAsTheirValueAsks) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> children;  // in node order
        std::vector<std::pair<const char*, bool>> texts;
    };
    // GRATER and LESSER both include equality, so the text 3 holds for Value 3 under either. An
    // empty text behaves like 0: it holds for LESSER 3 and not for GRATER 3. The order of the
    // children matters where Operation follows Value.
    const std::vector<Case> cases = {
        {{{"Target", "Power"}, {"Operation", "GRATER"}, {"Value", "3"}},
         {{"3", true}, {"4", true}, {"2", false}, {"", false}}},
        {{{"Target", "Power"}, {"Operation", "lesser"}, {"Value", "3"}},
         {{"2", true}, {"3", true}, {"4", false}, {"", true}}},
        // A numeric value without an operation compares numbers.
        {{{"Target", "Power"}, {"Value", "-2"}}, {{"-2", true}, {"-2x", true}, {"2", false}}},
        // "2a" is no number: the texts are compared, without regard to case.
        {{{"Target", "Power"}, {"Value", "2a"}}, {{"2A", true}, {"2", false}}},
        {{{"Target", "Name"}, {"Operation", "NOT EQUAL"}, {"Value", "aki"}},
         {{"AKI", false}, {"Ben", true}, {"", true}}},
        // An operation read after the value replaces the number comparison...
        {{{"Target", "Power"}, {"Value", "5"}, {"Operation", "LESSER"}},
         {{"4", true}, {"6", false}}},
        // ...and an unknown word makes it a text comparison again.
        {{{"Target", "Power"}, {"Value", "5"}, {"Operation", "BIGGER"}},
         {{"5", true}, {"05", false}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The condition is loaded directly from its node, so it makes no difference that this one
        // hangs under formats and not under a param.
        QVDataNode* node = add(formats, "Condition");
        for (const auto& [name, value] : cases[i].children) add(node, name, value);
        // A new object for each case, so that no target, operation or value carries over from the
        // case before.
        QVCardCondition condition;
        ASSERT_TRUE(condition.load(node));
        for (const auto& [text, holds] : cases[i].texts)
            EXPECT_EQ(condition.holds(text), holds) << "text " << text;
    }
    QVCardCondition noTarget;
    QVDataNode* bare = add(formats, "Condition");
    add(bare, "Value", "1");
    EXPECT_FALSE(noTarget.load(bare)) << "a condition without a target is dropped";
}

TEST_F(CardVisualTest, AMoveRunsHorizontallyFirstThenVerticallyDiffPixelsATick) {
    struct Step {
        int x, y;
        bool moving;
    };
    struct Case {
        plat::Point from;
        // X and Y are the target of the move, Diff the pixels for one tick.
        const char *x, *y, *diff;  // CardVisual values, null for none
        // The step used when Diff is missing.
        int16_t defaultMove;
        // The position and the answer expected after each call of step.
        std::vector<Step> steps;
    };
    // In the first case x goes 5, 10, 12, with the last step cut to the target. One tick then
    // passes without movement before y starts. The tick that arrives still answers true, and the
    // next one answers false. Without a horizontal leg there is no such pause: the third case
    // moves y on its first tick.
    const std::vector<Case> cases = {
        {{0, 0},
         "12",
         "4",
         "5",
         5,
         {{5, 0, true},
          {10, 0, true},
          {12, 0, true},
          {12, 0, true},
          {12, 4, true},
          {12, 4, false}}},
        {{20, 10},
         "12",
         "4",
         "5",
         5,
         {{15, 10, true},
          {12, 10, true},
          {12, 10, true},
          {12, 5, true},
          {12, 4, true},
          {12, 4, false}}},
        // Only a vertical leg; without Diff the default step counts.
        {{3, 0}, "3", "9", nullptr, 4, {{3, 4, true}, {3, 8, true}, {3, 9, true}, {3, 9, false}}},
        // A default step below 1 still reaches the target.
        {{0, 0}, "2", "0", "0", 0, {{1, 0, true}, {2, 0, true}, {2, 0, false}}},
        {{7, 7}, "7", "7", "5", 5, {{7, 7, false}}},
    };
    // The default is static and shared by all items, so it is put back at the end to keep later
    // tests independent of this one.
    const int16_t savedDefault = QVCardItem::defaultMove;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Each case gets a Card node of its own, so a value left out as null is really absent and
        // not inherited from the case before.
        QVDataNode* node = new QVDataNode("Card");
        gameRoot.addChild(node);
        QVDataNode* cv = add(node, "CardVisual");
        if (c.x) add(cv, "X", c.x);
        if (c.y) add(cv, "Y", c.y);
        if (c.diff) add(cv, "Diff", c.diff);
        QVCardItem::defaultMove = c.defaultMove;
        QVCardItem item(node, {c.from.x, c.from.y, c.from.x + 64, c.from.y + 64});
        // Loaded without kLoadVisual, the item stays at from and has to be stepped to the target.
        item.load(QVCardItem::kLoadNodes | QVCardItem::kLoadTarget);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(item.step(), c.steps[s].moving);
            // The right and bottom edges move along, so the card keeps its size of 64 by 64.
            EXPECT_EQ(item.rect, (plat::Rect{c.steps[s].x, c.steps[s].y, c.steps[s].x + 64,
                                             c.steps[s].y + 64}));
        }
    }
    QVCardItem::defaultMove = savedDefault;
}

// Positions and offsets from the data are kept far outside the picture but
// within reach, so that no card's edges or drawing points overflow.
TEST_F(CardVisualTest, ExtremePositionsAreKeptFarButInRange) {
    // 16777216, far outside the picture, yet adding 64 or another offset of this size stays well
    // inside an int.
    constexpr int kFar = 1 << 24;
    param(format("F1"), "ImageType", "", "back.bmp", 2147483647, -2147483647);
    // Loaded before X and Y exist; the load below is the one that reads them.
    auto item = loadedItem();
    add(cardVisual, "X", "2147483647");
    add(cardVisual, "Y", "-2147483648");
    item->load(QVCardItem::kLoadVisual | QVCardItem::kLoadTarget);
    // With kLoadVisual and kLoadTarget together the card is put at its target at once, without
    // steps.
    EXPECT_EQ(item->rect, (plat::Rect{kFar, -kFar, kFar + 64, -kFar + 64}));
    EXPECT_EQ(item->targetX, kFar);
    EXPECT_EQ(item->targetY, -kFar);
    // The draw has to cope with both the card and its param far away, and paint nothing.
    drawCard(*item);
    EXPECT_EQ(count(plat::rgb(0, 200, 0), target.getRect()), 0);
}

TEST_F(CardVisualTest, PicturesAreCopiedAtTheirOffsetWithoutTheirKeyColour) {
    QVDataNode* f = format("F1");
    param(f, "ImageType", "", "back.bmp", 2, 3);
    // REF: the picture the card's CardBase/Visual/Face names.
    param(f, "ImageType", "ref", "Face", 30, 30);
    auto item = loadedItem();
    EXPECT_FALSE(drawCard(*item)) << "no animation frame was shown";
    EXPECT_EQ(at(2, 3), kBlack) << "the key-coloured corner is left out";
    // The picture starts at (2, 3) and its corner is the key pixel, so the next pixel to the right
    // is the first one painted.
    EXPECT_EQ(at(3, 3), plat::rgb(0, 200, 0));
    // 20 pixels from (2, 3) reach to (21, 22), the last one inside; (22, 23) is already outside.
    EXPECT_EQ(at(21, 22), plat::rgb(0, 200, 0));
    EXPECT_EQ(at(22, 23), kBlack);
    EXPECT_EQ(at(30, 30), kBlack);
    // 8 * 8 pixels less the key-coloured corner.
    EXPECT_EQ(count(plat::rgb(0, 0, 200), {30, 30, 38, 38}), 63);

    // The card's own position moves every param with it.
    item->rect = {10, 0, 74, 64};
    drawCard(*item);
    // The offset 2 plus the card's 10 puts the corner at x 12, so 13 is the first painted column.
    // The old place is black because drawCard clears the target.
    EXPECT_EQ(at(13, 3), plat::rgb(0, 200, 0));
    EXPECT_EQ(at(3, 3), kBlack);
}

TEST_F(CardVisualTest, ConditionsDecideWhichParamsAreDrawn) {
    QVDataNode* f = format("F1");
    QVDataNode* strong = param(f, "ImageType", "", "mark.bmp", 0, 0);
    // Target names a value under the card's Status node, while TargetEx below gives a path from
    // the card itself.
    QVDataNode* c = add(strong, "Condition");
    add(c, "Target", "Power");
    add(c, "Operation", "GRATER");
    add(c, "Value", "3");
    QVDataNode* fiery = param(f, "ImageType", "", "mark.bmp", 10, 0);
    QVDataNode* c2 = add(fiery, "Condition");
    add(c2, "TargetEx", "CardBase/Status/Element");
    // Written in capitals on purpose: the card holds fire, and the texts are compared without
    // regard to case.
    add(c2, "Value", "FIRE");
    auto item = loadedItem();
    const plat::ColorRef mark = plat::rgb(200, 200, 0);
    struct Case {
        const char *power, *element;
        bool first, second;
    };
    for (const Case& k : {Case{"3", "fire", true, true}, Case{"2", "fire", false, true},
                          Case{"4", "water", true, false}}) {
        SCOPED_TRACE(k.power);
        // There is no reload after the change, so the conditions have to read the nodes' current
        // values at each draw.
        power->setValue(k.power);
        element->setValue(k.element);
        drawCard(*item);
        // Looks one pixel in from the corner of each mark, since the corner itself is never
        // painted.
        EXPECT_EQ(at(1, 1) == mark, k.first);
        EXPECT_EQ(at(11, 1) == mark, k.second);
    }
}

TEST_F(CardVisualTest, TextsTakeTheirColourFromThePatternOrTheFormat) {
    QVDataNode* f = format("F1");
    // This colour is written with commas and the one for fire with dots; both forms have to be
    // read.
    add(f, "DefaultTextColor", "0,0,255");
    add(f, "DefaultFontSize", "16");
    param(f, "TextType", "", "ATK", 0, 0);
    // REF text: the Status value Name, coloured by the Status value Element.
    QVDataNode* named = param(f, "TextType", "REF", "Name", 0, 24);
    add(named, "ColorText", "Element");
    QVDataNode* fire = add(named, "ColorPattern");
    add(fire, "Text", "fire");
    add(fire, "Color", "255.0.0");
    // Without a Text it becomes the param's own colour, used when no pattern matches.
    QVDataNode* fallback = add(named, "ColorPattern");
    add(fallback, "Color", "0,255,0");
    auto item = loadedItem();
    drawCard(*item);
    // The number of glyph pixels depends on the font, so a lower bound is checked. The two texts
    // are 24 rows apart, which lets each be counted in its own band.
    EXPECT_GT(count(plat::rgb(0, 0, 255), {0, 0, 64, 20}), 10);
    EXPECT_GT(count(plat::rgb(255, 0, 0), {0, 24, 64, 44}), 10);
    EXPECT_EQ(count(plat::rgb(0, 255, 0), {0, 0, 64, 64}), 0);

    // The key is taken from the node at draw time, so the new value needs no reload.
    element->setValue("water");
    drawCard(*item);
    EXPECT_GT(count(plat::rgb(0, 255, 0), {0, 24, 64, 44}), 10) << "no pattern: the param's Color";

    textOn->setValue("none");
    // TextOn is read with the card's visual values, so the item is loaded again before the draw.
    item->load(QVCardItem::kLoadVisual);
    drawCard(*item);
    EXPECT_EQ(count(kBlack, {0, 0, 64, 64}), 64 * 64) << "TextOn off shows no text";
}

TEST_F(CardVisualTest, NothingIsDrawnWithoutShowOrAKnownFormat) {
    QVDataNode* f = format("F1");
    param(f, "ImageType", "", "mark.bmp");
    // A second format with the same Index is ignored; a param without a kind is left out.
    QVDataNode* again = format("F1");
    // Names another picture than the first F1, so the colour at (1, 1) shows which of the two was
    // kept.
    param(again, "ImageType", "", "face.bmp");
    QVDataNode* noKind = add(format("F2"), "Param");
    // Has a source but no kind. The param is left out, F2 is then without params, and so the
    // manager drops the format.
    add(noKind, "ResId", "face.bmp");
    auto item = loadedItem();
    EXPECT_EQ(visuals.format("F1")->params.size(), 1u);
    EXPECT_EQ(visuals.format("F2"), nullptr) << "a format without params is not kept";
    drawCard(*item);
    EXPECT_EQ(at(1, 1), plat::rgb(200, 200, 0));

    struct Case {
        const char *show, *format;
    };
    // Show is off in the first case and on again in the others, where the format is the cause: F9
    // does not exist, and f1 differs from F1 in case, which the exact key lookup does not accept.
    for (const Case& c : {Case{"false", "F1"}, Case{"1", "F9"}, Case{"1", "f1"}}) {
        SCOPED_TRACE(c.format);
        show->setValue(c.show);
        formatId->setValue(c.format);
        item->load(QVCardItem::kLoadVisual);
        drawCard(*item);
        EXPECT_EQ(count(kBlack, {0, 0, 64, 64}), 64 * 64);
    }
}

TEST_F(CardVisualTest, APictureReachingOutOfTheTargetIsNotDrawn) {
    // 10 + 60 reaches column 70 of a 64 pixel target. The picture is skipped as a whole, not cut
    // at the edge.
    param(format("F1"), "ImageType", "", "wide.bmp", 10, 0);
    auto item = loadedItem();
    drawCard(*item);
    EXPECT_EQ(count(plat::rgb(0, 90, 90), {0, 0, 64, 64}), 0);
    QVDataNode* f2 = format("F2");
    // 4 + 60 is exactly 64, the largest offset that still fits.
    param(f2, "ImageType", "", "wide.bmp", 4, 0);
    formatId->setValue("F2");
    // F2 was added after the first load, so the visuals have to be read again as well as the item.
    item = loadedItem();
    drawCard(*item);
    EXPECT_EQ(count(plat::rgb(0, 90, 90), {0, 0, 64, 64}), 60 * 4 - 1);
}

TEST_F(CardVisualTest, AnAnimationShowsEachFrameOnceThenFallsBackToItsPicture) {
    // The node's value is the pattern's name, and its Anime children are the frames in the order
    // they are shown.
    QVDataNode* pattern = add(formats, "AnimePattern", "walk");
    for (const char* frame : {"f0.bmp", "f1.bmp", "f2.bmp"}) add(pattern, "Anime", frame);
    QVDataNode* f = format("F1");
    QVDataNode* p = param(f, "AnimeType", "REF", "Face", 0, 0);
    add(p, "AnimePatternId", "Walk");  // REF: the Visual value Walk names the pattern
    auto item = loadedItem();
    const plat::ColorRef face = plat::rgb(0, 0, 200);

    // Loading alone does not start the animation; restartAnimation does.
    EXPECT_FALSE(drawCard(*item)) << "before a restart the picture is shown";
    EXPECT_EQ(at(1, 1), face);
    item->restartAnimation();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(drawCard(*item));
        // The fills of f0 to f2 are 10, 20 and 30 red, so frame 1 is expected to be 20.
        EXPECT_EQ(at(1, 1), plat::rgb(static_cast<uint8_t>(10 * (frame + 1)), 0, 0));
    }
    // The fourth draw finds no frame left and shows the param's own picture again, without
    // starting over.
    EXPECT_FALSE(drawCard(*item));
    EXPECT_EQ(at(1, 1), face);
}

TEST_F(CardVisualTest, EachPictureIsLoadedOnceAndAFailedNameIsTriedAgainAfterAChange) {
    QVDataNode* f = format("F1");
    param(f, "ImageType", "", "mark.bmp");
    param(f, "ImageType", "", "missing.bmp", 10, 0);
    auto item = loadedItem();
    for (int i = 0; i < 5; ++i) drawCard(*item);
    EXPECT_EQ(host.loads["mark.bmp"], 1);
    EXPECT_EQ(host.loads["missing.bmp"], 1) << "the draws of one tick run try it once";
    EXPECT_EQ(at(1, 1), plat::rgb(200, 200, 0));
    // A change: the failed name is asked for again; once it can be had it is
    // drawn, and kept.
    host.known["missing.bmp"] = {4, 4, plat::rgb(0, 90, 0)};
    // Drops the failed names but not the pictures: mark.bmp is not loaded again.
    cache.forgetFailures();
    for (int i = 0; i < 2; ++i) drawCard(*item);
    // One failed request and one that succeeded; the second draw takes the picture from the cache.
    EXPECT_EQ(host.loads["missing.bmp"], 2);
    EXPECT_EQ(at(11, 1), plat::rgb(0, 90, 0));

    // The host's own cache (DibInQuavel): asked for each name at each draw,
    // a failed one again after a change.
    host.known.erase("missing.bmp");
    cache.clear();
    for (int i = 0; i < 3; ++i) drawCard(*item, true);
    // The control keeps no copy of host pictures, so three draws make three requests. The missing
    // one is asked for once, because the failed set is checked before the host is.
    EXPECT_EQ(host.takes["mark.bmp"], 3);
    EXPECT_EQ(host.takes["missing.bmp"], 1);
    cache.forgetFailures();
    drawCard(*item, true);
    EXPECT_EQ(host.takes["missing.bmp"], 2);
    EXPECT_EQ(at(1, 1), plat::rgb(200, 200, 0));
}

TEST_F(CardVisualTest, PreloadingFetchesAnimationFramesAsFarAsTheHostsCacheHasRoom) {
    QVDataNode* a = add(formats, "AnimePattern", "a");
    add(a, "Anime", "f0.bmp");
    add(a, "Anime", "missing.bmp");
    QVDataNode* b = add(formats, "AnimePattern", "b");
    add(b, "Anime", "f0.bmp");
    add(b, "Anime", "f1.bmp");
    add(b, "Anime", "f2.bmp");
    // The manager belongs to this test's fixture and is still empty, so no clear is needed.
    visuals.load(formats);
    struct Case {
        int32_t room;
        int counted;
        std::vector<const char*> loaded;
    };
    // With room 2, f0.bmp and the missing frame are counted and pattern b is not reached. With
    // room 100, the second f0.bmp is found in the cache and not counted, which leaves 4 of 5
    // frames.
    for (const Case& c : {Case{0, 0, {}}, Case{2, 2, {"f0.bmp", "missing.bmp"}},
                          Case{100, 4, {"f0.bmp", "missing.bmp", "f1.bmp", "f2.bmp"}}}) {
        SCOPED_TRACE(c.room);
        // Pictures and failures of the case before would otherwise change which frames count as
        // present.
        cache.clear();
        host.loads.clear();
        host.room = c.room;
        EXPECT_EQ(visuals.preload({&record, host.handle(), &cache, false}), c.counted);
        std::vector<const char*> loaded;
        // The names are listed in preload order. Looking up a name that was not requested adds a
        // zero entry, which does no harm here.
        for (const char* name : {"f0.bmp", "missing.bmp", "f1.bmp", "f2.bmp"})
            if (host.loads[name]) loaded.push_back(name);
        EXPECT_EQ(loaded.size(), c.loaded.size());
        EXPECT_EQ(host.loads["f0.bmp"], c.room ? 1 : 0) << "a frame of two patterns loads once";
    }
}

}  // namespace
