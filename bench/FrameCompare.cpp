// The frame as the player's machine pays for it, measured on the real
// programs of this build side by side in one run, under the display DISPLAY
// names:
//
// - start to first frame: the game against the reference program's first
//   present (ReferencePresenter.h), each started in turn with qv_first_present
//   preloaded, which notes when the first frame reaches the display; medians.
// - CPU at about 30 frames a second: the game playing a fade loop of its
//   background and a typewriter loop of full pages (turned with xdotool)
//   against the reference presenting 30 frames a second; the CPU time of all
//   their threads over a few seconds each, in turns over several rounds;
//   medians of the rounds' ratios.
// - idle on a message page: the wake-ups of the game's timer thread while no
//   timer is due.
//
//   bench_frame_compare [--runs N] [--rounds R] [--seconds S]
//
// The game folders are made in a scratch folder from this build's game folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_bin;      // this program's folder: the reference and the preload
std::string g_game;     // this build's game folder
std::string g_scratch;  // the game folders and the instance locks

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepFor(double s) {
    timespec ts{static_cast<time_t>(s), static_cast<long>((s - static_cast<double>(
                                                               static_cast<time_t>(s))) *
                                                          1e9)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool copyFile(const std::string& from, const std::string& to) {
    const std::string bytes = readFile(from);
    if (bytes.empty() || !writeFile(to, bytes)) return false;
    return chmod(to.c_str(), 0755) == 0;
}

// A started program; its environment adds extra to this one's.
pid_t start(const std::vector<std::string>& args, const std::string& dir,
            const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back("XDG_RUNTIME_DIR=" + g_scratch);
    for (const std::string& e : extra) env.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    finish(pid);
}

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Seconds on a processor of every thread of pid, from the scheduler.
double cpuSeconds(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            total += std::atof(readFile(dir + "/" + e->d_name + "/schedstat").c_str()) * 1e-9;
        }
        closedir(d);
    }
    return total;
}

// Context switches of the thread of pid named name (a wake-up each).
long wakeups(pid_t pid, const std::string& name, bool& found) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    found = false;
    long total = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = dir + "/" + e->d_name;
            std::string comm = readFile(task + "/comm");
            while (!comm.empty() && comm.back() == '\n') comm.pop_back();
            if (comm != name) continue;
            found = true;
            std::istringstream status(readFile(task + "/status"));
            for (std::string line; std::getline(status, line);)
                if (line.find("ctxt_switches:") != std::string::npos)
                    total += std::atol(line.substr(line.find(':') + 1).c_str());
        }
        closedir(d);
    }
    return total;
}

// A 640 x 480 24-bit picture with something in every channel.
std::string bmp() {
    const int w = 640, h = 480, stride = w * 3;
    std::string b(54 + stride * h, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t p = 54 + static_cast<size_t>(y) * stride + x * 3;
            b[p] = static_cast<char>(x), b[p + 1] = static_cast<char>(y),
            b[p + 2] = static_cast<char>((x * y) >> 6);
        }
    return b;
}

// A game folder playing script; false when it cannot be made or compiled.
bool makeGame(const std::string& name, const std::string& script) {
    const std::string dir = g_scratch + "/" + name;
    mkdir(dir.c_str(), 0755);
    for (const char* f : {"quavel", "libqvplatform.so"})
        if (!copyFile(g_game + "/" + f, dir + "/" + f)) return false;
    writeFile(dir + "/quavel.ini", "[Definition]\nAPName=frame\nGSName=qvs_msg\n[Message]\nMaxLine=4\n");
    writeFile(dir + "/back.bmp", bmp());
    writeFile(dir + "/qvs_msg.txt", script);
    return finish(start({dir + "/quavel", "-gen"}, dir, {})) == 0;
}

// Milliseconds from start to the first frame's present.
double firstFrame(const std::vector<std::string>& args, const std::string& dir) {
    const std::string note = g_scratch + "/first-present";
    unlink(note.c_str());
    const double t0 = now();
    const pid_t pid = start(args, dir, {"LD_PRELOAD=" + g_bin + "/qv_first_present.so",
                                        "QV_FIRST_PRESENT_FILE=" + note});
    if (pid < 0) return -1;
    finish(pid);
    const std::string ns = readFile(note);
    if (ns.empty()) return -1;
    return (std::atof(ns.c_str()) * 1e-9 - t0) * 1000;
}

