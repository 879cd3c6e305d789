#pragma once
// Opens the trace log into a scratch folder for one test; lines() gives the
// messages written since, without their time stamp prefix.
#include <string>
#include <vector>

#include "platform/tests/support/ScratchDir.h"

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& message) const;
    size_t count(const std::string& message) const;

private:
    ScratchDir dir_;
};
