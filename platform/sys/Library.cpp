#include "platform/sys/Library.h"

#include <dlfcn.h>

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace plat {
namespace {

thread_local std::string t_error;

LibraryHandle openFile(const char* file) {
    void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        t_error = e ? text::fromUtf8(e) : std::string("cannot open library");
    }
    return h;
}

LibraryHandle openNative(std::string_view path) {
    std::string native = fs::toNative(path);
    // A name without "/" would be looked for on the system's library path.
    if (native.find('/') == std::string::npos) native.insert(0, "./");
    return openFile(native.c_str());
}

bool endsWithDll(std::string_view path) {
    return path.size() >= 4 && text::equalsNoCase(path.substr(path.size() - 4), ".dll");
}

// Whether the last part of path (after its last separator) holds a ".".
bool hasExtension(std::string_view path) {
    const std::string text(path);
    size_t start = 0;
    for (char sep : {'\\', '/'}) {
        const size_t at = text::findLastChar(text, sep);
        if (at != std::string::npos && at + 1 > start) start = at + 1;
    }
    const size_t dot = text::findLastChar(text, '.');
    return dot != std::string::npos && dot >= start;
}

}  // namespace

std::vector<std::string> libraryFiles(std::string_view path) {
    std::string name(path);
    if (name.empty()) return {};
    if (!hasExtension(name)) name += ".dll";
    if (!endsWithDll(name)) return {name};
    std::string so = name.substr(0, name.size() - 4) + ".so";
    if (fs::exists(name)) return {name, so};
    return {so};
}

LibraryHandle openLibrary(std::string_view path, std::string* opened) {
    const std::vector<std::string> files = libraryFiles(path);
    if (files.empty()) {
        t_error = "empty library name";
        return nullptr;
    }
    std::string firstError;
    for (const std::string& file : files) {
        if (LibraryHandle h = openNative(file)) {
            if (opened) *opened = file;
            return h;
        }
        if (firstError.empty()) firstError = t_error;
    }
    t_error = firstError;
    return nullptr;
}

void* findSymbol(LibraryHandle library, const char* name) {
    if (!library || !name) return nullptr;
    dlerror();
    void* sym = dlsym(library, name);
    if (!sym) {
        const char* e = dlerror();
        t_error = e ? text::fromUtf8(e) : std::string("symbol not found");
    }
    return sym;
}

LibraryHandle openSystemLibrary(const char* fileName) {
    if (!fileName || !*fileName) {
        t_error = "empty library name";
        return nullptr;
    }
    return openFile(fileName);
}

void closeLibrary(LibraryHandle library) {
    if (library) dlclose(library);
}

std::string libraryError() {
    return t_error;
}

}  // namespace plat