// CPU a second of a program running for span seconds after settle; while it
// runs, turn presses Enter in its window every three seconds.
double cpuShare(const std::vector<std::string>& args, const std::string& dir, double settle,
                double span, bool turn) {
    const pid_t pid = start(args, dir, {});
    if (pid < 0) return -1;
    std::string window;
    if (turn)
        window = shell("timeout 10 xdotool search --sync --onlyvisible --pid " +
                       std::to_string(pid) + " 2>/dev/null | head -1");
    sleepFor(settle);
    const double c0 = cpuSeconds(pid), t0 = now();
    double nextKey = t0;
    while (now() - t0 < span) {
        if (!window.empty() && now() >= nextKey) {
            shell("xdotool key --window " + window + " Return 2>/dev/null");
            nextKey += 3;
        }
        sleepFor(0.1);
    }
    const double share = (cpuSeconds(pid) - c0) / (now() - t0);
    end(pid);
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15, rounds = 5;
    double span = 8;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            span = std::max(1.0, std::atof(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--rounds R] [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: set DISPLAY\n");
        return 1;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    g_bin = self;
    g_bin.erase(g_bin.rfind('/'));
    g_game = g_bin + "/../game";
    char scratch[] = "/tmp/qv-frame-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    g_scratch = scratch;
    const std::string reference = g_bin + "/bench_frame_reference";
    const std::string line(36, 'M');
    const std::string page = line + "\n" + line + "\n" + line + "\n" + line + "\n";
    if (!makeGame("fade", "@BMP BitmapBackShow=SHOW,BitmapBackPath=back.bmp\n@LABEL LabelID=loop\n"
                          "@BMP BitmapBackShow=FADEOUT\n"
                          "@BMP BitmapBackShow=FADEIN,BitmapBackPath=back.bmp\n@JUMP JumpID=loop\n") ||
        !makeGame("type", "@BMP BitmapBackShow=SHOW,BitmapBackPath=back.bmp\n@LABEL LabelID=loop\n" +
                              page + "@JUMP JumpID=loop\n") ||
        !makeGame("idle", "@BMP BitmapBackShow=SHOW,BitmapBackPath=back.bmp\nWait here.\n")) {
        std::fprintf(stderr, "cannot make the game folders from %s\n", g_game.c_str());
        return 1;
    }
    const std::string fade = g_scratch + "/fade", type = g_scratch + "/type",
                      idle = g_scratch + "/idle";

    std::vector<double> refStart, gameStart;
    for (int i = 0; i < runs; ++i) {
        refStart.push_back(firstFrame({reference}, g_scratch));
        gameStart.push_back(firstFrame({idle + "/quavel"}, idle));
    }
    const double rs = median(refStart), gs = median(gameStart);
    std::printf("start to first frame: reference %.1f ms, game %.1f ms: %.2f x (target <= 1.30)\n",
                rs, gs, gs / rs);

    const bool keys = !shell("command -v xdotool").empty();
    std::vector<double> ref, fades, types, fadeRatio, typeRatio, both;
    for (int r = 0; r < rounds; ++r) {
        ref.push_back(cpuShare({reference, "--rate", "30"}, g_scratch, 2, span, false));
        fades.push_back(cpuShare({fade + "/quavel"}, fade, 2, span, false));
        fadeRatio.push_back(fades.back() / ref.back());
        if (keys) {
            types.push_back(cpuShare({type + "/quavel"}, type, 2, span, true));
            typeRatio.push_back(types.back() / ref.back());
            both.push_back((fades.back() + types.back()) / (2 * ref.back()));
        }
        std::printf("round %d, %% of a core: reference %.2f, fade %.2f", r + 1, ref.back() * 100,
                    fades.back() * 100);
        if (keys) std::printf(", typewriter %.2f", types.back() * 100);
        std::printf("\n");
    }
    std::printf("CPU at 30 frames a second: fade %.2f x reference", median(fadeRatio));
    if (keys)
        std::printf(", typewriter %.2f x, fade + typewriter %.2f x (target <= 1.50)\n",
                    median(typeRatio), median(both));
    else
        std::printf(" (no xdotool: the typewriter loop was left out)\n");

    const pid_t pid = start({idle + "/quavel"}, idle, {});
    sleepFor(4);  // the page types out and its timer stops
    bool found = false;
    const long w0 = wakeups(pid, "qv-timers", found);
    sleepFor(span);
    const long w1 = wakeups(pid, "qv-timers", found);
    end(pid);
    std::printf("idle on a message page: %.1f timer-thread wake-ups a second (target 0)%s\n",
                static_cast<double>(w1 - w0) / span, found ? "" : " (no timer thread)");
    shell("rm -rf '" + g_scratch + "'");
    return 0;
}
