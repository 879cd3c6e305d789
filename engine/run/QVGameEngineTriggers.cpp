// Triggers: menu items, control notices and network receipts linked to the
// functions that handle them, and the firing that interrupts the current wait.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/QVEngineMessages.h"
#include "engine/data/QVDataBlob.h"
#include "engine/net/QVNetVars.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuBar.h"
#include "pluginbase/QVCustomCtrl.h"
#include "script/QVGameFileVocabulary.h"
#include "script/QVStatement.h"

namespace {

// Sub-name links nest no deeper than a control's set is long; this bounds the walk.
constexpr size_t kMaxSubLinkDepth = 64;
// Key of the one link for network receipts. It sits in triggers_ beside the menu and control
// names, so registerLink stores it and fireNetTrigger finds it in the same map.
const char* const kNetTrigger = "#NetTrigger";

// Turns a value of a control's report into the text that sub-name links are keyed by: an int 5
// becomes "5", a string stays as it is. Any other type gives an empty text, which ends the walk in
// fireTrigger.
std::string valueText(const QVParamSet& set, size_t i) {
    if (auto* n = set.get<QVParamInt>(i)) return fromInt(n->value);
    if (auto* s = set.get<QVParamString>(i)) return s->value;
    return {};
}

}  // namespace

bool QVGameEngine::hasCallback(QVStatement& s) const {
    std::string callback;
    s.getString(QVGameParamTrigger::kCallback, callback);
    if (functions_.count(callback)) return true;
    traceOut("failed set callback name=%s", callback.c_str());
    debugPrintKind(QVDebugText::kWarning, 128, "コールバック関数が存在しません。 name=%s",
                   callback.c_str());
    return false;
}

// The callback is checked before triggers_[name] is touched, because that access creates a null
// entry and fireTrigger follows an entry without testing it. After the check both branches fill
// the entry.
bool QVGameEngine::registerLink(QVStatement& s, const std::string& name) {
    if (!hasCallback(s)) return false;
    std::string subName;
    s.getString(QVGameParamTrigger::kSubName, subName);
    std::unique_ptr<QVLinkEntry>& entry = triggers_[name];
    if (subName.empty()) {
        // Registering a name again replaces its own statement but carries its sub-name links over,
        // so the order in which a control and its sub-names are linked does not matter.
        auto links = entry ? std::move(entry->subLinks) : nullptr;
        entry = std::make_unique<QVLinkEntry>(&s);
        entry->subLinks = std::move(links);
    } else {
        // A sub-name may be linked before the control itself. The holder entry then has no
        // statement, and fireTrigger refuses a report that matches none of its sub-names.
        if (!entry) entry = std::make_unique<QVLinkEntry>(nullptr);
        if (!entry->subLinks) entry->subLinks = std::make_unique<QVLinkMap>();
        (*entry->subLinks)[subName] = std::make_unique<QVLinkEntry>(&s);
    }
    traceOut("set callback name=%s", name.c_str());
    return true;
}

bool QVGameEngine::execTrigger(QVStatement& s) {
    int mode = 0;
    std::string name;
    s.getInt(QVGameParamTrigger::kMode, mode);
    s.getString(QVGameParamTrigger::kName, name);
    if (mode == QVGameParamTrigger::kModeLinkControl ||
        mode == QVGameParamTrigger::kModeLinkNetReceive) {
        // The result is dropped on purpose of the flow: a refused link shows up only in the trace
        // and the debug text, and the statement returns true either way.
        registerLink(
            s, mode == QVGameParamTrigger::kModeLinkNetReceive ? std::string(kNetTrigger) : name);
        return true;
    }
    if (mode != QVGameParamTrigger::kModeAddMenu) return true;
    if (!hasCallback(s)) return true;
    // A second item of the same name could never fire: the first one's entry is kept.
    if (triggers_.count(name)) {
        traceOut("menu trigger already set. name=%s", name.c_str());
        debugPrintKind(QVDebugText::kWarning, 128, "メニューのトリガーは登録済みです。 name=%s",
                       name.c_str());
        return true;
    }
    // Only commands up to the last menu id reach the game screen.
    uint32_t id = QVChildId::kFirstMenuTrigger + static_cast<uint32_t>(menuTriggers_.size());
    if (id > QVChildId::kLastMenuTrigger) {
        traceOut("menu trigger full. name=%s", name.c_str());
        debugPrintKind(QVDebugText::kWarning, 128, "メニューのトリガーが多すぎます。 name=%s",
                       name.c_str());
        return true;
    }
    plat::MenuBar* bar = plat::MenuBar::of(mainFrame_);
    std::shared_ptr<plat::Menu> sub = bar && bar->menu() ? bar->menu()->subMenu(1) : nullptr;
    if (sub) {
        sub->append(plat::MF_STRING, id, name);
        // The menu is set on the bar again after the append, with the same menu object that now
        // holds the new item.
        bar->setMenu(bar->menu());
    } else {
        traceOut("menu nothing. name=%s", name.c_str());
    }
    // Two maps work together here: menuTriggers_ leads from the command id to the name, and
    // triggers_ from the name to the statement. The id is the first menu id plus the number of
    // items so far, so the third item gets the first id plus 2.
    menuTriggers_[id] = name;
    triggers_[name] = std::make_unique<QVLinkEntry>(&s);
    traceOut("set callback name=%s", name.c_str());
    return true;
}

