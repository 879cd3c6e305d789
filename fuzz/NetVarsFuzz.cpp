// What a peer sends: any bytes, read as a packet stream cut in two at a point
// the first byte picks, must frame into whole messages or fail the reader
// without reading past what arrived; each message's binary part, and the
// bytes themselves, taken as the network variable payload, must unpack into a
// receiver's variables of every kind without reading past the block, give the
// "Status" parameter first, and leave values that pack again.
#include <cstdint>
#include <memory>

#include "datanode/QVDataRoot.h"
#include "engine/net/QVNetMessage.h"
#include "engine/net/QVNetPacket.h"
#include "engine/net/QVNetVars.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"

namespace {

void unpackInto(QVVarTable& scope, const QVDataBlob& block) {
    QVParamSet* set = nullptr;
    if (!unpackNetVars(scope, 21, &block, set) || !set) __builtin_trap();
    std::unique_ptr<QVParamSet> owned(set);
    if (set->size() == 0 || !set->at(0) || set->at(0)->name != "Status") __builtin_trap();
}

void readPackets(QVVarTable& scope, const uint8_t* data, size_t size) {
    QVPacketReader reader;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    reader.feed(data, cut, 0);
    reader.feed(data + cut, size - cut, 1);
    std::vector<uint8_t> payload;
    while (reader.take(payload)) {
        if (payload.empty() || payload.size() > QVNetPacket::kMaxPayload) __builtin_trap();
        auto message = QVNetPacket::parse(payload.data(), static_cast<uint32_t>(payload.size()));
        if (!message) continue;
        QVDataBlob blob;
        if (message->getBinary(blob)) unpackInto(scope, blob);
        // What was read must frame again.
        std::vector<uint8_t> again;
        if (!QVNetPacket::build(*message, again)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    QVVarTable scope(nullptr, nullptr);
    scope.define(1, "$t", "text", nullptr, nullptr);
    scope.define(1, "$n", "1", nullptr, nullptr);
    auto list = std::make_unique<QVVarList>("$l", &scope);
    list->addItem("a");
    scope.define(1, "$l", "a", std::move(list), nullptr);
    scope.define(1, "$h", "", std::make_unique<QVVarNode>("$h", &scope), nullptr);
    auto* tree = new QVDataRoot;
    auto* top = new QVDataNode("top");
    tree->addChild(top);
    top->addChild(new QVDataNode("a"));
    top->addChild(new QVDataNode("b"));
    if (!scope.setNodeRoot("$h", tree)) delete tree;

    QVDataBlob block;  // the fuzzer's bytes, not owned
    block.data = const_cast<uint8_t*>(data);
    block.size = static_cast<uint32_t>(size);
    unpackInto(scope, block);
    readPackets(scope, data, size);

    auto again = packNetVars(scope, {{"$t", "$t"}, {"$n", "$n"}, {"$l", "$l"}, {"$h", "$h"}});
    if (!again || !again->data || again->size < 4) __builtin_trap();
    return 0;
}
