// The card battle scene's files: the card faces, the flash of an attack, the
// broken-card mark, the players' panels and the table, and the card-game
// data as XML (the decks, the players, the card visuals and the options).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DemoPictures.h"

namespace {

using demo::mix;
using demo::Rgb;

constexpr Rgb kKey{255, 0, 255};
constexpr int kCardW = 72, kCardH = 96;

// A card with rounded corners (key colour outside), a light rim and an emblem.
demo::Painter face(Rgb body, Rgb emblem, int shape) {
    return [=](int x, int y) -> Rgb {
        const int r = 8;
        const int cx = x < r ? r - x : (x >= kCardW - r ? x - (kCardW - r - 1) : 0);
        const int cy = y < r ? r - y : (y >= kCardH - r ? y - (kCardH - r - 1) : 0);
        if (cx * cx + cy * cy > r * r) return kKey;
        if (x < 2 || y < 2 || x >= kCardW - 2 || y >= kCardH - 2) return {240, 240, 230};
        const double dx = x - kCardW / 2.0, dy = y - 50.0;
        bool in = false;
        switch (shape) {
            case 0:  // a flame
                in = std::hypot(dx, dy * 0.8) < 16 - dy * 0.3 && dy > -22;
                break;
            case 1:  // waves
                in = std::abs(dy - 6 * std::sin(dx / 5)) < 4 ||
                     std::abs(dy + 12 - 6 * std::sin(dx / 5)) < 4;
                break;
            case 2:  // a sun
                in = std::hypot(dx, dy) < 12 || (std::hypot(dx, dy) < 20 && (x + y) % 6 < 2);
                break;
            case 3:  // a moon
                in = std::hypot(dx, dy) < 16 && std::hypot(dx - 7, dy - 4) > 13;
                break;
            case 4:  // a leaf
                in = std::hypot(dx - 6, dy) < 14 && std::hypot(dx + 6, dy) < 14;
                break;
            default:  // a blade
                in = std::abs(dx + dy * 0.4) < 3 && std::abs(dy) < 20;
                break;
        }
        if (in) return emblem;
        const double t = y / static_cast<double>(kCardH);
        return {mix(body.r, body.r / 2, t), mix(body.g, body.g / 2, t), mix(body.b, body.b / 2, t)};
    };
}

// The flash of an attack: the card's shape in light.
demo::Painter flash(int strength) {
    return [=](int x, int y) -> Rgb {
        const Rgb card = face({255, 255, 255}, {255, 255, 255}, 9)(x, y);
        if (card.r == kKey.r && card.g == kKey.g && card.b == kKey.b) return kKey;
        const double d = std::hypot(x - kCardW / 2.0, y - kCardH / 2.0) / 60.0;
        return {255, 255, mix(strength, 255, d)};
    };
}

// A dark cross over a card whose strength is spent; the rest is key colour.
Rgb broken(int x, int y) {
    const int a = std::abs(x * kCardH - y * kCardW),
              b = std::abs((kCardW - x) * kCardH - y * kCardW);
    if (x > 6 && x < kCardW - 6 && (a < 300 || b < 300)) return {40, 20, 20};
    return kKey;
}

// A player's panel: the colour of the side, a round face on the left.
demo::Painter panel(Rgb side) {
    return [=](int x, int y) -> Rgb {
        if (x < 2 || y < 2 || x >= 128 || y >= 62) return {230, 230, 210};
        if (std::hypot(x - 24, y - 32) < 18) return {250, 215, 175};
        return {mix(side.r, 20, y / 64.0), mix(side.g, 20, y / 64.0), mix(side.b, 20, y / 64.0)};
    };
}

// A green cloth with a faint weave.
Rgb table(int x, int y) {
    const int weave = ((x / 4) + (y / 4)) % 2 ? 6 : 0;
    const double edge = std::min(std::min(x, 639 - x), std::min(y, 479 - y)) / 40.0;
    const double t = edge > 1 ? 1 : edge;
    return {mix(20, 30 + weave, t), mix(50, 110 + weave, t), mix(30, 60 + weave, t)};
}

struct Card {
    int no;
    const char* attribute;
    int power;
    const char* name;
    const char* face;
    const char* special1 = "";
};

std::string cardXml(const Card& c, int x, int y) {
    return "<Card><CardBase><CardNo>" + std::to_string(c.no) + "</CardNo><Status><Attribute>" +
           c.attribute + "</Attribute><Power>" + std::to_string(c.power) +
           "</Power><Hangup>0</Hangup><BaseHangup>0</BaseHangup><Special1>" + c.special1 +
           "</Special1><Special2></Special2><Name>" + c.name +
           "</Name><Combo></Combo></Status><Visual><Face>" + c.face +
           "</Face><Flash>flash</Flash></Visual></CardBase><StatusFormatId>card</StatusFormatId>"
           "<CardVisual><Show>1</Show><TextOn>1</TextOn><X>" +
           std::to_string(x) + "</X><Y>" + std::to_string(y) +
           "</Y><ZOrder>0</ZOrder><Diff>4</Diff></CardVisual></Card>";
}

std::string deckXml(int playerNo, const std::vector<Card>& work, const std::vector<Card>& have,
                    const char* title) {
    std::string xml = "<QVCardDeck><PlayerNo>" + std::to_string(playerNo) +
                      "</PlayerNo><CardVisualFormatId>deck</CardVisualFormatId><Work>"
                      "<SelectCardIndex>-1</SelectCardIndex>";
    for (size_t i = 0; i < work.size(); ++i)
        xml += cardXml(work[i], 4 + 92 * static_cast<int>(i), 4);
    xml += std::string("</Work><Have><Title>") + title +
           "</Title><SelectCardIndex>-1</SelectCardIndex>";
    for (size_t i = 0; i < have.size(); ++i)
        xml += cardXml(have[i], 4 + 92 * static_cast<int>(i), 4);
    return xml + "</Have></QVCardDeck>";
}

std::string playerXml(const char* name, const char* panelPicture, int mp, int hp, int attack,
                      int fire, int water, int light, int dark) {
    auto n = [](int v) { return std::to_string(v); };
    return std::string("<Player><Card><CardBase><Status><Name>") + name + "</Name><MP>" + n(mp) +
           "</MP><HP>" + n(hp) + "</HP><Attack>" + n(attack) + "</Attack><Attribute><Fire>" +
           n(fire) + "</Fire><Water>" + n(water) + "</Water><Light>" + n(light) + "</Light><Dark>" +
           n(dark) + "</Dark></Attribute></Status><Visual><Face>" + panelPicture +
           "</Face></Visual></CardBase><StatusFormatId>panel</StatusFormatId>"
           "<CardVisualFormatId>panel</CardVisualFormatId></Card></Player>";
}

std::string gameXml() {
    const std::vector<Card> mine = {{1, "火", 25, "Ember", "card_fire.bmp"},
                                    {2, "火", 15, "Spark", "card_fire.bmp"},
                                    {3, "水", 20, "Rain", "card_water.bmp"},
                                    {4, "光", 15, "Dawn", "card_light.bmp"},
                                    {9, "物", 5, "Blade", "card_item.bmp", "攻撃"}};
    const std::vector<Card> held = {{5, "火", 20, "Blaze", "card_fire.bmp"},
                                    {6, "光", 20, "Glow", "card_light.bmp"}};
    const std::vector<Card> theirs = {{11, "水", 20, "Wave", "card_water.bmp"},
                                      {12, "水", 15, "Mist", "card_water.bmp"},
                                      {13, "水", 10, "Dew", "card_water.bmp"},
                                      {14, "闇", 20, "Shade", "card_dark.bmp"},
                                      {15, "火", 10, "Ash", "card_fire.bmp"}};
    const std::vector<Card> theirsHeld = {{16, "水", 15, "Tide", "card_water.bmp"}};
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><QVCardGame>" +
           deckXml(1, mine, held, "Held cards") +
           deckXml(2, theirs, theirsHeld, "Rival's held cards") + "<QVPlayer><Player/>" +
           playerXml("You", "panel_you.bmp", 1000, 700, 10, 10, 5, 5, 0) +
           playerXml("Rival", "panel_rival.bmp", 1000, 700, 8, 0, 10, 0, 5) +
           "</QVPlayer><Words><UseHeld>持物</UseHeld></Words></QVCardGame>";
}

// Cards: the face (or the flash while it plays), Power, Name, the combo text
// of the last attack and the broken mark.
const char* kFormat =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><CardFormat>"
    "<AnimePattern>flash<Anime>card_flash1.bmp</Anime><Anime>card_flash2.bmp</Anime>"
    "<Anime>card_flash1.bmp</Anime></AnimePattern>"
    "<StatusFormat><Index>card</Index><FontName>ＭＳ ゴシック</FontName>"
    "<DefaultFontSize>14</DefaultFontSize><DefaultTextColor>255,255,255</DefaultTextColor>"
    "<Param><AnimeType>REF</AnimeType><ResId>Face</ResId><AnimePatternId>Flash</AnimePatternId></"
    "Param>"
    "<Param><TextType>REF</TextType><Text>Power</Text><X>7</X><Y>6</Y></Param>"
    "<Param><TextType>REF</TextType><Text>Name</Text><X>7</X><Y>76</Y><FontSize>12</FontSize></"
    "Param>"
    "<Param><TextType>REF</TextType><Text>Combo</Text><X>36</X><Y>6</Y>"
    "<ColorPattern><Text>共鳴</Text><Color>120,220,255</Color></ColorPattern>"
    "<ColorPattern><Color>255,230,80</Color></ColorPattern></Param>"
    "<Param><ImageType></ImageType><ResId>card_broken.bmp</ResId>"
    "<Condition><Target>Hangup</Target><Operation>GRATER</Operation><Value>1</Value></Condition></"
    "Param>"
    "</StatusFormat>"
    "<StatusFormat><Index>panel</Index><FontName>ＭＳ ゴシック</FontName>"
    "<DefaultFontSize>14</DefaultFontSize><DefaultTextColor>255,255,255</DefaultTextColor>"
    "<Param><ImageType>REF</ImageType><ResId>Face</ResId></Param>"
    "<Param><TextType>REF</TextType><Text>Name</Text><X>50</X><Y>4</Y></Param>"
    "<Param><TextType></TextType><Text>HP</Text><X>50</X><Y>24</Y></Param>"
    "<Param><TextType>REF</TextType><Text>HP</Text><X>78</X><Y>24</Y>"
    "<Condition><Target>HP</Target><Operation>LESSER</Operation><Value>150</Value></Condition>"
    "<ColorPattern><Color>255,110,90</Color></ColorPattern></Param>"
    "<Param><TextType>REF</TextType><Text>HP</Text><X>78</X><Y>24</Y>"
    "<Condition><Target>HP</Target><Operation>GRATER</Operation><Value>150</Value></Condition></"
    "Param>"
    "<Param><TextType></TextType><Text>MP</Text><X>50</X><Y>42</Y></Param>"
    "<Param><TextType>REF</TextType><Text>MP</Text><X>78</X><Y>42</Y></Param>"
    "</StatusFormat></CardFormat>";

const char* kEntries =
    "<CardVisualFormat>deck<Width>72</Width><Height>96</Height><DefaultMove>4</DefaultMove></"
    "CardVisualFormat>"
    "<CardVisualFormat>panel<X>0</X><Y>0</Y><Width>130</Width><Height>64</Height></"
    "CardVisualFormat>";

bool writeCards(const std::string& folder) {
    struct Face {
        const char* file;
        Rgb body, emblem;
        int shape;
    };
    const Face faces[] = {{"card_fire.bmp", {200, 60, 40}, {255, 200, 60}, 0},
                          {"card_water.bmp", {40, 90, 200}, {170, 220, 255}, 1},
                          {"card_light.bmp", {210, 180, 60}, {255, 250, 200}, 2},
                          {"card_dark.bmp", {90, 50, 130}, {220, 200, 255}, 3},
                          {"card_heal.bmp", {50, 150, 70}, {200, 255, 190}, 4},
                          {"card_item.bmp", {120, 120, 130}, {235, 235, 245}, 5}};
    bool ok = true;
    for (const Face& f : faces)
        ok = ok &&
             demo::writeBmp(folder + "/" + f.file, kCardW, kCardH, face(f.body, f.emblem, f.shape));
    const std::string entries = kEntries;
    return ok && demo::writeBmp(folder + "/card_flash1.bmp", kCardW, kCardH, flash(160)) &&
           demo::writeBmp(folder + "/card_flash2.bmp", kCardW, kCardH, flash(40)) &&
           demo::writeBmp(folder + "/card_broken.bmp", kCardW, kCardH, broken) &&
           demo::writeBmp(folder + "/panel_you.bmp", 130, 64, panel({40, 90, 170})) &&
           demo::writeBmp(folder + "/panel_rival.bmp", 130, 64, panel({160, 50, 50})) &&
           demo::writeBmp(folder + "/cards_table.bmp", 640, 480, table) &&
           demo::writeText(folder + "/cards_game.xml", gameXml()) &&
           demo::writeText(folder + "/cards_format.xml", kFormat) &&
           demo::writeText(
               folder + "/cards_option.xml",
               "<DeckOption><Option><SelectWidth>72</SelectWidth><SelectHeight>96</SelectHeight>"
               "</Option><Notify><Click/></Notify>" +
                   entries + "</DeckOption>") &&
           demo::writeText(folder + "/cards_rival_option.xml",
                     "<DeckOption><Option><HideSelect/><HideHaveWindow/></Option>" + entries +
                         "</DeckOption>") &&
           demo::writeText(folder + "/cards_panel_option.xml",
                     "<PanelOption>" + entries + "</PanelOption>");
}

const demo::Scene scene("cards", writeCards);

}  // namespace
