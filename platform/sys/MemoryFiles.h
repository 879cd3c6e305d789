#pragma once
// One folder whose files are kept in memory instead of on disk, for the fuzz
// targets: they hand a reader its input by name, as the game does, without a
// file written and opened for every input. Every function of File.h serves
// the paths under that folder from memory and never touches the disk there,
// so the readers run unchanged. Nothing but the fuzz targets sets a folder;
// without one File.h works on the disk alone.
//
// Names under the folder are matched without regard to case, as the disk's
// are looked up; two names that differ only in case are one file. Every
// folder below it exists. An open stream keeps the bytes it was opened on when
// the file is replaced or removed, as on disk.
#include <string_view>

#include "platform/Api.h"

namespace plat::fs {

// Folder (cp932, absolute) whose files live in memory from now on; the files
// kept for an earlier folder are dropped. An empty folder ends it.
PLAT_API void setMemoryFolder(std::string_view folder);

}  // namespace plat::fs
