// The faces of selection buttons: pictures made into three states by their
// method, the screen behind the button, and the controls that follow the
// buttons' states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/tests/support/SelFixture.h"
#include "engine/tests/support/TestWindows.h"
#include "platform/backend/headless/Headless.h"

namespace {

using seltest::Params;
using Colour = std::function<plat::ColorRef(int x, int y)>;

constexpr plat::ColorRef kKey = plat::rgb(255, 0, 255);
constexpr int kW = 30;
constexpr int kH = 20;
// Where the faces are asked for.
constexpr plat::Rect kAt{40, 60, 340, 92};

// The picture: its four left columns in the key colour (so pixel (0, 0) is
// the key), a gradient elsewhere.
plat::ColorRef pictureAt(int x, int y) {
    // Red tells the column and green the row, and a blue of 60 keeps the gradient apart from the
    // key colour. At (15, 10) the colour is (160, 90, 60). Within 30 x 20 the largest values are
    // 216 and 135, so no channel overflows.
    return x < 4 ? kKey : plat::rgb(100 + 4 * x, 40 + 5 * y, 60);
}
// The game screen's picture.
plat::ColorRef screenAt(int x, int y) {
    // Blue is 99 here and 60 in the picture's gradient, so a screen pixel is never mistaken for
    // one of the picture's.
    return plat::rgb(x / 3, y / 2, 99);
}
plat::ColorRef halved(plat::ColorRef c) {
    return plat::rgb(plat::redOf(c) >> 1, plat::greenOf(c) >> 1, plat::blueOf(c) >> 1);
}
// Each channel halfway toward white.
plat::ColorRef whiter(plat::ColorRef c) {
    // The division drops the fraction: 160 becomes 160 + 47 = 207, and 255 stays 255.
    auto up = [](int v) { return v + (255 - v) / 2; };
    return plat::rgb(up(plat::redOf(c)), up(plat::greenOf(c)), up(plat::blueOf(c)));
}

void paint(QVDib& dib, const plat::Rect& r, const Colour& at) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const plat::Rect px{x, y, x + 1, y + 1};
            dib.fillRect(&px, at(x, y));
        }
}

std::unique_ptr<QVDib> makePicture(int bpp) {
    auto pic = std::make_unique<QVDib>();
    if (pic->create({kW, kH}, bpp)) paint(*pic, {0, 0, kW, kH}, pictureAt);
    return pic;
}

// Every pixel of the w x h block at (left, 0) of dib against want, in the
// block's own coordinates.
::testing::AssertionResult blockIs(const QVDib& dib, int left, int w, int h, const Colour& want) {
    // Stops at the first pixel that differs, so a wrong face gives one message with the place and
    // both colours in hex. left is added for dib alone; want sees columns from 0, which lets the
    // same function describe each third.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dib.getPixelColor(left + x, y) != want(x, y))
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << "): " << std::hex
                       << dib.getPixelColor(left + x, y) << " not " << want(x, y);
    return ::testing::AssertionSuccess();
}

class SelFacesTest : public seltest::SelFixture {
protected:
    void SetUp() override {
        SelFixture::SetUp();
        // The same picture in two depths lets the tests compare what is built from each. empty.bmp
        // is a picture that is found but was never given a size, a different case from a name that
        // is not found.
        site.faces["face.bmp"] = makePicture(24);
        site.faces["face32.bmp"] = makePicture(32);
        site.faces["empty.bmp"] = std::make_unique<QVDib>();
        paint(site.picture, {0, 0, 400, 200}, screenAt);
    }
    // Two choices without captions wearing face.bmp by method.
    static Params twoFaces(const std::string& method) {
        // Without captions no text is drawn over the faces, so a button's surface can be compared
        // pixel by pixel.
        return {{"SelCount", "2"},
                {"Sel01Bitmap", "face.bmp"},
                {"Sel02Bitmap", "face.bmp"},
                {"SelBmpMethod", method}};
    }
};

