#include "platform/sys/Trace.h"

#include <atomic>
#include <cstdio>

namespace plat {
namespace {

std::atomic<TraceSink> g_sink{nullptr};

}  // namespace

void setTraceSink(TraceSink sink) {
    g_sink.store(sink);
}

void traceLine(const std::string& line) {
    if (TraceSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace plat
