#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/sys/File.h"
#include "platform/sys/Library.h"
#include "platform/text/Cp932.h"
#include "support/ScratchDir.h"

using namespace plat;

namespace {

// The platform library itself serves as a library to open: it lies in the
// game folder of the build.
const std::string kGame = std::string(QV_TEST_BINARY_DIR) + "/game/";

std::string symbolOf(const void* fn) {
    Dl_info info{};
    if (!dladdr(fn, &info) || !info.dli_sname) return {};
    return info.dli_sname;
}

}  // namespace

TEST(SysLibrary, OpensAndFindsSymbols) {
    const std::string name = symbolOf(reinterpret_cast<const void*>(&text::toUtf8));
    ASSERT_FALSE(name.empty());
    const std::string paths[] = {
        kGame + "libqvplatform.so",
        kGame + "libqvplatform.dll",  // retried as .so
        kGame + "LIBQVPLATFORM.Dll",  // and looked up without regard to case
        kGame + "libqvplatform",      // a bare name gets ".dll", as the desktop loader adds it
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string opened;
        LibraryHandle lib = openLibrary(path, &opened);
        ASSERT_NE(lib, nullptr) << libraryError();
        EXPECT_TRUE(text::equalsNoCase(opened, kGame + "libqvplatform.so")) << opened;
        EXPECT_EQ(findSymbol(lib, name.c_str()), reinterpret_cast<void*>(&text::toUtf8));
        EXPECT_EQ(findSymbol(lib, "no_such_symbol_anywhere"), nullptr);
        EXPECT_FALSE(libraryError().empty());
        closeLibrary(lib);
    }
}

TEST(SysLibrary, MissingLibraryFails) {
    EXPECT_EQ(openLibrary(kGame + "qvp_missing.dll"), nullptr);
    EXPECT_FALSE(libraryError().empty());
    EXPECT_EQ(openLibrary(""), nullptr);
    EXPECT_EQ(findSymbol(nullptr, "x"), nullptr);
    closeLibrary(nullptr);
}

TEST(SysLibrary, NamesStandForTheFilesTheDesktopLoaderWouldTake) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("there.dll"), "not a library"));
    const std::string d = dir.path() + "/";
    const struct {
        std::string name;
        std::vector<std::string> files;
    } cases[] = {
        {d + "qvp_bmp", {d + "qvp_bmp.so"}},          // bare: ".dll", which is not there
        {d + "qvp_bmp.DLL", {d + "qvp_bmp.so"}},      // any case
        {d + "there", {d + "there.dll", d + "there.so"}},  // a ".dll" that is there comes first
        {d + "qvp_bmp.so", {d + "qvp_bmp.so"}},       // any other extension as given
        {d + "ifpng.spi", {d + "ifpng.spi"}},
        {d + "sub.d/qvp_bmp", {d + "sub.d/qvp_bmp.so"}},  // a dot in a folder is no extension
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(libraryFiles(c.name), c.files) << c.name;
}

TEST(SysLibrary, ABareNameIsNotLookedForOnTheSystemPath) {
    // "libc.so.6" resolves through the system's search path for dlopen; as a
    // game's library name it means a file of the current folder.
    EXPECT_EQ(openLibrary("libc.so.6"), nullptr);
}
