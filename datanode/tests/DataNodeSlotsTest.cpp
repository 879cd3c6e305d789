// The node classes' virtual operations are called across deliverables, so
// their vtable slots must not move. Under the Itanium C++ ABI a pointer to a
// virtual member function holds 1 + the slot's byte offset in the vtable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "datanode/QVDataNode.h"
#include "datanode/QVDataRoot.h"
#include "datanode/QVNodeWatch.h"

namespace {

template <typename F>
std::ptrdiff_t slotOf(F f) {
    static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t raw[2];
    std::memcpy(raw, &f, sizeof raw);
    EXPECT_EQ(raw[0] & 1u, 1u) << "not a virtual function";
    return static_cast<std::ptrdiff_t>((raw[0] - 1) / sizeof(void*));
}

TEST(DataNodeSlots, NodeOperationsKeepTheirOrder) {
    // Slots 0 and 1: the destructor's two entries.
    const std::ptrdiff_t slots[] = {
        slotOf(&QVDataNode::getChild),      slotOf(&QVDataNode::clone),
        slotOf(&QVDataNode::getTag),        slotOf(&QVDataNode::getName),
        slotOf(&QVDataNode::getValue),      slotOf(&QVDataNode::getIndex),
        slotOf(&QVDataNode::getFirstChild), slotOf(&QVDataNode::setValue),
        slotOf(&QVDataNode::findPath),      slotOf(&QVDataNode::findAll),
        slotOf(&QVDataNode::getParent),     slotOf(&QVDataNode::setParent),
        slotOf(&QVDataNode::getNext),       slotOf(&QVDataNode::setNext),
        slotOf(&QVDataNode::getRoot),       slotOf(&QVDataNode::addChild),
        slotOf(&QVDataNode::detach),        slotOf(&QVDataNode::getChildCount),
        slotOf(&QVDataNode::getPath),
    };
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], 2 + std::ptrdiff_t(i)) << i;
}

TEST(DataNodeSlots, RootOperationsFollowAndOverridesStayPut) {
    const std::ptrdiff_t slots[] = {
        slotOf(&QVDataRoot::createNode),    slotOf(&QVDataRoot::createRoot),
        slotOf(&QVDataRoot::ownsTree),      slotOf(&QVDataRoot::getLinkSource),
        slotOf(&QVDataRoot::cloneTree),     slotOf(&QVDataRoot::linkTo),
        slotOf(&QVDataRoot::watch),         slotOf(&QVDataRoot::notifyWatchers),
        slotOf(&QVDataRoot::isXml),
    };
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], 21 + std::ptrdiff_t(i)) << i;
    EXPECT_EQ(slotOf(&QVDataRoot::getChild), slotOf(&QVDataNode::getChild));
    EXPECT_EQ(slotOf(&QVDataRoot::addChild), slotOf(&QVDataNode::addChild));
    EXPECT_EQ(slotOf(&QVDataRoot::getPath), slotOf(&QVDataNode::getPath));
}

TEST(DataNodeSlots, WatchEntryHasOneOperation) {
    EXPECT_EQ(slotOf(&QVNodeWatch::assign), 0);
}

}  // namespace
