#pragma once
// Shortcuts are launcher entries (freedesktop ".desktop" files).
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// The file a shortcut at linkPath is written to: a trailing ".lnk" (any case)
// becomes ".desktop", and ".desktop" is added when missing.
PLAT_API std::string shortcutFile(std::string_view linkPath);
// The entry's text: target and the blank-separated (double-quoted where they
// hold blanks) arguments, each quoted as the entry format requires. cp932 in,
// UTF-8 out.
PLAT_API std::string shortcutText(std::string_view target, std::string_view description,
                                  std::string_view arguments, std::string_view name);
// Writes the entry (atomically, executable so launchers trust it).
PLAT_API bool writeShortcut(std::string_view target, std::string_view linkPath, std::string_view description,
                            std::string_view arguments);

}  // namespace plat
