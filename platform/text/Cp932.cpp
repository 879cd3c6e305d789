#include "platform/text/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plat::text {
namespace {

constexpr uint16_t kNone = 0xFFFF;

bool isRawByteCode(uint32_t u) { return u >= rawByteBase + 0x40u && u <= rawByteBase + 0xFFu; }

// Both directions of cp932, taken once from the C library's CP932 converter so
// the mapping is exactly cp932's, including its choice among duplicate codes.
// The converter is asked a row (one lead byte) at a time: a call per code
// was a twentieth of the program's start-up.
class Tables {
public:
    Tables() : decode_(0x10000, kNone), encode_(0x10000, kNone) {
        for (unsigned b = 0; b < 0x80; ++b) setBoth(b, b);
        for (unsigned b = 0xA1; b <= 0xDF; ++b) setBoth(b, 0xFF61 + (b - 0xA1));
        iconv_t dec = iconv_open("UTF-32LE", "CP932");
        iconv_t enc = iconv_open("CP932", "UTF-32LE");
        if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
            if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
            if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
            return;
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
            if (isLeadByte(static_cast<unsigned char>(lead))) addRow(dec, enc, lead);
        iconv_close(dec);
        iconv_close(enc);
    }

    // Wide character of a single byte or of a pair (lead << 8 | trail); kNone when undefined.
    uint16_t decode(unsigned code) const { return decode_[code]; }
    // cp932 code of a BMP character (below 0x100: one byte); kNone when cp932 lacks it.
    uint16_t encode(uint32_t u) const { return u <= 0xFFFF ? encode_[u] : kNone; }

private:
    void setBoth(unsigned code, unsigned u) {
        decode_[code] = static_cast<uint16_t>(u);
        encode_[u] = static_cast<uint16_t>(code);
    }

    // Every code of one lead byte: decoded together, and the characters
    // first met encoded back together for cp932's preferred code.
    void addRow(iconv_t dec, iconv_t enc, unsigned lead) {
        std::vector<unsigned> codes;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (isTrailByte(static_cast<unsigned char>(trail))) codes.push_back((lead << 8) | trail);
        std::string in;
        for (unsigned code : codes) {
            in += static_cast<char>(code >> 8);
            in += static_cast<char>(code & 0xFF);
        }
        std::vector<uint32_t> chars(codes.size(), 0);
        std::vector<bool> defined(codes.size(), false);
        convertRun(dec, in.data(), 2, chars.data(), 4, codes.size(), defined);
        std::vector<uint32_t> firstMet;
        for (size_t i = 0; i < codes.size(); ++i) {
            const uint32_t u = chars[i];
            if (!defined[i] || u > 0xFFFF || isRawByteCode(u)) continue;
            decode_[codes[i]] = static_cast<uint16_t>(u);
            if (encode_[u] != kNone) continue;
            encode_[u] = static_cast<uint16_t>(codes[i]);  // until the converter says otherwise
            firstMet.push_back(u);
        }
        // Encoded back in runs as well: the output splits into its codes by
        // their lead bytes. A character the converter gives one byte for, or
        // refuses, keeps its code here.
        size_t done = 0;
        std::string out(firstMet.size() * 2, '\0');
        while (done < firstMet.size()) {
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            char* src = reinterpret_cast<char*>(firstMet.data() + done);
            char* dst = out.data();
            size_t srcLeft = (firstMet.size() - done) * 4, dstLeft = out.size();
            const size_t rc = iconv(enc, &src, &srcLeft, &dst, &dstLeft);
            const size_t converted = (firstMet.size() - done) - srcLeft / 4;
            const size_t written = out.size() - dstLeft;
            size_t pos = 0;
            for (size_t i = 0; i < converted && pos < written; ++i) {
                const auto b0 = static_cast<unsigned char>(out[pos]);
                if (isLeadByte(b0) && pos + 1 < written) {
                    encode_[firstMet[done + i]] = static_cast<uint16_t>(
                        (b0 << 8) | static_cast<unsigned char>(out[pos + 1]));
                    pos += 2;
                } else {
                    pos += 1;
                }
            }
            done += converted;
            if (rc != static_cast<size_t>(-1)) break;
            ++done;  // the refused character
        }
    }

