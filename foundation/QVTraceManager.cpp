#include "foundation/QVTraceManager.h"

#include <cstdarg>

#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/Thread.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

const char kRule[] = "******************************";

void writeText(std::FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
}

// Cuts s to at most max bytes without splitting a double-byte character.
void cutAt(std::string& s, size_t max) {
    size_t end = 0;
    while (end < s.size() && end < max) {
        const size_t n = plat::text::charLength(s, end);
        if (end + n > max) break;
        end += n;
    }
    s.resize(end);
}

}  // namespace

QVTraceManager& QVTraceManager::instance() {
    static QVTraceManager manager;
    return manager;
}

QVTraceManager::~QVTraceManager() {
    close();
}

bool QVTraceManager::open(const char* path, const char* title, int level, uint64_t maxBytes) {
    if (!path || !*path) return false;
    std::FILE* f = plat::fs::openFile(path, "ab");
    if (!f) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    file_ = f;
    path_ = path;
    hasTitle_ = title != nullptr;
    title_ = title ? title : "";
    level_ = level;
    maxBytes_ = maxBytes;
    const int64_t size = plat::fs::fileSize(path);
    size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
    startTick_ = plat::Clock::now();
    startTime_ = plat::wallSeconds();
    open_ = true;
    const std::string banner = bannerLocked();
    // A full file is moved aside, and the new one begins with the banner.
    if (size_ > 0 && size_ + banner.size() > maxBytes_)
        rotateLocked();
    else
        writeLocked(banner);
    if (file_) std::fflush(file_);
    return true;
}

std::string QVTraceManager::bannerLocked() const {
    std::string banner = "\n";
    banner += kRule;
    banner += "\n  QVTraceManager Ver.1.02  \n";
    if (hasTitle_) {
        banner += title_;
        banner += '\n';
    }
    banner += " Start Time : " + plat::ctimeText(startTime_) + "\n";
    banner += kRule;
    banner += '\n';
    return banner;
}

void QVTraceManager::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

void QVTraceManager::closeLocked() {
    if (file_) {
        writeText(file_, std::string(kRule) + "\n");
        std::fclose(file_);
        file_ = nullptr;
    }
    open_ = false;
}

void QVTraceManager::makeRoomLocked(size_t bytes) {
    if (file_ && size_ > 0 && size_ + bytes > maxBytes_) rotateLocked();
}

void QVTraceManager::writeLocked(const std::string& bytes) {
    makeRoomLocked(bytes.size());
    if (!file_) return;
    writeText(file_, bytes);
    size_ += bytes.size();
}

void QVTraceManager::rotateLocked() {
    const std::string old = path_ + kOldSuffix;
    std::fclose(file_);
    file_ = nullptr;
    // When the file cannot be moved aside it is begun anew all the same:
    // the bound holds either way.
    const bool moved = plat::fs::renameFile(path_, old);
    file_ = plat::fs::openFile(path_, moved ? "ab" : "wb");
    size_ = 0;
    if (!file_) {
        open_ = false;
        return;
    }
    const std::string banner = bannerLocked();
    writeText(file_, banner);
    size_ = banner.size();
    const std::string line =
        prefixLocked() + plat::format("trace file full. earlier lines in %s", old.c_str()) + "\n";
    writeText(file_, line);
    size_ += line.size();
}

bool QVTraceManager::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

int QVTraceManager::level() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return level_;
}

bool QVTraceManager::wants(int level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && level >= level_;
}

std::string QVTraceManager::writePrefix() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return prefixLocked();
}

std::string QVTraceManager::prefixLocked() const {
    const uint32_t elapsed = plat::Clock::now() - startTick_;
    const std::string when = plat::ctimeText(static_cast<int64_t>(startTime_) + elapsed / 1000);
    // Characters 4 to 18 of the ctime text: month, day and time of day.
    const std::string stamp = when.size() >= 19 ? when.substr(4, 15) : std::string(15, ' ');
    return plat::format("%s %03u %08X  ", stamp.c_str(), elapsed % 1000, plat::currentThreadId());
}

void QVTraceManager::writeLine(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || !file_) return;
    // Room first, so that a line's time stamp is never older than the file's.
    makeRoomLocked(kPrefixLength + text.size() + 1);
    const std::string line = prefixLocked() + text + "\n";
    writeLocked(line);
    // Kept on disk line by line, so a crash leaves the lines that led to it.
    if (!file_ || std::ferror(file_) || std::fflush(file_) != 0) {
        // The log cannot take it (a full disk): the line is not lost but said
        // on standard error, where whoever runs the program sees it.
        if (file_) std::clearerr(file_);
        std::fputs(plat::text::toUtf8(line).c_str(), stderr);
    }
}

void traceOut(const char* format, ...) {
    QVTraceManager& trace = QVTraceManager::instance();
    if (!format || !trace.isOpen()) return;
    va_list args;
    va_start(args, format);
    // One byte more than kept shows whether the last kept byte leads a pair.
    std::string text = plat::vformatBounded(kTraceMessageMax + 1, format, args);
    va_end(args);
    cutAt(text, kTraceMessageMax);
    trace.writeLine(text);
}

void traceLevelOut(const char* text, const char* detail, int level) {
    QVTraceManager& trace = QVTraceManager::instance();
    if (!trace.wants(level)) return;
    trace.writeLine(std::string(text ? text : "") + " " + (detail ? detail : ""));
}

void traceMessage(const char* text, int level) {
    QVTraceManager& trace = QVTraceManager::instance();
    if (!trace.wants(level)) return;
    trace.writeLine(std::string("   msg : ") + (text ? text : ""));
}
