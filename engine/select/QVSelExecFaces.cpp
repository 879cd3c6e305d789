// Button faces of a selection: pictures made into three states, or the
// screen behind the button.
#include "engine/select/QVSelExec.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"

namespace {

// Each channel halfway toward white, leaving the key colour alone.
void lighten(QVDib& face, const plat::Rect& r, plat::ColorRef key) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint8_t* p = face.pixelAddress(x, y);
            if (!p || face.getPixelColor(x, y) == key) continue;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] + (255 - p[c]) / 2);
        }
}

// Hover and normal show the picture, pressed shows it darkened (toward
// white when toWhite); behind, the screen where the button stands.
std::unique_ptr<QVDib> threeStates(const QVDib& picture, bool toWhite, const QVDib* screen,
                                   const plat::Rect& at) {
    const int w = picture.getWidth(), h = picture.getHeight();
    auto face = std::make_unique<QVDib>();
    if (!face->create({3 * w, h}, 24)) return nullptr;
    const plat::ColorRef key = picture.getPixelColor(0, 0);
    const plat::Point origin{0, 0};
    const plat::Size size{w, h};
    for (int s = 0; s < 3; ++s) {
        const plat::Point dst{s * w, 0};
        if (toWhite && screen) {
            const plat::Point from{at.left, at.top};
            face->copy(screen, &from, &dst, &size);
            face->copyTransparent(&picture, &origin, &dst, &size, key);
        } else {
            face->copy(&picture, &origin, &dst, &size);
        }
    }
    const plat::Rect pressed{w, 0, 2 * w, h};
    // Over the screen there is no key colour left to spare.
    constexpr plat::ColorRef kNoKey = 0xFFFFFFFFu;
    if (toWhite)
        lighten(*face, pressed, screen ? kNoKey : key);
    else
        face->darken(&pressed, key);
    return face;
}

}  // namespace

std::unique_ptr<QVDib> QVSelExec::loadButtonImages(const std::string& name, int method,
                                                   QVSkinStyle& style, const plat::Rect& rect) {
    if (method == kScreenFace) {
        const QVDib* screen = site_.screenPicture();
        if (!screen || !screen->isValid()) return nullptr;
        auto face = std::make_unique<QVDib>();
        if (!face->create({3 * kButtonWidth, kButtonHeight}, 24)) return nullptr;
        const plat::Point from{rect.left, rect.top};
        const plat::Size size{kButtonWidth, kButtonHeight};
        for (int s = 0; s < 3; ++s) {
            const plat::Point dst{s * kButtonWidth, 0};
            face->copy(screen, &from, &dst, &size);
        }
        style.activeTextColour = site_.buttonColour(0);
        style.normalTextColour = site_.buttonColour(1);
        return face;
    }
    std::string file = name;
    if (QVVarTable* scope = site_.scope()) scope->replaceByValue(file);
    auto picture = std::make_unique<QVDib>();
    if (!site_.loadPicture(*picture, file) || !picture->isValid()) {
        traceOut("sel button picture nothing. name=%s", file.c_str());
        return nullptr;
    }
    switch (method) {
        case 1:
            // One picture for every state.
            style.flags |= QVSkinStyle::kBuildStates;
            return picture;
        case 2:
        case 4: {
            auto face = threeStates(*picture, method == 4, site_.screenPicture(), rect);
            if (!face || !face->isValid()) return nullptr;
            return face;
        }
        default:
            return picture;
    }
}
