#pragma once
// The engine's script source: a message takes up to the message line limit of
// text lines, or ends early at a line holding "<next>".
#include "script/QVScriptSource.h"

class QVGameScript : public QVScriptSource {
public:
    explicit QVGameScript(const char* keyword) : QVScriptSource(keyword) {}

    bool continueMessage(int linesSoFar, std::string& text) override;

    void setMessageLineLimit(int32_t limit) { lineLimit_ = limit; }
    int32_t messageLineLimit() const { return lineLimit_; }

private:
    int32_t lineLimit_ = 0;
};
