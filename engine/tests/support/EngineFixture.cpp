#include "EngineFixture.h"

#include "engine/run/QVDebugText.h"
#include "engine/vars/QVVarEntry.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/ui/Ui.h"
#include "script/QVGameParamCond.h"
#include "script/QVGameParamJump.h"
#include "script/QVGameParamLabel.h"
#include "script/QVGameParamMsg.h"
#include "script/QVGameParamWait.h"

namespace {

constexpr int kVarOp = 1;
constexpr int kVarName = 2;
constexpr int kVarValue = 3;

}  // namespace

QVStatement* TreeBuilder::add(QVStatement* parent, QVStatement* s) {
    s->addInt(QVStatement::kLineId, line_++);
    if (parent) parent->appendStatement(s);
    return s;
}

std::unique_ptr<QVStatement> TreeBuilder::root() { return std::make_unique<FixtureStatement>(100, "@ROOT"); }

QVStatement* TreeBuilder::block(QVStatement* parent) { return add(parent, new FixtureStatement(101, "@BLOCK")); }

QVStatement* TreeBuilder::message(QVStatement* parent, const std::string& text, int mode) {
    auto* s = new QVGameParamMsg();
    s->addText(mode == 2 ? QVGameParamMsg::kVarStr : QVGameParamMsg::kMessage, (text).c_str());
    s->addInt(QVGameParamMsg::kMode, mode);
    return add(parent, s);
}

QVStatement* TreeBuilder::label(QVStatement* parent, const std::string& id) {
    auto* s = new QVGameParamLabel();
    s->addText(QVGameParamLabel::kLabelId, (id).c_str());
    return add(parent, s);
}

QVStatement* TreeBuilder::jump(QVStatement* parent, const std::string& id) {
    auto* s = new QVGameParamJump();
    s->addText(QVGameParamJump::kJumpId, (id).c_str());
    return add(parent, s);
}

QVStatement* TreeBuilder::wait(QVStatement* parent, int count) {
    auto* s = new QVGameParamWait();
    s->addInt(QVGameParamWait::kWait, count);
    s->addInt(QVGameParamWait::kMode, QVGameParamWait::kModeWait);
    return add(parent, s);
}

QVStatement* TreeBuilder::condition(QVStatement* parent, const std::string& prefix, const std::string& name,
                                    const std::string& value, bool equal) {
    auto* s = new QVGameParamCond();
    s->addText(QVGameParamCond::kPrefix, (prefix).c_str());
    s->addText(QVGameParamCond::kLeft, (name).c_str());
    s->addText(QVGameParamCond::kRight, (value).c_str());
    s->addInt(QVGameParamCond::kIfMode, equal ? QVGameParamCond::kEqual : QVGameParamCond::kNotEqual);
    add(parent, s);
    auto* body = new FixtureStatement(101, "@BLOCK");
    body->addInt(QVStatement::kLineId, line_++);
    s->addStatement(body);
    return body;
}

QVStatement* TreeBuilder::var(QVStatement* parent, const std::string& op, const std::string& name,
                              const std::string& value) {
    auto* s = new FixtureStatement(12, "@VAR");
    s->addText(kVarOp, (op).c_str());
    s->addText(kVarName, (name).c_str());
    s->addText(kVarValue, (value).c_str());
    return add(parent, s);
}

QVStatement* TreeBuilder::plain(QVStatement* parent, int type, const char* tag) {
    return add(parent, new FixtureStatement(type, tag));
}

bool FixtureHandlers::testCondition(QVVarTable& scope, QVStatement& condition) {
    std::string name, value;
    condition.getString(QVGameParamCond::kLeft, name);
    condition.getString(QVGameParamCond::kRight, value);
    QVVarEntry* e = scope.find(name);
    bool same = e && e->valueText() == value;
    return condition.getIntValue(QVGameParamCond::kIfMode) == QVGameParamCond::kEqual ? same : !same;
}

void FixtureHandlers::execVarStatement(QVVarTable& scope, QVStatement& s) {
    std::string op, name, value;
    s.getString(kVarOp, op);
    s.getString(kVarName, name);
    s.getString(kVarValue, value);
    if (op == "def") {
        scope.define(1, name, value, nullptr, nullptr);
        return;
    }
    QVVarEntry* e = scope.find(name);
    if (!e) return;
    if (op == "set") e->setFromText(value);
    if (op == "add") e->setFromText(fromInt(e->number + toInt(value)));
}

bool FixtureHandlers::execPicture(QVStatement& s) { return picture ? picture(s) : false; }

bool FixtureHandlers::execCustom(QVStatement& s) { return custom ? custom(s) : false; }

bool FixtureHandlers::execSelect(QVStatement& s) { return select ? select(s) : true; }


plat::LRESULT RecordingFrame::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp, bool& handled) {
    if (msg < 0x400) return 0;
    received.push_back({msg, wp, lp});
    if (msg == WM_QV_DEBUGTEXT) {
        std::unique_ptr<QVDebugText> text(reinterpret_cast<QVDebugText*>(lp));
        debugTexts.push_back(text->text);
    }
    handled = true;
    return 0;
}

void EngineTest::SetUp() {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    QVGameEngine::createInstance();
    frame = std::make_unique<RecordingFrame>();
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 640, 480};
    ASSERT_TRUE(frame->create(p));
    engine().setWindows(frame->handle(), 0);
}

void EngineTest::TearDown() {
    QVGameEngine::destroyInstance();
    frame.reset();
    plat::Ui::shutdown();
}

bool EngineTest::start(std::unique_ptr<QVStatement> root) {
    auto h = std::make_unique<FixtureHandlers>();
    handlers = h.get();
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    return engine().start();
}

int EngineTest::dispatchCode(int code, int index, int param) {
    QVEngineEvent e;
    e.code = code;
    e.index = index;
    e.param = param;
    return engine().run(e);
}

void EngineTest::pump() { plat::Ui::pump(); }

std::string EngineTest::currentText() {
    std::string text;
    if (engine().currentStatement()) engine().currentStatement()->getString(QVGameParamMsg::kMessage, text);
    return text;
}

std::string EngineTest::value(const std::string& name) {
    QVVarEntry* e = engine().currentScope()->find(name);
    return e ? e->valueText() : "undefined";
}

bool EngineTest::frameGot(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) const {
    for (const auto& e : frame->received)
        if (e.msg == msg && e.wp == wp && e.lp == lp) return true;
    return false;
}
