#include "FrameTest.h"

#include <filesystem>

#include "engine/run/QVGameEngine.h"
#include "platform/ui/Ui.h"

void FrameTest::SetUp() {
    folder = std::string(QV_TEST_BINARY_DIR) + "/frame_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    QVGameEngine::createInstance();
}

void FrameTest::TearDown() {
    frame.reset();
    QVGameEngine::destroyInstance();
    plat::Ui::shutdown();
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

void FrameTest::generateAndLoad() {
    profile.load(folder + "quavel.ini");
    QVGenSettings settings;
    settings.appName = profile.getString("Definition", "APName", "");
    std::string error;
    ASSERT_TRUE(QVGameEngine::generateGameFile(folder, "qvs_msg.txt", settings, &profile.file(),
                                               error, false))
        << error;
    ASSERT_TRUE(QVGameEngine::instance()->loadGame(&profile.file(), folder));
}

void FrameTest::pump() {
    while (plat::Ui::pump() > 0) {
    }
}
