// Painting: merged invalidation, z-order, origin and clip, erase, regions,
// presentation and screenshots.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/backend/headless/BmpWriter.h"
#include "platform/ui/Styles.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

class UiPaintTest : public UiTest {
protected:
    // frame 100x80 (grey) with a (red, 10,10-60,50) below b (blue, 40,30-90,70).
    void SetUp() override {
        UiTest::SetUp();
        frame = top("frame", {0, 0, 100, 80});
        frame->fill = kGrey;
        a = child("a", frame->handle(), {10, 10, 60, 50});
        a->fill = kRed;
        b = child("b", frame->handle(), {40, 30, 90, 70});
        b->fill = kBlue;
        pump();
        log.clear();
    }
    uint32_t px(int x, int y) const { return headless::presented(frame->handle())->pixel(x, y); }

    RecordingWindow* frame = nullptr;
    RecordingWindow* a = nullptr;
    RecordingWindow* b = nullptr;
};

TEST_F(UiPaintTest, WindowsPaintParentFirstAndChildrenBottomToTop) {
    EXPECT_EQ(px(5, 5), kGrey);
    EXPECT_EQ(px(15, 15), kRed);
    EXPECT_EQ(px(45, 35), kBlue);  // overlap: b is above a
    EXPECT_EQ(px(85, 65), kBlue);
    EXPECT_EQ(px(95, 75), kGrey);
    invalidateRect(frame->handle());
    pump();
    EXPECT_EQ(receivers(WM_PAINT), (std::vector<std::string>{"frame", "a", "b"}));
    // Raising a brings it in front where they overlap.
    bringWindowToTop(a->handle());
    pump();
    EXPECT_EQ(px(45, 35), kRed);
}

TEST_F(UiPaintTest, InvalidationsAreMergedAndPaintedOncePerPump) {
    const int presents = headless::presentCount(frame->handle());
    Rect r1{0, 0, 5, 5}, r2{20, 20, 30, 30};
    invalidateRect(a->handle(), &r1);
    invalidateRect(a->handle(), &r2);
    invalidateRect(a->handle());
    EXPECT_TRUE(log.empty());  // nothing paints before the pump
    pump();
    EXPECT_EQ(received("a", {WM_PAINT}).size(), 1u);
    EXPECT_EQ(headless::presentCount(frame->handle()), presents + 1);
    log.clear();
    pump();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(headless::presentCount(frame->handle()), presents + 1);

    // A region invalidates only its own rectangles.
    log.clear();
    Region two(Rect{0, 0, 2, 2});
    two.unite(Rect{20, 5, 22, 7});
    Rect clipSeen;
    bool between = true, inside = false;
    a->hook = [&](UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        if (msg == WM_PAINT) {
            auto* pc = reinterpret_cast<PaintContext*>(wp);
            clipSeen = pc->clipBox();
            between = pc->isVisible({10, 3});
            inside = pc->isVisible({21, 6});
        }
        return 0;
    };
    invalidateRgn(a->handle(), two, false);
    pump();
    EXPECT_EQ(clipSeen, (Rect{0, 0, 22, 7}));
    EXPECT_FALSE(between);
    EXPECT_TRUE(inside);
    EXPECT_EQ(received("a", {WM_PAINT}).size(), 1u);
    EXPECT_TRUE(received("b", {WM_PAINT}).empty());  // b meets neither rectangle
}

TEST_F(UiPaintTest, PaintContextIsTranslatedAndClippedToTheInvalidPart) {
    Rect clipSeen;
    Point originSeen;
    a->hook = [&](UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        if (msg == WM_PAINT) {
            auto* pc = reinterpret_cast<PaintContext*>(wp);
            clipSeen = pc->clipBox();
            originSeen = pc->origin();
        }
        return 0;
    };
    a->fill = kGreen;
    Rect part{5, 5, 15, 10};
    invalidateRect(a->handle(), &part, false);
    pump();
    EXPECT_EQ(originSeen, (Point{10, 10}));
    EXPECT_EQ(clipSeen, part);
    // The fill of the whole client area changed only the invalid part.
    EXPECT_EQ(px(15, 15), kGreen);
    EXPECT_EQ(px(24, 19), kGreen);
    EXPECT_EQ(px(25, 15), kRed);
    EXPECT_EQ(px(15, 20), kRed);
    // Only a paints: the part is its own, and the frame below it is left as
    // it was.
    EXPECT_EQ(receivers(WM_PAINT), (std::vector<std::string>{"a"}));
}

