#include "platform/text/WideChar.h"

namespace plat::text {
namespace {

struct CaseRange {
    wchar_t lowFirst, lowLast, upperFirst;
};

// Lower-case runs and where their capitals start.
constexpr CaseRange kRanges[] = {
    {L'a', L'z', L'A'},
    {0xFF41, 0xFF5A, 0xFF21},  // full-width Latin
    {0x03B1, 0x03C1, 0x0391},  // Greek alpha to rho
    {0x03C3, 0x03C9, 0x03A3},  // Greek sigma to omega (no capital for final sigma)
    {0x0430, 0x044F, 0x0410},  // Cyrillic
    {0x0451, 0x0451, 0x0401},  // Cyrillic io
};

}  // namespace

wchar_t toUpperWide(wchar_t c) {
    for (const CaseRange& r : kRanges)
        if (c >= r.lowFirst && c <= r.lowLast) return static_cast<wchar_t>(c - r.lowFirst + r.upperFirst);
    return c;
}

wchar_t toLowerWide(wchar_t c) {
    for (const CaseRange& r : kRanges) {
        const wchar_t upperLast = static_cast<wchar_t>(r.upperFirst + (r.lowLast - r.lowFirst));
        if (c >= r.upperFirst && c <= upperLast) return static_cast<wchar_t>(c - r.upperFirst + r.lowFirst);
    }
    return c;
}

bool isDigitWide(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace plat::text
