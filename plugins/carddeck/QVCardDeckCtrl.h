#pragma once
// One deck of the card-game data tree: its Work cards in this control, its
// Have cards in the held-cards window. Cards are painted with the card
// visuals, move and animate on the card tick, can be selected and dragged on
// a grid, and clicks and the end of animations are reported to the script.
// The script edits the tree and sends a change notice whose code says what to
// reload, redraw, animate or move.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "pluginbase/QVCtrlTimer.h"
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/cardvisual/CardWatch.h"
#include "plugins/cardvisual/QVCardItem.h"
#include "plugins/cardvisual/QVCardVisualManager.h"

class QVCardHaveWnd;
class QVDataNode;
class QVNodeWatch;
namespace plat {
class DeviceContext;
}

using QVCardList = std::vector<std::unique_ptr<QVCardItem>>;

class QVCardDeckCtrl : public QVCustomCtrl {
public:
    // Option bits.
    static constexpr uint32_t kSelectInFrame = 0x01;
    static constexpr uint32_t kHideSelect = 0x02;
    static constexpr uint32_t kHideHaveWindow = 0x04;
    static constexpr uint32_t kDibInQuavel = 0x10;
    static constexpr uint32_t kDragDrop = 0x20;
    static constexpr uint32_t kHaveDragDrop = 0x40;
    static constexpr uint32_t kNotifyString = 0x80;
    // Drag state and notify bits.
    static constexpr uint32_t kDraggingWork = 2;
    static constexpr uint32_t kDraggingHave = 4;
    static constexpr uint32_t kNotifyClick = 1;
    static constexpr uint32_t kNotifyTimerComplete = 2;

    // Lends its back buffer to the host through the record.
    explicit QVCardDeckCtrl(QVCustomCtrlInfo& record);
    ~QVCardDeckCtrl() override;

    bool setData(QVParamSet* set) override;
    // After a change; the card tick draws with drawFrame.
    bool redraw() override;
    uint32_t classStyleBits() const override { return plat::CS_DBLCLKS; }

protected:
    void onDestroy() override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onLButtonDblClk(uint32_t keys, plat::Point p) override;
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    friend class QVCardHaveWnd;

    bool drawFrame();
    void clearCards();
    void loadOptions();
    void loadCards();
    void reloadAll();
    void readOption(QVDataNode* entry);
    std::unique_ptr<QVCardItem> newCard(QVDataNode* node, int index);
    void appendCard(bool have, int index);
    // Draws list into picture; with timer handling the card tick starts while
    // something moves or animates and stops (and reports) when nothing does.
    void drawCards(QVCardList& list, QVDib& picture, plat::DeviceContext& dc,
                   QVDataNode* selectNode, bool timerHandling);
    void drawAlone(QVCardItem* card, bool have);
    void refreshHave();
    void onNodeChanged(uint32_t code, const QVNodeWatch& notice);
    void onValueChanged(uint32_t code);
    void dropTree();

    // Shared with the held-cards window.
    static QVCardItem* cardAt(QVCardList& list, plat::Point p);
    static QVCardItem* cardWithIndex(QVCardList& list, int index);
    void select(QVCardItem* card, QVDataNode* selectNode);
    void snap(QVCardItem* card, plat::Point p) const;
    void postClick(QVCardItem* card, bool have);
    QVCardPictureSource pictureSource();

    QVCustomCtrlInfo record_;
    QVDib back_;
    QVCardPictureCache cache_;
    QVCardList work_;
    QVCardList have_;
    QVDib selectPicture_;
    std::string deckPath_;
    int16_t selectWidth_ = 64, selectHeight_ = 64;
    int16_t cardWidth_ = 64, cardHeight_ = 64;
    int16_t grid_ = 32;
    QVCardItem* selected_ = nullptr;
    uint32_t options_ = 0;
    uint32_t drag_ = 0;
    uint32_t notify_ = 0;
    bool doubleClick_ = false;
    bool preloaded_ = false;
    QVCtrlTimer timer_;
    QVDataNode* deckNode_ = nullptr;
    QVDataNode* optionNode_ = nullptr;
    QVDataNode* formatNode_ = nullptr;
    QVDataNode* workNode_ = nullptr;
    QVDataNode* haveNode_ = nullptr;
    QVDataNode* workSelect_ = nullptr;
    QVDataNode* haveSelect_ = nullptr;
    QVDataNode* haveTitle_ = nullptr;
    QVCardVisualManager visuals_;
    std::unique_ptr<QVCardHaveWnd> haveWnd_;
    CardWatch watch_;
};
