#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/AddressField.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

class WidgetAddressTest : public WidgetTest {
protected:
    AddressField* field() {
        AddressField* a = make<AddressField>(WS_BORDER | WS_TABSTOP, {10, 10, 170, 32}, 1005);
        setFocus(a->handle());
        pump();
        return a;
    }
    uint32_t address(AddressField* a, int* filled = nullptr) {
        uint32_t v = 0xDEADBEEF;
        const int n =
            static_cast<int>(a->sendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&v)));
        if (filled) *filled = n;
        return v;
    }
};

TEST_F(WidgetAddressTest, TypingFillsTheOctetsWithAdvanceAndClamping) {
    struct Case {
        const char* typed;
        uint32_t address;
        int filled;
        const char* last;  // the fourth field as shown
    } cases[] = {
        {"192.168.0.1", makeIpAddress(192, 168, 0, 1), 4, "1"},
        {"19216801", makeIpAddress(192, 168, 1, 0), 3, ""},  // full fields move on
        {"300.1.2.999", makeIpAddress(255, 1, 2, 255), 4, "255"},
        {"10..5", makeIpAddress(10, 5, 0, 0), 2, ""},   // a dot in an empty field waits
        {"1a2-3", makeIpAddress(123, 0, 0, 0), 1, ""},  // no other characters
        {"12\b\b7.8", makeIpAddress(7, 8, 0, 0), 2, ""},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        AddressField* a = field();
        type(a->handle(), c.typed);
        int filled = -1;
        EXPECT_EQ(address(a, &filled), c.address) << c.typed;
        EXPECT_EQ(filled, c.filled) << c.typed;
        EXPECT_EQ(a->fieldText(3), c.last) << c.typed;
        EXPECT_EQ(a->sendMessage(IPM_ISBLANK), c.filled == 0 ? 1 : 0) << c.typed;
    }
}

TEST_F(WidgetAddressTest, SetAndClearTakeTheWholeAddressAndTellTheParent) {
    AddressField* a = field();
    host->notices.clear();
    a->sendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(makeIpAddress(127, 0, 0, 1)));
    EXPECT_EQ(address(a), makeIpAddress(127, 0, 0, 1));
    EXPECT_EQ(a->fieldText(0), "127");
    EXPECT_EQ(a->fieldText(1), "0");
    EXPECT_EQ(host->codesFrom(1005), (std::vector<uint32_t>{EN_CHANGE}));
    a->sendMessage(IPM_CLEARADDRESS);
    int filled = -1;
    EXPECT_EQ(address(a, &filled), 0u);
    EXPECT_EQ(filled, 0);

    // Arrow keys move between fields; typing replaces the field entered.
    a->sendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(makeIpAddress(1, 2, 3, 4)));
    a->sendMessage(IPM_SETFOCUS, 2);
    type(a->handle(), "9");
    EXPECT_EQ(address(a), makeIpAddress(1, 2, 9, 4));
    key(a->handle(), VK_LEFT);
    type(a->handle(), "\b");
    EXPECT_EQ(a->currentField(), 0) << "backspace in a field just entered goes back";
}

TEST_F(WidgetAddressTest, LeavingAFieldClampsItAndReportsTheField) {
    AddressField* a = field();
    std::vector<std::pair<int, int>> changes;
    host->hook = [&](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY) return 0;
        const auto* nm = reinterpret_cast<const NmIpAddress*>(lp);
        if (nm->hdr.code == IPN_FIELDCHANGED) changes.emplace_back(nm->iField, nm->iValue);
        handled = true;
        return 0;
    };
    type(a->handle(), "4");
    key(a->handle(), VK_RIGHT);
    type(a->handle(), "77");
    // Three digits go past 255 only in the last field, which clamps at once.
    key(a->handle(), VK_END);
    type(a->handle(), "999");
    EXPECT_EQ(a->fieldText(3), "255");
    setFocus(host->handle());
    pump();
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 4}, {1, 77}, {3, 255}}));
}

}  // namespace
}  // namespace plat::test
