#include "script/QVNodeText.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "datanode/QVDataNode.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"

namespace {

// Output of the writer: counts always, stores only within capacity.
struct Sink {
    char* buffer;
    int64_t capacity;
    int64_t offset;

    bool put(const void* data, size_t length) {
        if (buffer) {
            if (offset + int64_t(length) > capacity) return false;
            std::memcpy(buffer + offset, data, length);
        }
        offset += int64_t(length);
        return offset <= INT_MAX;
    }
    bool putText(const char* text) { return put(text, std::strlen(text) + 1); }
};

bool writeLevel(QVDataNode* parent, Sink& sink, bool firstOnly, int depth) {
    for (QVDataNode* node = parent->getFirstChild(); node; node = node->getNext()) {
        int count = node->getChildCount();
        if (count > kMaxNodeTextChildren) {
            traceOut("too many children for node text. name=%s,count=%d", node->getName(), count);
            return false;
        }
        if (depth >= kMaxNodeTextDepth) {
            traceOut("node text too deep. name=%s", node->getName());
            return false;
        }
        const uint8_t field[2] = {uint8_t(count), uint8_t(count >> 8)};
        if (!sink.putText(node->getName()) || !sink.putText(node->getValue()) ||
            !sink.put(field, 2) || !writeLevel(node, sink, false, depth + 1))
            return false;
        if (firstOnly) break;
    }
    return true;
}

int writeBounded(QVDataNode* parent, char* buffer, int64_t capacity, int start, bool firstOnly) {
    if (start < 0) return -1;
    if (!parent) return start;
    Sink sink{buffer, capacity, start};
    if (!writeLevel(parent, sink, firstOnly, 0)) return -1;
    return static_cast<int>(sink.offset);
}

// Reader of the form: every field must lie wholly within size.
struct Source {
    const char* bytes;
    int size;
    int& offset;

    bool text(std::string_view& out) {
        if (offset < 0 || offset >= size) return false;
        const void* end = std::memchr(bytes + offset, 0, size_t(size - offset));
        if (!end) return false;
        size_t length = size_t(static_cast<const char*>(end) - (bytes + offset));
        out = std::string_view(bytes + offset, length);
        offset += int(length) + 1;
        return true;
    }
    bool count(int& out) {
        if (offset < 0 || size - offset < 2) return false;
        auto* at = reinterpret_cast<const uint8_t*>(bytes + offset);
        out = static_cast<int16_t>(uint16_t(at[0] | (at[1] << 8)));
        offset += 2;
        return true;
    }
};

bool buildLevel(QVDataNode* parent, Source& in, int depth) {
    if (depth >= kMaxNodeTextDepth) {
        traceOut("node text too deep. offset=%d", in.offset);
        return false;
    }
    std::string_view name, value;
    int count = 0;
    if (!in.text(name)) return false;
    if (!in.text(value) || !in.count(count) || count < 0) return false;
    // Each text ends at its zero byte inside the bytes.
    auto* node = new QVDataNode(name.data());
    node->setValue(value.data());
    parent->addChild(node);
    if (node->getParent() != parent) {  // refused (a linked root)
        delete node;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!buildLevel(node, in, depth + 1)) return false;
    }
    return true;
}

bool sameName(std::string_view a, const char* b) { return plat::text::equalsNoCase(a, b); }

// False once the bytes ran out: nothing more is loaded anywhere.
bool loadLevel(QVDataNode* node, Source& in, bool thisOnly, int depth) {
    if (depth >= kMaxNodeTextDepth) return false;
    for (; node; node = node->getNext()) {
        const int at = in.offset;
        std::string_view name, value;
        int count = 0;
        if (!in.text(name)) return false;
        if (!sameName(name, node->getName())) {
            in.offset = at;
            return true;
        }
        if (!in.text(value) || !in.count(count)) {
            in.offset = at;
            return false;
        }
        node->setValue(std::string(value).c_str());
        QVDataNode* child = node->getFirstChild();
        if (count != 0 && child && !loadLevel(child, in, false, depth + 1)) return false;
        if (thisOnly) break;
    }
    return true;
}

bool copyLevel(QVDataNode* target, QVDataNode* source, int depth) {
    if (!sameName(target->getName(), source->getName())) return false;
    target->setValue(source->getValue());
    if (depth >= kMaxNodeTextDepth) {
        traceOut("node copy too deep. name=%s", target->getName());
        return true;
    }
    QVDataNode* t = target->getFirstChild();
    for (QVDataNode* s = source->getFirstChild(); t && s; s = s->getNext()) {
        if (copyLevel(t, s, depth + 1)) t = t->getNext();
    }
    return true;
}

}  // namespace

int writeNodeText(QVDataNode* parent, char* buffer, int start, bool firstOnly) {
    return writeBounded(parent, buffer, INT64_MAX, start, firstOnly);
}

bool writeNodeTextBytes(QVDataNode* root, std::string& out) {
    out.clear();
    int size = writeBounded(root, nullptr, 0, 0, true);
    if (size < 0) return false;
    out.resize(size_t(size));
    if (writeBounded(root, out.data(), size, 0, true) != size) {
        out.clear();
        return false;
    }
    return true;
}

bool buildNodeTree(QVDataNode* parent, const char* bytes, int size, int& offset) {
    if (!parent || !bytes || size < 0) return false;
    Source in{bytes, size, offset};
    return buildLevel(parent, in, 0);
}

bool loadNodeText(QVDataNode* node, const char* bytes, int size, int& offset, bool thisOnly) {
    if (node && bytes && size >= 0) {
        Source in{bytes, size, offset};
        loadLevel(node, in, thisOnly, 0);
    }
    return true;
}

bool copyNodeValues(QVDataNode* target, QVDataNode* source) {
    if (!target || !source) return false;
    return copyLevel(target, source, 0);
}
