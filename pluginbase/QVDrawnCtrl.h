#pragma once
// What every drawing control repeats: a copy of its creation record, a
// back-buffer picture painted with one copy, a source picture loaded by name,
// and configuration by parameter string.
#include <string>

#include "foundation/QVDib.h"
#include "pluginbase/QVCustomCtrl.h"
#include "pluginbase/QVCustomCtrlInfo.h"

class QVDibDC;

class QVDrawnCtrl : public QVCustomCtrl {
public:
    explicit QVDrawnCtrl(const QVCustomCtrlInfo& info) : info_(info) {}

    // Parses the text into a set and configures with it.
    bool setParamString(const char* text) override;

    const QVCustomCtrlInfo& info() const { return info_; }
    QVDib& backBuffer() { return back_; }
    QVDib& picture() { return picture_; }

protected:
    // A 24-bit back buffer of that size; false, traced, when it cannot be made.
    bool makeBackBuffer(int width, int height);
    // Loads name into pic through the host first, then the control's own
    // loaders; false, traced, when nothing was found.
    bool loadNamed(QVDib& pic, const std::string& name);
    // Copies the part of the screen behind the control into the back buffer.
    void drawBackgroundInto(QVDibDC& dc);

    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;

    QVCustomCtrlInfo info_;
    QVDib back_;
    QVDib picture_;
};

// Sizes that a control accepts from its configuration: a picture of at most
// this many pixels a side.
constexpr int kMaxPictureSide = 4096;
// Font heights a control accepts (either sign).
constexpr int kMaxFontHeight = 512;
constexpr bool validFontHeight(int height) {
    return height >= -kMaxFontHeight && height <= kMaxFontHeight;
}
