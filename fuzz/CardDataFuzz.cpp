// A card-game data tree as a game author writes it, in XML: any tree must load
// its status formats and animation patterns, give card sprites that load,
// move and draw without reaching outside their picture, and feed every
// card-battle rule without a fault.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"
#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Cp932.h"
#include "plugins/cardvisual/QVCardItem.h"
#include "plugins/cardvisual/QVCardVisualManager.h"
#include "plugins/forpelmo/rules/QVCardBattle.h"
#include "plugins/forpelmo/rules/QVCardRules.h"

namespace {

constexpr int kMaxCards = 32;
constexpr int kMaxSteps = 64;

void collectCards(QVDataNode* node, std::vector<QVDataNode*>& cards, int depth) {
    for (QVDataNode* c = node ? node->getFirstChild() : nullptr; c && depth < 64;
         c = c->getNext()) {
        if (cards.size() >= kMaxCards) return;
        if (plat::text::equalsNoCase(c->getName(), "Card")) cards.push_back(c);
        collectCards(c, cards, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 16) || data[0] != '<') return 0;  // never a file path
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<QVXmlRoot> root(loadXmlTree(text.c_str()));
    if (!root) return 0;

    QVCardVisualManager visuals;
    visuals.load(root->getFirstChild());
    QVCardPictureCache cache;
    QVDib picture;
    if (!picture.create({64, 64}, 24)) return 0;
    QVDibDC dc(&picture, nullptr, 0, plat::TRANSPARENT);
    // No record: every picture name fails once and is remembered.
    QVCardDrawTarget target{&picture, &dc, &visuals, {nullptr, 0, &cache, false}};
    std::vector<QVDataNode*> cards;
    collectCards(root.get(), cards, 0);
    for (QVDataNode* node : cards) {
        QVCardItem item(node, {0, 0, 64, 64});
        item.load(QVCardItem::kLoadNodes | QVCardItem::kLoadVisual | QVCardItem::kLoadTarget);
        for (int i = 0; i < kMaxSteps && item.step(); ++i) {
        }
        item.restartAnimation();
        for (int i = 0; i < 4 && item.draw(target); ++i) {
        }
    }

    QVCardSide a, b;
    for (auto [x, y] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 0}}) {
        if (!loadCardBattle(root.get(), x, y, a, b)) continue;
        consumeMP(a);
        recoverMP(a);
        cardDamage(a, b);
        cardAlgorithm1(a);
    }
    return 0;
}
