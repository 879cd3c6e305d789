#include "foundation/QVObjectList.h"

#include <memory>

#include "foundation/QVTextLines.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Format.h"

namespace {

using ObjectPtr = std::unique_ptr<QVObject>;

void trimBlanks(std::string& text) {
    trimLeftChar(text, L' ');
    trimRightChar(text, L' ');
}

// Comment lines start with "#"; a line is cut before its last run of "#".
bool stripComment(std::string& line) {
    if (line.empty() || line[0] == '#') return false;
    cutAtLast(line, L'#');
    trimBlanks(line);
    return !line.empty();
}

}  // namespace

QVObjectList::~QVObjectList() { clear(); }

bool QVObjectList::acceptPlainLine(int pendingLines, std::string& line) { return false; }

void QVObjectList::clear() {
    for (QVObject* object : items_) delete object;
    items_.clear();
}

bool QVObjectList::getAt(int index, QVObject*& out) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return false;
    out = items_[static_cast<size_t>(index)];
    return true;
}

bool QVObjectList::add(QVObject* object) {
    items_.push_back(object);
    return true;
}

bool QVObjectList::findByType(const std::vector<QVObject*>& items, int typeId,
                              std::vector<QVObject*>& out) {
    for (QVObject* item : items)
        if (item && item->getTypeId() == typeId) out.push_back(item);
    return !out.empty();
}

bool QVObjectList::findByInt(const std::vector<QVObject*>& items, int paramId, int value,
                             std::vector<QVObject*>& out) {
    return findByIntRange(items, paramId, value, value, out);
}

bool QVObjectList::findByIntRange(const std::vector<QVObject*>& items, int paramId, int low,
                                  int high, std::vector<QVObject*>& out) {
    for (QVObject* item : items) {
        int value = 0;
        if (item && item->getInt(paramId, value) && low <= value && value <= high)
            out.push_back(item);
    }
    return !out.empty();
}

// ---- whole-file form ----
//   header[56], count u32, per record: type u32 + memory form; one spare byte.

bool QVObjectList::serializePath(bool write, const char* path, QVObjectFactory factory,
                                 QVFileHeader* header, const uint8_t* key, int keyLength) {
    if (!path) return false;
    if (!key || keyLength < 1) keyLength = 0;
    if (write) return writeImage(path, header ? *header : QVFileHeader(), key, keyLength);
    return readImage(path, factory, header, key, keyLength);
}

bool QVObjectList::writeImage(const char* path, const QVFileHeader& header, const uint8_t* key,
                              int keyLength) {
    uint32_t total = QVFileHeader::kSize + 4;
    for (QVObject* object : items_) {
        if (!object || total > UINT32_MAX - 4) return false;
        total += 4;
        if (!object->serializeBuffer(true, nullptr, total, 0)) return false;
    }
    if (total == UINT32_MAX) return false;
    ++total;  // the spare byte
    std::string image(total, '\0');
    uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data());
    header.toBytes(bytes);
    QVObject::putU32(bytes + QVFileHeader::kSize, static_cast<uint32_t>(items_.size()));
    uint32_t position = QVFileHeader::kSize + 4;
    for (QVObject* object : items_) {
        QVObject::putU32(bytes + position, static_cast<uint32_t>(object->getTypeId()));
        position += 4;
        if (!object->serializeBuffer(true, bytes, position, total)) return false;
    }
    if (position != total - 1) return false;  // a record measured one size and wrote another
    if (keyLength > 0) xorBuffer(bytes, static_cast<int>(total), key, keyLength);
    return plat::fs::writeFileAtomic(path, image);
}

