#include <gtest/gtest.h>

#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/DialogTemplate.h"

namespace plat::test {
namespace {

DialogTemplate sample() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
    t.x = 10;
    t.y = 20;
    t.cx = 200;
    t.cy = 100;
    t.title = "設定";
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    DialogItemTemplate edit;
    edit.className = "EDIT";
    edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    edit.x = 5;
    edit.y = 6;
    edit.cx = 100;
    edit.cy = 12;
    edit.id = 1000;
    edit.text = "初期値";
    DialogItemTemplate icon;
    icon.className = "STATIC";
    icon.style = WS_CHILD | WS_VISIBLE;
    icon.id = 0xFFFF;
    icon.text = "#128";
    icon.extra = std::string("\x01\x02\x03", 3);
    DialogItemTemplate custom;
    custom.className = "QVSKIN";
    custom.style = WS_CHILD;
    custom.id = 7;
    t.items = {edit, icon, custom};
    return t;
}

TEST(DialogTemplateTest, StandardFormReadsBackWhatWasWritten) {
    const DialogTemplate t = sample();
    auto back = DialogTemplate::parse(t.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->style, t.style);
    EXPECT_EQ(back->title, "設定");
    EXPECT_EQ(back->face, "ＭＳ Ｐゴシック");
    EXPECT_EQ(back->pointSize, 9);
    EXPECT_EQ(back->cx, 200);
    ASSERT_EQ(back->items.size(), 3u);
    EXPECT_EQ(back->items[0].className, "EDIT");
    EXPECT_EQ(back->items[0].text, "初期値");
    EXPECT_EQ(back->items[0].id, 1000u);
    EXPECT_EQ(back->items[0].cy, 12);
    EXPECT_EQ(back->items[1].text, "#128") << "an ordinal title";
    EXPECT_EQ(back->items[1].extra, std::string("\x01\x02\x03", 3));
    EXPECT_EQ(back->items[2].className, "QVSKIN") << "a class by name";
}

// Little-endian writer for hand-made extended templates.
struct Bytes {
    std::string s;
    Bytes& u16(uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
    }
    Bytes& wide(const char* ascii) {
        for (const char* p = ascii; *p; ++p) u16(static_cast<uint8_t>(*p));
        return u16(0);
    }
    Bytes& align() {
        while (s.size() % 4) s.push_back('\0');
        return *this;
    }
};

std::string extendedSample() {
    Bytes b;
    b.u16(1).u16(0xFFFF).u32(77).u32(WS_EX_TOOLWINDOW).u32(WS_POPUP | DS_SETFONT | DS_FIXEDSYS);
    b.u16(2).u16(0).u16(0).u16(120).u16(60);
    b.u16(0).u16(0).wide("Ex");
    b.u16(10).u16(700).u16(0x8000);  // 10 pt, bold, italic 0, charset 128 (the high byte)
    b.wide("Tahoma");
    b.align()
        .u32(0)
        .u32(0)
        .u32(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST)
        .u16(1)
        .u16(2)
        .u16(50)
        .u16(80)
        .u32(70000);
    b.u16(0xFFFF).u16(0x85).u16(0).u16(0);
    b.align()
        .u32(0)
        .u32(0)
        .u32(WS_CHILD | BS_AUTOCHECKBOX)
        .u16(1)
        .u16(20)
        .u16(50)
        .u16(10)
        .u32(IDOK);
    b.wide("Button").wide("&Check").u16(0);
    return b.s;
}

TEST(DialogTemplateTest, ExtendedFormCarriesWideIdsAndFontDetails) {
    auto t = DialogTemplate::parse(extendedSample());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->exStyle, static_cast<uint32_t>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(t->pointSize, 10);
    EXPECT_EQ(t->weight, 700);
    EXPECT_FALSE(t->italic);
    EXPECT_EQ(t->charSet, 128);
    EXPECT_EQ(t->face, "Tahoma");
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[0].className, "COMBOBOX");
    EXPECT_EQ(t->items[0].id, 70000u);
    EXPECT_EQ(t->items[1].className, "Button");
    EXPECT_EQ(t->items[1].text, "&Check");
}

TEST(DialogTemplateTest, EveryTruncationIsRefused) {
    for (const std::string& whole : {sample().serialize(), extendedSample()}) {
        // The last item's trailing padding may go; nothing else may.
        for (size_t n = 0; n + 1 < whole.size(); ++n)
            EXPECT_FALSE(DialogTemplate::parse(std::string_view(whole).substr(0, n)))
                << "length " << n;
    }
}

TEST(DialogTemplateTest, AnImpossibleItemCountIsRefusedBeforeReading) {
    std::string bytes = sample().serialize();
    bytes[8] = static_cast<char>(0xFF);
    bytes[9] = static_cast<char>(0xFF);
    EXPECT_FALSE(DialogTemplate::parse(bytes));
}

TEST(DialogTemplateTest, InitDataAddsStringsPerControlUntilItsEnd) {
    Bytes b;
    b.u16(10).u16(0x0403).u32(4);
    b.s += std::string("red\0", 4);
    b.u16(11).u16(0x0401).u32(3);
    b.s += "one";  // no terminator: the length decides
    b.u16(10).u16(0x0403).u32(5);
    b.s += std::string("blue\0", 5);
    b.u16(0);
    DialogTemplate t;
    EXPECT_TRUE(t.addInitData(b.s));
    const std::vector<std::pair<uint32_t, std::string>> expected{
        {10, "red"}, {11, "one"}, {10, "blue"}};
    EXPECT_EQ(t.initStrings, expected);

    DialogTemplate bad;
    Bytes c;
    c.u16(10).u16(0x0403).u32(4);
    c.s += std::string("red\0", 4);
    c.u16(10).u16(0x0403).u32(0x7FFFFFFF);
    c.s += "x";
    EXPECT_FALSE(bad.addInitData(c.s));
    EXPECT_EQ(bad.initStrings.size(), 1u) << "what came before the fault stays";
}

}  // namespace
}  // namespace plat::test
