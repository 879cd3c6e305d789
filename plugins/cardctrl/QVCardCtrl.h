#pragma once
// One card of the card-game data tree, painted with the card visuals, with
// its animation on the card tick and a click report to the script.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/QVDib.h"
#include "pluginbase/QVCtrlTimer.h"
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/cardvisual/CardWatch.h"
#include "plugins/cardvisual/QVCardItem.h"
#include "plugins/cardvisual/QVCardVisualManager.h"

class QVDataNode;
class QVNodeWatch;

class QVCardCtrl : public QVCustomCtrl {
public:
    static constexpr uint32_t kDibInQuavel = 1;
    static constexpr uint32_t kNotifyClick = 1;

    explicit QVCardCtrl(const QVCustomCtrlInfo& record) : record_(record) {}

    bool setData(QVParamSet* set) override;
    // After a change; the card tick draws with drawFrame.
    bool redraw() override;

protected:
    void onDestroy() override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext&) override { return true; }
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    bool drawFrame();
    void reset();
    void loadOptions();
    void loadCard();
    void onNodeChanged(uint32_t code, const QVNodeWatch& notice);
    void dropTree();
    QVCardPictureSource pictureSource();

    QVCustomCtrlInfo record_;
    QVDib back_;
    QVCardPictureCache cache_;
    QVCardVisualManager visuals_;
    uint32_t options_ = 0;
    uint32_t notify_ = 0;
    bool preloaded_ = false;
    std::string cardPath_;
    QVCtrlTimer timer_;
    std::unique_ptr<QVCardItem> item_;
    QVDataNode* cardNode_ = nullptr;
    QVDataNode* optionNode_ = nullptr;
    QVDataNode* formatNode_ = nullptr;
    CardWatch watch_;
};