TEST_F(SelFacesTest, EachMethodMakesThePictureIntoItsFace) {
    const Colour picture = pictureAt;
    // The key columns keep kKey: halving them would give (127, 0, 127), which is no longer the key
    // colour.
    const Colour darker = [](int x, int y) { return x < 4 ? kKey : halved(pictureAt(x, y)); };
    const Colour lighter = [](int x, int y) { return x < 4 ? kKey : whiter(pictureAt(x, y)); };
    // The screen where the button stands shows through the key colour.
    const Colour overScreen = [](int x, int y) {
        return x < 4 ? screenAt(kAt.left + x, kAt.top + y) : pictureAt(x, y);
    };
    struct Case {
        const char* name;
        int method;
        bool screen;
        uint8_t flags;
        // Empty for a face of one state; else the hover, pressed and normal thirds.
        std::vector<Colour> thirds;
    };
    // Method 1 hands back one state and sets kBuildStates, leaving the three states to the button.
    // Methods 2 and 4 return three states with the flags at 0, and 3, 0 and 6 return the picture
    // as it is. Method 4 runs without a screen here, so its key columns stay; with one, hover and
    // normal show the screen there, as checked after the loop.
    const std::vector<Case> cases = {
        {"face.bmp", 1, true, QVSkinStyle::kBuildStates, {}},
        {"face.bmp", 2, true, 0, {picture, darker, picture}},
        {"face32.bmp", 2, true, 0, {picture, darker, picture}},
        {"face.bmp", 4, false, 0, {picture, lighter, picture}},
        {"face.bmp", 3, true, 0, {}},
        {"face.bmp", 0, true, 0, {}},
        {"face.bmp", 6, true, 0, {}},
    };
    for (const Case& c : cases) {
        const std::string what = plat::format("%s method %d", c.name, c.method);
        site.screenShown = c.screen;
        QVSkinStyle style;
        std::unique_ptr<QVDib> face = sel.loadButtonImages(c.name, c.method, style, kAt);
        ASSERT_NE(face, nullptr) << what;
        EXPECT_EQ(style.flags, c.flags) << what;
        // The picture comes back as the return value, owned by the caller; the style's own pointer
        // is left null.
        EXPECT_EQ(style.skin, nullptr) << what;
        EXPECT_EQ(face->getHeight(), kH) << what;
        if (c.thirds.empty()) {
            EXPECT_EQ(face->getWidth(), kW) << what;
            EXPECT_TRUE(blockIs(*face, 0, kW, kH, picture)) << what;
            continue;
        }
        ASSERT_EQ(face->getWidth(), 3 * kW) << what;
        EXPECT_EQ(face->getBitCount(), 24) << what;
        for (int s = 0; s < 3; ++s)
            EXPECT_TRUE(blockIs(*face, s * kW, kW, kH, c.thirds[static_cast<size_t>(s)]))
                << what << " third " << s;
    }
    // Over the screen, the hover and normal faces show it where the key was;
    // pressed shows the picture toward white.
    site.screenShown = true;
    QVSkinStyle style;
    std::unique_ptr<QVDib> face = sel.loadButtonImages("face.bmp", 4, style, kAt);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->getWidth(), 3 * kW);
    EXPECT_TRUE(blockIs(*face, 0, kW, kH, overScreen));
    EXPECT_TRUE(blockIs(*face, 2 * kW, kW, kH, overScreen));
    // Starts at column 34 of the face, which is picture column 4, because the first four are in
    // the key colour. blockIs counts from 0 there, hence x + 4 when asking for the picture's
    // colour.
    EXPECT_TRUE(blockIs(*face, kW + 4, kW - 4, kH,
                        [](int x, int y) { return whiter(pictureAt(x + 4, y)); }));
}

TEST_F(SelFacesTest, APictureNameMayBeAVariableHoldingIt) {
    site.global.define(0, "$pic", "face.bmp", nullptr, nullptr);
    QVSkinStyle style;
    std::unique_ptr<QVDib> face = sel.loadButtonImages("$pic", 2, style, kAt);
    EXPECT_EQ(site.loads, std::vector<std::string>{"face.bmp"});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getWidth(), 3 * kW);
}

