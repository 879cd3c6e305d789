#include "platform/sys/Resource.h"

namespace plat {
namespace {

char foldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Case folds only single-byte letters: a trail byte of a double-byte
// character is compared exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

ResourceId::ResourceId(std::string_view name) {
    if (name.size() >= 2 && name.size() <= 6 && name[0] == '#') {
        uint32_t v = 0;
        bool digits = true;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            v = v * 10 + static_cast<uint32_t>(c - '0');
        }
        if (digits && v <= 0xFFFF) {
            m_number = static_cast<uint16_t>(v);
            m_isNumber = true;
            return;
        }
    }
    m_name = std::string(name);
}

bool ResourceId::matches(const ResourceId& other) const {
    if (m_isNumber != other.m_isNumber) return false;
    return m_isNumber ? m_number == other.m_number : sameName(m_name, other.m_name);
}

ResourceSource::~ResourceSource() = default;

}  // namespace plat
