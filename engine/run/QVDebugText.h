#pragma once
// A text for the script author, posted to the debug window, which owns it.
#include <cstdint>
#include <string>

class QVDebugText {
public:
    static constexpr int32_t kInfo = 0;
    static constexpr int32_t kWarning = 1;

    QVDebugText(int32_t line, std::string text, int32_t kind) : line(line), text(std::move(text)), kind(kind) {}
    virtual ~QVDebugText();

    int32_t line = 0;
    std::string text;
    int32_t kind = kInfo;
};

// Both reach the engine through its instance and do nothing without a debug
// window. The text is cut after maxLength bytes, on a character boundary.
void debugPrint(int maxLength, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debugPrintKind(int kind, int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4)));
