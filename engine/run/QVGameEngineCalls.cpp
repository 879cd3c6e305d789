// Function calls: the function map, the call's screen state and what a
// function's definition asks to restore when it returns.
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVStatementTypes.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/WindowApi.h"
#include "script/QVStatement.h"

namespace {

constexpr int kFuncMode = 10200001;
constexpr int kFuncName = 10200002;
constexpr int kFuncOption = 10200004;
constexpr int kModeCall = 1;
constexpr int kModeDef = 2;
constexpr int kTriggerCallback = 10300003;
constexpr int kNetCallback = 10400007;
constexpr int kRestore = 1;
constexpr int kDisableControl = 2;
constexpr int kHideControl = 4;

bool leavesNothing(int type) {
    return type == 0 || type == 3 || type == 5;
}

}  // namespace

void QVGameEngine::indexFunctions() {
    functions_.clear();
    if (!root_) return;
    for (QVStatement* child : root_->children()) {
        int mode = 0;
        std::string name;
        if (child->getTypeId() != QVStatementType::kFunc || !child->getInt(kFuncMode, mode) ||
            mode != kModeDef || !child->getString(kFuncName, name))
            continue;
        // The first of two definitions of a name wins.
        if (!functions_.count(name)) functions_.emplace(name, std::make_unique<QVLinkEntry>(child));
    }
}

bool QVGameEngine::callFunction(QVStatement*& s, std::unique_ptr<QVScreenState>& state, int kind) {
    if (!s) return false;
    std::string name;
    if (kind == QVStatementType::kFunc) {
        int mode = 0;
        s->getInt(kFuncMode, mode);
        if (mode != kModeCall) return false;
        s->getString(kFuncName, name);
    } else if (kind == QVStatementType::kTrigger) {
        s->getString(kTriggerCallback, name);
    } else if (kind == QVStatementType::kNetwork) {
        s->getString(kNetCallback, name);
    } else {
        return false;
    }
    auto it = functions_.find(name);
    if (it == functions_.end()) {
        traceOut("failed call function. name=%s", name.c_str());
        debugPrintKind(QVDebugText::kWarning, 128, "関数が存在しません。 name=%s", name.c_str());
        return false;
    }
    traceOut("call function. name=%s", name.c_str());
    s = it->second->statement;
    int flags = 0;
    s->getInt(kFuncOption, flags);
    if (flags & kRestore) {
        state = std::make_unique<QVScreenState>();
        for (size_t i = 0; i < screen_.layers.size(); ++i) {
            const QVLayerSpec& from = screen_.layers[i];
            QVLayerSpec& to = state->layers[i];
            if (from.type == -1) continue;
            if (leavesNothing(from.type))
                to.type = from.type;
            else
                to = from;
        }
        state->music = screen_.music;
        state->messageShown = screen_.messageShown;
    }
    return true;
}

void QVGameEngine::leaveFrame(QVCallFrame& frame) {
    QVStatement* def = frame.definition;
    if (def && def->getTypeId() == QVStatementType::kFunc) {
        int flags = 0;
        def->getInt(kFuncOption, flags);
        if ((flags & kRestore) && frame.savedScreen) restoreScreenState(*frame.savedScreen);
        if ((flags & (kDisableControl | kHideControl)) && frame.controlId != 0) {
            plat::HWND control = controlWindow(frame.controlId);
            if (control) {
                if (flags & kDisableControl) plat::enableWindow(control, true);
                if (flags & kHideControl) plat::showWindow(control, plat::SW_SHOW);
            }
        }
    }
    frame.savedScreen.reset();
}

void QVGameEngine::restoreScreenState(const QVScreenState& state) {
    if (QVGameWnd* wnd = gameWindow()) wnd->setLayers(state.layers);
    if (!state.music.empty()) music_->keywordMusic(state.music.c_str(), 1, 1);
    postCommand(gameWnd_, 99, state.messageShown ? 11 : 12);
}