TEST_F(SelFacesTest, APictureThatDoesNotLoadGivesNoFaceAndTheButtonItsDrawnOne) {
    for (int method : {1, 2, 3, 4}) {
        for (const char* name : {"missing.bmp", "empty.bmp"}) {
            QVSkinStyle style;
            EXPECT_EQ(sel.loadButtonImages(name, method, style, kAt), nullptr)
                << name << " " << method;
            // This holds for method 1 as well, which otherwise sets kBuildStates: without a
            // picture there is no state to build from.
            EXPECT_EQ(style.flags, 0) << name << " " << method;
        }
    }
    EXPECT_TRUE(trace.contains("sel button picture nothing. name=missing.bmp"));
    // Even with screen faces on, the choice keeps its button, drawn.
    site.visual = 1;
    ASSERT_TRUE(sel.execute(statement(plain(2, {{"Sel01Bitmap", "missing.bmp"}}))));
    ASSERT_EQ(sel.buttons().size(), 2u);
    const QVDib* image = button(0)->image();
    // 900 is three drawn states of 300, and (750, 16) is the middle of the normal one.
    ASSERT_EQ(image->getWidth(), 900);
    EXPECT_EQ(image->getPixelColor(750, 16), plat::rgb(132, 62, 46));
}

TEST_F(SelFacesTest, TheScreenFaceIsCutAtTheButtonsPlaceInTheGameColours) {
    QVSkinStyle style;
    // Method 5 does not load the named picture but copies the 300 x 32 area at kAt into all three
    // states. Without a screen there is nothing to copy and the result is null.
    std::unique_ptr<QVDib> face = sel.loadButtonImages("face.bmp", 5, style, kAt);
    EXPECT_TRUE(site.loads.empty());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->getWidth(), 900);
    ASSERT_EQ(face->getHeight(), 32);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(blockIs(*face, 300 * s, 300, 32, [](int x, int y) {
            return screenAt(kAt.left + x, kAt.top + y);
        })) << s;
    EXPECT_EQ(style.activeTextColour, plat::rgb(1, 2, 3));
    EXPECT_EQ(style.normalTextColour, plat::rgb(4, 5, 6));
    site.screenShown = false;
    EXPECT_EQ(sel.loadButtonImages("", 5, style, kAt), nullptr);
}

TEST_F(SelFacesTest, OnlyCaptionedChoicesWithoutAPictureWearTheScreen) {
    // Either ButtonVisual bit turns screen faces on.
    for (int visual : {1, 2}) {
        site.visual = visual;
        ASSERT_TRUE(sel.execute(statement({{"SelCount", "3"},
                                           {"Sel01Caption", "A"},
                                           {"Sel03Caption", "C"},
                                           {"Sel03Bitmap", "face.bmp"},
                                           {"SelBmpMethod", "2"}})))
            << visual;
        ASSERT_EQ(sel.buttons().size(), 3u);
        // The first, at (32, 32), is the screen behind it, its caption in the
        // game's normal colour.
        const QVSkinButton* first = button(0);
        // x 605 is column 5 of the normal state, which starts at 600; that is screen pixel (37,
        // 34).
        EXPECT_EQ(first->image()->getPixelColor(605, 2), screenAt(32 + 5, 32 + 2)) << visual;
        // Which pixels a caption covers depends on the font, so one pixel in the text colour is
        // enough. The screen behind it has blue 99 and cannot supply (4, 5, 6) by itself.
        int normal = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 300; ++x)
                normal += first->surface().getPixelColor(x, y) == plat::rgb(4, 5, 6);
        EXPECT_GT(normal, 0) << visual;
        // The second has no caption: drawn.
        EXPECT_EQ(button(1)->image()->getPixelColor(750, 16), plat::rgb(132, 62, 46)) << visual;
        // The third wears its picture.
        EXPECT_EQ(button(2)->image()->getWidth(), 3 * kW) << visual;
    }
}

