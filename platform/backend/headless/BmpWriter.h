#pragma once
// Encodes a surface as a 24-bit bottom-up BMP file, for screenshots.
#include <string>

#include "platform/Api.h"
#include "platform/ui/Surface.h"

namespace plat {

class PLAT_API BmpWriter {
public:
    static std::string encode(const Surface& surface);
    // Replaces the file (a cp932 path) atomically; false when it cannot be written.
    static bool save(const Surface& surface, const std::string& path);
};

}  // namespace plat
