#include "engine/screen/QVGameWnd.h"

#include "engine/QVEngineMessages.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVIniFile.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MultimediaTimers.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "script/ScriptCheck.h"

// The game screen is the frame's child and outlives each engine across a
// restart, so it looks up the engine of the moment for each event it passes on.
static QVGameEngine* currentEngine() {
    return QVGameEngine::instance();
}

namespace {

uint32_t nowSeconds() {
    return plat::Clock::now() / 1000;
}

}  // namespace

plat::Rect& QVGameWnd::messageRect() {
    static plat::Rect rect{2, 372, 638, 468};
    return rect;
}

QVMsgStyle& QVGameWnd::messageStyle() {
    static QVMsgStyle style;
    return style;
}

QVMsgLimits& QVGameWnd::messageLimits() {
    static QVMsgLimits limits{36, 4, 2, 0, 0};
    return limits;
}

QVGameWnd::~QVGameWnd() {
    stopEffectTimer();
    if (exists()) destroyWindow();
}

bool QVGameWnd::create(plat::HWND parent, const plat::Rect& rect, const QVIniFile* definition) {
    definition_ = definition;
    plat::WindowParams p;
    p.style = plat::WS_CHILD | plat::WS_VISIBLE;
    p.classStyle = plat::CS_DBLCLKS;
    p.rect = rect;
    p.parent = parent;
    return plat::Window::create(p);
}

std::string QVGameWnd::setting(const char* section, const char* key, const char* fallback) const {
    std::string value;
    if (!definition_ || !definition_->getString(section, key, value)) value = fallback;
    return value;
}

int QVGameWnd::onCreate(const plat::WindowParams&) {
    depth_ = static_cast<int16_t>(toInt(setting("[Definition]", "DefaultColor", "24")));
    cacheMax_ = static_cast<int16_t>(toInt(setting("[Definition]", "GCCMaxDibCount", "64")));
    backColor_ = parseColor(setting("[ADV]", "BackColor", "0.0.0").c_str());
    if (!screen_.create({kWidth, kHeight}, depth_) ||
        !layers_[0].picture.create({kWidth, kHeight}, 24)) {
        traceOut("game screen picture failed. depth=%d", depth_);
        return -1;
    }
    layers_[0].showType = QVEffectDib::kPlain;
    if (!createMessageWindow()) return -1;
    recompose_ = true;
    return 0;
}

bool QVGameWnd::createMessageWindow() {
    QVMsgStyle& style = messageStyle();
    // The same font settings the checker laid the messages out with.
    loadMessageFontSettings(definition_, style);
    std::string mode = setting("[Message]", "MessageMode", "Alpha");
    style.speed = 2;
    if (mode == "Bitmap") {
        style.background = setting("[Message]", "Bitmap", "message");
    } else if (mode == "SolidColor") {
        style.backColor = parseColor(setting("[Message]", "BackColor", "22,22,22").c_str());
    } else if (depth_ < 16) {
        style.backColor =
            static_cast<plat::ColorRef>(toInt(setting("[Message]", "BackColor", "0")));
    } else {
        style.screen = &screen_;
    }
    plat::Rect box;
    if (!msgWnd_.createWithLimits(handle(), messageLimits(), kMessageId, style, &box,
                                  plat::WS_CHILD | plat::WS_CLIPSIBLINGS)) {
        traceOut("msgctrl failed. mode=%s", mode.c_str());
        return false;
    }
    messageRect() = box;
    plat::bringWindowToTop(msgWnd_.handle());
    traceOut("msgctrl=%s,depth=%d", mode.c_str(), depth_);
    return true;
}

// Every picture name goes through the engine's sources, which keep it inside
// the game folder; without an engine there is nowhere to look.
static bool loadLayerPicture(QVDib& picture, const std::string& name) {
    QVGameEngine* engine = currentEngine();
    return engine && engine->loadPicture(picture, name);
}

// A failed load empties the picture it loads into, so a layer loads into a
// spare one and keeps its own picture when the file is missing.
static bool replaceLayerPicture(QVEffectDib& picture, const std::string& name) {
    QVDib loaded;
    if (!loadLayerPicture(loaded, name)) return false;
    plat::Rect all = loaded.getRect();
    return picture.createFrom(&loaded, &all);
}

