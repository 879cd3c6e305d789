#include "platform/ui/widgets/DialogTemplate.h"

#include <cstring>

#include "platform/text/Cp932.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/widgets/DialogDefs.h"

namespace plat {
namespace {

constexpr uint16_t RT_DLGINIT = 240;
// More items than any real dialog; bounds the work a corrupt count can cause.
constexpr uint32_t kMaxItems = 1024;

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(b_[pos_]) |
                                           static_cast<uint8_t>(b_[pos_ + 1]) << 8);
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | static_cast<uint32_t>(u16()) << 16;
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint8_t u8() {
        if (!need(1)) return 0;
        return static_cast<uint8_t>(b_[pos_++]);
    }
    void align4() {
        const size_t next = (pos_ + 3) & ~static_cast<size_t>(3);
        // Trailing padding may be missing after the last item.
        pos_ = next <= b_.size() ? next : b_.size();
    }
    // A zero-terminated UTF-16 string, as cp932.
    std::string wide() {
        std::wstring w;
        for (;;) {
            if (!need(2)) return {};
            const uint16_t c = u16();
            if (c == 0) break;
            w.push_back(static_cast<wchar_t>(c));
        }
        return text::fromWide(w);
    }
    // A string or an ordinal (0xFFFF then the number); an ordinal as "#n",
    // or through the atom table when one is given.
    std::string nameOrOrdinal(bool classAtoms) {
        if (!need(2)) return {};
        const uint16_t first = static_cast<uint16_t>(static_cast<uint8_t>(b_[pos_]) |
                                                     static_cast<uint8_t>(b_[pos_ + 1]) << 8);
        if (first == 0) {
            pos_ += 2;
            return {};
        }
        if (first == 0xFFFF) {
            pos_ += 2;
            const uint16_t n = u16();
            if (classAtoms) {
                const char* name = dialogClassForAtom(n);
                return name ? name : "#" + std::to_string(n);
            }
            return "#" + std::to_string(n);
        }
        return wide();
    }
    std::string bytes(size_t n) {
        if (!need(n)) return {};
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }

private:
    bool need(size_t n) {
        if (!ok_ || n > b_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::string_view b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}
void putWide(std::string& out, const std::string& cp932) {
    for (wchar_t c : text::toWide(cp932)) put16(out, static_cast<uint16_t>(c));
    put16(out, 0);
}
void putNameOrOrdinal(std::string& out, const std::string& s, bool classAtoms) {
    if (classAtoms)
        for (uint16_t atom = 0x80; atom <= 0x85; ++atom)
            if (text::equalsNoCase(s, dialogClassForAtom(atom))) {
                put16(out, 0xFFFF);
                put16(out, atom);
                return;
            }
    if (s.size() > 1 && s[0] == '#') {
        put16(out, 0xFFFF);
        put16(out, static_cast<uint16_t>(std::atoi(s.c_str() + 1)));
        return;
    }
    putWide(out, s);
}
void pad4(std::string& out) {
    while (out.size() % 4) out.push_back('\0');
}

}  // namespace

const char* dialogClassForAtom(uint16_t atom) {
    switch (atom) {
        case 0x80:
            return "BUTTON";
        case 0x81:
            return "EDIT";
        case 0x82:
            return "STATIC";
        case 0x83:
            return "LISTBOX";
        case 0x84:
            return "SCROLLBAR";
        case 0x85:
            return "COMBOBOX";
        default:
            return nullptr;
    }
}

std::optional<DialogTemplate> DialogTemplate::parse(std::string_view bytes) {
    Reader r(bytes);
    DialogTemplate t;
    const uint16_t version = r.u16();
    const uint16_t signature = r.u16();
    const bool extended = version == 1 && signature == 0xFFFF;
    uint32_t count = 0;
    if (extended) {
        r.u32();  // help id
        t.exStyle = r.u32();
        t.style = r.u32();
    } else {
        t.style = static_cast<uint32_t>(version) | static_cast<uint32_t>(signature) << 16;
        t.exStyle = r.u32();
    }
    count = r.u16();
    t.x = r.i16();
    t.y = r.i16();
    t.cx = r.i16();
    t.cy = r.i16();
    t.menu = r.nameOrOrdinal(false);
    t.className = r.nameOrOrdinal(false);
    t.title = r.wide();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.u16();
        if (extended) {
            t.weight = r.u16();
            t.italic = r.u8() != 0;
            t.charSet = r.u8();
        }
        t.face = r.wide();
    }
    if (!r.ok()) {
        uiTrace("failed read dialog template. header size=%zu", bytes.size());
        return std::nullopt;
    }
    if (count > kMaxItems) {
        uiTrace("failed read dialog template. items=%u", count);
        return std::nullopt;
    }
    for (uint32_t i = 0; i < count; ++i) {
        r.align4();
        DialogItemTemplate item;
        if (extended) {
            r.u32();  // help id
            item.exStyle = r.u32();
            item.style = r.u32();
        } else {
            item.style = r.u32();
            item.exStyle = r.u32();
        }
        item.x = r.i16();
        item.y = r.i16();
        item.cx = r.i16();
        item.cy = r.i16();
        item.id = extended ? r.u32() : r.u16();
        item.className = r.nameOrOrdinal(true);
        item.text = r.nameOrOrdinal(false);
        const uint16_t extra = r.u16();
        // The standard form counts the size word itself in some compilers'
        // output; the bytes are taken as given either way.
        item.extra = r.bytes(extra);
        if (!r.ok()) {
            uiTrace("failed read dialog template. item=%u", i);
            return std::nullopt;
        }
        t.items.push_back(std::move(item));
    }
    return t;
}

