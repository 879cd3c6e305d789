#include "engine/run/QVGameEngineSite.h"

#include "engine/controls/QVScriptDialog.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVParamSet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrl.h"

QVGameWnd* QVGameEngineSite::screen() {
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine || !engine->gameWindowHandle()) return nullptr;
    return dynamic_cast<QVGameWnd*>(plat::windowFromHandle(engine->gameWindowHandle()));
}

plat::HWND QVGameEngineSite::gameWindow() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->gameWindowHandle() : 0;
}

// Made when first asked for, owned by the game screen and started in the
// game folder, as the desktop's chooser starts in the current folder.
QVFileChooser* QVGameEngineSite::fileChooser() {
    if (!chooser_) chooser_ = std::make_unique<QVWidgetFileChooser>(gameWindow(), gameFolder());
    return chooser_.get();
}

std::string QVGameEngineSite::gameFolder() {
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine) return {};
    std::string folder = engine->sources().folder();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

QVDib* QVGameEngineSite::screenPicture() {
    QVGameWnd* wnd = screen();
    return wnd ? &wnd->screenPicture() : nullptr;
}

QVEffectDib* QVGameEngineSite::backgroundLayer() {
    QVGameWnd* wnd = screen();
    return wnd ? &wnd->backgroundLayer() : nullptr;
}

const plat::ResourceSource* QVGameEngineSite::resourceLibrary() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->sources().resourceLibrary() : nullptr;
}

std::string QVGameEngineSite::imageResourceType() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->sources().pictureResourceType() : std::string();
}

const plat::PicturePlugin* QVGameEngineSite::imagePlugin() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->sources().picturePlugin() : nullptr;
}

bool QVGameEngineSite::runScriptDialog(const std::string& name, std::unique_ptr<QVParamSet> set) {
    const plat::ResourceSource* library = resourceLibrary();
    if (!library) return false;
    // Modal over the whole program: the frame, or the screen when it stands alone.
    plat::HWND owner = gameWindow();
    if (plat::HWND frame = plat::getParent(owner)) owner = frame;
    return QVScriptDialog::runFromResource(owner, *library, name, currentScope(), set.get()) >= 0;
}

plat::HWND QVGameEngineSite::netWindow() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->netWindowHandle() : 0;
}

plat::HWND QVGameEngineSite::debugWindow() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->debugWindow() : 0;
}

plat::Rect QVGameEngineSite::messageRect() {
    return QVGameWnd::messageRect();
}

bool QVGameEngineSite::lendMessageWindow(plat::HWND parent, const plat::Rect& rect,
                                         QVDib* screenBehind) {
    QVGameWnd* wnd = screen();
    if (!wnd) return false;
    QVMsgWnd& box = wnd->messageWindow();
    bool visible = box.handle() && plat::isWindowVisible(box.handle());
    QVMsgStyle& style = QVGameWnd::messageStyle();
    if (style.screen) style.screen = screenBehind;
    box.destroyWindow();
    return box.create(
        parent, rect, QVGameWnd::kMessageId, style,
        plat::WS_CHILD | plat::WS_CLIPSIBLINGS | (visible ? uint32_t{plat::WS_VISIBLE} : 0u));
}

bool QVGameEngineSite::returnMessageWindow() {
    QVGameWnd* wnd = screen();
    if (!wnd) return false;
    QVMsgWnd& box = wnd->messageWindow();
    bool visible = box.handle() && plat::isWindowVisible(box.handle());
    QVMsgStyle& style = QVGameWnd::messageStyle();
    if (style.screen) style.screen = &wnd->screenPicture();
    box.destroyWindow();
    return box.create(
        wnd->handle(), QVGameWnd::messageRect(), QVGameWnd::kMessageId, style,
        plat::WS_CHILD | plat::WS_CLIPSIBLINGS | (visible ? uint32_t{plat::WS_VISIBLE} : 0u));
}

plat::HWND QVGameEngineSite::keyTarget() {
    QVGameWnd* wnd = screen();
    return wnd ? wnd->keyTarget() : 0;
}

void QVGameEngineSite::setKeyTarget(plat::HWND target) {
    if (QVGameWnd* wnd = screen()) wnd->setKeyTarget(target);
}

void QVGameEngineSite::setAwaitedControl(int32_t id) {
    if (QVGameEngine* engine = QVGameEngine::instance()) engine->setAwaitedControl(id);
}

void QVGameEngineSite::registerModeless(plat::HWND window, bool add) {
    if (QVGameEngine* engine = QVGameEngine::instance()) engine->registerModeless(window, add);
}

void QVGameEngineSite::controlGone(int32_t id) {
    QVGameEngine* engine = QVGameEngine::instance();
    if (engine && id != 0 && engine->awaitedControl() == id) engine->setAwaitedControl(0);
}

QVVarTable* QVGameEngineSite::currentScope() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->currentScope() : nullptr;
}

void QVGameEngineSite::debugWarning(int maxLength, const std::string& text) {
    debugPrintKind(QVDebugText::kWarning, maxLength, "%s", text.c_str());
}

QVVarTable* QVGameEngineSelSite::scope() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->currentScope() : nullptr;
}

plat::HWND QVGameEngineSelSite::gameWindow() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->gameWindowHandle() : 0;
}

const QVDib* QVGameEngineSelSite::screenPicture() {
    QVGameEngine* engine = QVGameEngine::instance();
    QVGameWnd* wnd =
        engine ? dynamic_cast<QVGameWnd*>(plat::windowFromHandle(engine->gameWindowHandle()))
               : nullptr;
    return wnd ? &wnd->screenPicture() : nullptr;
}

std::vector<plat::HWND> QVGameEngineSelSite::controlWindows() {
    std::vector<plat::HWND> out;
    QVGameEngine* engine = QVGameEngine::instance();
    if (!engine) return out;
    for (int32_t id = QVCtrlHost::kFirstId; id <= QVCtrlHost::kLastId; ++id)
        if (QVCustomCtrl* c = engine->ctrlHost().findControl(id)) out.push_back(c->handle());
    return out;
}

std::string QVGameEngineSelSite::fontName() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->fontName() : std::string();
}

void QVGameEngineSelSite::playSystemSound(int index) {
    if (QVGameEngine* engine = QVGameEngine::instance()) engine->music().playSound(index);
}

int QVGameEngineSelSite::buttonVisual() {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->buttonVisual() : 0;
}

plat::ColorRef QVGameEngineSelSite::buttonColour(int index) {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine ? engine->buttonColour(index) : 0;
}

bool QVGameEngineSelSite::loadPicture(QVDib& target, const std::string& name) {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine && engine->loadPicture(target, name);
}

bool QVGameEngineSelSite::jumpToLabel(std::string& label) {
    QVGameEngine* engine = QVGameEngine::instance();
    return engine && engine->jumpToCurrentLabel(label);
}
