#pragma once
// A device context with a picture selected, for text and shapes on it. The
// background colour and mode given are set for the context's life; with a
// palette picture (8 bits or fewer) its palette is selected and realised
// unless the caller asks for none.
#include "foundation/QVDib.h"
#include "platform/gfx/DeviceContext.h"

class QVDibDC : public plat::DeviceContext {
public:
    enum class PaletteUse { Select, None };

    // reference: a context whose settings stand for the screen's, or null.
    QVDibDC(QVDib* picture, plat::DeviceContext* reference, plat::ColorRef background,
            int backgroundMode, PaletteUse palette = PaletteUse::Select);
    ~QVDibDC() override;

    QVDib* picture() const { return m_picture; }

private:
    plat::Bitmap* m_oldBitmap = nullptr;
    plat::ColorRef m_oldBkColor = 0;
    int m_oldBkMode = 0;
    QVDib* m_picture = nullptr;
    const plat::Palette* m_oldPalette = nullptr;
    bool m_paletteSelected = false;
};