bool DialogTemplate::addInitData(std::string_view bytes) {
    Reader r(bytes);
    for (uint32_t n = 0; n < 65536; ++n) {
        const uint16_t id = r.u16();
        if (!r.ok() || id == 0) return r.ok();
        r.u16();  // message: the list or combo add-string of the old numbering
        const uint32_t length = r.u32();
        std::string data = r.bytes(length);
        if (!r.ok()) {
            uiTrace("failed read dialog init data. control=%u length=%u", id, length);
            return false;
        }
        const size_t nul = data.find('\0');
        if (nul != std::string::npos) data.resize(nul);
        initStrings.emplace_back(id, std::move(data));
    }
    return false;
}

std::optional<DialogTemplate> DialogTemplate::load(const ResourceSource& source,
                                                   const ResourceId& name) {
    std::string_view bytes;
    if (!source.find(RT_DIALOG, name, bytes)) {
        uiTrace("failed find dialog resource. name=%s",
                name.isNumber() ? std::to_string(name.number()).c_str() : name.name().c_str());
        return std::nullopt;
    }
    auto t = parse(bytes);
    if (!t) return std::nullopt;
    std::string_view init;
    if (source.find(RT_DLGINIT, name, init)) t->addInitData(init);
    return t;
}

std::string DialogTemplate::serialize() const {
    std::string out;
    put32(out, style);
    put32(out, exStyle);
    put16(out, static_cast<uint16_t>(items.size()));
    put16(out, static_cast<uint16_t>(x));
    put16(out, static_cast<uint16_t>(y));
    put16(out, static_cast<uint16_t>(cx));
    put16(out, static_cast<uint16_t>(cy));
    putNameOrOrdinal(out, menu, false);
    putNameOrOrdinal(out, className, false);
    putWide(out, title);
    if (style & DS_SETFONT) {
        put16(out, pointSize);
        putWide(out, face);
    }
    for (const DialogItemTemplate& item : items) {
        pad4(out);
        put32(out, item.style);
        put32(out, item.exStyle);
        put16(out, static_cast<uint16_t>(item.x));
        put16(out, static_cast<uint16_t>(item.y));
        put16(out, static_cast<uint16_t>(item.cx));
        put16(out, static_cast<uint16_t>(item.cy));
        put16(out, static_cast<uint16_t>(item.id));
        putNameOrOrdinal(out, item.className, true);
        putNameOrOrdinal(out, item.text, false);
        put16(out, static_cast<uint16_t>(item.extra.size()));
        out += item.extra;
    }
    return out;
}

}  // namespace plat
