#pragma once
// One card sprite: where a card of the card-game data tree lies in its
// control, how it moves there, and how its status format paints it.
#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Types.h"
#include "plugins/cardvisual/QVCardVisualManager.h"

class QVDataNode;
class QVDib;
namespace plat {
class DeviceContext;
}

// What a draw paints into and with.
struct QVCardDrawTarget {
    QVDib* picture = nullptr;
    plat::DeviceContext* dc = nullptr;
    const QVCardVisualManager* visuals = nullptr;
    QVCardPictureSource pictures;
};

class QVCardItem {
public:
    static constexpr uint8_t kShow = 0x01;
    static constexpr uint8_t kTextOn = 0x08;
    static constexpr uint8_t kAnimating = 0x10;
    static constexpr uint8_t kMovingX = 0x20;
    static constexpr uint8_t kMovingY = 0x40;
    // Load bits.
    static constexpr int kLoadNodes = 0x01;
    static constexpr int kLoadVisual = 0x02;
    static constexpr int kLoadTarget = 0x10;

    QVCardItem(QVDataNode* card, const plat::Rect& rect) : rect(rect), card_(card) {}
    virtual ~QVCardItem() = default;

    void load(int bits);
    // One move step; true while the card still moves.
    bool step();
    // Paints the card; true when an animation frame was shown.
    bool draw(const QVCardDrawTarget& target);
    // Starts the card's animation from its first frame.
    void restartAnimation() {
        flags |= kAnimating;
        frame = 0;
    }
    bool contains(plat::Point p) const { return rect.contains(p); }

    // Values of "Status/<name>", "CardBase/Visual/<name>" and "Card/<name>",
    // where name is the name node's value; empty when anything is missing.
    std::string statusValue(QVDataNode* name) const;
    std::string visualValue(QVDataNode* name) const;
    std::string cardValue(QVDataNode* name) const;

    QVDataNode* cardNode() const { return card_; }
    QVDataNode* statusFormatId() const { return statusFormatId_; }

    // The move step every card takes when its CardVisual gives no Diff;
    // process-wide, set by a deck's CardVisualFormat.
    static int16_t defaultMove;

    uint8_t flags = 0;
    plat::Rect rect;
    int16_t zOrder = 0;
    int16_t index = 0;
    int16_t frame = 0;
    int16_t diff = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;

private:
    void moveTo(int32_t left, int32_t top) { rect = rect.offset(left - rect.left, top - rect.top); }
    void drawPicture(const QVCardDrawTarget& target, const QVCardVisualParam& param,
                     bool& frameShown);
    void drawText(const QVCardDrawTarget& target, const QVCardStatusFormat& format,
                  const QVCardVisualParam& param);

    QVDataNode* card_;
    QVDataNode* cardBase_ = nullptr;
    QVDataNode* status_ = nullptr;
    QVDataNode* statusFormatId_ = nullptr;
    QVDataNode* cardVisual_ = nullptr;
};

// False for "false", "0" and "none" in any case; true for every other text.
bool cardBoolText(const std::string& text);
