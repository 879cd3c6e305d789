#pragma once
// Accelerator tables: keys that give commands without opening a menu. A
// table comes from code or from an accelerator resource (untrusted, bounded).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/Types.h"
#include "platform/ui/widgets/MenuDefs.h"

namespace plat {

struct Accelerator {
    uint8_t fVirt = FVIRTKEY;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
    uint16_t key = 0;          // a virtual key, or a character without FVIRTKEY
    uint16_t cmd = 0;
};

class PLAT_API AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}
    static std::optional<AcceleratorTable> parse(std::string_view bytes);

    const std::vector<Accelerator>& entries() const { return entries_; }
    // The command of a key message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR) under
    // the present modifier keys; nullopt when no entry matches.
    std::optional<uint16_t> match(UINT msg, WPARAM wp) const;

private:
    std::vector<Accelerator> entries_;
};

}  // namespace plat