bool QVGameWnd::setLayers(const std::array<QVLayerSpec, 3>& specs) {
    bool transition = false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        const QVLayerSpec& spec = specs[i];
        QVGameLayer& layer = layers_[i];
        // "Keep" keeps the picture too: loading a named file would change
        // what the layer shows at the next composition.
        if (spec.type == -1) continue;
        if (!spec.file.empty() && spec.file != layer.file &&
            !replaceLayerPicture(layer.picture, spec.file))
            traceOut("failed. bitmap file=%s", spec.file.c_str());
        layer.showType = spec.type;
        layer.runs.clear();
        if (spec.type != QVEffectDib::kNone && spec.type != QVEffectDib::kBlindsOut &&
            spec.type != QVEffectDib::kFadeOut) {
            layer.file = spec.file;
            layer.x = spec.x;
            layer.y = spec.y;
        }
        if (layer.showType >= 0) {
            layer.picture.setStepCount(kTransitionSteps);
            layer.picture.start(layer.showType);
            if (layer.showType >= QVEffectDib::kBlindsIn) transition = true;
        }
    }
    recompose_ = true;
    if (transition) {
        startTransition();
        return true;
    }
    redrawNow();
    return false;
}

// A picture layer shown plainly, drawn through its runs as the picture's
// own plain draw would draw it (only when it fits the screen whole); false
// when the runs cannot serve and the picture draws itself.
bool QVGameWnd::drawPlainLayer(QVGameLayer& layer, plat::Point at) {
    QVEffectDib& picture = layer.picture;
    if (picture.kind() != QVEffectDib::kPlain) return false;
    const plat::Point origin{0, 0};
    plat::Size size = picture.getSize();
    if (!screen_.clipRects(&picture, &origin, &at, &size)) return true;
    if (!layer.runs.isBuilt() && !layer.runs.build(picture, picture.getPixelColor(0, 0)))
        return false;
    return layer.runs.copy(screen_, picture, at);
}

bool QVGameWnd::compose(QVDib* destination) {
    if (recompose_) {
        plat::Rect all{0, 0, kWidth, kHeight};
        // A whole-screen background drawn plainly covers every pixel.
        const QVGameLayer& background = layers_[0];
        const bool covered =
            background.picture.isValid() && background.showType != QVEffectDib::kNone &&
            background.showType != -1 && background.picture.kind() == QVEffectDib::kPlain &&
            background.picture.getWidth() >= kWidth && background.picture.getHeight() >= kHeight;
        // A background the screen's size that is not drawn plainly is drawn
        // over the background colour, which its draw lays itself: a fade
        // then blends over the colour instead of over a filled screen.
        const bool ground = !covered && background.picture.isValid() &&
                            background.showType != QVEffectDib::kNone &&
                            background.showType != -1 &&
                            background.picture.getWidth() == kWidth &&
                            background.picture.getHeight() == kHeight;
        if (!covered && !ground) screen_.fillRect(&all, backColor_);
        int finished = 0;
        for (size_t i = 0; i < layers_.size(); ++i) {
            QVGameLayer& layer = layers_[i];
            bool drawn = layer.picture.isValid() && layer.showType != QVEffectDib::kNone &&
                         layer.showType != -1;
            // The frame that ends a transition may have skipped bands (or, for
            // a fade, drawn nothing): one more composition draws it whole.
            bool wasTransition = drawn && layer.picture.kind() >= QVEffectDib::kBlindsIn;
            // A picture that has faded or wiped out is gone: its layer stays
            // empty, as the screen state records it for a save.
            const bool goingOut = drawn && (layer.picture.kind() == QVEffectDib::kBlindsOut ||
                                            layer.picture.kind() == QVEffectDib::kFadeOut);
            bool done = true;
            if (i == 0) {
                plat::Point origin{0, 0};
                if (drawn)
                    done = layer.picture.draw(&screen_, &origin, false,
                                              ground ? &backColor_ : nullptr);
                else
                    screen_.fillRect(&all, backColor_);
            } else if (drawn) {
                plat::Point at{layer.x, layer.y};
                if (!drawPlainLayer(layer, at)) done = layer.picture.draw(&screen_, &at, true);
                if (done) layer.showType = layer.picture.kind();
            }
            if (done && goingOut) layer.showType = QVEffectDib::kNone;
            if (done && !wasTransition) ++finished;
        }
        if (destination) {
            plat::Point origin{0, 0};
            plat::Size size{kWidth, kHeight};
            destination->copy(&screen_, &origin, &origin, &size);
        }
        msgWnd_.refreshBackground();
        recompose_ = finished < 3;
    } else if (recopy_ && destination) {
        plat::Point origin{0, 0};
        plat::Size size{kWidth, kHeight};
        destination->copy(&screen_, &origin, &origin, &size);
    }
    if (msgWnd_.exists() && msgWnd_.isVisible()) msgWnd_.redraw();
    recopy_ = false;
    return !recompose_;
}

