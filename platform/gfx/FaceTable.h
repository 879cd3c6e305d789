#pragma once
// The face-name table: the faces games ask for, mapped to installed fonts.
// The Gothic, P Gothic and Mincho faces go to the IPA fonts, the pop face to a
// rounded face when one is installed (else the P Gothic), and any other name
// to what fontconfig finds for it with Japanese coverage.
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

struct FaceFile {
    std::string path;  // UTF-8 file name
    int index = 0;     // face index inside a collection
};

class PLAT_API FaceTable {
public:
    // Begins loading fontconfig's configuration (some fifty files and the
    // font caches) on a thread of its own, so that it is ready, or nearly,
    // when the first face is looked up; lookups wait for it.
    static void preload();
    // The fontconfig family asked for a face name (cp932), after the table.
    static std::string familyFor(std::string_view faceName);
    // The file for a face name; an empty path when nothing is installed.
    static FaceFile find(std::string_view faceName, bool bold);
};

}  // namespace plat
