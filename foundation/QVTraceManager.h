#pragma once
// The program's diagnostic log. Lines carry a time stamp and the writing
// thread's id, and are written only while the log is open; each deliverable has
// its own manager. Worker threads trace too, so every write is serialised.
//
// A game that runs away must not fill the disk through its log: a file that
// would grow past its size bound is moved aside to the same name with ".old"
// (replacing an older one) and begun anew with the banner and a line that
// says so. The log never takes more than twice the bound, and the newest
// lines, those that show what a runaway game was doing, are always kept.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

class QVTraceManager {
public:
    static QVTraceManager& instance();

    static constexpr uint64_t kDefaultMaxBytes = 8u << 20;
    static constexpr const char* kOldSuffix = ".old";
    static constexpr size_t kPrefixLength = 30;

    QVTraceManager() = default;
    QVTraceManager(const QVTraceManager&) = delete;
    QVTraceManager& operator=(const QVTraceManager&) = delete;
    // Writes the closing line when the log is open.
    ~QVTraceManager();

    // Appends to path (cp932), writing the opening banner with title (may be
    // null); false, and nothing changes, when the file cannot be opened. An
    // already open log is closed first. maxBytes bounds the file (a file
    // already past it is moved aside first).
    bool open(const char* path, const char* title, int level, uint64_t maxBytes = kDefaultMaxBytes);
    // Writes the closing line and closes the log; nothing when it is not open.
    void close();

    bool isOpen() const;
    int level() const;
    const std::string& path() const { return path_; }

    // "Mmm dd hh:mm:ss mmm XXXXXXXX  ": 30 characters for the present moment.
    std::string writePrefix() const;
    // Writes prefix + text as one line when the log is open.
    void writeLine(const std::string& text);
    // True when the log is open and level reaches the threshold.
    bool wants(int level) const;

private:
    void closeLocked();
    std::string prefixLocked() const;
    // Moves a file that has no room for bytes more aside.
    void makeRoomLocked(size_t bytes);
    // Writes bytes, first making room for them.
    void writeLocked(const std::string& bytes);
    // Moves the full file to path + ".old" and begins a new one.
    void rotateLocked();
    std::string bannerLocked() const;

    mutable std::mutex mutex_;
    bool open_ = false;
    int32_t level_ = 0;
    std::string path_;
    std::string title_;
    bool hasTitle_ = false;
    std::FILE* file_ = nullptr;
    uint32_t startTick_ = 0;
    std::time_t startTime_ = 0;
    uint64_t maxBytes_ = kDefaultMaxBytes;
    uint64_t size_ = 0;
};

// Longest formatted message of traceOut; longer output is cut (on a character boundary).
constexpr size_t kTraceMessageMax = 480;

// Formats (bounded) and writes one line; no level check. Outside text goes in
// as an argument ("%s"), never as the format.
void traceOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
// prefix + text + " " + detail, when level reaches the threshold.
void traceLevelOut(const char* text, const char* detail, int level);
// prefix + "   msg : " + text, when level reaches the threshold.
void traceMessage(const char* text, int level);
