#pragma once
// Nested message loops for dialogs and message boxes, and the process-wide
// answer hook through which tests and command-line actions answer them.
//
// A modal loop disables the dialog's owner, pumps until ModalLoop::end is
// called for the dialog or the dialog is destroyed, then enables the owner
// again and makes it active. A quit request ends every modal loop and is
// passed on to the loop outside. Under the headless backend a modal loop with
// nothing left to wait for (no input, no message, no timer, and an idle hook
// that did nothing), or with only timers running for ten minutes of virtual
// time, ends with IDCANCEL and a trace line instead of hanging.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

struct ModalRequest {
    enum class Kind { MessageBox, Dialog };
    Kind kind = Kind::MessageBox;
    HWND owner = 0;
    std::string text;     // message-box text (cp932)
    std::string caption;  // title (cp932)
    std::string name;     // dialog template name or id text
    uint32_t flags = 0;   // message-box flags
};

// Answers a request in place of the user, or nullopt to let the dialog run.
using ModalAnswerHook = std::function<std::optional<int32_t>(const ModalRequest&)>;
// Called when a modal loop has nothing to do; may script input for the dialog.
using ModalIdleHook = std::function<void(HWND dialog)>;

class PLAT_API ModalLoop {
public:
    static void setAnswerHook(ModalAnswerHook hook);
    // What the hook answers; nullopt when there is no hook or it declined.
    static std::optional<int32_t> askAnswerHook(const ModalRequest& request);
    static void setIdleHook(ModalIdleHook hook);

    // Runs the nested loop for dialog; answers the result given to end, or -1
    // when the dialog was destroyed without one (or is not a window).
    static int32_t run(HWND dialog);
    static bool end(HWND dialog, int32_t result);
    // Number of modal loops running.
    static int depth();
};

}  // namespace plat
