#include "platform/sys/ResourceTable.h"

namespace plat {

void ResourceTable::add(const ResourceId& type, const ResourceId& name, std::string_view bytes) {
    // A later entry of the same type and name replaces the earlier one.
    for (Entry& e : m_entries)
        if (e.type.matches(type) && e.name.matches(name)) {
            e.bytes = bytes;
            return;
        }
    m_entries.push_back(Entry{type, name, bytes});
}

bool ResourceTable::find(const ResourceId& type, const ResourceId& name,
                         std::string_view& bytes) const {
    for (const Entry& e : m_entries)
        if (e.type.matches(type) && e.name.matches(name)) {
            bytes = e.bytes;
            return true;
        }
    return false;
}

}  // namespace plat
