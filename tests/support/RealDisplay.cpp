#include "RealDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "GameFolder.h"
#include "NetNamespaces.h"

namespace {

bool installed(const char* tool) {
    return shellStatus(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}

// Ends a process this object started and reaps it.
void end(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 40 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50 * 1000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = 0;
}

// Starts command in the background with its own process id (not a shell's).
pid_t spawn(const std::string& command) {
    return static_cast<pid_t>(std::atoi(shellOutput(command + " & echo $!").c_str()));
}

}  // namespace

RealDisplay::~RealDisplay() {
    end(manager_);
    end(server_);
}

std::string RealDisplay::missingTool(bool windowManager) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!installed(tool)) return std::string(tool) + " is not installed";
    if (windowManager)
        for (const char* tool : {"openbox", "xmessage"})
            if (!installed(tool)) return std::string(tool) + " is not installed";
    return "";
}

bool RealDisplay::start(const std::string& folder, const std::string& screen, bool windowManager) {
    folder_ = folder;
    const std::string numberFile = folder + "/display";
    std::remove(numberFile.c_str());
    // Under a time limit, so that a test killed on its own time limit
    // leaves nothing running for long.
    server_ = spawn("exec timeout " + std::to_string(kLifetime) + " Xvfb -displayfd 5 -screen 0 " +
                    screen + " -nolisten tcp 5>'" + numberFile + "' >/dev/null 2>&1");
    if (server_ <= 0) return false;
    std::string number;
    if (!pollFor(
            [&] {
                std::ifstream in(numberFile);
                number.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                return !number.empty() && number.back() == '\n';
            },
            20))
        return false;
    number.pop_back();
    name_ = ":" + number;
    // Ready once it answers a client: a game that cannot connect ends at once
    // without a window, which would read as the game's fault.
    if (!pollFor([&] { return !x("getdisplaygeometry").empty(); }, 20)) return false;
    if (!windowManager) return true;
    manager_ = spawn("DISPLAY=" + name_ + " exec timeout " + std::to_string(kLifetime) +
                     " openbox >/dev/null 2>&1");
    if (manager_ <= 0 || !pollFor([&] { return !x("get_num_desktops").empty(); }, 20)) return false;
    // Just started, the manager tells its desktops but may leave a window
    // mapped now unmapped for good (and the program mapping it waiting for
    // ever): it is ready once it has shown a window of its own.
    for (int tries = 0; tries < 10; ++tries) {
        pid_t probe = spawn("DISPLAY=" + name_ + " exec timeout 30 xmessage -title qvprobe ready " +
                            ">/dev/null 2>&1");
        const bool shown =
            pollFor([&] { return !x("search --onlyvisible --name '^qvprobe$'").empty(); }, 2);
        end(probe);
        if (shown) return true;
    }
    return false;
}

pid_t RealDisplay::play(const GameFolder& game, const std::string& arguments) const {
    const std::string command =
        "cd '" + game.path() + "' && (XDG_RUNTIME_DIR='" + game.path() + "' QV_BACKEND= DISPLAY=" +
        name_ + " timeout -s KILL " + std::to_string(kLifetime) +
        " ./quavel " + arguments + " 2>stderr.out & echo $! >pid.out; wait $!; echo $? >status.out) "
        ">/dev/null 2>&1 &";
    if (shellStatus(command) != 0 ||
        !pollFor([&] { return !game.read("pid.out").empty(); }, 10))
        return 0;
    const pid_t limit = std::atoi(game.read("pid.out").c_str());
    pid_t pid = 0;
    pollFor([&] { return (pid = descendantNamed(limit, "quavel")) > 0; }, 10);
    return pid;
}

std::string RealDisplay::x(const std::string& arguments) const {
    // A UTF-8 locale, so that titles compare as the display holds them.
    // Bounded: a wait such as windowactivate --sync has no end of its own.
    return shellOutput("LC_ALL=C.UTF-8 DISPLAY=" + name_ + " timeout 10 xdotool " + arguments +
                       " 2>/dev/null");
}

std::string RealDisplay::waitForWindow(pid_t pid, const std::string& title, int seconds) const {
    std::string window;
    pollFor(
        [&] {
            window = x("search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                       title + "' | head -1");
            return !window.empty();
        },
        seconds);
    return window;
}

bool RealDisplay::capture(const std::string& window, std::string& ppm, int& width, int& height,
                          size_t& data) const {
    const std::string path = folder_ + "/capture.ppm";
    if (shellStatus("DISPLAY=" + name_ + " timeout 10 import -window " + window +
                    " -depth 8 ppm:'" + path + "' 2>/dev/null") != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    ppm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // "P6", width, height and the largest value, each after blanks; then the bytes.
    size_t at = 0;
    auto field = [&]() -> long {
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        const size_t from = at;
        while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        return std::strtol(ppm.substr(from, at - from).c_str(), nullptr, 10);
    };
    if (ppm.compare(0, 2, "P6") != 0) return false;
    at = 2;
    width = static_cast<int>(field());
    height = static_cast<int>(field());
    if (field() != 255 || width <= 0 || height <= 0) return false;
    data = at + 1;
    return ppm.size() >= data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

int64_t RealDisplay::pixel(const std::string& window, int x, int y) const {
    std::string ppm;
    int w = 0;
    int h = 0;
    size_t data = 0;
    if (!capture(window, ppm, w, h, data) || x < 0 || y < 0 || x >= w || y >= h) return -1;
    const size_t i = data + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3;
    return (static_cast<int64_t>(static_cast<uint8_t>(ppm[i])) << 16) |
           (static_cast<uint8_t>(ppm[i + 1]) << 8) | static_cast<uint8_t>(ppm[i + 2]);
}

int RealDisplay::countPixels(const std::string& window, int left, int top, int right, int bottom,
                             uint32_t rgb) const {
    std::string ppm;
    int w = 0;
    int h = 0;
    size_t data = 0;
    if (!capture(window, ppm, w, h, data)) return -1;
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, h); ++y)
        for (int x = std::max(left, 0); x < std::min(right, w); ++x) {
            const size_t i = data + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 3;
            const uint32_t p = (static_cast<uint32_t>(static_cast<uint8_t>(ppm[i])) << 16) |
                               (static_cast<uint8_t>(ppm[i + 1]) << 8) |
                               static_cast<uint8_t>(ppm[i + 2]);
            n += p == rgb;
        }
    return n;
}

std::string RealDisplay::shot(const std::string& path) const {
    shellStatus("DISPLAY=" + name_ + " timeout 10 import -window root '" + path + "' 2>/dev/null");
    return path;
}
