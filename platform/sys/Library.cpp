#include "platform/sys/Library.h"

#include <dlfcn.h>

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace plat {
namespace {

thread_local std::string t_error;

LibraryHandle openNative(std::string_view path) {
    const std::string native = fs::toNative(path);
    void* h = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        t_error = e ? text::fromUtf8(e) : std::string("cannot open library");
    }
    return h;
}

bool endsWithDll(std::string_view path) {
    return path.size() >= 4 && text::equalsNoCase(path.substr(path.size() - 4), ".dll");
}

}  // namespace

LibraryHandle openLibrary(std::string_view path) {
    if (path.empty()) {
        t_error = "empty library name";
        return nullptr;
    }
    if (endsWithDll(path) && !fs::exists(path)) {
        std::string so(path.substr(0, path.size() - 4));
        so += ".so";
        return openNative(so);
    }
    return openNative(path);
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

void closeLibrary(LibraryHandle library) {
    if (library) dlclose(library);
}

std::string libraryError() { return t_error; }

}  // namespace plat
