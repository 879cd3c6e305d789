#pragma once
// Dynamic libraries. Each is opened with its symbols kept to itself, so a
// plug-in's own copies of shared code never stand in for the program's.
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

using LibraryHandle = void*;

// Opens the library at path (cp932, "\" or "/", looked up without regard to
// case). A name ending in ".dll" (any case) that is not found is tried again
// with ".so" in its place. Null on failure (see libraryError).
PLAT_API LibraryHandle openLibrary(std::string_view path);
PLAT_API void* findSymbol(LibraryHandle library, const char* name);
PLAT_API void closeLibrary(LibraryHandle library);
// Why the last open or look-up on this thread failed.
PLAT_API std::string libraryError();

}  // namespace plat
