/*
 * Gives the property bag its protocol shape: default properties, helpers to build and read a
 * message, and the filter on property ids. Messages that are made, cloned or parsed all go through
 * the constructor, so they start from the same defaults before their own values are written.
 */
#include "engine/net/QVNetMessage.h"

#include <cstdlib>
#include <cstring>

#include "engine/data/QVDataBlob.h"

QVNetMessage::QVNetMessage() {
    QVNetMessage::registerDefaults();
}

bool QVNetMessage::registerDefaults() {
    addText(kCode, "0");
    addText(kSender, "");
    set(kBinary, std::make_unique<QVBinaryValue>());
    return true;
}

std::unique_ptr<QVNetMessage> QVNetMessage::make(int code, const char* sender, const char* text,
                                                 const std::string& gameId) {
    auto m = std::make_unique<QVNetMessage>();
    m->setInt(kCode, code);
    if (sender) m->addText(kSender, sender);
    if (text) m->addText(kText, text);
    if (code == kStatusReport) m->addText(kGameId, gameId.c_str());
    return m;
}

std::string QVNetMessage::textOf(int id) const {
    std::string out;
    getString(id, out);
    return out;
}

void QVNetMessage::setBinary(const QVDataBlob& blob) {
    set(kBinary, std::make_unique<QVBinaryValue>(blob.data, blob.data ? blob.size : 0));
}

bool QVNetMessage::getBinary(QVDataBlob& out) const {
    Block b;
    // Fails before touching out, so its earlier content survives when there is nothing to copy.
    if (!get(kBinary, b) || !b.data || b.length == 0) return false;
    if (out.ownsData()) std::free(out.data);
    // One extra byte holds the terminating zero and is not counted in size: 5 bytes allocate 6 and
    // report 5. The buffer comes from malloc because an owned one is released with free.
    out.data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(b.length) + 1));
    if (!out.data) {
        out.size = 0;
        out.flags = 0;
        return false;
    }
    std::memcpy(out.data, b.data, b.length);
    out.data[b.length] = 0;
    out.size = b.length;
    out.flags |= QVDataBlob::kOwnsData;
    return true;
}

std::unique_ptr<QVNetMessage> QVNetMessage::clone() const {
    auto m = std::make_unique<QVNetMessage>();
    copyTo(*m);
    return m;
}

bool QVNetMessage::checkParamName(const char*, const char*, std::string*) {
    return true;
}

std::string QVNetMessage::getParamName(int id) const {
    if (id == kCode) return "ObjectID";
    if (id == kBinary) return "BinaryData";
    return {};
}

int QVNetMessage::getParamId(const char* name) const {
    if (!name) return 0;
    if (std::strcmp(name, "ObjectID") == 0) return kCode;
    if (std::strcmp(name, "BinaryData") == 0) return kBinary;
    return 0;
}

bool QVNetMessage::acceptsStoredId(int id) const {
    switch (id) {
        case kCode:
        case kStatus:
        case kSender:
        case kMode:
        case kText:
        case kPriority:
        case kOpponent:
        case kGameId:
        case kOwnPriority:
        case kSyncCount:
            return true;
        default:
            break;
    }
    // Pairs 0 to 255 span 20001 to 45600, and in each hundred only the first two ids pass: 20102
    // has offset 1 and is the value of pair 1, while 20103 has offset 2 and is refused.
    if (id < kSyncName || id >= kSyncName + 100 * kMaxSyncPairs) return false;
    const int offset = (id - kSyncName) % 100;
    return offset == 0 || offset == kSyncValue - kSyncName;
}

bool QVNetMessage::isQueuedCode(int code) {
    return code == kStatusReport || code == kError || code == kGameAnswer ||
           code == kGameStartAnswer;
}

std::string QVNetMessage::statusName(int status) {
    static const char* const names[] = {"playerlistview", "gamerequest", "connection",  "varsync",
                                        "prioritysync",   "priorityset", "gamestartup", "atgame"};
    // Status numbers start at 1 and the array at 0, so 3 gives names[2], "connection"; the upper
    // bound must follow the array's length.
    if (status < 1 || status > 8) return {};
    return names[status - 1];
}
