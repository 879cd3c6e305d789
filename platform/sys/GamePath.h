#pragma once
// The one rule for every file a game names, to read or to write: in its
// script, its compiled file, its game definition or its plug-ins' data. Such
// a name is taken inside the game's folder, and a name that would leave the
// folder is refused: a rooted name or one with a drive ("C:"), a ".." part,
// or a symbolic link on the way (or at its end) that leads out of the folder
// or nowhere. Names from the command line are the user's own and are not
// game names.
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat::fs {

enum class GameName {
    Inside,
    Empty,
    Rooted,      // "/x", "\x", "C:x"
    ParentStep,  // a ".." part
    LinksOut,    // a symbolic link leading out of the folder, or nowhere
};

// Where name (cp932, "\" or "/") lies, taken inside folder.
PLAT_API GameName checkGameName(std::string_view folder, std::string_view name);
// path := folder + name (one separator between them) when name stays inside
// folder. Otherwise false and path empty; a name that leaves the folder is
// also said in one trace line naming it and why (an empty name is not: the
// caller reports it as the missing file it is).
PLAT_API bool gamePath(std::string_view folder, std::string_view name, std::string& path);
// folder + name with one separator between them, without any check.
PLAT_API std::string joinFolder(std::string_view folder, std::string_view name);

}  // namespace plat::fs
