#include "foundation/QVDibDC.h"

QVDibDC::QVDibDC(QVDib* picture, plat::DeviceContext* reference, plat::ColorRef background,
                 int backgroundMode, PaletteUse palette)
    : m_picture(picture) {
    // Like a memory context made compatible with the reference, this one
    // starts with the default font; the reference lends it nothing else here.
    (void)reference;
    m_oldBitmap = selectBitmap(picture ? picture->getBitmap() : nullptr);
    m_oldBkColor = setBkColor(background);
    m_oldBkMode = setBkMode(backgroundMode);
    if (palette == PaletteUse::Select && picture && picture->getBitCount() <= 8 &&
        picture->getPalette()) {
        m_oldPalette = selectPalette(picture->getPalette(), false);
        m_paletteSelected = true;
        realizePalette();
    }
}

QVDibDC::~QVDibDC() {
    if (m_paletteSelected) selectPalette(m_oldPalette, true);
    setBkColor(m_oldBkColor);
    setBkMode(m_oldBkMode);
    selectBitmap(m_oldBitmap);
}
