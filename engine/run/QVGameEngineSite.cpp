/*
 * What controls and selections ask of the running game is answered here by forwarding to the
 * engine, or to the game screen found through the engine's window handle. The screen is looked up
 * on each request and not stored, and where it is missing the answer is null, zero or false. The
 * message window can be lent to another parent and taken back. Both steps destroy the window and
 * create it again, so a handle taken before either of them must not be used afterwards.
 */
#include "engine/run/QVGameEngineSite.h"

#include "engine/controls/QVScriptDialog.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVParamSet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrl.h"

// The cast also gives null when the handle belongs to some other kind of window, so callers need
// one test for both cases.
QVGameWnd* QVGameEngineSite::screen() {
    if (!engine_.gameWindowHandle()) return nullptr;
    return dynamic_cast<QVGameWnd*>(plat::windowFromHandle(engine_.gameWindowHandle()));
}

plat::HWND QVGameEngineSite::gameWindow() {
    return engine_.gameWindowHandle();
}

// Made when first asked for, owned by the game screen and started in the
// game folder, as the desktop's chooser starts in the current folder.
QVFileChooser* QVGameEngineSite::fileChooser() {
    // The window and folder of the first call are used for good; later calls return the same
    // object. The site keeps ownership, so the caller must not delete it.
    if (!chooser_) chooser_ = std::make_unique<QVWidgetFileChooser>(gameWindow(), gameFolder());
    return chooser_.get();
}

// The result ends in a separator, ready for a file name: "data" becomes "data/", and "data/"
// stays. An empty folder stays empty, because a lone slash would mean the root directory.
std::string QVGameEngineSite::gameFolder() {
    std::string folder = engine_.sources().folder();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// The pointer leads into the game screen and must not be kept beyond the screen's life.
QVDib* QVGameEngineSite::screenPicture() {
    QVGameWnd* wnd = screen();
    return wnd ? &wnd->screenPicture() : nullptr;
}

QVEffectDib* QVGameEngineSite::backgroundLayer() {
    QVGameWnd* wnd = screen();
    return wnd ? &wnd->backgroundLayer() : nullptr;
}

const plat::ResourceSource* QVGameEngineSite::resourceLibrary() {
    return engine_.sources().resourceLibrary();
}

std::string QVGameEngineSite::imageResourceType() {
    return engine_.sources().pictureResourceType();
}

const plat::PicturePlugin* QVGameEngineSite::imagePlugin() {
    return engine_.sources().picturePlugin();
}

// The set is owned here and lent to the dialog as a plain pointer, so it lives until the dialog
// has returned. Without a resource library no dialog is run; a result of zero still counts as
// success, only a negative one as failure.
bool QVGameEngineSite::runScriptDialog(const std::string& name, std::unique_ptr<QVParamSet> set) {
    const plat::ResourceSource* library = resourceLibrary();
    if (!library) return false;
    // Modal over the whole program: the frame, or the screen when it stands alone.
    plat::HWND owner = gameWindow();
    if (plat::HWND frame = plat::getParent(owner)) owner = frame;
    return QVScriptDialog::runFromResource(owner, *library, name, currentScope(), set.get()) >= 0;
}

plat::HWND QVGameEngineSite::netWindow() {
    return engine_.netWindowHandle();
}

plat::HWND QVGameEngineSite::debugWindow() {
    return engine_.debugWindow();
}

plat::Rect QVGameEngineSite::messageRect() {
    return QVGameWnd::messageRect();
}

// The box object stays with the game screen; only its window is made anew under the given parent.
// False means there is no screen or the new window could not be created.
bool QVGameEngineSite::lendMessageWindow(plat::HWND parent, const plat::Rect& rect,
                                         QVDib* screenBehind) {
    QVGameWnd* wnd = screen();
    if (!wnd) return false;
    QVMsgWnd& box = wnd->messageWindow();
    // Read before the window is destroyed, so that the new one starts shown or hidden like the
    // old. A box without a window counts as hidden.
    bool visible = box.handle() && plat::isWindowVisible(box.handle());
    QVMsgStyle& style = QVGameWnd::messageStyle();
    // The style is shared, so the change lasts until returnMessageWindow points it back. A null
    // picture stays null: lending does not give a backdrop to a box that had none.
    if (style.screen) style.screen = screenBehind;
    box.destroyWindow();
    return box.create(
        parent, rect, QVGameWnd::kMessageId, style,
        plat::WS_CHILD | plat::WS_CLIPSIBLINGS | (visible ? uint32_t{plat::WS_VISIBLE} : 0u));
}

// Uses nothing remembered from the lending: parent, place and backdrop all come from the game
// screen. Called without a loan, it simply creates the box again in its usual place.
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
    engine_.setAwaitedControl(id);
}

void QVGameEngineSite::setGamePadWindow(plat::HWND window) {
    engine_.setGamePadWindow(window);
}

void QVGameEngineSite::registerModeless(plat::HWND window, bool add) {
    engine_.registerModeless(window, add);
}

// Only the control being waited for clears the wait; another one going away leaves it alone. Zero
// stands for no control.
void QVGameEngineSite::controlGone(int32_t id) {
    if (id != 0 && engine_.awaitedControl() == id) engine_.setAwaitedControl(0);
}

QVVarTable* QVGameEngineSite::currentScope() {
    return engine_.currentScope();
}

void QVGameEngineSite::debugWarning(int maxLength, const std::string& text) {
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    debugPrintKind(QVDebugText::kWarning, maxLength, "%s", text.c_str());
}

QVVarTable* QVGameEngineSelSite::scope() {
    return engine_.currentScope();
}

plat::HWND QVGameEngineSelSite::gameWindow() {
    return engine_.gameWindowHandle();
}

const QVDib* QVGameEngineSelSite::screenPicture() {
    // The same lookup as QVGameEngineSite::screen, with the same null for a missing or different
    // window.
    auto* wnd = dynamic_cast<QVGameWnd*>(plat::windowFromHandle(engine_.gameWindowHandle()));
    return wnd ? &wnd->screenPicture() : nullptr;
}

std::vector<plat::HWND> QVGameEngineSelSite::controlWindows() {
    std::vector<plat::HWND> out;
    // Both ends of the range count. Ids without a control are skipped, so the list is in id order,
    // may be empty, and a position in it says nothing about the id.
    for (int32_t id = QVCtrlHost::kFirstId; id <= QVCtrlHost::kLastId; ++id)
        if (QVCustomCtrl* c = engine_.ctrlHost().findControl(id)) out.push_back(c->handle());
    return out;
}

std::string QVGameEngineSelSite::fontName() {
    return engine_.fontName();
}

void QVGameEngineSelSite::variablesChanged() {
    engine_.refreshVarWindow();
}

void QVGameEngineSelSite::playSystemSound(int index) {
    engine_.music().playSound(index);
}

int QVGameEngineSelSite::buttonVisual() {
    return engine_.buttonVisual();
}

plat::ColorRef QVGameEngineSelSite::buttonColour(int index) {
    return engine_.buttonColour(index);
}

bool QVGameEngineSelSite::loadPicture(QVDib& target, const std::string& name) {
    return engine_.loadPicture(target, name);
}

bool QVGameEngineSelSite::jumpToLabel(std::string& label) {
    return engine_.jumpToCurrentLabel(label);
}
