#pragma once
// Dynamic libraries. Each is opened with its symbols kept to itself, so a
// plug-in's own copies of shared code never stand in for the program's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"

namespace plat {

using LibraryHandle = void*;

// The files a library name stands for, in the order they are tried. Games
// name libraries as the desktop loader takes them: a name whose last part has
// no extension gets ".dll", and a ".dll" name (any case) stands for the file
// itself when it is there and then for the same base name with ".so". This is
// the one place that mapping lives; every library the program opens goes
// through it.
PLAT_API std::vector<std::string> libraryFiles(std::string_view path);
// Opens the library at path (cp932, "\" or "/", looked up without regard to
// case), trying the files of libraryFiles in turn. Null on failure (see
// libraryError); opened, when given, receives the file that opened.
PLAT_API LibraryHandle openLibrary(std::string_view path, std::string* opened = nullptr);
PLAT_API void* findSymbol(LibraryHandle library, const char* name);
PLAT_API void closeLibrary(LibraryHandle library);
// A library of the system the layer itself is built on, by its file name
// ("libcurl.so.4") as the dynamic linker finds it: the layer opens the
// heaviest of them only when they are first needed. Null on failure.
PLAT_API LibraryHandle openSystemLibrary(const char* fileName);
// Binds the function name of library to out; false (see libraryError) when
// it is not there.
template <typename Function>
bool findFunction(LibraryHandle library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(findSymbol(library, name));
    return out != nullptr;
}
// Why the last open or look-up on this thread failed.
PLAT_API std::string libraryError();

}  // namespace plat
