#pragma once
// Resources: "find bytes by type and name or id". Two sources implement it:
// tables embedded in our own binaries (ResourceTable) and the resources inside
// a Windows resource library file (ResourceLibrary). Types and names are
// numbers or text, as on the desktop; text compares without regard to ASCII
// case, and "#123" names the number 123.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

constexpr uint16_t RT_CURSOR = 1;
constexpr uint16_t RT_BITMAP = 2;
constexpr uint16_t RT_ICON = 3;
constexpr uint16_t RT_MENU = 4;
constexpr uint16_t RT_DIALOG = 5;
constexpr uint16_t RT_STRING = 6;
constexpr uint16_t RT_RCDATA = 10;
constexpr uint16_t RT_GROUP_ICON = 14;
constexpr uint16_t RT_VERSION = 16;

class PLAT_API ResourceId {
public:
    ResourceId(uint16_t number)
        : m_number(number), m_isNumber(true) {}  // NOLINT: as MAKEINTRESOURCE
    // cp932 text; "#123" is the number 123.
    ResourceId(std::string_view name);                                                // NOLINT
    ResourceId(const char* name) : ResourceId(std::string_view(name ? name : "")) {}  // NOLINT

    bool isNumber() const { return m_isNumber; }
    uint16_t number() const { return m_number; }
    const std::string& name() const { return m_name; }
    bool matches(const ResourceId& other) const;

private:
    std::string m_name;
    uint16_t m_number = 0;
    bool m_isNumber = false;
};

class PLAT_API ResourceSource {
public:
    virtual ~ResourceSource();
    // The bytes of the resource, valid while the source lives; false when the
    // source holds no such resource.
    virtual bool find(const ResourceId& type, const ResourceId& name,
                      std::string_view& bytes) const = 0;
};

}  // namespace plat
