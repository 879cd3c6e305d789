#pragma once
// A game folder of its own for one test: the program, the platform library
// and the picture plug-in copied in, files written by the test, and runs of
// the real program with their exit status and standard error.
#include <string>

struct RunResult {
    int status = -1;
    std::string errors;  // standard error, UTF-8
    std::string output;  // standard output, UTF-8
};

// A prefix for GameFolder::run: the program runs in env (assignments such
// as "SDL_VIDEODRIVER=dummy", or "-u NAME" to remove one) instead of on the
// headless backend, and is ended after a minute so that a hang fails the test.
std::string inEnvironment(const std::string& env);

class GameFolder {
public:
    // withPicturePlugin: false leaves our own picture plug-in out.
    explicit GameFolder(bool withPicturePlugin = true);
    ~GameFolder();

    const std::string& path() const { return path_; }
    // path + "/" + name
    std::string file(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Runs "./quavel <arguments>" in the folder; prefix goes before it in the
    // shell command (a wrapper such as flock).
    RunResult run(const std::string& arguments, const std::string& prefix = "") const;
    // Starts "./quavel" playing in the folder, waits until the trace file
    // (which the game must write) holds marker, sends the signal and answers
    // how the program ended. A program still running 5 seconds after the
    // signal is killed (status 137).
    RunResult playUntilThenSignal(const std::string& marker, const char* signal) const;
    // The instance lock a run of the program takes.
    std::string lockFile() const;

private:
    std::string path_;
};
