#include "VarTrace.h"

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"

TraceCapture::TraceCapture() {
    QVTraceManager::instance().open(dir_.file("trace.log").c_str(), "test", 0);
    // As the program does: the platform's lines go into the log.
    plat::setTraceSink([](const std::string& line) { traceOut("%s", line.c_str()); });
}

TraceCapture::~TraceCapture() {
    plat::setTraceSink(nullptr);
    QVTraceManager::instance().close();
}

std::vector<std::string> TraceCapture::lines() const {
    std::string bytes;
    plat::fs::readFile(dir_.file("trace.log"), bytes);
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = bytes.substr(start, nl - start);
        if (line.size() >= 30) out.push_back(line.substr(30));
    }
    return out;
}

bool TraceCapture::contains(const std::string& message) const {
    for (const std::string& line : lines()) {
        if (line == message) return true;
    }
    return false;
}

size_t TraceCapture::count(const std::string& message) const {
    size_t n = 0;
    for (const std::string& line : lines()) n += line == message;
    return n;
}