void QVGameWnd::redrawNow() {
    compose(nullptr);
    invalidate(nullptr, false);
    updateWindow();
    askToBeShown();
}

void QVGameWnd::askToBeShown() {
    if (showRequest_ && !isVisible()) showRequest_();
}

void QVGameWnd::effectTimerProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* self = reinterpret_cast<QVGameWnd*>(user);
    if (self->effectTicks_.fetch_add(1) == 0)
        plat::postMessage(self->handle(), WM_QV_EFFECTTICK, 1, 0);
}

void QVGameWnd::startTransition() {
    if (effectTimer_) return;
    // A tick message lost with an old timer must not keep the count up.
    effectTicks_ = 0;
    effectTimer_ = plat::timeSetEvent(kEffectMs, 1, &QVGameWnd::effectTimerProc,
                                      reinterpret_cast<uintptr_t>(this), plat::TIME_PERIODIC);
}

void QVGameWnd::stopEffectTimer() {
    if (effectTimer_) plat::timeKillEvent(effectTimer_);
    effectTimer_ = 0;
}

void QVGameWnd::onEffectTick() {
    // One message stands for every tick counted since the last one.
    int32_t ticks = effectTicks_.exchange(0);
    for (int32_t i = 0; i < ticks; ++i) {
        if (effectTimer_ && compose(nullptr)) {
            stopEffectTimer();
            QVGameEngine* engine = currentEngine();
            if (engine && engine->resumeAfterEffect()) {
                QVEngineEvent e;
                engine->dispatch(e);
            }
        }
        invalidate(nullptr, false);
        askToBeShown();
    }
}

void QVGameWnd::dispatchEngineEvent(int32_t index, int32_t code, int32_t param) {
    if (effectTimer_) {
        traceOut("timer working. no action.");
        return;
    }
    QVGameEngine* engine = currentEngine();
    if (!engine) return;
    QVEngineEvent e;
    e.code = code;
    e.index = index < 0 ? -1 : index;
    e.param = param;
    engine->dispatch(e);
}

// The window shows the screen picture itself. Composing into it and then
// copying it whole into a back buffer to paint from gave the same pixels
// (nothing else draws into either), at the cost of a fifth of a fade frame.
void QVGameWnd::onPaint(plat::PaintContext& pc) {
    plat::DeviceContext dc(pc);
    QVDibDC src(&screen_, nullptr, 0, plat::TRANSPARENT);
    dc.bitBlt(0, 0, kWidth, kHeight, &src, 0, 0, plat::SRCCOPY);
}

bool QVGameWnd::onEraseBackground(plat::PaintContext&) {
    return true;
}

void QVGameWnd::onDestroy() {
    if (waitTimer_) killTimer(kWaitTimer);
    waitTimer_ = 0;
    stopEffectTimer();
}

void QVGameWnd::onTimer(uintptr_t id) {
    if (id != kWaitTimer) return;
    killTimer(kWaitTimer);
    waitTimer_ = 0;
    if (effectTimer_) {
        waitTimer_ = setTimer(kWaitTimer, 1000);
        return;
    }
    dispatchEngineEvent(-1, QVEngineEvent::kWaitElapsed, 0);
}

bool QVGameWnd::isClickOrKeyAtShownPage() const {
    QVGameEngine* engine = currentEngine();
    return engine && engine->waitsForClick() && msgWnd_.isRevealDone();
}

