#pragma once
// The resources inside a Windows resource library file (a PE image with a
// resource section): bitmaps, dialog templates and custom types. The file is
// untrusted: every offset and length is checked against the image, and the
// directory walk is bounded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/sys/Resource.h"

namespace plat {

class PLAT_API ResourceLibrary : public ResourceSource {
public:
    // Null when the file cannot be read or is no PE image with resources.
    static std::unique_ptr<ResourceLibrary> open(std::string_view path);
    static std::unique_ptr<ResourceLibrary> fromBytes(std::string image);

    bool find(const ResourceId& type, const ResourceId& name,
              std::string_view& bytes) const override;
    size_t size() const { return m_entries.size(); }

private:
    ResourceLibrary() = default;
    bool parse();
    struct Entry {
        ResourceId type;
        ResourceId name;
        uint32_t offset;  // into m_image
        uint32_t length;
    };
    std::string m_image;
    std::vector<Entry> m_entries;
};

}  // namespace plat