bool QVObjectList::readImage(const char* path, QVObjectFactory factory, QVFileHeader* header,
                             const uint8_t* key, int keyLength) {
    std::string image;
    bool opened = false;
    bool read = QVTextLines::readAll(path, image, opened);
    if (!opened) return false;
    clear();
    if (!read || image.size() < QVFileHeader::kSize + 4 || image.size() > UINT32_MAX)
        return false;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data());
    const uint32_t size = static_cast<uint32_t>(image.size());
    if (keyLength > 0) {
        if (size > static_cast<uint32_t>(INT32_MAX)) return false;
        xorBuffer(bytes, static_cast<int>(size), key, keyLength);
    }
    if (header) header->fromBytes(bytes);
    uint32_t count = QVObject::getU32(bytes + QVFileHeader::kSize);
    if (count == 0 || !factory) return false;
    uint32_t position = QVFileHeader::kSize + 4;
    for (uint32_t i = 0; i < count; ++i) {
        // Every announced record must be there whole.
        if (!QVObject::fits(position, 4, size)) {
            traceOut("list file ends early. path=%s, record=%u", path, i);
            return false;
        }
        int type = static_cast<int>(QVObject::getU32(bytes + position));
        position += 4;
        ObjectPtr object(factory(type, "", ""));
        if (!object || !object->serializeBuffer(false, bytes, position, size)) {
            traceOut("failed list record read. path=%s, record=%u, type=%d", path, i, type);
            return false;
        }
        add(object.release());
    }
    return true;
}

// ---- streamed form ----
//   count u32, per record: type u32 + file form.

bool QVObjectList::serializeStream(bool write, std::FILE* stream, QVObjectFactory factory) {
    if (!stream) return false;
    return write ? writeStream(stream) : readStream(stream, factory);
}

bool QVObjectList::writeStream(std::FILE* stream) {
    if (items_.size() > kMaxStreamRecords) return false;
    if (!QVObject::writeU32(stream, static_cast<uint32_t>(items_.size()))) return false;
    for (QVObject* object : items_) {
        if (!object || !QVObject::writeU32(stream, static_cast<uint32_t>(object->getTypeId())) ||
            !object->serializeFile(true, stream))
            return false;
    }
    return true;
}

bool QVObjectList::readStream(std::FILE* stream, QVObjectFactory factory) {
    clear();
    uint32_t count = 0;
    if (!QVObject::readU32(stream, count)) count = 0;
    if (count == 0 || count > kMaxStreamRecords || !factory) return false;
    // A stream that ends early or a record that is refused or damaged fails the
    // read: what follows a damaged record cannot be trusted to be a record.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type = 0;
        ObjectPtr object;
        if (!QVObject::readU32(stream, type) ||
            !(object = ObjectPtr(factory(static_cast<int>(type), "", ""))) ||
            !object->serializeFile(false, stream)) {
            traceOut("failed list record read. record=%u", i);
            return false;
        }
        add(object.release());
    }
    return true;
}

// ---- text forms ----

namespace {

// Makes one record from its text; null from the factory skips it.
bool readRecord(QVObjectList& list, QVObjectFactory factory, int type, const char* factoryText,
                const char* paramText, std::string text, int form, int line,
                std::string* error) {
    ObjectPtr object(factory(type, factoryText, paramText));
    if (!object) return true;
    if (!object->serializeText(false, text, form, error)) {
        if (error) *error = plat::format("Line(%d):", line) + *error;
        return false;
    }
    list.add(object.release());
    return true;
}

bool textForms(const std::vector<QVObject*>& items, int form, const char* tagFormat,
               std::string& out) {
    for (QVObject* object : items) {
        std::string text;
        if (!object || !object->serializeText(true, text, form, nullptr)) return false;
        out += tagFormat ? plat::format(tagFormat, object->getTag(), text.c_str())
                         : plat::format("%02d:%s\n", object->getTypeId(), text.c_str());
    }
    return true;
}

}  // namespace

bool QVObjectList::serializeNumberedText(bool write, const char* path, QVFileHeader* header,
                                         QVObjectFactory factory, int form,
                                         std::string* error) {
    if (!path) return false;
    if (write) return writeNumbered(path, header, form);
    return readNumbered(path, header, factory, form, error);
}

bool QVObjectList::writeNumbered(const char* path, const QVFileHeader* header, int form) {
    std::string text;
    if (header) {
        text += plat::format("%s\n", header->version().c_str());
        text += plat::format("%s\n", header->title().c_str());
    }
    if (!textForms(items_, form, nullptr, text)) return false;
    return plat::fs::writeFileAtomic(path, text);
}

