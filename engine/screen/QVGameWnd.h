#pragma once
// The 640 x 480 game screen: three picture layers composed with transitions
// into the screen picture, which it paints from, the message window,
// input and timers turned into engine events, and the services plug-in
// controls ask of their host (pictures by name, screen refreshes).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/QVEngineMessages.h"
#include "engine/screen/QVCachedPicture.h"
#include "engine/screen/QVGameLayer.h"
#include "engine/screen/QVMsgWnd.h"
#include "engine/screen/QVScreenState.h"
#include "foundation/QVMsgLayout.h"
#include "platform/ui/Window.h"

class QVIniFile;

constexpr uint32_t WM_QV_EFFECTTICK = 0x49C;

class QVGameWnd : public plat::Window {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr uint32_t kMessageId = QVChildId::kMessageWindow;
    static constexpr uintptr_t kWaitTimer = 3;
    static constexpr uint32_t kEffectMs = 33;
    // Every wipe and fade runs sixteen steps of 62 ms, as the application
    // fixes it for every game.
    static constexpr int kTransitionSteps = 16;
    // OnTakePicture: the picture was loaded now, found in the cache, or
    // failed. Controls count the cached answers, so a failure answers as a
    // fresh load does; the empty out pointer tells it apart.
    static constexpr plat::LRESULT kPictureLoaded = 0;
    static constexpr plat::LRESULT kPictureCached = 1;
    static constexpr plat::LRESULT kPictureFailed = 0;

    QVGameWnd() = default;
    ~QVGameWnd() override;

    // definition: the game definition, or null for every default.
    bool create(plat::HWND parent, const plat::Rect& rect, const QVIniFile* definition);
    bool createMessageWindow();
    bool setLayers(const std::array<QVLayerSpec, 3>& specs);
    // Composes the layers into the screen picture (and, when given, copies it
    // into destination); true when no layer transition is left running.
    bool compose(QVDib* destination);
    void redrawNow();
    void startTransition();
    void dispatchEngineEvent(int32_t index, int32_t code, int32_t param);
    void setKeyTarget(plat::HWND target) { keyTarget_ = target; }
    // The frame's way to show its current child again (its showChild(-1)),
    // asked when the screen has drawn while hidden; the frame decides whether
    // the game screen is the child it shows.
    void setShowRequest(std::function<void()> request) { showRequest_ = std::move(request); }
    plat::HWND keyTarget() const { return keyTarget_; }

    QVMsgWnd& messageWindow() { return msgWnd_; }
    QVDib& screenPicture() { return screen_; }
    const QVGameLayer& layer(int i) const { return layers_[static_cast<size_t>(i)]; }
    QVEffectDib& backgroundLayer() { return layers_[0].picture; }
    bool transitionRunning() const { return effectTimer_ != 0; }
    bool waitTimerRunning() const { return waitTimer_ != 0; }
    size_t cachedPictures() const { return cache_.size(); }
    int lastCommand() const { return lastCommand_; }

    // Frees the sets of the control reports posted to the game screen hwnd
    // and not handled yet. A set is freed by code of the plug-in that made
    // it, so this runs before the plug-ins of an engine are unloaded.
    static void dropControlReports(plat::HWND hwnd);

    // Shared with the message window and the control host.
    static plat::Rect& messageRect();
    static QVMsgStyle& messageStyle();
    static QVMsgLimits& messageLimits();

protected:
    int onCreate(const plat::WindowParams& params) override;
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;
    void onDestroy() override;
    void onTimer(uintptr_t id) override;
    void onLButtonUp(uint32_t keys, plat::Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    plat::LRESULT onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) override;
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override;

private:
    bool drawPlainLayer(QVGameLayer& layer, plat::Point at);
    static void effectTimerProc(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t, uintptr_t);
    void onEffectTick();
    void onQvNotify(plat::WPARAM wp, plat::LPARAM lp);
    void onQvCommand(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT onTakePicture(plat::WPARAM wp, plat::LPARAM lp);
    void onRefreshScreen(plat::WPARAM wp);
    void stopEffectTimer();
    void askToBeShown();
    bool isClickOrKeyAtShownPage() const;
    std::string setting(const char* section, const char* key, const char* fallback) const;

    QVMsgWnd msgWnd_;
    std::array<QVGameLayer, 3> layers_;
    const QVIniFile* definition_ = nullptr;
    plat::ColorRef backColor_ = 0;
    int16_t depth_ = 24;
    std::map<std::string, std::unique_ptr<QVCachedPicture>> cache_;
    int16_t cacheMax_ = 64;
    uint32_t effectTimer_ = 0;
    std::atomic<int32_t> effectTicks_{0};
    uintptr_t waitTimer_ = 0;
    bool recompose_ = false;
    bool recopy_ = false;
    QVDib screen_;
    plat::HWND keyTarget_ = 0;
    std::function<void()> showRequest_;
    int lastCommand_ = 0;
};
