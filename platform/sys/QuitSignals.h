#pragma once
// Interrupt and termination requests (Ctrl+C, SIGTERM) as a request to end
// the program in an orderly way: the handler only records the signal; a
// watcher thread hands it to the callback, which runs outside signal context.
// A signal the callback declines, or any signal after the first (the program
// did not end), ends the process as if no handler were installed.
#include <functional>

#include "platform/Api.h"

namespace plat {

class PLAT_API QuitSignals {
public:
    // Answers true when the request was taken (someone will end the program).
    using Callback = std::function<bool(int signal)>;
    // Installs the handlers once per process; later calls replace the callback.
    static bool install(Callback callback);
    // Signals received so far.
    static int count();
};

}  // namespace plat