    // Converts count units of inSize bytes into units of outSize bytes, one
    // to one; a unit the converter refuses is marked undefined and passed over.
    static void convertRun(iconv_t cd, const char* in, size_t inSize, void* out, size_t outSize,
                           size_t count, std::vector<bool>& defined) {
        size_t done = 0;
        while (done < count) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char* src = const_cast<char*>(in + done * inSize);
            char* dst = static_cast<char*>(out) + done * outSize;
            size_t srcLeft = (count - done) * inSize, dstLeft = (count - done) * outSize;
            const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            const size_t converted = (count - done) - srcLeft / inSize;
            // Units converted must each have given exactly one unit out.
            if (converted * outSize != (count - done) * outSize - dstLeft) return;
            for (size_t i = 0; i < converted; ++i) defined[done + i] = true;
            done += converted;
            if (rc != static_cast<size_t>(-1)) break;
            ++done;  // the refused unit
        }
    }

    std::vector<uint16_t> decode_;
    std::vector<uint16_t> encode_;
};

const Tables& tables() {
    static const Tables t;
    return t;
}

wchar_t rawByte(unsigned char b) { return static_cast<wchar_t>(rawByteBase + b); }

void appendUtf8(std::string& out, uint32_t u) {
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at pos (0 when it is not one) and its code point.
size_t decodeUtf8(std::string_view s, size_t pos, uint32_t& u) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    size_t len = 0;
    uint32_t min = 0;
    if (c < 0x80) {
        u = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2, u = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, u = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, u = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - pos < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        const unsigned char t = static_cast<unsigned char>(s[pos + i]);
        if ((t & 0xC0) != 0x80) return 0;
        u = (u << 6) | (t & 0x3F);
    }
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return len;
}

unsigned char foldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

template <typename Fold>
std::string mapAscii(std::string_view s, Fold fold) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        const size_t n = charLength(out, i);
        if (n == 1) out[i] = static_cast<char>(fold(static_cast<unsigned char>(out[i])));
        i += n;
    }
    return out;
}

// Length of the leading run of ASCII bytes, which every conversion here maps
// to themselves: a text of them alone needs no tables (their building loads
// the system's converter, a large part of a small tool's start-up).
size_t asciiPrefix(std::string_view s) {
    return std::min(findHighOr(s, {}), s.size());
}

}  // namespace

