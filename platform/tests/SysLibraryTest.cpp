#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/sys/Library.h"
#include "platform/text/Cp932.h"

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
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        LibraryHandle lib = openLibrary(path);
        ASSERT_NE(lib, nullptr) << libraryError();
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
