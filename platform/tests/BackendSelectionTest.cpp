// Choosing the backend at start: QV_BACKEND or an explicit init call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"

namespace plat {
namespace {

class BackendSelection : public ::testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("QV_BACKEND");
        saved_ = v ? v : "";
        hadValue_ = v != nullptr;
    }
    void TearDown() override {
        Ui::shutdown();
        if (hadValue_)
            setenv("QV_BACKEND", saved_.c_str(), 1);
        else
            unsetenv("QV_BACKEND");
    }
    std::string saved_;
    bool hadValue_ = false;
};

TEST_F(BackendSelection, EnvironmentNamesTheBackendAndUnknownNamesAreRefused) {
    setenv("QV_BACKEND", "headless", 1);
    ASSERT_TRUE(Ui::init());
    EXPECT_EQ(Ui::backendKind(), BackendKind::Headless);
    EXPECT_TRUE(headless::isActive());
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_FALSE(Ui::init());  // once per process at a time
    Ui::shutdown();
    EXPECT_FALSE(Ui::isInitialized());

    setenv("QV_BACKEND", "directx", 1);
    EXPECT_FALSE(Ui::init());
    EXPECT_FALSE(Ui::isInitialized());
}

TEST_F(BackendSelection, ExplicitInitOverridesTheEnvironment) {
    setenv("QV_BACKEND", "sdl", 1);
    ASSERT_TRUE(Ui::init(BackendKind::Headless));
    EXPECT_EQ(Ui::backendKind(), BackendKind::Headless);
}

TEST_F(BackendSelection, NothingWorksBeforeInit) {
    EXPECT_EQ(Ui::pump(), 0);
    EXPECT_FALSE(Ui::hasWork());
    EXPECT_EQ(Ui::runMessageLoop(), -1);
    EXPECT_EQ(Ui::backend(), nullptr);
    EXPECT_FALSE(headless::isActive());
}

}  // namespace
}  // namespace plat