bool QVObjectList::readNumbered(const char* path, QVFileHeader* header, QVObjectFactory factory,
                                int form, std::string* error) {
    clear();
    if (!factory) return false;
    QVTextLines file(path, nullptr);
    int headerLines = header && header->marker() != 0 ? 2 : 0;
    std::string pending;
    int pendingLines = 0;
    auto completePending = [&](int line) {
        if (pendingLines == 0) return true;
        std::string text = std::move(pending);
        pending.clear();
        pendingLines = 0;
        return readRecord(*this, factory, header->defaultType(), text.c_str(), "", text, form,
                          line, error);
    };
    int lineNumber = 0;
    for (std::string line : file.lines()) {
        ++lineNumber;
        if (!stripComment(line)) continue;
        if (headerLines > 0) {
            if (headerLines-- == 2) header->setVersion(line);
            else header->setTitle(line);
            continue;
        }
        std::string left, right;
        if (splitAtFirst(line.c_str(), ":", left, right)) {
            if (!completePending(lineNumber)) return false;
            if (!readRecord(*this, factory, toInt(left), right.c_str(), "", right, form,
                            lineNumber, error))
                return false;
            continue;
        }
        if (!header || header->defaultType() == 0) return false;
        bool continues = acceptPlainLine(pendingLines, line);
        pending += line + "\n";
        ++pendingLines;
        if (!continues && !completePending(lineNumber)) return false;
    }
    return true;  // a record still open at the end is incomplete and dropped
}

bool QVObjectList::serializeTaggedText(bool write, const char* path, QVFileHeader* header,
                                       QVObjectFactory factory, std::string* error) {
    if (!path) return false;
    if (write) return writeTagged(path);
    return readTagged(path, header, factory, error);
}

bool QVObjectList::writeTagged(const char* path) {
    std::string text;
    if (!textForms(items_, QVObject::kTextFormByName, "@%s %s\n", text)) return false;
    return plat::fs::writeFileAtomic(path, text);
}

bool QVObjectList::readTagged(const char* path, const QVFileHeader* header,
                              QVObjectFactory factory, std::string* error) {
    clear();
    if (!factory) return false;
    QVTextLines file(path, nullptr);
    const std::string defaultTag = header ? header->defaultTag() : std::string();
    std::string plain;  // pending plain lines of the default tag
    int plainLines = 0;
    std::string record;  // the record text, across continued lines
    bool continuing = false;
    bool tagged = false;
    int lineNumber = 0;
    auto completePlain = [&]() {
        if (plainLines == 0) return true;
        std::string text = std::move(plain);
        plain.clear();
        plainLines = 0;
        return readRecord(*this, factory, 0, defaultTag.c_str(), text.c_str(), text,
                          QVObject::kTextFormByName, lineNumber, error);
    };
    auto completeRecord = [&]() {
        std::string text = std::move(record);
        record.clear();
        continuing = false;
        std::string tag, params;
        if (tagged && splitAtFirst(text.c_str(), " ", tag, params)) {
            tagged = false;
            if (!completePlain()) return false;
            return readRecord(*this, factory, 0, tag.c_str(), params.c_str(), params,
                              QVObject::kTextFormByName, lineNumber, error);
        }
        tagged = false;
        bool continues = acceptPlainLine(plainLines, text);
        plain += text + "\n";
        ++plainLines;
        return continues || completePlain();
    };
    for (std::string line : file.lines()) {
        ++lineNumber;
        if (!stripComment(line)) continue;
        if (!continuing && line[0] == '@') {
            tagged = true;
            trimLeftChar(line, L'@');
        }
        if (endsWithChar(line.c_str(), L'\\')) {
            trimRightChar(line, L'\\');
            trimRightChar(line, L' ');
            if (!continuing && !completePlain()) return false;
            record += line;
            continuing = true;
            continue;
        }
        record += line;
        if (!completeRecord()) return false;
    }
    if (continuing && !completeRecord()) return false;  // the file ended inside a record
    return completePlain();
}
