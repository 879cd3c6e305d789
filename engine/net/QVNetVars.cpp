#include "engine/net/QVNetVars.h"

#include <climits>
#include <cstring>
#include <string>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarParamValue.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVNodeText.h"

namespace {

void putWord(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(static_cast<uint8_t>(value >> (8 * i))));
}

// The item a resolved source makes: its type and data; false when there is
// nothing to send.
bool itemOf(const QVVarEntry& source, uint32_t& type, std::string& data) {
    const QVVarValue* value = source.value;
    const int kind = value ? value->getKind() : 0;
    if (kind == QVVarValue::kKindNode) {
        QVDataRoot* tree = static_cast<const QVVarNode*>(value)->tree();
        // A tree the form cannot carry faithfully is not sent at all (the writer traces it).
        if (!tree || !writeNodeTextBytes(tree, data)) return false;
        data.push_back('\0');
        type = kNetItemTree;
        return true;
    }
    if (kind == QVVarValue::kKindList) {
        std::vector<std::string> items;
        value->getItems(items);
        if (items.empty()) return false;
        for (const std::string& item : items) {
            data += item;
            data.push_back('\0');
        }
        type = kNetItemList;
        return true;
    }
    data = source.valueText();
    if (data.empty()) return false;
    data.push_back('\0');
    type = kNetItemText;
    return true;
}

// Reads the fields of a received block; nothing is read at or past size.
class BlockReader {
public:
    BlockReader(const uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}

    bool word(uint32_t& out) {
        if (size_ - at_ < 4) return false;
        const uint8_t* p = bytes_ + at_;
        out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        at_ += 4;
        return true;
    }
    // A text and its zero byte, which must lie within the block.
    bool text(std::string& out) {
        const void* end = std::memchr(bytes_ + at_, 0, size_ - at_);
        if (!end) return false;
        const uint32_t length =
            static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (bytes_ + at_));
        out.assign(reinterpret_cast<const char*>(bytes_ + at_), length);
        at_ += length + 1;
        return true;
    }
    bool span(uint32_t length, const uint8_t*& out) {
        if (size_ - at_ < length) return false;
        out = bytes_ + at_;
        at_ += length;
        return true;
    }
    uint32_t offset() const { return at_; }

private:
    const uint8_t* bytes_;
    uint32_t size_;
    uint32_t at_ = 0;
};

// The text at the start of data: up to its zero byte, or all of it when the
// sender left the zero byte out.
std::string textOf(const uint8_t* data, size_t length) {
    const void* end = std::memchr(data, 0, length);
    size_t n = end ? size_t(static_cast<const uint8_t*>(end) - data) : length;
    return std::string(reinterpret_cast<const char*>(data), n);
}

// The zero-terminated texts of data; false, as soon as it shows, when there
// are more than max of them.
bool itemsOf(const uint8_t* data, uint32_t length, size_t max, std::vector<std::string>& items) {
    for (size_t at = 0; at < length;) {
        if (items.size() == max) return false;
        items.push_back(textOf(data + at, length - at));
        at += items.back().size() + 1;
    }
    return true;
}

// A received text as a parameter: makeParamValue's number, "NULL" or text.
// A text that begins with "$" is the sender's value, not a name to look up
// among the receiver's variables, so it stays a text.
std::unique_ptr<QVParamValue> receivedParam(const QVVarTable& scope, const std::string& name,
                                            const std::string& text) {
    std::unique_ptr<QVParamValue> param = !text.empty() && text[0] == '$'
                                              ? std::make_unique<QVParamString>("", text)
                                              : makeParamValue(scope, text);
    if (param) param->name = name;
    return param;
}