// An area invalidated on a child is the child's own: it and its children
// repaint it, where no visible sibling above covers it (as that sibling stands
// when the pump paints), and the windows below are left alone.
TEST_F(UiPaintTest, AChildsOwnAreaRepaintsItAndItsChildrenOnly) {
    RecordingWindow* inner = child("inner", a->handle(), {2, 2, 8, 8});
    inner->fill = kGreen;
    pump();
    log.clear();
    a->fill = kGreen;
    invalidateRect(a->handle());
    pump();
    EXPECT_EQ(receivers(WM_PAINT), (std::vector<std::string>{"a", "inner"}));
    EXPECT_EQ(px(20, 20), kGreen);
    EXPECT_EQ(px(45, 35), kBlue) << "b above a is not painted over";
    EXPECT_EQ(px(5, 5), kGrey);

    // A sibling shown above a after a was invalidated is not painted over.
    RecordingWindow* cover = child("cover", frame->handle(), {10, 10, 30, 30}, WS_CHILD);
    cover->fill = kBlue;
    a->fill = kRed;
    invalidateRect(a->handle());
    showWindow(cover->handle(), SW_SHOWNA);
    pump();
    EXPECT_EQ(px(15, 15), kBlue);
    EXPECT_EQ(px(35, 15), kRed);

    // A shaped sibling above covers only its shape: around it a shows.
    setWindowRgn(b->handle(), Region(Rect{0, 0, 5, 5}));
    pump();
    a->fill = kGreen;
    log.clear();
    invalidateRect(a->handle());
    pump();
    EXPECT_EQ(px(42, 32), kBlue);
    EXPECT_EQ(px(50, 40), kGreen);
    EXPECT_TRUE(received("b", {WM_PAINT}).empty());
    EXPECT_TRUE(received("frame", {WM_PAINT}).empty());

    // A window wholly covered paints nothing and nothing is presented.
    int presents = headless::presentCount(frame->handle());
    log.clear();
    invalidateRect(inner->handle(), nullptr, false);
    pump();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(headless::presentCount(frame->handle()), presents);
    destroyWindow(cover->handle());
    pump();
    presents = headless::presentCount(frame->handle());
    log.clear();
    invalidateRect(inner->handle(), nullptr, false);
    pump();
    EXPECT_EQ(receivers(WM_PAINT), (std::vector<std::string>{"inner"}));
    EXPECT_EQ(headless::presentCount(frame->handle()), presents + 1);
}

