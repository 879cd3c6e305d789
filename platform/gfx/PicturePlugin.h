#pragma once
// The picture plug-in interface: a shared library exporting "IsSupported" and
// "GetPicture" (extern "C"), opened with dlopen like any library. GetPicture
// answers two handles that the caller frees: a BitmapInfo (header and colour
// table) and the pixel rows, bottom-up. Handles are blocks of the C library's
// malloc; the caller frees them with PicturePlugin::freeHandle.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// name: the file name, or null in memory mode; head: the first bytes of the
// picture (at least 2 KiB or the whole picture when shorter). Nonzero: supported.
using IsSupportedFn = int (*)(const char* name, const void* head);
// flag 0: buffer is a file name (length 0); flag 1: buffer holds length bytes
// of picture. Answers 0 on success and sets both handles.
using GetPictureFn = int (*)(const char* buffer, long length, unsigned int flag, void** info,
                             void** bits, void* progress, long data);

constexpr const char* kOwnPicturePlugin = "qvp_picture.so";

class PLAT_API PicturePlugin {
public:
    // Opens the library at path (cp932) as plat::openLibrary does. Null when
    // it cannot be opened or exports neither entry point.
    static std::unique_ptr<PicturePlugin> open(std::string_view path);
    // The project's own plug-in (PNG and JPEG) from the program's folder, or
    // else from the folder of this library.
    static std::unique_ptr<PicturePlugin> openOwn();
    // A plug-in over entry points already in the process (no library).
    static std::unique_ptr<PicturePlugin> fromFunctions(IsSupportedFn isSupported,
                                                        GetPictureFn getPicture);

    PicturePlugin(const PicturePlugin&) = delete;
    PicturePlugin& operator=(const PicturePlugin&) = delete;
    ~PicturePlugin();

    IsSupportedFn isSupported() const { return m_isSupported; }
    GetPictureFn getPicture() const { return m_getPicture; }
    const std::string& path() const { return m_path; }

    static void freeHandle(void* handle);
    // The usable size of a handle, so a reader can check that a block holds
    // what its header claims.
    static size_t handleSize(const void* handle);
    // A handle of size bytes for a plug-in to fill; null when out of memory.
    static void* allocHandle(size_t size);

private:
    PicturePlugin() = default;
    void* m_library = nullptr;
    IsSupportedFn m_isSupported = nullptr;
    GetPictureFn m_getPicture = nullptr;
    std::string m_path;
};

}  // namespace plat