TEST_F(SelFacesTest, TheButtonShowsTheFaceOfItsState) {
    struct Case {
        const char* method;
        Colour pressed;
    };
    // Pressed, where the picture is not the key colour.
    const std::vector<Case> cases = {
        {"2", [](int x, int y) { return halved(pictureAt(x, y)); }},
        {"4", [](int x, int y) { return whiter(pictureAt(x, y)); }},
    };
    for (const Case& c : cases) {
        // Method 4 fills the key columns from the screen at the button's place, (32, 32); method 2
        // leaves them in the key colour.
        const bool overScreen = std::string(c.method) == "4";
        const Colour shown = [&](int x, int y) {
            return x < 4 && overScreen ? screenAt(32 + x, 32 + y) : pictureAt(x, y);
        };
        ASSERT_TRUE(sel.execute(statement(twoFaces(c.method)))) << c.method;
        sel.showButtons();
        QVSkinButton* b = button(0);
        EXPECT_EQ(b->rect(), (plat::Rect{32, 32, 32 + kW, 32 + kH})) << c.method;
        EXPECT_TRUE(blockIs(b->surface(), 0, kW, kH, shown)) << c.method << " normal";
        // The press goes straight from normal to pressed, and the release leaves the pointer over
        // the button, hence hover. The queue is pumped after each so that pending messages are
        // handled before the surfaces are compared.
        plat::headless::mouseDown(b->handle(), {15, 10});
        plat::Ui::pump();
        ASSERT_EQ(b->state(), QVSkinButton::kPressed);
        EXPECT_TRUE(
            blockIs(b->surface(), 4, kW - 4, kH, [&](int x, int y) { return c.pressed(x + 4, y); }))
            << c.method << " pressed";
        // What reaches the screen is the pressed face.
        const plat::Surface* screen = plat::headless::presented(site.screen.handle());
        ASSERT_NE(screen, nullptr);
        // The button stands at (32, 32), so its pixel (15, 10) lands at (47, 42) on the screen.
        // The mask drops the top byte, which is not part of the colour, and colorToSurfacePixel
        // puts the expected colour into the surface's own layout.
        EXPECT_EQ(screen->pixel(32 + 15, 32 + 10) & 0xFFFFFF,
                  plat::colorToSurfacePixel(c.pressed(15, 10)))
            << c.method;
        plat::headless::mouseUp(b->handle(), {15, 10});
        plat::Ui::pump();
        ASSERT_EQ(b->state(), QVSkinButton::kHover);
        EXPECT_TRUE(blockIs(b->surface(), 0, kW, kH, shown)) << c.method << " hover";
        plat::headless::mouseMove(b->handle(), {400, 300});
        plat::Ui::pump();
    }
}

TEST_F(SelFacesTest, MethodOneLetsTheButtonBuildItsThreeStates) {
    ASSERT_TRUE(sel.execute(statement(twoFaces("1"))));
    const QVDib* image = button(0)->image();
    ASSERT_EQ(image->getWidth(), 3 * kW);
    EXPECT_EQ(image->getPixelColor(15, 10), pictureAt(15, 10));
    // Here the normal state is the darkened one: (160, 90, 60) becomes (80, 45, 30). Method 2
    // darkens the pressed state instead, which is how methodSeen tells the two apart.
    EXPECT_EQ(image->getPixelColor(2 * kW + 15, 10), halved(pictureAt(15, 10)));
    EXPECT_EQ(button(0)->rect().width(), kW);
}

TEST_F(SelFacesTest, ThePlugInControlsFollowEveryButtonsState) {
    NoticeWindow help, other;
    ASSERT_TRUE(help.createChild(site.screen.handle(), 1201, {600, 400, 610, 410}));
    ASSERT_TRUE(other.createChild(site.screen.handle(), 1202, {620, 400, 630, 410}));
    const std::vector<plat::HWND> controls{help.handle(), other.handle()};

    // Without controls a button has no listeners.
    ASSERT_TRUE(sel.execute(statement(plain(2))));
    EXPECT_TRUE(button(0)->listeners().empty());

    site.controls = controls;
    ASSERT_TRUE(sel.execute(statement(plain(3))));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(button(i)->listeners(), controls) << i;
    sel.showButtons();
    // The second button, at (32, 80): hover, pressed, clicked, normal.
    const plat::HWND b = sel.buttons()[1];
    plat::headless::mouseMove(b, {10, 10});
    plat::Ui::pump();
    plat::headless::mouseDown(b, {10, 10});
    plat::Ui::pump();
    plat::headless::mouseUp(b, {10, 10});
    plat::Ui::pump();
    plat::headless::mouseMove(b, {-10, 10});
    plat::Ui::pump();
    plat::Ui::pump();
    // Each pair is the button's id and a notice code: hover 0, pressed 1, clicked 3, normal 2. The
    // release gives the click and no second hover, so four mouse steps make four notices.
    const std::vector<std::pair<plat::WPARAM, plat::LPARAM>> expected{
        {1102, 0}, {1102, 1}, {1102, 3}, {1102, 2}};
    EXPECT_EQ(help.notices, expected);
    EXPECT_EQ(other.notices, expected);
    // The buttons are closed first, so none is left that could still post to a destroyed listener.
    sel.closeButtons();
    help.destroyWindow();
    other.destroyWindow();
}

