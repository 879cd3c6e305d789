#pragma once
// The one cp932 codec. Program text is cp932 bytes in std::string; wide text is
// std::wstring. Conversions never drop a byte: the single bytes that strict
// converters refuse (0x80, 0xA0, 0xFD-0xFF) and unpaired lead bytes keep a
// reversible mapping, so cp932 -> wide -> cp932 gives back the same bytes.
// Such a byte b becomes the private-use code point rawByteBase + b; so does the
// trail byte of a lead/trail pair that cp932 leaves undefined, so a scan never
// takes that trail for an ASCII character. The few characters cp932 encodes
// twice (NEC and IBM extensions) come back in cp932's preferred form.
// Wide characters cp932 lacks become '?'; invalid UTF-8 bytes b >= 0x80 become
// rawByteBase + b, so they reach cp932 as the same bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat::text {

constexpr wchar_t rawByteBase = 0xF700;

constexpr bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool isTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes taken by the character that starts at pos: 2 for a lead byte followed by
// a trail byte, otherwise 1 (0 at or past the end).
inline size_t charLength(std::string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    if (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() &&
        isTrailByte(static_cast<unsigned char>(s[pos + 1])))
        return 2;
    return 1;
}

PLAT_API std::wstring toWide(std::string_view cp932);
PLAT_API std::string fromWide(std::wstring_view wide);
PLAT_API std::string toUtf8(std::string_view cp932);
PLAT_API std::string fromUtf8(std::string_view utf8);
PLAT_API std::string wideToUtf8(std::wstring_view wide);
PLAT_API std::wstring utf8ToWide(std::string_view utf8);

// The bytes fromWide(toWide(s)) gives, without the wide text: s itself unless
// it holds a pair that cp932 also encodes another way, which becomes cp932's
// preferred code for the same character.
PLAT_API std::string canonical(std::string_view s);
PLAT_API void appendCanonical(std::string& out, std::string_view s);

// Reads cp932 text one wide character at a time, exactly as toWide converts
// it, without building the wide text; pos() is the byte where the next
// character starts. An undefined pair gives two raw characters, as toWide
// does, so its trail byte is never taken for an ASCII character.
class PLAT_API CharReader {
public:
    explicit CharReader(std::string_view s) : s_(s) {}
    bool atEnd() const { return pos_ >= s_.size(); }
    size_t pos() const { return pos_; }
    wchar_t next() {
        const unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c < 0x80 && !rawTrail_) {
            ++pos_;
            return c;
        }
        return nextSlow();
    }

private:
    wchar_t nextSlow();

    std::string_view s_;
    size_t pos_ = 0;
    bool rawTrail_ = false;  // the next byte is the trail of an undefined pair
};

// Double-byte aware helpers: a trail byte is never taken for an ASCII character.
PLAT_API std::string toLowerAscii(std::string_view s);
PLAT_API std::string toUpperAscii(std::string_view s);
PLAT_API int compareNoCase(std::string_view a, std::string_view b);
// equalsNoCase for two texts of one length.
PLAT_API bool equalsNoCaseSized(std::string_view a, std::string_view b);
// Look-ups by name call this for each name of a table: the length and, for
// two ASCII bytes, the first character turn most names away here.
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    const auto x = static_cast<unsigned char>(a[0]);
    const auto y = static_cast<unsigned char>(b[0]);
    if ((x | y) < 0x80 && (x | 0x20) != (y | 0x20)) return false;
    return equalsNoCaseSized(a, b);
}
// Position of the first / last single-byte character c at or after / before
// from, or npos.
PLAT_API size_t findChar(std::string_view s, char c, size_t from = 0);
PLAT_API size_t findLastChar(std::string_view s, char c);
// True when the last character of s is the single-byte character c.
PLAT_API bool endsWithChar(std::string_view s, char c);
// Position of the first byte at or after from that is 0x80 or above or one of
// the bytes of set (each below 0x80), or npos: where a scan for those ASCII
// characters must look closer, found eight bytes at a time.
PLAT_API size_t findHighOr(std::string_view s, std::string_view set, size_t from = 0);

// The byte searches' common step, on little-endian words: the position of
// the first byte at or after from that marks(word) marks (the top bit of
// its byte; a false mark only ever lying above a true one), eight bytes at
// a time, or npos. The last bytes, fewer than eight, are one word filled up
// with zero bytes whose marks are cut to them.
template <class Marks>
size_t firstMarkedByte(std::string_view s, size_t from, Marks marks) {
    size_t at = from;
    for (; at + 8 <= s.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        if (const uint64_t found = marks(word)) return at + std::countr_zero(found) / 8;
    }
    if (at >= s.size()) return std::string_view::npos;
    const size_t left = s.size() - at;
    uint64_t word = 0;
    std::memcpy(&word, s.data() + at, left);
    const uint64_t found = marks(word) & ((uint64_t{1} << (8 * left)) - 1);
    return found ? at + std::countr_zero(found) / 8 : std::string_view::npos;
}

// findHighOr with its set given once, for a splitter that looks for its next
// stop once a token: a set of up to three bytes is made into words here, and
// each look is inline, without a loop over the set; a larger set is passed on
// to findHighOr. The set's bytes must outlive the object.
class HighOrBytes {
public:
    explicit HighOrBytes(std::string_view set)
        : set_(set), a_(wordOf(set, 0)), b_(wordOf(set, 1)), c_(wordOf(set, 2)) {}

    size_t find(std::string_view s, size_t from) const {
        if constexpr (std::endian::native != std::endian::little) return findHighOr(s, set_, from);
        if (set_.size() > 3) return findHighOr(s, set_, from);
        return firstMarkedByte(s, from, [this](uint64_t word) { return marks(word); });
    }

private:
    static constexpr uint64_t kOnes = 0x0101010101010101u;
    static constexpr uint64_t kHighs = 0x8080808080808080u;

    // Byte i of the set in every byte of a word; a shorter set repeats its
    // last byte, and an empty one stands for 0x80, a high byte found anyway.
    static uint64_t wordOf(std::string_view set, size_t i) {
        if (set.empty()) return kOnes * 0x80u;
        return kOnes * static_cast<unsigned char>(set[i < set.size() ? i : set.size() - 1]);
    }
    // The zero bytes of x, and some above one.
    static uint64_t zeros(uint64_t x) { return (x - kOnes) & ~x & kHighs; }
    uint64_t marks(uint64_t word) const {
        return (word & kHighs) | zeros(word ^ a_) | zeros(word ^ b_) | zeros(word ^ c_);
    }

    std::string_view set_;
    uint64_t a_;
    uint64_t b_;
    uint64_t c_;
};
// How many bytes b s holds, counted eight bytes at a time: for the readers
// that size their lists before splitting, where a search for each byte would
// cost more than the short pieces between them.
PLAT_API size_t countByte(std::string_view s, char b);
// Position of the last byte b in s, or npos; for b below 0x40, which is no lead
// or trail byte, that is the last such character.
PLAT_API size_t findLastByte(std::string_view s, char b);

}  // namespace plat::text
