#pragma once
// A push button drawn from a three-state face (hover, pressed, normal side by
// side) or from a drawn frame, optionally shaped by the face's key colour,
// with a centred caption. It posts every state change to its listeners as
// WM_QV_NOTIFY (id, state) and a click (id, kClicked) to them and its parent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/select/QVSkinStyle.h"
#include "foundation/QVDib.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

class QVSkinButton : public plat::Window {
public:
    // States, and the notice codes of WM_QV_NOTIFY's lParam.
    static constexpr int kHover = 0;
    static constexpr int kPressed = 1;
    static constexpr int kNormal = 2;
    static constexpr int kClicked = 3;

    QVSkinButton() = default;
    ~QVSkinButton() override;

    // Takes over style->skin and leaves the button's own face there.
    bool create(plat::HWND parent, const plat::Rect* rect, int id, QVSkinStyle* style);
    // A button that deletes itself when its window is destroyed; null when it
    // could not be created.
    static QVSkinButton* createButton(plat::HWND parent, const plat::Rect* rect, int id,
                                      QVSkinStyle* style);

    // Adds every window of the list but this one to the listeners.
    void setGroup(const std::vector<plat::HWND>& windows);
    // False when the caption is wider than the button; it then shows at the
    // next state change.
    bool setCaption(const char* text);

    // The face with three states, or null for a button that never was created.
    static std::unique_ptr<QVDib> buildImage(const plat::Rect* rect, QVDib* skin,
                                             const QVSkinStyle* style);

    int state() const { return state_; }
    const std::string& caption() const { return caption_; }
    const QVDib* image() const { return image_.get(); }
    const QVDib& surface() const { return surface_; }
    const std::vector<plat::HWND>& listeners() const { return listeners_; }
    const std::shared_ptr<plat::Font>& font() const { return font_; }
    bool hitTest(plat::Point p) const;

protected:
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, plat::Point p) override;
    void onMouseMove(uint32_t keys, plat::Point p) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onEnable(bool enabled) override;
    void postNcDestroy() override;

private:
    void drawCaption();
    void notify(int code);
    void changeState(int state);
    void release();

    QVDib surface_;
    std::unique_ptr<QVDib> image_;
    std::shared_ptr<plat::Font> font_;
    plat::Rect stateRect_{};
    bool hasRegion_ = false;
    int ownership_ = 0;
    int state_ = kNormal;
    std::string caption_;
    std::vector<plat::HWND> listeners_;
    plat::ColorRef activeTextColour_ = 0;
    plat::ColorRef normalTextColour_ = 0;
};
