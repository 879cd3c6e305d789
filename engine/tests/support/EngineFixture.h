#pragma once
// Shared fixtures of the engine tests: statements built in memory, statement
// handlers that stand for the later statement steps, the trace log, and an
// engine over the headless window layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VarTrace.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVStatementHandlers.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/Window.h"
#include "script/QVStatement.h"

// The structure statements and any plain statement with a type and a tag.
class FixtureStatement : public QVStatement {
public:
    FixtureStatement(int type, const char* tag) : type_(type), tag_(tag) {}
    bool registerDefaults() override { return true; }
    std::string getParamName(int) const override { return {}; }
    int getParamId(const char*) const override { return 0; }
    int getTypeId() const override { return type_; }
    const char* getTag() const override { return tag_; }
    int getKind() const override { return kKindPlain; }
    bool acceptsStoredId(int) const override { return true; }

private:
    int type_;
    const char* tag_;
};

// Builders; each statement gets the next line number.
class TreeBuilder {
public:
    std::unique_ptr<QVStatement> root();
    QVStatement* block(QVStatement* parent);
    QVStatement* message(QVStatement* parent, const std::string& text, int mode = 1);
    QVStatement* label(QVStatement* parent, const std::string& id);
    QVStatement* jump(QVStatement* parent, const std::string& id);
    QVStatement* wait(QVStatement* parent, int count);
    // A condition whose body is a block; the fixture's test compares $name
    // with value (equal, or differ when equal is false).
    QVStatement* condition(QVStatement* parent, const std::string& prefix, const std::string& name,
                           const std::string& value, bool equal = true);
    // The fixture's variable step: "def" defines name in the current scope,
    // "set" changes the visible one, "add" adds a number.
    QVStatement* var(QVStatement* parent, const std::string& op, const std::string& name, const std::string& value);
    QVStatement* plain(QVStatement* parent, int type, const char* tag);

private:
    QVStatement* add(QVStatement* parent, QVStatement* s);
    int line_ = 1;
};

class FixtureHandlers : public QVStatementHandlers {
public:
    bool testCondition(QVVarTable& scope, QVStatement& condition) override;
    void execVarStatement(QVVarTable& scope, QVStatement& statement) override;
    bool execPicture(QVStatement& statement) override;
    bool execCustom(QVStatement& statement) override;
    // Answers that buttons were made unless select says otherwise.
    bool execSelect(QVStatement& statement) override;

    std::function<bool(QVStatement&)> picture;
    std::function<bool(QVStatement&)> custom;
    std::function<bool(QVStatement&)> select;
};

// Reads the trace log since the capture began, without time stamps.
using TraceLog = TraceCapture;

// A top-level window that records the system's messages it receives.
class RecordingFrame : public plat::Window {
public:
    struct Entry {
        plat::UINT msg;
        plat::WPARAM wp;
        plat::LPARAM lp;
    };
    std::vector<Entry> received;
    // Posted QVDebugText records are taken over and kept here.
    std::vector<std::string> debugTexts;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QVGameEngine& engine() { return *QVGameEngine::instance(); }
    // Installs the tree and the fixture's handlers, and starts.
    bool start(std::unique_ptr<QVStatement> root);
    int dispatchCode(int code, int index = -1, int param = 0);
    void pump();
    // The text of the current statement when it is a message.
    std::string currentText();
    // The $name visible in the current scope, or "undefined".
    std::string value(const std::string& name);
    bool frameGot(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) const;

    TreeBuilder tree;
    FixtureHandlers* handlers = nullptr;
    std::unique_ptr<RecordingFrame> frame;
    TraceLog trace;
};