// A control of the host's map, wherever it stands (on the game screen or
// inside another control); 0 when there is none.
plat::HWND QVGameEngine::controlWindow(int32_t id) {
    QVCustomCtrl* control = id ? ctrlHost_.findControl(id) : nullptr;
    return control ? control->handle() : 0;
}

// A menu command carries no values, so the holder is null and the sub-name links are not looked
// at.
bool QVGameEngine::fireMenuTrigger(uint32_t id) {
    auto it = menuTriggers_.find(id);
    return it != menuTriggers_.end() && fireTrigger(it->second, nullptr);
}

// Takes over the holder, which may be null: it is freed here on refusal and after the handler is
// entered, or passed to the deferred call. The caller must not use it after the call. True means
// fired or put off, false means refused.
bool QVGameEngine::fireTrigger(const std::string& name, QVParamHolder* holder) {
    if (walkPending_) {
        // Fired between the slices of a run: it fires when the run stops, as
        // it would have if the run had kept the loop until then. The holder
        // is freed if it never does.
        auto owned =
            std::shared_ptr<QVParamHolder*>(new QVParamHolder*(holder), [](QVParamHolder** h) {
                freeParamHolder(*h);
                delete h;
            });
        defer([this, name, owned] {
            // The pointer is taken out before firing because the inner call frees the holder
            // itself. The deleter then finds null, which freeParamHolder ignores; left in place,
            // the holder would be freed twice.
            QVParamHolder* h = *owned;
            *owned = nullptr;
            fireTrigger(name, h);
        });
        return true;
    }
    auto it = triggers_.find(name);
    // enterTrigger needs a current statement to return to, so nothing fires before the start or
    // without one. While running_ is set the trigger is dropped, not queued.
    if (it == triggers_.end() || !started_ || !current_ || running_) {
        if (running_) traceOut("engine running. trigger refused. name=%s", name.c_str());
        freeParamHolder(holder);
        return false;
    }
    QVStatement* callback = it->second->statement;
    const QVParamSet* set = holder ? holder->set : nullptr;
    if (set && it->second->subLinks) {
        QVLinkMap* links = it->second->subLinks.get();
        // Each value of the report picks the link one level deeper. With a sub-name "5" linked, a
        // report starting with the int 5 finds it, and as it has no links of its own its statement
        // replaces the control's. A value without a match stops the walk and leaves the control's
        // own statement in place.
        for (size_t i = 0; i < set->size() && i < kMaxSubLinkDepth && links; ++i) {
            std::string text = valueText(*set, i);
            if (text.empty()) break;
            auto sub = links->find(text);
            if (sub == links->end()) break;
            if (!sub->second->subLinks) {
                callback = sub->second->statement;
                break;
            }
            links = sub->second->subLinks.get();
        }
    }
    std::unique_ptr<QVScreenState> state;
    // callFunction takes def by reference: it goes in as the statement that registered the link
    // and is used afterwards as the definition to enter.
    QVStatement* def = callback;
    if (!callback || !callFunction(def, state, QVStatementType::kTrigger)) {
        freeParamHolder(holder);
        return false;
    }
    // The set still belongs to the holder, so the holder is freed only after the handler has been
    // entered with it.
    enterTrigger(def, set, std::move(state), &name, plat::format("trigger. name=%s", name.c_str()));
    freeParamHolder(holder);
    return true;
}

