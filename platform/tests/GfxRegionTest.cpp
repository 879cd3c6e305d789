#include <gtest/gtest.h>

#include "platform/gfx/RegionOps.h"

using plat::Rect;
using plat::Region;

namespace {

// The pixels of a region inside a 12 x 12 window, as a picture of '#' and '.'.
std::string picture(const Region& r) {
    std::string s;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) s += r.contains(plat::Point{x, y}) ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::string reference(const Rect& a, const Rect& b, bool (*op)(bool, bool)) {
    std::string s;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) s += op(a.contains({x, y}), b.contains({x, y})) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(GfxRegion, CombineModesMatchPixelSets) {
    const Rect a{1, 1, 7, 6}, b{4, 3, 10, 9};
    const struct {
        int mode;
        bool (*op)(bool, bool);
        int kind;
    } cases[] = {
        {plat::RGN_AND, [](bool p, bool q) { return p && q; }, plat::SIMPLEREGION},
        {plat::RGN_OR, [](bool p, bool q) { return p || q; }, plat::COMPLEXREGION},
        {plat::RGN_XOR, [](bool p, bool q) { return p != q; }, plat::COMPLEXREGION},
        {plat::RGN_DIFF, [](bool p, bool q) { return p && !q; }, plat::COMPLEXREGION},
        {plat::RGN_COPY, [](bool p, bool) { return p; }, plat::SIMPLEREGION},
    };
    for (const auto& c : cases) {
        Region out;
        EXPECT_EQ(plat::combineRgn(out, Region(a), Region(b), c.mode), c.kind) << c.mode;
        EXPECT_EQ(picture(out), reference(a, b, c.op)) << c.mode;
    }
}

TEST(GfxRegion, CombineIntoAnOperandAndUnknownMode) {
    Region r(Rect{0, 0, 4, 4});
    EXPECT_EQ(plat::combineRgn(r, r, Region(Rect{2, 2, 6, 6}), plat::RGN_AND), plat::SIMPLEREGION);
    EXPECT_EQ(r.bounds(), (Rect{2, 2, 4, 4}));
    EXPECT_EQ(plat::combineRgn(r, r, Region(), 9), plat::RGN_ERROR);
    EXPECT_EQ(r.bounds(), (Rect{2, 2, 4, 4}));
    EXPECT_EQ(plat::combineRgn(r, r, r, plat::RGN_DIFF), plat::NULLREGION);
}

TEST(GfxRegion, FromRectsOffsetContainsBox) {
    const Rect rects[] = {{0, 0, 2, 1}, {1, 0, 3, 1}, {5, 5, 6, 7}, {0, 0, 0, 9}};
    Region r = plat::regionFromRects(rects, 4);
    EXPECT_EQ(plat::regionArea(r), 3 + 2);
    EXPECT_EQ(r.bounds(), (Rect{0, 0, 6, 7}));
    r.offset(10, -1);
    EXPECT_TRUE(r.contains({12, -1}));
    EXPECT_FALSE(r.contains({13, -1}));
    EXPECT_TRUE(r.contains({15, 5}));
    EXPECT_FALSE(r.contains({15, 6}));
    EXPECT_TRUE(plat::regionIntersects(r, Rect{14, 4, 16, 5}));
    EXPECT_FALSE(plat::regionIntersects(r, Rect{0, 0, 10, 10}));
    EXPECT_TRUE(plat::regionEquals(plat::regionFromRects(rects, 2), Region(Rect{0, 0, 3, 1})));
}