void storeItem(QVVarTable& scope, QVParamSet& set, const std::string& name, uint32_t type,
               const uint8_t* data, uint32_t length) {
    if (!scope.find(name)) {
        // Lists and trees have nowhere to go but a variable.
        if (type == kNetItemText) set.append(receivedParam(scope, name, textOf(data, length)));
        return;
    }
    QVVarEntry* entry = netWritable(scope, name);
    if (!entry) {
        traceOut("net var refused. name=%s", name.c_str());
        return;
    }
    QVVarValue* value = entry->value;
    const int kind = value ? value->getKind() : 0;
    if (kind == QVVarValue::kKindNode && type == kNetItemTree) {
        auto* handle = static_cast<QVVarNode*>(value);
        // A view would write into the tree of another handle, maybe another scope's.
        if (handle->isReference()) {
            traceOut("net var refused. name=%s", name.c_str());
            return;
        }
        QVDataRoot* tree = handle->tree();
        QVDataNode* top = tree ? tree->getFirstChild() : nullptr;
        int offset = 0;
        if (top && length <= static_cast<uint32_t>(INT_MAX))
            loadNodeText(top, reinterpret_cast<const char*>(data), static_cast<int>(length), offset,
                         true);
        return;
    }
    if (kind == QVVarValue::kKindList && type == kNetItemList) {
        std::vector<std::string> items;
        if (!itemsOf(data, length, kMaxNetListItems, items)) {
            traceOut("net list too long. name=%s", name.c_str());
            return;
        }
        value->setItems(items);
        return;
    }
    entry->setFromText(textOf(data, length));
}

}  // namespace

QVVarEntry* netWritable(const QVVarTable& scope, const std::string& name) {
    if (QVVarTable::isBuiltIn(name)) return nullptr;
    return scope.find(name);
}

std::unique_ptr<QVDataBlob> packNetVars(const QVVarTable& scope,
                                        const std::vector<QVStrPair>& pairs) {
    std::string block;
    putWord(block, 0);
    uint32_t count = 0;
    for (const QVStrPair& pair : pairs) {
        QVVarEntry source;
        scope.resolveValue(pair.first, source);
        uint32_t type = 0;
        std::string data;
        if (!itemOf(source, type, data)) continue;
        const uint64_t grown = uint64_t(block.size()) + pair.second.size() + 9 + data.size();
        if (grown > UINT32_MAX) {
            traceOut("net vars too large. name=%s", pair.second.c_str());
            continue;
        }
        block += pair.second;
        block.push_back('\0');
        putWord(block, type);
        putWord(block, static_cast<uint32_t>(data.size()));
        block += data;
        ++count;
    }
    for (int i = 0; i < 4; ++i)
        block[size_t(i)] = static_cast<char>(static_cast<uint8_t>(count >> (8 * i)));

    auto blob = std::make_unique<QVDataBlob>();
    blob->data = static_cast<uint8_t*>(std::malloc(block.size()));
    if (!blob->data) {
        traceOut("net vars no memory. size=%zu", block.size());
        return blob;
    }
    std::memcpy(blob->data, block.data(), block.size());
    blob->size = static_cast<uint32_t>(block.size());
    blob->flags = QVDataBlob::kOwnsData;
    return blob;
}

bool unpackNetVars(QVVarTable& scope, int status, const QVDataBlob* block, QVParamSet*& set) {
    if (!set) set = new QVParamSet;
    std::unique_ptr<QVParamValue> word =
        makeParamValue(scope, QVGameParamNetwork::statusName(status));
    if (word) word->name = "Status";
    set->append(std::move(word));
    if (!block || !block->data || block->size == 0) return true;

    BlockReader in(block->data, block->size);
    uint32_t count = 0;
    if (!in.word(count)) {
        traceOut("net vars cut short. item=0,offset=0");
        return true;
    }
    // Each item takes at least 9 bytes, so a count larger than the block can
    // hold ends at the block's end rather than by itself; past the bound
    // nothing more is stored.
    if (count > kMaxNetItems) {
        traceOut("net vars too many. count=%u", count);
        count = kMaxNetItems;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t type = 0;
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        const uint32_t at = in.offset();
        if (!in.text(name) || !in.word(type) || !in.word(length) || !in.span(length, data)) {
            traceOut("net vars cut short. item=%u,offset=%u", i, at);
            break;
        }
        storeItem(scope, *set, name, type, data, length);
    }
    return true;
}