void QVGameWnd::onLButtonUp(uint32_t keys, plat::Point p) {
    if (isClickOrKeyAtShownPage()) dispatchEngineEvent(-1, QVEngineEvent::kContinue, 0);
}

void QVGameWnd::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (keyTarget_)
        plat::sendMessage(keyTarget_, plat::WM_KEYDOWN, vk, plat::makeLParam(repeat, flags));
    bool continueKey = vk == plat::VK_CLEAR || vk == plat::VK_RETURN || vk == plat::VK_SPACE;
    if (continueKey && repeat == 1 && isClickOrKeyAtShownPage())
        dispatchEngineEvent(-1, QVEngineEvent::kContinue, 0);
}

void QVGameWnd::onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (keyTarget_)
        plat::sendMessage(keyTarget_, plat::WM_KEYUP, vk, plat::makeLParam(repeat, flags));
}

// Answers 1 for a command that is the screen's (a trigger's menu item), so
// that the frame offering it knows it was taken.
plat::LRESULT QVGameWnd::onCommand(plat::WPARAM wp, plat::LPARAM, bool& handled) {
    uint32_t id = plat::loWord(wp);
    if (id < QVChildId::kFirstMenuTrigger || id > QVChildId::kLastMenuTrigger) return 0;
    handled = true;
    if (QVGameEngine* engine = currentEngine()) engine->fireMenuTrigger(id);
    return 1;
}

namespace {

// A control's notice carries a holder; a selection button's only its code.
bool isControlNotice(plat::WPARAM wp) {
    return wp >= QVChildId::kFirstControl && wp <= QVChildId::kControlNoticeEnd;
}

}  // namespace

void QVGameWnd::dropControlReports(plat::HWND hwnd) {
    if (!hwnd) return;
    const auto reports = plat::takePostedMessages(hwnd, [](plat::UINT msg, plat::WPARAM wp) {
        return msg == WM_QV_CTRLEVENT || (msg == WM_QV_NOTIFY && isControlNotice(wp));
    });
    for (const plat::PostedMessage& m : reports) freeParamHolder(m.lp);
}

void QVGameWnd::onQvNotify(plat::WPARAM wp, plat::LPARAM lp) {
    if (wp >= QVChildId::kFirstSelButton && wp <= QVChildId::kSelNoticeEnd) {
        dispatchEngineEvent(static_cast<int32_t>(wp - QVChildId::kFirstSelButton),
                            QVEngineEvent::kSelect, 0);
    } else if (isControlNotice(wp)) {
        // The trigger frees the holder and its set whether it fires or not.
        auto* holder = reinterpret_cast<QVParamHolder*>(lp);
        QVGameEngine* engine = currentEngine();
        if (engine)
            engine->fireTrigger(fromInt(static_cast<int>(wp)), holder);
        else
            freeParamHolder(lp);
    }
}

void QVGameWnd::onQvCommand(plat::WPARAM wp, plat::LPARAM lp) {
    int code = static_cast<int>(wp);
    lastCommand_ = code;
    msgWnd_.setMessageCommandLast(code == QVCommand::kMessage);
    switch (code) {
        case QVCommand::kMessage:
            if (!msgWnd_.isVisible()) {
                msgWnd_.showWindow(plat::SW_SHOW);
                msgWnd_.redraw();
            }
            break;
        case QVCommand::kSelect:
            redrawNow();
            break;
        case QVCommand::kWait:
            if (!waitTimer_ && lp > 0) waitTimer_ = setTimer(kWaitTimer, static_cast<uint32_t>(lp));
            break;
        case QVCommand::kControl:
            recopy_ = true;
            break;
        case QVCommand::kSystem: {
            uint32_t arg = static_cast<uint32_t>(lp);
            if (plat::loWord(arg) == QVCommand::kSysResume) {
                dispatchEngineEvent(-1, QVEngineEvent::kResume, plat::hiWord(arg));
            } else if (arg == QVCommand::kSysShowMessage || arg == QVCommand::kSysHideMessage) {
                msgWnd_.showWindow(arg == QVCommand::kSysShowMessage ? plat::SW_SHOW
                                                                     : plat::SW_HIDE);
                redrawNow();
            }
            break;
        }
        default:
            break;
    }
}

