// Joint stereo of layer III on hand-made granules. No encoder at hand writes
// intensity stereo, so the bands it covers are checked here: which lines it
// takes (above the right channel's last non-zero line, per window for short
// blocks), the splits of MPEG-1 and MPEG-2 positions, and the positions that
// fall back to mid/side.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegLayer3Granule.h"
#include "plugins/audio/decoder/MpegLayer3Tables.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Split {
    double left, right;
};

Split mpeg1Split(int pos) {
    double r = std::tan(pos * kPi / 12);
    return {r / (1 + r), 1 / (1 + r)};
}

class StereoTest : public ::testing::Test {
protected:
    StereoTest() {
        mpegAudioInit();
        ctx.frame.mode = 1;
        for (int i = 0; i < 576; ++i) {
            xr[0][i] = 1.0f;
            xr[1][i] = 0.0f;
        }
    }
    void run(int version, int modeExtension, int bandTable) {
        ctx.frame.version = version;
        ctx.frame.modeExtension = modeExtension;
        mpegLayer3Stereo(ctx, gr, xr, bandTable);
    }
    MpegContext ctx;
    MpegGranule gr[2];
    float xr[2][576];
};

TEST_F(StereoTest, Mpeg1LongBlocksSplitTheBandsAboveTheRightChannel) {
    const int16_t* bl = kMpegBandsLong[0];
    int positions[22] = {};
    for (int sfb = 10; sfb < 21; ++sfb) positions[sfb] = (sfb * 5) % 8;  // 7 marks no intensity
    for (int sfb = 0; sfb < 21; ++sfb) gr[1].scalefacLong[sfb] = positions[sfb];
    for (bool ms : {false, true}) {
        // The right channel reaches up to band 10.
        for (int i = 0; i < 576; ++i) {
            xr[0][i] = 1.0f;
            xr[1][i] = i < bl[10] ? 0.5f : 0.0f;
        }
        run(1, ms ? 3 : 1, 0);
        const double r = 1 / std::sqrt(2.0);
        for (int sfb = 0; sfb < 22; ++sfb) {
            int pos = positions[std::min(sfb, 20)];
            double b = sfb < 10 ? 0.5 : 0.0;
            double wantL = 1.0, wantR = b;
            if (sfb >= 10 && pos != 7) {
                wantL = mpeg1Split(pos).left;
                wantR = mpeg1Split(pos).right;
            } else if (ms) {
                wantL = (1.0 + b) * r;
                wantR = (1.0 - b) * r;
            }
            for (int i = bl[sfb]; i < bl[sfb + 1]; ++i) {
                ASSERT_NEAR(xr[0][i], wantL, 1e-5) << "ms " << ms << " sfb " << sfb;
                ASSERT_NEAR(xr[1][i], wantR, 1e-5) << "ms " << ms << " sfb " << sfb;
            }
        }
    }
}

TEST_F(StereoTest, Mpeg2PositionsLowerOneSideAndTheirLimitMeansNone) {
    const int16_t* bl = kMpegBandsLong[3];
    for (int i = 0; i < bl[4]; ++i) xr[1][i] = 0.25f;
    gr[1].scalefacCompress = 1;  // intensity scale 1: steps of 2^-1/2
    struct {
        int sfb, pos, limit;
        double left, right;
    } cases[] = {
        {4, 0, 7, 1.0, 1.0},
        {5, 1, 7, std::pow(2.0, -0.5), 1.0},
        {6, 2, 7, 1.0, std::pow(2.0, -0.5)},
        {7, 5, 7, std::pow(2.0, -1.5), 1.0},
        {8, 3, 3, 1.0, 0.0},  // the limit: left as it was
        {20, 6, 15, 1.0, std::pow(2.0, -1.5)},
    };
    for (const auto& c : cases) {
        gr[1].scalefacLong[c.sfb] = c.pos;
        gr[1].isLimitLong[c.sfb] = c.limit;
    }
    for (int sfb = 9; sfb < 20; ++sfb) gr[1].isLimitLong[sfb] = 0;  // position 0 == limit: none
    run(0, 1, 3);
    for (const auto& c : cases)
        for (int i = bl[c.sfb]; i < bl[c.sfb + 1]; ++i) {
            ASSERT_NEAR(xr[0][i], c.left, 1e-5) << c.sfb;
            ASSERT_NEAR(xr[1][i], c.right, 1e-5) << c.sfb;
        }
    // Band 21 takes band 20's position.
    EXPECT_NEAR(xr[1][575], std::pow(2.0, -1.5), 1e-5);
    EXPECT_NEAR(xr[0][bl[10]], 1.0, 1e-6);
    EXPECT_NEAR(xr[1][bl[10]], 0.0, 1e-6);
}

TEST_F(StereoTest, ShortBlocksFindTheRightChannelsEndPerWindow) {
    const int16_t* bs = kMpegBandsShort[0];
    gr[1].windowSwitching = 1;
    gr[1].blockType = 2;
    int lastBand[3] = {2, 6, -1};  // window 2 is silent on the right
    for (int w = 0; w < 3; ++w)
        for (int sfb = 0; sfb <= lastBand[w]; ++sfb) {
            int width = bs[sfb + 1] - bs[sfb];
            xr[1][bs[sfb] * 3 + w * width] = 0.5f;
        }
    for (int sfb = 0; sfb < 12; ++sfb)
        for (int w = 0; w < 3; ++w) gr[1].scalefacShort[sfb][w] = 3;  // an even split
    run(1, 1, 0);
    for (int w = 0; w < 3; ++w)
        for (int sfb = 0; sfb < 13; ++sfb) {
            int width = bs[sfb + 1] - bs[sfb];
            int line = bs[sfb] * 3 + w * width + width - 1;  // a line the right leaves zero
            bool intensity = sfb > lastBand[w];
            EXPECT_NEAR(xr[0][line], intensity ? 0.5 : 1.0, 1e-5) << w << " " << sfb;
            EXPECT_NEAR(xr[1][line], intensity ? 0.5 : 0.0, 1e-5) << w << " " << sfb;
        }
}

}  // namespace
