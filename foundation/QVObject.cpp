#include "foundation/QVObject.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

QVObject::~QVObject() = default;

bool QVObject::checkParams(const std::vector<std::string>& names, std::string* error) {
    // A statement line names a handful of parameters: compared pairwise
    // unless there are many.
    constexpr size_t kPairwise = 32;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        bool repeated = false;
        if (names.size() <= kPairwise) {
            for (size_t j = 0; j < i && !repeated; ++j) repeated = names[j] == names[i];
        } else {
            repeated = !seen.insert(names[i]).second;
        }
        if (repeated) {
            if (error) *error = plat::format("multiple set param. name=%s", names[i].c_str());
            return false;
        }
    }
    return true;
}

bool QVObject::checkParamName(const char* name, const char* value, std::string* error) {
    if (name && hasParam(getParamId(name))) return true;
    if (error) *error = std::string("invalid name. name=") + (name ? name : "");
    return false;
}

int QVObject::getMaxTextLength() const { return kDefaultMaxTextLength; }

bool QVObject::getText(int id, std::string& out) const {
    const int at = values_.find(id);
    if (at < 0) return false;
    out = values_.textAt(static_cast<size_t>(at));
    return true;
}

bool QVObject::getString(int id, std::string& out) const { return getText(id, out); }

int QVObject::getIntValue(int id) const {
    const int at = values_.find(id);
    return at < 0 ? -1 : toInt(values_.textAt(static_cast<size_t>(at)));
}

bool QVObject::getInt(int id, int& out) const {
    const int at = values_.find(id);
    if (at < 0) return false;
    out = toInt(values_.textAt(static_cast<size_t>(at)));
    return true;
}

bool QVObject::getValues(std::vector<QVParamEntry>& entries) const {
    bool any = false;
    for (const auto& [id, text] : values_) {
        for (QVParamEntry& entry : entries) {
            if (entry.id == id && textFits(entry.text.size())) {
                entry.text = text;
                any = true;
                break;
            }
        }
    }
    return any;
}

bool QVObject::getAllValues(std::vector<QVParamEntry>& out) const {
    for (const auto& [id, text] : values_) out.emplace_back(id, std::string(text));
    return !out.empty();
}

bool QVObject::hasParam(int id) const { return values_.contains(id); }

bool QVObject::setInt(int id, int value) { return setString(id, fromInt(value)); }

bool QVObject::setString(int id, const std::string& text) { return setText(id, text.c_str()); }

bool QVObject::setText(int id, const char* text) {
    return text && storeText(id, text, false);
}

bool QVObject::setIntByName(const char* name, int value) {
    return setString(name ? getParamId(name) : 0, fromInt(value));
}

bool QVObject::setTextByName(const char* name, const char* text) {
    return setText(name ? getParamId(name) : 0, text);
}

bool QVObject::setValues(const std::vector<QVParamEntry>& entries) {
    bool any = false;
    for (size_t i = 0; i < values_.size(); ++i) {
        const int32_t id = values_.idAt(i);
        for (const QVParamEntry& entry : entries) {
            const size_t length = std::strlen(entry.text.c_str());
            if (entry.id == id && textFits(length)) {
                values_.setAt(i, std::string_view(entry.text.c_str(), length));
                any = true;
                break;
            }
        }
    }
    return any;
}

bool QVObject::addIntByName(const char* name, int value) {
    return addInt(name ? getParamId(name) : 0, value);
}

bool QVObject::addTextByName(const char* name, const char* text) {
    return addText(name ? getParamId(name) : 0, text);
}

bool QVObject::addInt(int id, int value) {
    std::string text = fromInt(value);
    if (hasParam(id)) return setString(id, text);
    values_.put(id, text);
    return true;
}

bool QVObject::addText(int id, const char* text) { return text && storeText(id, text, true); }

bool QVObject::addTexts(const std::pair<int32_t, std::string_view>* texts, size_t count) {
    bool ascending = values_.empty();
    for (size_t i = 0; ascending && i < count; ++i)
        ascending = textFits(texts[i].second.size()) && (i == 0 || texts[i - 1].first < texts[i].first);
    if (ascending) {
        values_.assignSorted(texts, count);
        return true;
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) ok = storeText(texts[i].first, texts[i].second, true) && ok;
    return ok;
}

void QVObject::copyTo(QVObject& target) const {
    if (&target == this) return;
    target.values_ = values_;
}

bool QVObject::storeText(int id, std::string_view text, bool insert) {
    if (!textFits(text.size())) return false;
    const int at = values_.find(id);
    if (at >= 0) {
        values_.setAt(static_cast<size_t>(at), text);
        return true;
    }
    if (!insert) return false;
    values_.put(id, text);
    return true;
}

