// Function calls: the function map, the call's screen state and what a
// function's definition asks to restore when it returns.
#include "engine/QVEngineMessages.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

// Statements that call by name are resolved through a map built from the function definitions
// directly under the script root. A successful call swaps the caller's statement for the
// definition and, if the definition's options ask for it, hands back a snapshot of the layers, the
// music and the message flag. When the frame is left, the same options are read again from its
// definition to put the snapshot back or to enable and show a control. The map refers to
// statements of the script tree, so it has to be rebuilt whenever the root changes.
bool leavesNothing(int type) {
    return type == 0 || type == 3 || type == 5;
}

}  // namespace

// Looks at direct children of the root only, so a definition nested inside another statement
// cannot be called by name. Without a root the map is left empty.
void QVGameEngine::indexFunctions() {
    functions_.clear();
    if (!root_) return;
    for (QVStatement* child : root_->children()) {
        int mode = 0;
        std::string name;
        if (child->getTypeId() != QVStatementType::kFunc ||
            !child->getInt(QVGameParamFunc::kMode, mode) || mode != QVGameParamFunc::kModeDef ||
            !child->getString(QVGameParamFunc::kName, name))
            continue;
        // The first of two definitions of a name wins.
        if (!functions_.count(name)) functions_.emplace(name, std::make_unique<QVLinkEntry>(child));
    }
}

// On success s points to the definition and state is filled only for kRestore; on false both are
// as the caller passed them. The kind picks the parameter that holds the name. A function
// statement that is itself a definition gives false without a warning.
bool QVGameEngine::callFunction(QVStatement*& s, std::unique_ptr<QVScreenState>& state, int kind) {
    if (!s) return false;
    std::string name;
    if (kind == QVStatementType::kFunc) {
        int mode = 0;
        s->getInt(QVGameParamFunc::kMode, mode);
        if (mode != QVGameParamFunc::kModeCall) return false;
        s->getString(QVGameParamFunc::kName, name);
    } else if (kind == QVStatementType::kTrigger) {
        s->getString(QVGameParamTrigger::kCallback, name);
    } else if (kind == QVStatementType::kNetwork) {
        s->getString(QVGameParamNetwork::kCallback, name);
    } else {
        return false;
    }
    auto it = functions_.find(name);
    if (it == functions_.end()) {
        traceOut("failed call function. name=%s", name.c_str());
        debugPrintKind(QVDebugText::kWarning, 128, "関数が存在しません。 name=%s", name.c_str());
        return false;
    }
    // Keeps a function that calls itself from growing the stack without end. With kMaxCallDepth
    // frames already present the call is refused; with one fewer it still goes through.
    if (stack_.size() >= kMaxCallDepth) {
        traceOut("failed call function. too deep. name=%s, depth=%d", name.c_str(),
                 static_cast<int>(stack_.size()));
        debugPrintKind(QVDebugText::kWarning, 128, "関数の呼び出しが深すぎます。 name=%s",
                       name.c_str());
        return false;
    }
    traceOut("call function. name=%s", name.c_str());
    s = it->second->statement;
    int flags = 0;
    s->getInt(QVGameParamFunc::kOption, flags);
    if (flags & QVGameParamFunc::kRestore) {
        state = std::make_unique<QVScreenState>();
        for (size_t i = 0; i < screen_.layers.size(); ++i) {
            const QVLayerSpec& from = screen_.layers[i];
            QVLayerSpec& to = state->layers[i];
            if (from.type == -1) continue;
            // Types 0, 3 and 5 are saved by type alone: a layer of type 3 keeps the snapshot's
            // default file and position, while one of type 1 is copied whole.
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

// A frame whose definition is not a function only drops its snapshot.
void QVGameEngine::leaveFrame(QVCallFrame& frame) {
    QVStatement* def = frame.definition;
    if (def && def->getTypeId() == QVStatementType::kFunc) {
        int flags = 0;
        def->getInt(QVGameParamFunc::kOption, flags);
        if ((flags & QVGameParamFunc::kRestore) && frame.savedScreen)
            restoreScreenState(*frame.savedScreen);
        if ((flags & (QVGameParamFunc::kDisableControl | QVGameParamFunc::kHideControl)) &&
            frame.controlId != 0) {
            // The handle is looked up on return, not kept from the call, because the control may
            // have gone in between.
            plat::HWND control = controlWindow(frame.controlId);
            if (control) {
                if (flags & QVGameParamFunc::kDisableControl) plat::enableWindow(control, true);
                if (flags & QVGameParamFunc::kHideControl) plat::showWindow(control, plat::SW_SHOW);
            }
        }
    }
    frame.savedScreen.reset();
}

// An empty music name leaves the current music alone instead of stopping it. loadSlot also uses
// this, passing screen_ itself once it has been filled from a slot.
void QVGameEngine::restoreScreenState(const QVScreenState& state) {
    if (QVGameWnd* wnd = gameWindow()) wnd->setLayers(state.layers);
    if (!state.music.empty()) music_->keywordMusic(state.music.c_str(), 1, 1);
    postCommand(gameWnd_, QVCommand::kSystem,
                state.messageShown ? QVCommand::kSysShowMessage : QVCommand::kSysHideMessage);
}
