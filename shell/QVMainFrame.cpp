#include "shell/QVMainFrame.h"

#include "engine/run/QVGameEngine.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuBar.h"
#include "shell/QVApp.h"
#include "shell/QVMainMenu.h"

namespace {

plat::Rect workArea() {
    plat::Backend* backend = plat::Ui::backend();
    if (backend) return backend->workArea();
    return {0, 0, QVMainFrame::kClientWidth, QVMainFrame::kClientHeight};
}

}  // namespace

QVMainFrame::~QVMainFrame() {
    destroyWindow();
}

plat::Rect QVMainFrame::placement(const plat::Rect& area) {
    plat::Rect outer = plat::MenuBar::frameRectFor({0, 0, kClientWidth, kClientHeight});
    const int32_t w = outer.width();
    const int32_t h = outer.height();
    const int32_t left = (area.width() - w) / 2 + area.left;
    const int32_t top = (area.height() - h) / 2 + area.top;
    return {left, top, left + w, top + h};
}

bool QVMainFrame::createFrame() {
    plat::WindowParams params;
    params.style = kStyle;
    params.rect = placement(workArea());
    params.text = "Quavel";
    params.background = 0;
    return create(params);
}

int QVMainFrame::onCreate(const plat::WindowParams& params) {
    if (!plat::MenuBar::attach(handle(), buildMainMenu())) return -1;
    const QVApp* app = getApp();
    if (!gameWnd_.create(handle(), childRect(), app ? &app->profile().file() : nullptr)) return -1;
    gameWnd_.setShowRequest([this] {
        if (activeChild_ == kShowGame) showChild(-1);
    });
    return afterCreate();
}

plat::Rect QVMainFrame::childRect() const {
    return {0, plat::MenuBar::kBandHeight, kClientWidth,
            plat::MenuBar::kBandHeight + kClientHeight};
}

int QVMainFrame::afterCreate() {
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine) return -1;
    // Popup controls are the frame's modeless window, told of its activation.
    engine->setModelessHook(
        [this](plat::HWND window, bool add) { registerModeless(add ? 1 : 0, window); });
    if (!engine->start(handle(), gameWnd_.handle(), netWnd_.handle())) return -1;
    if (engine->debugWindow()) dockRight();
    if (!engine->title().empty()) setText(engine->title());
    updateWindow();
    return 0;
}

void QVMainFrame::dockRight() {
    const plat::Rect area = workArea();
    plat::Rect r = rect();
    const int32_t w = r.width();
    r.right = area.right;
    r.left = r.right - w;
    moveWindow(r);
}

void QVMainFrame::showChild(int which) {
    if (which < 0) which = activeChild_;
    if (which == kShowGame) {
        gameWnd_.showWindow(plat::SW_SHOW);
        if (netWnd_.exists()) netWnd_.showWindow(plat::SW_HIDE);
    } else if (which == kShowNet && netWnd_.exists()) {
        netWnd_.showWindow(plat::SW_SHOW);
        gameWnd_.showWindow(plat::SW_HIDE);
    }
}

void QVMainFrame::registerModeless(int reg, plat::HWND wnd) {
    if (reg == 1) {
        if (!modeless_) modeless_ = wnd;
    } else if (reg == 0 && wnd == modeless_) {
        modeless_ = 0;
    }
}

void QVMainFrame::destroyAllControls() {
    if (QVGameEngine* engine = QVGameEngine::instance()) engine->ctrlHost().destroyAllControls();
}

bool QVMainFrame::restart() {
    destroyAllControls();
    // The versus window shows the engine's network part, which goes with it.
    netWnd_.attach(nullptr);
    // Threads that call into the engine must be gone before it is deleted.
    if (QVApp* app = getApp()) app->stopEngineThreads();
    QVGameEngine::destroyInstance();
    QVGameEngine::createInstance();
    QVApp* app = getApp();
    if (!app || !app->loadGame() || !gameWnd_.createMessageWindow() || afterCreate() != 0) {
        traceOut("restart failed.");
        postMessage(plat::WM_CLOSE);
        return false;
    }
    return true;
}

void QVMainFrame::onAppCommand(plat::WPARAM wp, plat::LPARAM lp) {
    if (wp == kAppCommand) {
        if (lp == kEndProgram) {
            modeless_ = 0;
            postMessage(plat::WM_CLOSE);
        } else if (lp == kRestart) {
            restart();
        }
        return;
    }
    if (wp != kNetCommand) return;
    if ((static_cast<uint32_t>(lp) & 0xFFFF) == 1) openNetWindow();
    const uint32_t high = (static_cast<uint32_t>(lp) >> 16) & 0xFFFF;
    if (high == 6 || high == 7) {
        activeChild_ = kShowGame;
        showChild(kShowGame);
    }
}

void QVMainFrame::openNetWindow() {
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine) return;
    if (!netWnd_.exists()) {
        if (!netWnd_.createWnd(handle(), childRect(), engine->fontName())) {
            traceOut("failed create net window.");
            return;
        }
        netWnd_.setShowHook([this] {
            activeChild_ = kShowNet;
            showChild(kShowNet);
        });
    }
    engine->setNetWindow(netWnd_.handle());
    netWnd_.attach(&engine->netPlay());
    netWnd_.setColumns(engine->netPlay().listColumns());
    engine->netPlay().open();
    activeChild_ = kShowNet;
    showChild(kShowNet);
}

plat::LRESULT QVMainFrame::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                     bool& handled) {
    if (msg != WM_QV_COMMAND) return 0;
    handled = true;
    onAppCommand(wp, lp);
    return 0;
}

plat::LRESULT QVMainFrame::onCommand(plat::WPARAM wp, plat::LPARAM lp, bool& handled) {
    const uint32_t id = static_cast<uint32_t>(wp) & 0xFFFF;
    // The shown child is offered every command first: the menu items that
    // trigger statements add are the game screen's.
    if (activeChild_ == kShowGame && gameWnd_.exists() &&
        plat::sendMessage(gameWnd_.handle(), plat::WM_COMMAND, wp, lp) != 0) {
        handled = true;
        return 0;
    }
    if (id == ID_APP_EXIT) {
        handled = true;
        postMessage(plat::WM_CLOSE);
    } else if (id == ID_APP_ABOUT) {
        handled = true;
        if (QVApp* app = getApp()) app->onAppAbout();
    }
    return 0;
}

void QVMainFrame::onSetFocus(plat::HWND lost) {
    if (activeChild_ == kShowGame && gameWnd_.exists()) plat::setFocus(gameWnd_.handle());
    if (activeChild_ == kShowNet && netWnd_.exists()) plat::setFocus(netWnd_.handle());
}

void QVMainFrame::onActivate(uint32_t state, plat::HWND other, bool minimized) {
    plat::Window::onActivate(state, other, minimized);
    if (!modeless_) return;
    const plat::WPARAM wp = (state & 0xFFFF) | (minimized ? 0x10000u : 0u);
    sendMessage(modeless_, plat::WM_ACTIVATE, wp, static_cast<plat::LPARAM>(other));
}

void QVMainFrame::onClose() {
    modeless_ = 0;
    destroyWindow();
}

void QVMainFrame::onDestroy() {
    destroyAllControls();
    // The frame is the main window: its end ends the message loop.
    plat::postQuitMessage(0);
}