// A node list's method: SelBmpMethod itself when it is 1, 2 or 3, else the
// text of the node that it addresses from the source node.
class SelNodeFacesTest : public seltest::SelNodeFixture {
protected:
    void SetUp() override {
        SelNodeFixture::SetUp();
        site.faces["face.bmp"] = makePicture(24);
    }
    // The method that made a button's face, read from its pixels.
    static int methodSeen(const QVDib* image) {
        if (!image) return -1;
        if (image->getWidth() == kW) return 3;
        if (image->getWidth() != 3 * kW) return -1;
        // (15, 10) lies beyond the key columns, so neither key nor screen colour affects the
        // result. Hover is the plain picture for 1, 2 and 4; what differs is a darkened normal
        // state (1), a darkened pressed state (2) or a whitened pressed state (4). A face as wide
        // as the picture is 3, and -1 stands for anything else.
        const plat::ColorRef p = pictureAt(15, 10);
        const plat::ColorRef hover = image->getPixelColor(15, 10);
        const plat::ColorRef pressed = image->getPixelColor(kW + 15, 10);
        const plat::ColorRef normal = image->getPixelColor(2 * kW + 15, 10);
        if (hover != p) return -1;
        if (normal == halved(p) && pressed == p) return 1;
        if (pressed == halved(p) && normal == p) return 2;
        if (pressed == whiter(p) && normal == p) return 4;
        return -1;
    }
};

TEST_F(SelNodeFacesTest, TheMethodIsANumberFromOneToThreeOrTheWordOfANode) {
    // Each item's own word; the last item has none.
    const char* words[] = {"1", "1B", "1bs", "", "xyz", nullptr};
    makeList(6, [&](int i, QVDataNode* item) {
        nodetest::add(item, "pic", "face.bmp");
        if (words[i]) nodetest::add(item, "how", words[i]);
    });
    QVDataRoot* root = nullptr;
    QVDataNode* top = nullptr;
    ASSERT_TRUE(site.global.findNode("$src", "", root, top));
    // One how node beside the items: the path list/how has no index, so each of the six choices
    // reads the same 1BS and gets method 4.
    nodetest::add(top, "how", "1BS");
    struct Case {
        const char* method;
        std::vector<int> seen;
    };
    // As a node's text, 1 gives method 1, 1B gives 2 and 1bs gives 4; unknown or absent text falls
    // back to 3. A direct 4 or 1B, accepted for numbered choices, is taken as a path here and ends
    // in the same fallback.
    const std::vector<Case> cases = {
        {"list/item[$i]/how", {1, 2, 4, 3, 3, 3}},
        {"list/how", {4, 4, 4, 4, 4, 4}},
        {"1", {1, 1, 1, 1, 1, 1}},
        {"2", {2, 2, 2, 2, 2, 2}},
        {"3", {3, 3, 3, 3, 3, 3}},
        // Not a number from 1 to 3: a path, which addresses no node.
        {"4", {3, 3, 3, 3, 3, 3}},
        {"1B", {3, 3, 3, 3, 3, 3}},
        {"2/how", {3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sel.execute(statement(
            nodes("6", "0", {{"SelBitmap", "list/item[$i]/pic"}, {"SelBmpMethod", c.method}}))))
            << c.method;
        std::vector<int> seen;
        for (size_t i = 0; i < sel.buttons().size(); ++i)
            seen.push_back(methodSeen(button(i)->image()));
        EXPECT_EQ(seen, c.seen) << c.method;
    }
}

TEST_F(SelNodeFacesTest, NodeChoicesAreFollowedByThePlugInControlsToo) {
    NoticeWindow help;
    ASSERT_TRUE(help.createChild(site.screen.handle(), 1201, {600, 400, 610, 410}));
    // Set before execute, so that the buttons made from the nodes get the window as their
    // listener.
    site.controls = {help.handle()};
    makeList(3);
    ASSERT_TRUE(sel.execute(statement(nodes("3", "0"))));
    ASSERT_EQ(sel.buttons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(button(i)->listeners(), site.controls) << i;
    sel.closeButtons();
    help.destroyWindow();
}

}  // namespace