bool QVObject::textFits(size_t length) const {
    int max = getMaxTextLength();
    return max > 0 && length < static_cast<size_t>(max);
}

void QVObject::storeRead(int id, const char* data, size_t length) {
    if (!acceptsStoredId(id)) {
        traceOut("unknown param skipped. id=%d", id);
        return;
    }
    const void* zero = std::memchr(data, 0, length);
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - data);
    storeText(id, std::string_view(data, length), true);
}

int QVObject::getKind() const { return 1; }

int QVObject::getTypeId() const { return 0; }

const char* QVObject::getTag() const { return ""; }

bool QVObject::acceptsStoredId(int id) const { return hasParam(id); }

// ---- text form ----

bool QVObject::serializeText(bool write, std::string& text, int form, std::string* error) {
    if (write) return writeTextForm(text, form);
    if (form == kTextFormByName) return readTextByName(text, error);
    if (form == kTextFormById) return readTextById(text);
    return false;
}

bool QVObject::writeTextForm(std::string& text, int form) {
    text.clear();
    if (form != kTextFormById && form != kTextFormByName) return true;
    bool first = true;
    for (const auto& [id, value] : values_) {
        if (value.empty()) continue;
        // A value without a parameter name (such as a statement's line number)
        // cannot be written by name: "=value" would make the text unreadable.
        std::string name = form == kTextFormByName ? getParamName(id) : plat::format("%8d", id);
        if (name.empty()) continue;
        if (!first) text += ',';
        first = false;
        text += name;
        text += '=';
        text += value;
    }
    return true;
}

namespace {

// "," and "=", and the blank, tab, carriage return and line feed trimmed off
// the parts, are below 0x40: never trail bytes. The elements are found byte
// by byte, with the splitters' trimming, and handed back as the splitters
// would (through the codec).
std::string_view trimBytes(std::string_view s, std::string_view set) {
    const size_t begin = s.find_first_not_of(set);
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(set) - begin + 1);
}

std::string_view part(std::string_view s) { return trimBytes(trimBytes(s, " \r\n"), " \t"); }

// Splits an element at "=" into exactly two parts, trimmed of blanks and tabs.
bool splitElement(std::string_view element, std::string& name, std::string& value) {
    const size_t at = element.find('=');
    if (at == std::string_view::npos || element.find('=', at + 1) != std::string_view::npos)
        return false;
    name = plat::text::canonical(part(element.substr(0, at)));
    value = plat::text::canonical(part(element.substr(at + 1)));
    return true;
}

// Calls take with each element of the text form, split at "," and trimmed as
// the splitter trims its tokens; false as soon as take answers false.
template <typename Take>
bool forEachElement(const std::string& text, Take take) {
    // A C text: it ends at its first zero byte.
    const std::string_view all(text.c_str());
    for (size_t start = 0;;) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string_view::npos ? all.size() : comma;
        if (!take(trimBytes(all.substr(start, end - start), " \r\n"))) return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

bool QVObject::readTextByName(const std::string& text, std::string* error) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    const bool read = forEachElement(text, [&](std::string_view element) {
        std::string name, value, problem;
        if (!splitElement(element, name, value)) {
            if (error) *error = "separate error.  target=" + plat::text::canonical(element);
            return false;
        }
        if (!checkParamName(name.c_str(), value.c_str(), &problem)) {
            if (error) *error = problem;
            return false;
        }
        pairs.emplace_back(std::move(name), std::move(value));
        return true;
    });
    if (!read) return false;
    for (const auto& [name, value] : pairs) {
        if (!setTextByName(name.c_str(), value.c_str())) {
            if (error)
                *error = plat::format("invalid element name or value. name=%s, value=%s",
                                      name.c_str(), value.c_str());
            return false;
        }
    }
    // The pairs are done with: their names move into the list the checks read.
    std::vector<std::string> names;
    names.reserve(pairs.size());
    for (auto& pair : pairs) names.push_back(std::move(pair.first));
    return checkParams(names, error);
}

bool QVObject::readTextById(const std::string& text) {
    return forEachElement(text, [this](std::string_view element) {
        std::string name, value;
        if (!splitElement(element, name, value)) return false;
        int id = toInt(name);
        return acceptsStoredId(id) && storeText(id, value, true);
    });
}

// ---- memory form ----
//   count u32, then per value: id i32, length i32, text + zero when
//   0 < length < max; one spare byte after the last value.

bool QVObject::serializeBuffer(bool write, uint8_t* buffer, uint32_t& position, uint32_t size) {
    if (write) return writeBuffer(buffer, position, size);
    if (!buffer) return false;
    return readBuffer(buffer, position, size);
}

