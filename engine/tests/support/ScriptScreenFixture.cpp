#include "ScriptScreenFixture.h"

#include "engine/run/QVStatementHandlers.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

std::unique_ptr<QVStatement> ScriptScreenTest::compile(const std::string& text) {
    std::string path = files.file("qvs_msg.txt");
    EXPECT_TRUE(plat::fs::writeFileAtomic(path, text));
    QVGameScript source("MSG");
    std::string error;
    std::unique_ptr<QVStatement> root(
        source.loadScript(path.c_str(), nullptr, createStatementByKeyword, &error));
    EXPECT_TRUE(root) << error;
    return root;
}

bool ScriptScreenTest::run(const std::string& text) {
    if (!game) createScreen();
    auto root = compile(text);
    if (!root) return false;
    engine().setHandlers(std::make_unique<QVStatementHandlers>());
    engine().setScript(std::move(root));
    bool started = engine().start();
    pump();
    return started;
}

void ScriptScreenTest::finishTransition() {
    for (int i = 0; i < 500 && game->transitionRunning(); ++i) advance(QVGameWnd::kEffectMs);
    pump();
}

void ScriptScreenTest::clickOn() {
    QVMsgWnd& box = game->messageWindow();
    for (int t = 0; t < 200 && !box.isRevealDone(); ++t) advance(QVMsgWnd::kRevealMs);
    plat::headless::click(game->handle(), {320, 100});
    pump();
    pump();
}

std::string ScriptScreenTest::shownText() {
    return game->messageWindow().lineText(0);
}