plat::LRESULT QVGameWnd::onTakePicture(plat::WPARAM wp, plat::LPARAM lp) {
    auto** out = reinterpret_cast<QVDib**>(wp);
    const char* name = reinterpret_cast<const char*>(lp);
    if (!out || !name) return kPictureFailed;
    auto it = cache_.find(name);
    if (it != cache_.end()) {
        *out = &it->second->picture;
        ++it->second->useCount;
        it->second->lastUse = nowSeconds();
        return kPictureCached;
    }
    if (static_cast<int>(cache_.size()) >= cacheMax_ && !cache_.empty()) {
        auto victim = cache_.begin();
        for (auto c = cache_.begin(); c != cache_.end(); ++c) {
            if (c->second->lastUse < victim->second->lastUse ||
                (c->second->lastUse == victim->second->lastUse &&
                 c->second->useCount < victim->second->useCount))
                victim = c;
        }
        cache_.erase(victim);
    }
    auto entry = std::make_unique<QVCachedPicture>();
    entry->lastUse = nowSeconds();
    if (!loadLayerPicture(entry->picture, name)) {
        // Told apart from a picture loaded now by the empty pointer.
        *out = nullptr;
        traceOut("failed. picture file=%s", name);
        return kPictureFailed;
    }
    *out = &entry->picture;
    cache_.emplace(name, std::move(entry));
    return kPictureLoaded;
}

void QVGameWnd::onRefreshScreen(plat::WPARAM wp) {
    layers_[0].picture.start(QVEffectDib::kPlain);
    recompose_ = true;
    // A control drew into the background picture: its file must load again.
    if (wp != 0) layers_[0].file.clear();
    redrawNow();
}

plat::LRESULT QVGameWnd::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                   bool& handled) {
    handled = true;
    switch (msg) {
        case WM_QV_EFFECTTICK:
            onEffectTick();
            return 0;
        case WM_QV_NOTIFY:
            onQvNotify(wp, lp);
            return 0;
        case WM_QV_COMMAND:
            onQvCommand(wp, lp);
            return 0;
        case WM_QV_CTRLEVENT: {
            QVGameEngine* engine = currentEngine();
            QVEngineEvent e;
            e.code = QVEngineEvent::kControl;
            e.id = static_cast<int32_t>(wp);
            e.data = lp;
            // The engine frees the holder in every case; without one it is freed here.
            if (engine)
                engine->dispatch(e);
            else
                freeParamHolder(lp);
            return 0;
        }
        case WM_QV_TAKEPICTURE:
            return onTakePicture(wp, lp);
        case WM_QV_LOADPICTURE: {
            auto* picture = reinterpret_cast<QVDib*>(wp);
            const char* name = reinterpret_cast<const char*>(lp);
            return picture && name && loadLayerPicture(*picture, name) ? 1 : 0;
        }
        case WM_QV_PICTURECACHE: {
            auto* free = reinterpret_cast<int32_t*>(wp);
            int count = static_cast<int>(cache_.size());
            if (free) *free = count < cacheMax_ ? cacheMax_ - count : 0;
            return 0;
        }
        case WM_QV_REFRESHSCREEN:
            onRefreshScreen(wp);
            return 0;
        case WM_QV_LOADBINARY: {
            auto* out = reinterpret_cast<QVBinaryData*>(wp);
            const char* id = reinterpret_cast<const char*>(lp);
            QVGameEngine* engine = currentEngine();
            return out && id && engine && engine->loadBinary(*out, id) ? 1 : 0;
        }
        case WM_QV_NETNOTIFY: {
            // Sent by the network versus window, which keeps the blob and frees
            // it after the call: the engine only reads it.
            QVGameEngine* engine = currentEngine();
            const bool fires = wp == 21 || wp == 22 || wp == 24 || wp == 31;
            if (engine && fires)
                engine->fireNetTrigger(static_cast<int>(wp),
                                       reinterpret_cast<const QVDataBlob*>(lp));
            return 0;
        }
        case WM_QV_NETSTATUS:
            return 0;
        default:
            handled = false;
            return 0;
    }
}
