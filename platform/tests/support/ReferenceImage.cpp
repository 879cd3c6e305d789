#include "ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/backend/headless/Headless.h"

namespace plat::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void expectMatchesReference(HWND top, const std::string& name) {
    const std::string reference =
        std::string(QV_TEST_SOURCE_DIR) + "/data/widgets/" + name + ".bmp";
    const char* update = std::getenv("QV_UPDATE_REFERENCE_IMAGES");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(headless::saveScreenshot(top, reference));
        return;
    }
    const std::string shot = std::string(QV_TEST_BINARY_DIR) + "/widget_" + name + ".bmp";
    ASSERT_TRUE(headless::saveScreenshot(top, shot));
    const std::string want = readFile(reference);
    ASSERT_FALSE(want.empty()) << "no reference " << reference;
    EXPECT_TRUE(readFile(shot) == want) << name << " differs from its reference; see " << shot;
}

}  // namespace plat::test
