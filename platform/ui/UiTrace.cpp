#include "platform/ui/UiTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/text/Format.h"

namespace plat {
namespace {

std::atomic<TraceSink> g_sink{nullptr};

}  // namespace

void setUiTraceSink(TraceSink sink) {
    g_sink.store(sink);
}

void uiTrace(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    if (TraceSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace plat
