#include "platform/ui/widgets/Menu.h"

#include "platform/text/Cp932.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

const MenuItem* findIn(const std::vector<MenuItem>& items, uint32_t id, int depth) {
    if (depth > Menu::kMaxDepth) return nullptr;
    for (const MenuItem& it : items) {
        if (!it.popup && !it.isSeparator() && it.id == id) return &it;
        if (it.popup)
            if (const MenuItem* inner = findIn(it.popup->items(), id, depth + 1)) return inner;
    }
    return nullptr;
}

constexpr uint16_t kMfEndItem = 0x80;

// Reads one level of a menu resource; false on a fault.
bool readLevel(std::string_view b, size_t& pos, Menu& into, int depth) {
    if (depth > Menu::kMaxDepth) return false;
    for (size_t n = 0; n < Menu::kMaxItems; ++n) {
        auto u16 = [&](uint16_t& v) {
            if (b.size() - pos < 2) return false;
            v = static_cast<uint16_t>(static_cast<uint8_t>(b[pos]) |
                                      static_cast<uint8_t>(b[pos + 1]) << 8);
            pos += 2;
            return true;
        };
        uint16_t flags = 0, id = 0;
        if (!u16(flags)) return false;
        const bool popup = (flags & MF_POPUP) != 0;
        if (!popup && !u16(id)) return false;
        std::wstring w;
        for (;;) {
            uint16_t c = 0;
            if (!u16(c)) return false;
            if (!c) break;
            w.push_back(static_cast<wchar_t>(c));
        }
        const std::string text = text::fromWide(w);
        const uint32_t keep =
            flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
        if (popup) {
            auto sub = Menu::create();
            if (!readLevel(b, pos, *sub, depth + 1)) return false;
            into.appendPopup(sub, text, keep);
        } else if (id == 0 && text.empty() && !(flags & ~kMfEndItem)) {
            into.append(MF_SEPARATOR, 0, {});
        } else {
            into.append(keep, id, text);
        }
        if (flags & kMfEndItem) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<Menu> Menu::create() {
    return std::make_shared<Menu>();
}

std::shared_ptr<Menu> Menu::parse(std::string_view bytes) {
    // Header: version 0 and the offset of the items after it.
    if (bytes.size() < 4 || bytes[0] != 0 || bytes[1] != 0) {
        uiTrace("failed read menu resource. size=%zu", bytes.size());
        return nullptr;
    }
    size_t pos = 4 + (static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8);
    auto menu = create();
    if (pos > bytes.size() || !readLevel(bytes, pos, *menu, 0)) {
        uiTrace("failed read menu resource. size=%zu", bytes.size());
        return nullptr;
    }
    return menu;
}

MenuItem* Menu::find(uint32_t item, uint32_t by) {
    return const_cast<MenuItem*>(static_cast<const Menu*>(this)->find(item, by));
}

const MenuItem* Menu::find(uint32_t item, uint32_t by) const {
    if (by & MF_BYPOSITION) return item < items_.size() ? &items_[item] : nullptr;
    return findIn(items_, item, 0);
}

bool Menu::append(uint32_t flags, uint32_t id, std::string_view text) {
    return insert(static_cast<uint32_t>(items_.size()), flags, id, text);
}

bool Menu::appendPopup(std::shared_ptr<Menu> popup, std::string_view text, uint32_t flags) {
    if (!popup || popup.get() == this || items_.size() >= kMaxItems) return false;
    items_.push_back({(flags & ~MF_SEPARATOR) | MF_POPUP, 0, std::string(text), std::move(popup)});
    ++revision_;
    return true;
}

bool Menu::insert(uint32_t position, uint32_t flags, uint32_t id, std::string_view text) {
    if (items_.size() >= kMaxItems || (flags & MF_POPUP)) return false;
    MenuItem it{flags & ~MF_BYPOSITION, (flags & MF_SEPARATOR) ? 0u : id,
                (flags & MF_SEPARATOR) ? std::string() : std::string(text), nullptr};
    const size_t at = position < items_.size() ? position : items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
    ++revision_;
    return true;
}

bool Menu::remove(uint32_t item, uint32_t by) {
    if (by & MF_BYPOSITION) {
        if (item >= items_.size()) return false;
        items_.erase(items_.begin() + item);
        ++revision_;
        return true;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].popup && !items_[i].isSeparator() && items_[i].id == item) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            ++revision_;
            return true;
        }
        if (items_[i].popup && items_[i].popup->remove(item, by)) {
            ++revision_;
            return true;
        }
    }
    return false;
}

int32_t Menu::enableItem(uint32_t item, uint32_t flags) {
    MenuItem* it = find(item, flags);
    if (!it) return -1;
    const int32_t old = static_cast<int32_t>(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    ++revision_;
    return old;
}

int32_t Menu::checkItem(uint32_t item, uint32_t flags) {
    MenuItem* it = find(item, flags);
    if (!it) return -1;
    const int32_t old = static_cast<int32_t>(it->flags & MF_CHECKED);
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    ++revision_;
    return old;
}

int32_t Menu::state(uint32_t item, uint32_t by) const {
    const MenuItem* it = find(item, by);
    if (!it) return -1;
    uint32_t s = it->flags;
    // A pop-up's state carries its item count in the high byte.
    if (it->popup) s = (s & 0xFF) | static_cast<uint32_t>(it->popup->count() & 0xFF) << 8;
    return static_cast<int32_t>(s);
}

std::string Menu::text(uint32_t item, uint32_t by) const {
    const MenuItem* it = find(item, by);
    return it ? it->text : std::string();
}

bool Menu::setText(uint32_t item, uint32_t by, std::string_view text) {
    MenuItem* it = find(item, by);
    if (!it || it->isSeparator()) return false;
    it->text = std::string(text);
    ++revision_;
    return true;
}

uint32_t Menu::itemId(int position) const {
    if (position < 0 || position >= count()) return 0xFFFFFFFF;
    const MenuItem& it = items_[static_cast<size_t>(position)];
    return it.popup ? 0xFFFFFFFF : it.id;
}

std::shared_ptr<Menu> Menu::subMenu(int position) const {
    if (position < 0 || position >= count()) return nullptr;
    return items_[static_cast<size_t>(position)].popup;
}

}  // namespace plat
