#include "platform/sys/ResourceLibrary.h"

#include <cstring>

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace plat {
namespace {

// A resource library larger than this is refused.
constexpr size_t kMaxImage = size_t{512} << 20;
// Bounds the directory walk, whatever the entry counts claim.
constexpr size_t kMaxEntries = 1u << 16;
constexpr uint32_t kResourceDirIndex = 2;

class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}
    bool has(uint64_t offset, uint64_t length) const {
        return offset <= m_data.size() && length <= m_data.size() - offset;
    }
    uint16_t u16(uint64_t at) const {
        uint16_t v = 0;
        if (has(at, 2)) std::memcpy(&v, m_data.data() + at, 2);
        return v;
    }
    uint32_t u32(uint64_t at) const {
        uint32_t v = 0;
        if (has(at, 4)) std::memcpy(&v, m_data.data() + at, 4);
        return v;
    }

private:
    std::string_view m_data;
};

struct Section {
    uint32_t va, vsize, raw, rawSize;
};

}  // namespace

std::unique_ptr<ResourceLibrary> ResourceLibrary::open(std::string_view path) {
    const int64_t size = fs::fileSize(path);
    if (size < 0 || static_cast<uint64_t>(size) > kMaxImage) return nullptr;
    std::string bytes;
    if (!fs::readFile(path, bytes)) return nullptr;
    return fromBytes(std::move(bytes));
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::fromBytes(std::string image) {
    if (image.size() > kMaxImage) return nullptr;
    std::unique_ptr<ResourceLibrary> lib(new ResourceLibrary());
    lib->m_image = std::move(image);
    if (!lib->parse()) return nullptr;
    return lib;
}

bool ResourceLibrary::parse() {
    const Reader r(m_image);
    if (!r.has(0, 0x40) || r.u16(0) != 0x5A4D) return false;  // "MZ"
    const uint64_t pe = r.u32(0x3C);
    if (!r.has(pe, 24) || r.u32(pe) != 0x00004550) return false;  // "PE\0\0"
    const uint32_t sectionCount = r.u16(pe + 6);
    const uint32_t optSize = r.u16(pe + 20);
    const uint64_t opt = pe + 24;
    if (!r.has(opt, optSize) || optSize < 2) return false;
    const uint16_t magic = r.u16(opt);
    uint64_t dirCountAt = 0, dirsAt = 0;
    if (magic == 0x10B) {
        dirCountAt = opt + 92;
        dirsAt = opt + 96;
    } else if (magic == 0x20B) {
        dirCountAt = opt + 108;
        dirsAt = opt + 112;
    } else {
        return false;
    }
    if (dirCountAt + 4 > opt + optSize || r.u32(dirCountAt) <= kResourceDirIndex) return false;
    const uint64_t resDirAt = dirsAt + 8 * kResourceDirIndex;
    if (resDirAt + 8 > opt + optSize) return false;
    const uint32_t resRva = r.u32(resDirAt);
    if (resRva == 0) return false;

    std::vector<Section> sections;
    const uint64_t table = opt + optSize;
    if (!r.has(table, uint64_t{sectionCount} * 40)) return false;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t s = table + uint64_t{i} * 40;
        sections.push_back(Section{r.u32(s + 12), r.u32(s + 8), r.u32(s + 20), r.u32(s + 16)});
    }
    // File offset of an RVA holding length bytes inside one section's raw data.
    auto toOffset = [&](uint32_t rva, uint32_t length, uint64_t& out) {
        for (const Section& s : sections) {
            if (rva < s.va) continue;
            const uint64_t within = uint64_t{rva} - s.va;
            if (within >= s.rawSize || length > s.rawSize - within) continue;
            out = uint64_t{s.raw} + within;
            return r.has(out, length);
        }
        return false;
    };
    uint64_t base = 0;
    if (!toOffset(resRva, 16, base)) return false;

    // Text of a directory entry's name: a counted UTF-16 string.
    auto nameAt = [&](uint32_t rel, ResourceId& id) {
        const uint64_t at = base + rel;
        if (!r.has(at, 2)) return false;
        const uint32_t len = r.u16(at);
        if (!r.has(at + 2, uint64_t{len} * 2)) return false;
        std::wstring w;
        for (uint32_t i = 0; i < len; ++i) w += static_cast<wchar_t>(r.u16(at + 2 + i * 2));
        id = ResourceId(text::fromWide(w));
        return true;
    };
    struct DirEntry {
        ResourceId id;
        uint32_t target;
        bool isDir;
    };
    size_t visited = 0;
    auto entriesOf = [&](uint32_t rel, std::vector<DirEntry>& out) {
        const uint64_t at = base + rel;
        if (!r.has(at, 16)) return false;
        const uint32_t count = uint32_t{r.u16(at + 12)} + r.u16(at + 14);
        for (uint32_t i = 0; i < count && visited < kMaxEntries; ++i, ++visited) {
            const uint64_t e = at + 16 + uint64_t{i} * 8;
            if (!r.has(e, 8)) return false;
            const uint32_t name = r.u32(e), off = r.u32(e + 4);
            DirEntry d{ResourceId(static_cast<uint16_t>(name & 0xFFFF)), off & 0x7FFFFFFFu,
                       (off & 0x80000000u) != 0};
            if ((name & 0x80000000u) && !nameAt(name & 0x7FFFFFFFu, d.id)) continue;
            out.push_back(std::move(d));
        }
        return true;
    };

    std::vector<DirEntry> types;
    if (!entriesOf(0, types)) return false;
    for (const DirEntry& t : types) {
        std::vector<DirEntry> names;
        if (!t.isDir || !entriesOf(t.target, names)) continue;
        for (const DirEntry& n : names) {
            // The first language of each name; a leaf directly under the name also counts.
            uint32_t dataRel = n.target;
            if (n.isDir) {
                std::vector<DirEntry> langs;
                if (!entriesOf(n.target, langs) || langs.empty() || langs[0].isDir) continue;
                dataRel = langs[0].target;
            }
            const uint64_t d = base + dataRel;
            if (!r.has(d, 16)) continue;
            uint64_t off = 0;
            const uint32_t length = r.u32(d + 4);
            if (!toOffset(r.u32(d), length, off)) continue;
            m_entries.push_back(Entry{t.id, n.id, static_cast<uint32_t>(off), length});
        }
    }
    return true;
}

bool ResourceLibrary::find(const ResourceId& type, const ResourceId& name,
                           std::string_view& bytes) const {
    for (const Entry& e : m_entries)
        if (e.type.matches(type) && e.name.matches(name)) {
            bytes = std::string_view(m_image).substr(e.offset, e.length);
            return true;
        }
    return false;
}

}  // namespace plat
