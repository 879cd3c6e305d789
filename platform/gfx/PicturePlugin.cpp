#include "platform/gfx/PicturePlugin.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdlib>

#include "platform/sys/File.h"
#include "platform/sys/Library.h"

namespace plat {

std::unique_ptr<PicturePlugin> PicturePlugin::open(std::string_view path) {
    std::string opened;
    void* lib = openLibrary(path, &opened);
    if (!lib) return nullptr;
    std::unique_ptr<PicturePlugin> p(new PicturePlugin());
    p->m_library = lib;
    p->m_path = fs::toNative(opened);
    p->m_isSupported = reinterpret_cast<IsSupportedFn>(dlsym(lib, "IsSupported"));
    p->m_getPicture = reinterpret_cast<GetPictureFn>(dlsym(lib, "GetPicture"));
    if (!p->m_isSupported && !p->m_getPicture) return nullptr;
    return p;
}

std::unique_ptr<PicturePlugin> PicturePlugin::openOwn() {
    if (auto p = open(fs::moduleFolder() + "/" + kOwnPicturePlugin)) return p;
    // The plug-in is built beside this library, wherever the program lies.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PicturePlugin::freeHandle), &info) == 0 || !info.dli_fname)
        return nullptr;
    std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos) return nullptr;
    return open(fs::fromNative(self.substr(0, slash + 1) + kOwnPicturePlugin));
}

std::unique_ptr<PicturePlugin> PicturePlugin::fromFunctions(IsSupportedFn isSupported,
                                                            GetPictureFn getPicture) {
    std::unique_ptr<PicturePlugin> p(new PicturePlugin());
    p->m_isSupported = isSupported;
    p->m_getPicture = getPicture;
    return p;
}

PicturePlugin::~PicturePlugin() {
    if (m_library) dlclose(m_library);
}

void PicturePlugin::freeHandle(void* handle) {
    std::free(handle);
}

size_t PicturePlugin::handleSize(const void* handle) {
    return handle ? malloc_usable_size(const_cast<void*>(handle)) : 0;
}

void* PicturePlugin::allocHandle(size_t size) {
    return std::malloc(size ? size : 1);
}

}  // namespace plat
