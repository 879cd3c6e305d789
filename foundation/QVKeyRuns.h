#pragma once
// The runs of pixels of a picture that differ from its key colour, row by
// row, so that a picture drawn again and again over a screen is copied run by
// run without comparing every pixel with the key each time. The runs hold only
// while the picture's pixels stay as they were: its owner builds them anew
// whenever it changes the picture.
#include <cstdint>
#include <vector>

#include "foundation/QVDib.h"

class QVKeyRuns {
public:
    // False (and no runs) for a picture the runs cannot serve: not 24 or 32 bits.
    bool build(const QVDib& picture, plat::ColorRef key);
    void clear();
    bool isBuilt() const { return built_; }

    // Copies the picture's pixels that differ from the key onto target at
    // at, as QVDib::copyTransparent would; false when the runs do not fit
    // the two pictures (another depth, another size), and nothing is drawn.
    bool copy(QVDib& target, const QVDib& picture, plat::Point at) const;

private:
    struct Run {
        int32_t start;
        int32_t length;
    };
    std::vector<Run> runs_;
    std::vector<uint32_t> rowStart_;  // per row, the index of its first run; one more at the end
    int32_t width_ = 0, height_ = 0, bpp_ = 0;
    bool built_ = false;
};