bool QVObject::writeBuffer(uint8_t* buffer, uint32_t& position, uint32_t size) const {
    // A bag the readers would refuse is not written: it could never be read back.
    if (values_.size() >= kMaxValueCount) return false;
    uint64_t length = 4 + 1;
    for (const auto& [id, text] : values_) {
        length += 8;
        if (!text.empty() && textFits(text.size())) length += text.size() + 1;
    }
    if (length > UINT32_MAX - static_cast<uint64_t>(position)) return false;
    if (!buffer) {
        position += static_cast<uint32_t>(length);
        return true;
    }
    if (!fits(position, static_cast<uint32_t>(length), size)) return false;
    uint8_t* at = buffer + position;
    putU32(at, static_cast<uint32_t>(values_.size()));
    at += 4;
    for (const auto& [id, text] : values_) {
        putU32(at, static_cast<uint32_t>(id));
        putU32(at + 4, static_cast<uint32_t>(text.size()));
        at += 8;
        if (!text.empty() && textFits(text.size())) {
            std::memcpy(at, text.data(), text.size());
            at[text.size()] = 0;
            at += text.size() + 1;
        }
    }
    *at = 0;  // the spare byte
    position += static_cast<uint32_t>(length);
    return true;
}

bool QVObject::readBuffer(const uint8_t* buffer, uint32_t& position, uint32_t size) {
    // Every 4-byte field must leave at least one byte behind it (the spare byte
    // at the latest), which is what "position + 4 below the size" means.
    auto readField = [&](uint32_t& out) {
        if (!fits(position, 5, size)) return false;
        out = getU32(buffer + position);
        position += 4;
        return true;
    };
    uint32_t count = 0;
    if (!readField(count)) return false;
    if (count >= kMaxValueCount) return false;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t id = 0, length = 0;
        if (!readField(id) || !readField(length)) {
            ok = false;
            break;
        }
        int32_t signedLength = static_cast<int32_t>(length);
        if (signedLength <= 0 || !textFits(length)) continue;  // written without text
        // The text and its zero must end inside the buffer; a text that runs
        // past it is a damaged record, never a reason to parse on inside it.
        if (!fits(position, length + 1, size)) {
            ok = false;
            break;
        }
        storeRead(static_cast<int32_t>(id), reinterpret_cast<const char*>(buffer + position),
                  length);
        position += length + 1;
    }
    // The spare byte must be there too.
    if (ok && !fits(position, 1, size)) ok = false;
    if (position < UINT32_MAX) ++position;
    return ok;
}

// ---- file form ----
//   count u32, then per value: id i32, length i32, text bytes when 0 < length < max.

bool QVObject::serializeFile(bool write, std::FILE* file) {
    if (!file) return false;
    return write ? writeFile(file) : readFile(file);
}

bool QVObject::writeFile(std::FILE* file) const {
    if (values_.size() >= kMaxValueCount) return false;
    if (!writeU32(file, static_cast<uint32_t>(values_.size()))) return false;
    for (const auto& [id, text] : values_) {
        if (!writeU32(file, static_cast<uint32_t>(id)) ||
            !writeU32(file, static_cast<uint32_t>(text.size())))
            return false;
        if (!text.empty() && textFits(text.size()) && !writeBytes(file, text.data(), text.size()))
            return false;
    }
    return true;
}

bool QVObject::readFile(std::FILE* file) {
    uint32_t count = 0;
    if (!readU32(file, count) || count >= kMaxValueCount) return false;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0, length = 0;
        if (!readU32(file, id) || !readU32(file, length)) return false;
        int32_t signedLength = static_cast<int32_t>(length);
        if (signedLength <= 0 || !textFits(length)) continue;
        text.resize(length);
        if (!readBytes(file, text.data(), length)) return false;
        storeRead(static_cast<int32_t>(id), text.data(), length);
    }
    return true;
}

// ---- little-endian fields ----

void QVObject::putU32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t QVObject::getU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool QVObject::writeU32(std::FILE* file, uint32_t value) {
    uint8_t bytes[4];
    putU32(bytes, value);
    return writeBytes(file, bytes, 4);
}

bool QVObject::readU32(std::FILE* file, uint32_t& value) {
    uint8_t bytes[4];
    if (!readBytes(file, bytes, 4)) return false;
    value = getU32(bytes);
    return true;
}

bool QVObject::writeBytes(std::FILE* file, const void* data, size_t length) {
    return length == 0 || std::fwrite(data, 1, length, file) == length;
}

bool QVObject::readBytes(std::FILE* file, void* data, size_t length) {
    return length == 0 || std::fread(data, 1, length, file) == length;
}
