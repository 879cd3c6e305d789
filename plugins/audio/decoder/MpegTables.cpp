#include "plugins/audio/decoder/MpegTables.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void build(MpegTables& t) {
    for (int i = 0; i < 512; ++i)
        t.window[i] = static_cast<float>(kMpegSynthesisWindow[i] / 65536.0 * 32768.0);
    float* factor = t.dctFactor;
    for (int n = 32; n >= 2; n /= 2)
        for (int k = 0; k < n / 2; ++k)
            *factor++ = static_cast<float>(1 / (2 * std::cos((2 * k + 1) * kPi / (2 * n))));
    for (int n = 0; n < 16; ++n) t.layer1Factor[n] = n >= 2 ? 2.0f / float((1 << n) - 1) : 0.0f;
    static const int steps[17] = {3,   5,    7,    9,    15,   31,    63,    127,  255,
                                  511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
    for (int c = 0; c < 17; ++c) t.layer2Factor[c] = 2.0f / float(steps[c]);
    auto ungroup = [](float(*out)[3], int codes, int steps) {
        for (int code = 0; code < codes; ++code) {
            int rest = code;
            for (int s = 0; s < 3; ++s) {
                out[code][s] = static_cast<float>(rest % steps - (steps - 1) / 2);
                rest /= steps;
            }
        }
    };
    ungroup(t.ungroup3, 32, 3);
    ungroup(t.ungroup5, 128, 5);
    ungroup(t.ungroup9, 1024, 9);
    for (int i = 0; i < 64; ++i)
        t.scaleFactor[i] = static_cast<float>(2.0 * std::pow(2.0, -i / 3.0));
    for (int i = 0; i < 8207; ++i) t.pow43[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
    for (int i = 0; i < 448; ++i)
        t.gain[i] = static_cast<float>(std::exp2(0.25 * (i + MpegTables::kGainLowest)));
    for (int m = 0; m < 9; ++m)
        for (int n = 0; n < 12; ++n) {
            t.imdctEven[m][n] =
                n < 9 ? static_cast<float>(std::cos(kPi * m * (2 * n + 1) / 18)) : 0;
            t.imdctOdd[m][n] =
                n < 9 ? static_cast<float>(std::cos(kPi * (2 * m + 1) * (2 * n + 1) / 36)) : 0;
        }
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 12; ++i)
            t.imdctShort[k][i] =
                static_cast<float>(std::cos(kPi / 24 * (2 * i + 1 + 6) * (2 * k + 1)));
    for (int i = 0; i < 36; ++i) {
        double longWin = std::sin(kPi / 36 * (i + 0.5));
        t.imdctWindow[0][i] = static_cast<float>(longWin);
        double start = i < 18   ? longWin
                       : i < 24 ? 1.0
                       : i < 30 ? std::sin(kPi / 12 * (i - 18 + 0.5))
                                : 0.0;
        t.imdctWindow[1][i] = static_cast<float>(start);
        t.imdctWindow[2][i] = i < 12 ? static_cast<float>(std::sin(kPi / 12 * (i + 0.5))) : 0.0f;
        double stop = i < 6    ? 0.0
                      : i < 12 ? std::sin(kPi / 12 * (i - 6 + 0.5))
                      : i < 18 ? 1.0
                               : longWin;
        t.imdctWindow[3][i] = static_cast<float>(stop);
    }
    // Output i of the IMDCT is DCT-IV output 9 + i, which the symmetries
    // y[35 - n] = -y[n] and y[36 + n] = -y[n] bring back into 0..17.
    for (int type = 0; type < 4; ++type)
        for (int i = 0; i < 36; ++i) {
            int n = i < 9 ? 9 + i : i < 27 ? 26 - i : i - 27;
            double sign = i < 9 ? 1.0 : -1.0;
            t.imdctPost[type][i] = static_cast<float>(sign * t.imdctWindow[type][i] /
                                                      (2 * std::cos((2 * n + 1) * kPi / 72)));
        }
    static const double ci[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int i = 0; i < 8; ++i) {
        double sq = std::sqrt(1.0 + ci[i] * ci[i]);
        t.aliasCs[i] = static_cast<float>(1.0 / sq);
        t.aliasCa[i] = static_cast<float>(ci[i] / sq);
    }
    for (int p = 0; p < 7; ++p) {
        double r = std::tan(p * kPi / 12);
        t.isRatio[p][0] = static_cast<float>(r / (1 + r));
        t.isRatio[p][1] = static_cast<float>(1 / (1 + r));
    }
    for (int s = 0; s < 2; ++s) {
        double k = s ? std::pow(2.0, -0.5) : std::pow(2.0, -0.25);
        for (int p = 0; p < 32; ++p) {
            // Odd positions lower the left channel, even ones the right.
            double left = 1.0, right = 1.0;
            if (p & 1)
                left = std::pow(k, (p + 1) / 2);
            else if (p)
                right = std::pow(k, p / 2);
            t.lsfRatio[s][p][0] = static_cast<float>(left);
            t.lsfRatio[s][p][1] = static_cast<float>(right);
        }
    }
}

}  // namespace

const MpegTables& mpegTables() {
    static const MpegTables tables = [] {
        MpegTables t;
        build(t);
        return t;
    }();
    return tables;
}

void mpegAudioInit() {
    (void)mpegTables();
}
