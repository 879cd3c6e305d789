#pragma once
// The library's own resources: the balloon's bitmap, drawn once into a
// packed picture and kept in a table as a resource library would keep it.
#include <cstdint>

#include "platform/sys/Resource.h"

constexpr uint16_t kBalloonBitmapId = 18001;

// The table holding bitmap kBalloonBitmapId; it lives as long as the library.
const plat::ResourceSource* balloonResources();