std::wstring toWide(std::string_view cp932) {
    if (asciiPrefix(cp932) == cp932.size()) return std::wstring(cp932.begin(), cp932.end());
    const Tables& t = tables();
    // A byte gives at most one character: written in place, then cut to length.
    std::wstring out(cp932.size(), L'\0');
    wchar_t* o = out.data();
    for (size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        if (charLength(cp932, i) == 2) {
            const unsigned char trail = static_cast<unsigned char>(cp932[i + 1]);
            const uint16_t u = t.decode((static_cast<unsigned>(c) << 8) | trail);
            if (u != kNone) {
                *o++ = static_cast<wchar_t>(u);
            } else {
                // Undefined pair: both bytes kept raw, and the trail stays hidden from scans.
                *o++ = rawByte(c);
                *o++ = rawByte(trail);
            }
            i += 2;
            continue;
        }
        const uint16_t u = t.decode(c);
        *o++ = u != kNone ? static_cast<wchar_t>(u) : rawByte(c);
        ++i;
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

wchar_t CharReader::nextSlow() {
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (rawTrail_) {
        rawTrail_ = false;
        ++pos_;
        return rawByte(c);
    }
    const Tables& t = tables();
    if (charLength(s_, pos_) == 2) {
        const unsigned char trail = static_cast<unsigned char>(s_[pos_ + 1]);
        const uint16_t u = t.decode((static_cast<unsigned>(c) << 8) | trail);
        if (u != kNone) {
            pos_ += 2;
            return static_cast<wchar_t>(u);
        }
        rawTrail_ = true;
        ++pos_;
        return rawByte(c);
    }
    const uint16_t u = t.decode(c);
    ++pos_;
    return u != kNone ? static_cast<wchar_t>(u) : rawByte(c);
}

void appendCanonical(std::string& out, std::string_view s) {
    size_t i = asciiPrefix(s);
    if (i == s.size()) {
        out.append(s);
        return;
    }
    const Tables& t = tables();
    const size_t start = out.size();
    out.append(s);
    // Only a defined pair can change, and only to another pair; the ASCII
    // between pairs is passed over a word at a time.
    for (; i < s.size(); i = std::min(findHighOr(s, {}, i + 1), s.size())) {
        if (charLength(s, i) != 2) continue;
        const unsigned code = (static_cast<unsigned char>(s[i]) << 8) | static_cast<unsigned char>(s[i + 1]);
        const uint16_t u = t.decode(code);
        if (u != kNone) {
            const uint16_t preferred = t.encode(u);
            if (preferred != code) {
                out[start + i] = static_cast<char>(preferred >> 8);
                out[start + i + 1] = static_cast<char>(preferred & 0xFF);
            }
        }
        ++i;
    }
}

std::string canonical(std::string_view s) {
    std::string out;
    appendCanonical(out, s);
    return out;
}

std::string fromWide(std::wstring_view wide) {
    if (std::all_of(wide.begin(), wide.end(), [](wchar_t w) { return w >= 0 && w < 0x80; }))
        return std::string(wide.begin(), wide.end());
    const Tables& t = tables();
    std::string out;
    out.reserve(wide.size() * 2);
    for (wchar_t w : wide) {
        const uint32_t u = static_cast<uint32_t>(w);
        if (isRawByteCode(u)) {
            out += static_cast<char>(u - rawByteBase);
            continue;
        }
        const uint16_t code = t.encode(u);
        if (code == kNone) {
            out += '?';
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

std::string wideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (wchar_t w : wide) appendUtf8(out, static_cast<uint32_t>(w));
    return out;
}

std::wstring utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t u = 0;
        const size_t n = decodeUtf8(utf8, i, u);
        if (n == 0) {
            out += rawByte(static_cast<unsigned char>(utf8[i]));
            ++i;
        } else {
            out += static_cast<wchar_t>(u);
            i += n;
        }
    }
    return out;
}

std::string toUtf8(std::string_view cp932) {
    if (asciiPrefix(cp932) == cp932.size()) return std::string(cp932);
    return wideToUtf8(toWide(cp932));
}

std::string fromUtf8(std::string_view utf8) {
    if (asciiPrefix(utf8) == utf8.size()) return std::string(utf8);
    return fromWide(utf8ToWide(utf8));
}

std::string toLowerAscii(std::string_view s) { return mapAscii(s, foldLower); }

std::string toUpperAscii(std::string_view s) {
    return mapAscii(s, [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; });
}

int compareNoCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const size_t na = charLength(a, i), nb = charLength(b, j);
        for (size_t k = 0; k < na || k < nb; ++k) {
            // A missing byte of the shorter character compares as lower.
            const int ca = k < na ? (na == 1 ? foldLower(static_cast<unsigned char>(a[i])) :
                                               static_cast<unsigned char>(a[i + k]))
                                  : -1;
            const int cb = k < nb ? (nb == 1 ? foldLower(static_cast<unsigned char>(b[j])) :
                                               static_cast<unsigned char>(b[j + k]))
                                  : -1;
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        i += na;
        j += nb;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsNoCaseSized(std::string_view a, std::string_view b) {
    // Byte for byte while both are ASCII, where each byte is a character; from
    // the first other byte on (a character's start in both) character by character.
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) return compareNoCase(a.substr(i), b.substr(i)) == 0;
        if (foldLower(x) != foldLower(y)) return false;
    }
    return true;
}

size_t findChar(std::string_view s, char c, size_t from) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        if (n == 1 && i >= from && s[i] == c) return i;
        i += n;
    }
    return std::string_view::npos;
}

size_t findLastChar(std::string_view s, char c) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        if (n == 1 && s[i] == c) found = i;
        i += n;
    }
    return found;
}

bool endsWithChar(std::string_view s, char c) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += charLength(s, i)) last = i;
    return last != std::string_view::npos && charLength(s, last) == 1 && s[last] == c;
}

size_t findHighOr(std::string_view s, std::string_view set, size_t from) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
        return firstMarkedByte(s, from, [set](uint64_t word) {
            uint64_t found = word & kHighs;
            for (const char c : set) {
                const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
                found |= (x - kOnes) & ~x & kHighs;  // the zero bytes of x, and some above one
            }
            return found;
        });
    }
    for (size_t at = from; at < s.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c >= 0x80 || set.find(static_cast<char>(c)) != std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

size_t countByte(std::string_view s, char b) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kLows = 0x7F7F7F7F7F7F7F7Fu;
    size_t count = 0;
    for (size_t at = 0; at < s.size(); at += 8) {
        // The last bytes, fewer than eight, filled up with bytes other than b.
        uint64_t word = kOnes * static_cast<unsigned char>(b ^ 1);
        std::memcpy(&word, s.data() + at, std::min<size_t>(8, s.size() - at));
        const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(b));
        // The top bit of each byte of x that is zero, and no other (no carry
        // crosses a byte); summed over the bytes by the multiplication.
        const uint64_t zeros = ~(((x & kLows) + kLows) | x | kLows);
        count += static_cast<size_t>(((zeros >> 7) * kOnes) >> 56);
    }
    return count;
}

size_t findLastByte(std::string_view s, char b) {
    const void* last = s.empty() ? nullptr : memrchr(s.data(), b, s.size());
    return last ? static_cast<size_t>(static_cast<const char*>(last) - s.data()) : std::string_view::npos;
}

}  // namespace plat::text
