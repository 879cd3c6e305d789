#pragma once
// Resources embedded in our own binaries: a table of entries whose bytes live
// in the binary (static data, not copied).
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/sys/Resource.h"

namespace plat {

class PLAT_API ResourceTable : public ResourceSource {
public:
    // bytes must outlive the table (static data).
    void add(const ResourceId& type, const ResourceId& name, std::string_view bytes);
    bool find(const ResourceId& type, const ResourceId& name,
              std::string_view& bytes) const override;

private:
    struct Entry {
        ResourceId type;
        ResourceId name;
        std::string_view bytes;
    };
    std::vector<Entry> m_entries;
};

}  // namespace plat
