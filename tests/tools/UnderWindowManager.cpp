// Runs a test program on a display of its own with a window manager (Xvfb
// and openbox, started here and ended by their process ids), so that the
// real-window tests run once more as players run the game: the manager maps,
// focuses and decorates the windows, and keys reach the window it focused.
//
//   qv_under_window_manager PROGRAM [ARGUMENT...]
// Exit status: the program's; 77 when a tool the display needs is missing
// (a skip, unless QV_NO_SKIP is set: then 1); 1 when the display did not
// start.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/NetNamespaces.h"
#include "tests/support/RealDisplay.h"

namespace {

constexpr int kSkipped = 77;

int run(char** argv, const std::string& display) {
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        execv(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "%s ended by signal %d\n", argv[0], WTERMSIG(status));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    if (const std::string why = RealDisplay::missingTool(true); !why.empty()) {
        std::fprintf(stderr, "%s%s\n", why.c_str(), mustNotSkip() ? " (and QV_NO_SKIP is set)" : "");
        return mustNotSkip() ? 1 : kSkipped;
    }
    char folder[] = "/tmp/qv-window-manager-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    int status = 1;
    {
        RealDisplay display;
        if (display.start(folder))
            status = run(argv + 1, display.name());
        else
            std::fprintf(stderr, "the display with its window manager did not start\n");
    }
    shellStatus(std::string("rm -rf '") + folder + "'");
    return status;
}
