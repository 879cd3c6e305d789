#pragma once
// The picture of the whole system: a device-independent bitmap with its colour
// table, its pixel memory and a palette. Screen layers, message surfaces,
// buttons and every control's back buffer are QVDib objects, and the program
// hands QVDib pointers to plug-ins, so the field order below is shared by all
// deliverables.
//
// Pixel (0,0) is the transparent key colour of every transparent operation.
// Rows are bottom-up; logical row 0 is the top row. 16-bit pixels are 5-5-5.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/gfx/RegionOps.h"
#include "platform/sys/Resource.h"

struct BmpImage;

// Run-time class record: plug-ins recognise a picture made in another module by
// walking the chain for the name "QVDib".
struct QVRuntimeClass {
    const char* className;
    int objectSize;
    const QVRuntimeClass* baseClass;
};

class QVDib {
public:
    static const QVRuntimeClass classQVDib;

    QVDib();
    QVDib(const QVDib&) = delete;
    QVDib& operator=(const QVDib&) = delete;
    virtual const QVRuntimeClass* getRuntimeClass() const;
    virtual ~QVDib();
    // Called at the end of every successful create or load; its answer is
    // the answer of that create or load.
    virtual bool afterLoad();

    // Frees the section and its info block; the palette stays.
    void destroy();
    bool isValid() const { return m_bits != nullptr && m_bitmap != nullptr; }
    int getWidth() const { return m_bm.bmWidth; }
    int getHeight() const { return m_bm.bmHeight; }
    int getBitCount() const { return m_info ? m_info->bmiHeader.biBitCount : 0; }
    plat::Size getSize() const { return plat::Size{m_bm.bmWidth, m_bm.bmHeight}; }
    plat::Rect getRect() const { return plat::Rect{0, 0, m_bm.bmWidth, m_bm.bmHeight}; }
    int getStride() const { return m_stride; }
    int getBytesPerPixel() const { return m_bytesPerPixel; }
    static int calcStride(int width, int bpp);
    static int calcBytesPerPixel(int bpp) { return (bpp + 7) / 8; }
    // Address of pixel (x, y) for 8 bits a pixel and more; null outside.
    uint8_t* pixelAddress(int x, int y) const;

    plat::Bitmap* getBitmap() const { return m_bitmap.get(); }
    plat::Palette* getPalette() const { return m_palette.get(); }
    const plat::BitmapInfo* getInfo() const { return m_info; }
    uint8_t* getBits() const { return m_bits; }
    const plat::RgbQuad* colorTable() const { return m_info ? m_info->bmiColors : nullptr; }
    int colorCount() const { return m_colorCount; }

    // Creation and loading; each destroys the old picture first and answers
    // false, leaving an empty picture, on failure.
    bool create(plat::Size size, int bpp);
    bool createFrom(const QVDib* source, const plat::Rect* rect);
    bool loadFile(const char* path);
    bool readBmp(std::FILE* file);
    // A whole BMP file image in memory.
    bool loadPacked(const uint8_t* data, uint32_t length);
    // A bitmap resource (a packed DIB: header, colour table, pixels).
    bool loadResource(const char* name, const plat::ResourceSource* module);
    bool loadFileViaPlugin(const char* path, const plat::PicturePlugin* plugin);
    bool loadResourceViaPlugin(const char* name, const char* type,
                               const plat::PicturePlugin* plugin,
                               const plat::ResourceSource* module);
    bool loadMemoryViaPlugin(const uint8_t* data, uint32_t length,
                             const plat::PicturePlugin* plugin);
    // Opens a named picture plug-in; when it cannot be loaded, the project's
    // own one is used instead, with a trace line. Null when neither loads.
    static std::unique_ptr<plat::PicturePlugin> openPicturePlugin(const char* path);

    // Turns the picture into a 24-bit one of the same size and colours.
    bool convertTo24();
    void makePalette();
    plat::ColorRef getPixelColor(int x, int y) const;

    // Drawing (this is the destination); every copy is cut to both pictures.
    bool clipRects(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                   plat::Size* size) const;
    void copy(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
              const plat::Size* size);
    void copyTransparent(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                         const plat::Size* size, plat::ColorRef key);
    void copyMask(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                  const plat::Size* size, plat::ColorRef key, int flags);
    void copyBlend(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                   const plat::Size* size, plat::ColorRef key, int alpha);
    // As copyBlend, but every pixel is weighed: for pictures drawn opaque,
    // whose pixels of the key colour are part of the picture.
    void copyBlendAll(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                      const plat::Size* size, int alpha);
    // As fillRect of the destination rectangle with ground followed by
    // copyBlendAll, in one pass where the depths allow.
    void copyBlendAllOver(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                          const plat::Size* size, int alpha, plat::ColorRef ground);
    void fillRect(const plat::Rect* rect, plat::ColorRef color);
    void darken(const plat::Rect* rect, plat::ColorRef key);
    // Null for a picture that is not valid; the caller owns the region.
    static std::unique_ptr<plat::Region> createRegion(const QVDib* picture, plat::ColorRef key);

protected:
    // Takes over a new section described by info (header and colour table,
    // colorCount entries) and fills its pixels from pixels (pixelBytes long).
    bool adopt(const plat::BitmapInfoHeader& header, const plat::RgbQuad* colors, int colorCount,
               const uint8_t* pixels, size_t pixelBytes);
    bool adoptImage(const BmpImage& image);
    // Makes the palette and answers afterLoad, emptying the picture when it refuses.
    bool finishLoad();
    bool loadViaPlugin(const char* buffer, long length, unsigned flag,
                       const plat::PicturePlugin* plugin, const char* name, int mode);

    std::unique_ptr<plat::Bitmap> m_bitmap;
    std::unique_ptr<plat::Palette> m_palette;
    plat::BitmapRecord m_bm;
    plat::BitmapInfo* m_info = nullptr;  // owned block: header and colour table
    uint8_t* m_bits = nullptr;
    uint8_t m_reserved = 0;
    int32_t m_stride = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_colorCount = 0;
};
