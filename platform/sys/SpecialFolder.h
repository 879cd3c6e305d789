#pragma once
// The user's folders by kind, as the desktop's shell names them, mapped to
// their XDG equivalents.
#include <string>

#include "platform/Api.h"

namespace plat {

enum class FolderKind {
    AppData,        // $XDG_DATA_HOME, else ~/.local/share
    Desktop,        // XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
    StartMenu,      // ~/.local/share/applications
    Programs,       // the same
    Documents,      // XDG_DOCUMENTS_DIR, else ~/Documents
    CommonPrograms, // /usr/share/applications
};

// The folder's path (cp932, no trailing separator); false when it cannot be had
// (no home folder).
PLAT_API bool specialFolder(FolderKind kind, std::string& path);
// The user's home folder ($HOME, else the password database), native form.
PLAT_API std::string homeFolder();

}  // namespace plat
