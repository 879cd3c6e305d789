#pragma once
// A script compiled from its text and run in the game screen with the
// engine's own statement steps.
#include <memory>
#include <string>

#include "GameScreenFixture.h"

class ScriptScreenTest : public GameScreenTest {
protected:
    std::unique_ptr<QVStatement> compile(const std::string& text);
    // Creates the screen when there is none, installs the engine's own
    // handlers and starts the script.
    bool run(const std::string& text);
    // Ends the running transition on the virtual clock.
    void finishTransition();
    // Reveals the shown page and clicks it away.
    void clickOn();
    // The game screen's message text (first line).
    std::string shownText();
};
