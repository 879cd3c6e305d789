#pragma once
// Dialog templates: the layout of a dialog in dialog units, read from the
// bytes of a dialog resource (standard and extended forms) or built in
// memory. Resource bytes are untrusted: every read is bounds-checked and the
// item count is capped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/sys/Resource.h"

namespace plat {

struct DialogItemTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    std::string className;  // "BUTTON", "EDIT" ... (predefined atoms named)
    std::string text;       // cp932; a title given by number is "#n"
    std::string extra;      // creation data
};

struct PLAT_API DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    std::string className;
    std::string title;  // cp932
    // With DS_SETFONT: the font in points and its face (cp932).
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    bool italic = false;
    uint8_t charSet = 1;
    std::string face;
    std::vector<DialogItemTemplate> items;
    // Initial strings for list and combo boxes, by control id, in order.
    std::vector<std::pair<uint32_t, std::string>> initStrings;

    // Reads a DLGTEMPLATE or DLGTEMPLATEEX; nullopt for bytes that do not
    // hold one whole.
    static std::optional<DialogTemplate> parse(std::string_view bytes);
    // Reads the dialog named name from a resource source, with its
    // initialisation data (type 240) when the source holds some.
    static std::optional<DialogTemplate> load(const ResourceSource& source, const ResourceId& name);
    // Adds the strings of initialisation data; false for malformed data
    // (what was read before the fault is kept).
    bool addInitData(std::string_view bytes);
    // The standard binary form (for tests and for templates built in code).
    std::string serialize() const;
};

// The predefined class atoms of templates.
PLAT_API const char* dialogClassForAtom(uint16_t atom);

}  // namespace plat
