#include "platform/ui/widgets/Accelerators.h"

#include "platform/ui/Messages.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

constexpr size_t kEntryBytes = 8;
constexpr size_t kMaxEntries = 4096;
constexpr uint16_t kLastEntry = 0x80;

bool held(uint32_t vk) {
    return (getKeyState(vk) & 0x8000) != 0;
}

}  // namespace

std::optional<AcceleratorTable> AcceleratorTable::parse(std::string_view b) {
    std::vector<Accelerator> out;
    for (size_t pos = 0; pos + kEntryBytes <= b.size() && out.size() < kMaxEntries;
         pos += kEntryBytes) {
        auto u16 = [&](size_t at) {
            return static_cast<uint16_t>(static_cast<uint8_t>(b[pos + at]) |
                                         static_cast<uint8_t>(b[pos + at + 1]) << 8);
        };
        const uint16_t flags = u16(0);
        out.push_back({static_cast<uint8_t>(flags & 0x1F), u16(2), u16(4)});
        if (flags & kLastEntry) return AcceleratorTable(std::move(out));
    }
    uiTrace("failed read accelerator resource. size=%zu", b.size());
    return std::nullopt;
}

std::optional<uint16_t> AcceleratorTable::match(UINT msg, WPARAM wp) const {
    const bool keyMsg = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    if (!keyMsg && msg != WM_CHAR && msg != WM_SYSCHAR) return std::nullopt;
    const bool shift = held(VK_SHIFT), ctrl = held(VK_CONTROL);
    const bool alt = held(VK_MENU) || msg == WM_SYSKEYDOWN || msg == WM_SYSCHAR;
    for (const Accelerator& a : entries_) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyMsg || a.key != (wp & 0xFF)) continue;
            if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
            return a.cmd;
        }
        if (keyMsg || a.key != wp) continue;
        if (((a.fVirt & FALT) != 0) != alt) continue;
        return a.cmd;
    }
    return std::nullopt;
}

}  // namespace plat
