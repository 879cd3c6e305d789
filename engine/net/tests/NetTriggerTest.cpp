// The network trigger: a payload delivered to the game screen runs the
// function linked to the network, with the payload's values bound, and the
// interrupted statement runs again afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/net/QVNetVars.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVStatementHandlers.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVMessages.h"
#include "platform/ui/WindowApi.h"

namespace {

// Binds the status and the first two values; $msg is the receiver's own.
const char* const kScript =
    "@FUNC Mode=Def,Name=onNet,Arg00=$st,Arg01=$a,Arg02=$b\n"
    "{\n"
    "@VAR VarMode=Set,$gotStatus=$st\n"
    "@VAR VarMode=Set,$gotA=$a\n"
    "@VAR VarMode=Set,$gotB=$b\n"
    "@VAR VarMode=Set,$runs=$runs+1\n"
    "}\n"
    "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet\n"
    "待つ\n"
    "おわり\n";

// The engine's own steps, except that a variable statement that leaves
// $notify at a code sends that network notice to the game screen while the run
// is under way, as the network window may.
class NoticeHandlers : public QVStatementHandlers {
public:
    explicit NoticeHandlers(plat::HWND screen) : screen_(screen) {}
    void execVarStatement(QVVarTable& scope, QVStatement& statement) override {
        QVStatementHandlers::execVarStatement(scope, statement);
        const QVVarEntry* notify = scope.find("$notify");
        if (!notify || notify->number == 0) return;
        plat::sendMessage(screen_, WM_QV_NETNOTIFY, static_cast<plat::WPARAM>(notify->number), 0);
    }

private:
    plat::HWND screen_;
};

class NetTriggerTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
        engine().setWindows(frame->handle(), game->handle(), frame->handle());
        for (const char* name : {"$gotStatus", "$gotA", "$gotB"}) define(name, "none");
        define("$runs", "0");
        define("$msg", "mine");
    }
    void define(const std::string& name, const std::string& value) {
        engine().globalScope().define(1, name, value, nullptr, nullptr);
    }
    // A block as the opponent's network statement packs it: two values for the
    // function's parameters and one for the receiver's $msg.
    std::unique_ptr<QVDataBlob> payload() {
        QVVarTable other(nullptr, nullptr);
        other.define(1, "$x", "15", nullptr, nullptr);
        other.define(1, "$y", "their text", nullptr, nullptr);
        return packNetVars(other, {{"$x", "$score"}, {"theirs", "$msg"}, {"$y", "$note"}});
    }
    void notify(int code, const QVDataBlob* blob) {
        plat::sendMessage(game->handle(), WM_QV_NETNOTIFY, static_cast<plat::WPARAM>(code),
                          reinterpret_cast<plat::LPARAM>(blob));
        pump();
    }
};

TEST_F(NetTriggerTest, ANoticeRunsTheFunctionWithThePayloadAndTheMessageShowsAgain) {
    ASSERT_TRUE(run(kScript));
    ASSERT_EQ(shownText(), "待つ");
    auto blob = payload();
    const std::string sent(reinterpret_cast<const char*>(blob->data), blob->size);
    notify(21, blob.get());
    EXPECT_EQ(value("$gotStatus"), "STARTUP");
    EXPECT_EQ(value("$gotA"), "15");
    EXPECT_EQ(value("$gotB"), "their text");
    EXPECT_EQ(value("$msg"), "theirs");
    EXPECT_EQ(value("$runs"), "1");
    EXPECT_TRUE(trace.contains("trigger. #NetTrigger"));
    EXPECT_EQ(engine().callDepth(), 0u);
    EXPECT_EQ(engine().currentType(), 1);
    EXPECT_EQ(shownText(), "待つ");
    // The blob is still the sender's, untouched.
    ASSERT_TRUE(blob->ownsData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->data), blob->size), sent);
    clickOn();
    EXPECT_EQ(shownText(), "おわり");
}

TEST_F(NetTriggerTest, OnlyTheFourGameCodesFireAndEachGivesItsStatus) {
    struct Case {
        int code;
        const char* status;  // "none": the function did not run
    } cases[] = {{21, "STARTUP"}, {22, "STARTUPACK"}, {24, "END"}, {31, "ATGAME"},
                 {41, "none"},    {23, "none"},       {0, "none"}};
    ASSERT_TRUE(run(kScript));
    for (const Case& c : cases) {
        engine().globalScope().setString("$gotStatus", "none");
        engine().globalScope().setString("$msg", "mine");
        auto blob = payload();
        notify(c.code, blob.get());
        EXPECT_EQ(value("$gotStatus"), c.status) << c.code;
        // A notice that fires nothing stores nothing either.
        EXPECT_EQ(value("$msg"), std::string(c.status) == "none" ? "mine" : "theirs") << c.code;
        EXPECT_EQ(shownText(), "待つ") << c.code;
    }
    EXPECT_EQ(value("$runs"), "4");
}

TEST_F(NetTriggerTest, ANoticeWithoutDataBindsTheStatusAlone) {
    ASSERT_TRUE(run(kScript));
    notify(22, nullptr);
    EXPECT_EQ(value("$gotStatus"), "STARTUPACK");
    EXPECT_EQ(value("$gotA"), "");  // the function's parameter was left undefined
    EXPECT_EQ(value("$runs"), "1");
    EXPECT_EQ(shownText(), "待つ");
}

TEST_F(NetTriggerTest, WithoutALinkedFunctionANoticeChangesNothing) {
    const char* scripts[] = {
        "待つ\n",
        "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=gone\n待つ\n",
        // A link by sub-name only leaves the trigger without a function of its own.
        "@FUNC Mode=Def,Name=onNet\n{\n@VAR VarMode=Set,$runs=$runs+1\n}\n"
        "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet,SubName=1\n待つ\n",
    };
    for (const char* script : scripts) {
        ASSERT_TRUE(run(script)) << script;
        auto blob = payload();
        notify(21, blob.get());
        EXPECT_EQ(value("$runs"), "0") << script;
        EXPECT_EQ(value("$msg"), "mine") << script;
        EXPECT_FALSE(trace.contains("trigger. #NetTrigger")) << script;
        EXPECT_EQ(shownText(), "待つ") << script;
    }
}

TEST_F(NetTriggerTest, ANoticeDuringARunIsRefused) {
    engine().setHandlers(std::make_unique<NoticeHandlers>(game->handle()));
    auto root = compile(
        "@FUNC Mode=Def,Name=onNet\n{\n@VAR VarMode=Set,$runs=$runs+1\n}\n"
        "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet\n"
        "待つ\n"
        "@VAR VarMode=Def,$notify=21\n"
        "後\n");
    engine().setScript(std::move(root));
    // run() would install the plain handlers; start by hand instead.
    ASSERT_TRUE(engine().start());
    pump();
    EXPECT_EQ(shownText(), "待つ");
    clickOn();
    EXPECT_EQ(shownText(), "後");
    EXPECT_TRUE(trace.contains("engine running. trigger refused. name=#NetTrigger"));
    EXPECT_EQ(value("$runs"), "0");
}

}  // namespace
