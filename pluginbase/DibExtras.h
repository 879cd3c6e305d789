#pragma once
// Picture operations only some plug-ins carry, beside the shared picture code.
#include <cstdint>

#include "platform/gfx/Geometry.h"
#include "platform/sys/Resource.h"

class QVDib;

// Transparent copy from source to destination: key-coloured source pixels are
// left out. Between two pictures of 24 or 32 bits a source pixel of the
// shadow colour halves the destination's channels (a shadow over what lies
// behind); between any other depths it is copied like every other pixel.
void copyTransparentShaded(QVDib* destination, const plat::Point* dstPt, const QVDib* source,
                           const plat::Point* srcPt, const plat::Size* size, plat::ColorRef key,
                           plat::ColorRef shadow);

// Copies the rectangle at half brightness. Only between pictures of one depth
// of 16, 24 or 32 bits; nothing happens otherwise.
void copyHalfBright(QVDib* destination, const QVDib* source, const plat::Point* srcPt,
                    const plat::Point* dstPt, const plat::Size* size);

// A bitmap resource named by a numeric id.
bool loadResourceId(QVDib* picture, uint16_t id, const plat::ResourceSource* module);
