#pragma once
// A display of one test's own, for the real program in real windows: Xvfb on
// a display number the server chooses, optionally with a window manager
// (openbox) as players have one; the tools drive it (xdotool) and look at
// it (import). Everything it started ends with it.
#include <sys/types.h>

#include <cstdint>
#include <string>

class GameFolder;

class RealDisplay {
public:
    // Seconds after which what it starts ends by itself, whatever becomes
    // of the test.
    static constexpr int kLifetime = 300;

    RealDisplay() = default;
    ~RealDisplay();
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    // Empty when the tools a display needs are installed; else which one is
    // missing (a reason to skip).
    static std::string missingTool(bool windowManager);
    // Starts the server (files go to folder) and, with windowManager, openbox;
    // false when the server did not come up.
    bool start(const std::string& folder, const std::string& screen = "1024x768x24",
               bool windowManager = true);
    // ":N"
    const std::string& name() const { return name_; }

    // Starts the game's own "./quavel" (with arguments, such as "-opt")
    // playing on this display, in the background and under the display's
    // time limit: standard error goes to the folder's stderr.out and, once it
    // ends, its status to status.out. Its process id; 0 when it did not start.
    pid_t play(const GameFolder& game, const std::string& arguments = "") const;

    // xdotool with the arguments, on this display; its output.
    std::string x(const std::string& arguments) const;
    // The first visible window of process pid whose title matches the
    // regular expression, waited for up to seconds; "" when none came.
    std::string waitForWindow(pid_t pid, const std::string& title, int seconds = 20) const;
    // The pixel at (x, y) of a window's contents as 0xRRGGBB, -1 when the
    // window could not be read.
    int64_t pixel(const std::string& window, int x, int y) const;
    // Pixels of a window's contents in the rectangle that are exactly rgb.
    int countPixels(const std::string& window, int left, int top, int right, int bottom,
                    uint32_t rgb) const;
    // A picture of the whole display, for a failure's message; answers path.
    std::string shot(const std::string& path) const;

private:
    bool capture(const std::string& window, std::string& ppm, int& width, int& height,
                 size_t& data) const;

    std::string folder_;
    std::string name_;
    pid_t server_ = 0;
    pid_t manager_ = 0;
};