// The payload stays the caller's in every case. Without a registered link the receipt is refused
// at once, even between slices, so nothing is copied for it.
bool QVGameEngine::fireNetTrigger(int code, const QVDataBlob* payload) {
    auto it = triggers_.find(kNetTrigger);
    if (it == triggers_.end()) return false;
    if (walkPending_) {
        // As fireTrigger; the payload stays the caller's, so it goes along as a copy.
        auto copy = std::make_shared<QVDataBlob>();
        if (payload && payload->data && payload->size) {
            copy->data = static_cast<uint8_t*>(std::malloc(payload->size));
            if (copy->data) {
                std::memcpy(copy->data, payload->data, payload->size);
                copy->size = payload->size;
                copy->flags = QVDataBlob::kOwnsData;
            }
        }
        // A null payload is remembered apart from the copy, which always exists, so the deferred
        // call gets null again and not an empty blob.
        const bool none = !payload;
        defer([this, code, copy, none] { fireNetTrigger(code, none ? nullptr : copy.get()); });
        return true;
    }
    if (!started_ || !current_ || running_) {
        if (running_) traceOut("engine running. trigger refused. name=%s", kNetTrigger);
        return false;
    }
    std::unique_ptr<QVScreenState> state;
    QVStatement* def = it->second->statement;
    if (!callFunction(def, state, QVStatementType::kTrigger)) return false;
    QVParamSet* received = nullptr;
    // The handler's frame is not on the stack yet, so currentScope() is still the scope of the
    // interrupted code. The set comes back as a raw pointer, and the unique_ptr keeps it alive
    // until enterTrigger has bound it.
    unpackNetVars(*currentScope(), code, payload, received);
    std::unique_ptr<QVParamSet> set(received);
    enterTrigger(def, set.get(), std::move(state), nullptr, "trigger. #NetTrigger");
    return true;
}

// Pushes the handler's frame on top of the interrupted statement and starts the walk in its body.
// def and current_ must not be null, which both callers check first. A null controlName, as for a
// network receipt, leaves the controls alone.
void QVGameEngine::enterTrigger(QVStatement* def, const QVParamSet* set,
                                std::unique_ptr<QVScreenState> state,
                                const std::string* controlName, const std::string& traceText) {
    int flags = 0;
    def->getInt(QVGameParamFunc::kOption, flags);
    auto frame = std::make_unique<QVCallFrame>(global_.get(), nullptr, current_);
    frame->bindParams(def, set, std::move(state));
    // When the handler ends, nextStatement pops this frame and hands the interrupted statement out
    // to run again. If its wait elapses or is signalled meanwhile, the flag is cleared and the
    // walk goes on behind the statement instead.
    frame->reenter = 1;
    if (controlName &&
        (flags & (QVGameParamFunc::kDisableControl | QVGameParamFunc::kHideControl))) {
        frame->controlId = static_cast<int16_t>(toInt(*controlName));
        plat::HWND control = controlWindow(frame->controlId);
        if (control) {
            if (flags & QVGameParamFunc::kDisableControl) plat::enableWindow(control, false);
            if (flags & QVGameParamFunc::kHideControl) plat::showWindow(control, plat::SW_HIDE);
        }
    }
    // The raw pointer stays good after the move, as the frame itself does not move. The entry in
    // interrupted_ must go when the frame goes, which popFrame and jumpToLabel see to.
    QVCallFrame* pushed = frame.get();
    stack_.push_back(std::move(frame));
    if (currentWait_) interrupted_[current_] = pushed;
    indexLabels(def, false);
    traceOut("%s", traceText.c_str());
    traceOut("stack enter. by item=[%s][%d][%d]", current_->getTag(),
             QVStatement::getLine(current_), static_cast<int>(stack_.size()));
    // A definition without a body pops the frame at once and the opener runs again.
    current_ = def->getFirstChild();
    currentType_ = current_ ? current_->getTypeId() : 0;
    QVEngineEvent e;
    // With this code nextStatement considers current_ itself first. Most other codes would step to
    // its next sibling and skip the first statement of the handler.
    e.code = QVEngineEvent::kTrigger;
    dispatch(e);
}