TEST_F(UiPaintTest, EraseComesBeforePaintOnlyWhenAsked) {
    WindowParams p;
    p.style = WS_CHILD | WS_VISIBLE;
    p.parent = frame->handle();
    p.rect = {0, 60, 20, 80};
    p.background = kGreen;  // c paints nothing itself: only its erase shows
    RecordingWindow* c = make("c", p);
    pump();
    EXPECT_EQ(received("c", {WM_ERASEBKGND, WM_PAINT}),
              (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
    EXPECT_EQ(px(5, 65), kGreen);
    log.clear();
    invalidateRect(c->handle(), nullptr, false);
    pump();
    EXPECT_EQ(received("c", {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(UiPaintTest, RegionsAndClipChildrenLimitWhatAWindowPaints) {
    // b keeps only its top-left 10x10.
    setWindowRgn(b->handle(), Region(Rect{0, 0, 10, 10}));
    pump();
    EXPECT_EQ(px(45, 35), kBlue);
    EXPECT_EQ(px(55, 45), kRed);   // a shows where b's shape left it
    EXPECT_EQ(px(80, 60), kGrey);  // outside both

    // A child that paints nothing: without clip-children its parent's fill covers it.
    struct Case {
        uint32_t parentStyle;
        uint32_t expected;
    };
    const Case cases[] = {{WS_CHILD | WS_VISIBLE, kGreen},
                          {WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kGrey}};
    for (const Case& k : cases) {
        RecordingWindow* box = child("box", frame->handle(), {0, 50, 30, 80}, k.parentStyle);
        box->fill = kGrey;
        child("hole", box->handle(), {5, 5, 15, 15});
        pump();
        box->fill = kGreen;
        invalidateRect(box->handle());
        pump();
        EXPECT_EQ(px(10, 60), k.expected) << k.parentStyle;
        destroyWindow(box->handle());
    }
}

TEST_F(UiPaintTest, HidingMovingAndDestroyingRepaintTheUncoveredArea) {
    showWindow(b->handle(), SW_HIDE);
    pump();
    EXPECT_EQ(px(85, 65), kGrey);
    EXPECT_EQ(px(45, 35), kRed);
    EXPECT_TRUE(received("b", {WM_PAINT}).empty());
    a->moveWindow({0, 0, 10, 10});
    pump();
    EXPECT_EQ(px(5, 5), kRed);
    EXPECT_EQ(px(45, 35), kGrey);
    destroyWindow(a->handle());
    pump();
    EXPECT_EQ(px(5, 5), kGrey);
}

TEST_F(UiPaintTest, DrawingOutsidePaintIsPresentedAtTheEndOfThePump) {
    PaintContext pc = getClientContext(b->handle());
    pc.fillRect({0, 0, 100, 100}, kGreen);  // clipped to b
    EXPECT_EQ(px(45, 35), kBlue);           // not presented yet
    pump();
    EXPECT_EQ(px(45, 35), kGreen);
    EXPECT_EQ(px(35, 35), kRed);
    // updateWindow paints at once, without a pump.
    invalidateRect(a->handle());
    b->fill = kRed;
    invalidateRect(b->handle());
    updateWindow(b->handle());
    EXPECT_EQ(px(45, 35), kRed);
    EXPECT_FALSE(Ui::hasWork());
}

TEST_F(UiPaintTest, DrawingOutsidePaintLeavesHigherSiblingsAloneOnlyWhenAsked) {
    // a lies below b; only with clip-siblings does drawing into a spare b.
    struct Case {
        uint32_t style;
        uint32_t overlap;
    };
    const Case cases[] = {{WS_CHILD | WS_VISIBLE, kGreen},
                          {WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kBlue}};
    for (const Case& k : cases) {
        setWindowLong(a->handle(), GWL_STYLE, static_cast<int32_t>(k.style));
        invalidateRect(frame->handle());
        pump();
        PaintContext pc = getClientContext(a->handle());
        pc.fillRect({0, 0, 50, 40}, kGreen);
        pump();
        EXPECT_EQ(px(45, 35), k.overlap) << k.style;
        EXPECT_EQ(px(15, 15), kGreen);
    }
}

TEST_F(UiPaintTest, ScreenshotIsABottomUpBmpOfThePresentedPixels) {
    const std::string path = std::string(QV_TEST_BINARY_DIR) + "/ui_paint_shot.bmp";
    ASSERT_TRUE(headless::saveScreenshot(frame->handle(), path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    const uint32_t stride = 100 * 3;  // already a multiple of 4
    ASSERT_EQ(bytes.size(), 54u + stride * 80);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(u32(18), 100u);
    EXPECT_EQ(u32(22), 80u);
    // Pixel (15, 15) is red; the file keeps rows bottom-up and pixels as blue, green, red.
    size_t at = 54 + (80 - 1 - 15) * stride + 15 * 3;
    EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), 0xFF);
    EXPECT_FALSE(headless::saveScreenshot(0, path));
    // Odd widths pad their rows to four bytes.
    EXPECT_EQ(BmpWriter::encode(Surface(3, 2)).size(), 54u + 12u * 2);
}

}  // namespace
}  // namespace plat::test
