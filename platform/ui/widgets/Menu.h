#pragma once
// Menus: an ordered list of items (commands, separators, pop-ups), each with
// flags (grayed, checked), an id and a text with an '&' mnemonic and an
// optional tab-separated accelerator label. Items are found by command id
// (searching pop-ups too) or by position, as the desktop does. Menus come
// from code or from menu resources (untrusted, bounded).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/MenuDefs.h"

namespace plat {

class Menu;

struct MenuItem {
    uint32_t flags = 0;
    uint32_t id = 0;
    std::string text;  // cp932
    std::shared_ptr<Menu> popup;

    bool isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool isGrayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

class PLAT_API Menu {
public:
    static std::shared_ptr<Menu> create();
    // A menu resource (the standard form); null for bytes that do not hold one.
    static std::shared_ptr<Menu> parse(std::string_view bytes);

    bool append(uint32_t flags, uint32_t id, std::string_view text);
    bool appendPopup(std::shared_ptr<Menu> popup, std::string_view text, uint32_t flags = 0);
    // Before the item at position (at the end when past it).
    bool insert(uint32_t position, uint32_t flags, uint32_t id, std::string_view text);
    bool remove(uint32_t item, uint32_t by);
    // Answer the previous state bits, or -1 when there is no such item.
    int32_t enableItem(uint32_t item, uint32_t flags);
    int32_t checkItem(uint32_t item, uint32_t flags);
    int32_t state(uint32_t item, uint32_t by) const;
    // The item's text; the empty text when there is none.
    std::string text(uint32_t item, uint32_t by) const;
    bool setText(uint32_t item, uint32_t by, std::string_view text);

    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<MenuItem>& items() const { return items_; }
    // The command id at position; 0xFFFFFFFF for pop-ups and positions past the end.
    uint32_t itemId(int position) const;
    std::shared_ptr<Menu> subMenu(int position) const;
    // Changes since creation; views repaint when it moved.
    uint32_t revision() const { return revision_; }

    static constexpr int kMaxDepth = 8;
    static constexpr size_t kMaxItems = 4096;

private:
    MenuItem* find(uint32_t item, uint32_t by);
    const MenuItem* find(uint32_t item, uint32_t by) const;
    std::vector<MenuItem> items_;
    uint32_t revision_ = 0;
};

}  // namespace plat
