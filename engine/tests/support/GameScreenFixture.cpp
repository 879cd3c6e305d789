#include "GameScreenFixture.h"

#include "platform/backend/headless/BmpWriter.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/ui/Ui.h"

void GameScreenTest::SetUp() {
    EngineTest::SetUp();
    // The message settings are shared process-wide; every test starts from the defaults.
    QVGameWnd::messageStyle() = QVMsgStyle();
    QVGameWnd::messageLimits() = QVMsgLimits{36, 4, 2, 2, 478};
    engine().sources().setFolder(files.path());
}

void GameScreenTest::TearDown() {
    game.reset();
    EngineTest::TearDown();
}

void GameScreenTest::createScreen(const std::string& ini) {
    std::string path = files.file("quavel.ini");
    ASSERT_TRUE(plat::fs::writeFileAtomic(path, "[Definition]\n" + ini));
    ASSERT_TRUE(definition.load(path.c_str(), ';'));
    game = std::make_unique<QVGameWnd>();
    ASSERT_TRUE(game->create(frame->handle(), {0, 0, 640, 480}, &definition));
    engine().setWindows(frame->handle(), game->handle());
    pump();
}

std::string GameScreenTest::picture(const std::string& name, uint32_t fill, int w, int h,
                                    uint32_t inner) {
    plat::Surface s(w, h, fill);
    if (inner != 0xFFFFFFFF) s.fill({w / 4, h / 4, 3 * w / 4, 3 * h / 4}, inner);
    std::string path = files.file(name);
    EXPECT_TRUE(plat::BmpWriter::save(s, path));
    return name;
}

void GameScreenTest::advance(uint32_t ms) {
    plat::Clock::advance(ms);
    pump();
    pump();
}

uint32_t GameScreenTest::presented(int x, int y) const {
    const plat::Surface* s = plat::headless::presented(frame->handle());
    return s ? s->pixel(x, y) : 0xDEADBEEF;
}
