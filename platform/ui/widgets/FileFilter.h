#pragma once
// The filter text of a file chooser, "description|*.a;*.b|...||": pairs of a
// description and patterns. A pattern is "*.*" (every file) or "*.ext"; the
// extension compares without regard to case.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"

namespace plat {

class PLAT_API FileFilter {
public:
    struct Entry {
        std::string description;
        std::vector<std::string> patterns;
    };

    static FileFilter parse(std::string_view text);
    const std::vector<Entry>& entries() const { return entries_; }
    // Whether name passes entry index; a bad index passes everything.
    bool matches(int index, std::string_view name) const;

private:
    std::vector<Entry> entries_;
};

// The extension after the last '.' of the last path component ("" without).
PLAT_API std::string fileExtension(std::string_view name);

}  // namespace plat
