// The network statement and the engine's side of network events: what the
// statement sends, and how the opponent's variables, priority, the agreed game
// and the return to the player list reach the script.
#include <algorithm>
#include <set>

#include "engine/net/QVNetVars.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVTraceManager.h"
#include "script/QVGameParamNetwork.h"
#include "script/QVStatement.h"

namespace {

using Net = QVGameParamNetwork;

// The count is 1 unless the statement gives another. It is held between 0 and the smaller of the
// two limits, so an index fits both the statement's parameters and the message's. Sending and
// receiving share this function and so agree on the list.
int varlistCount(const QVStatement& s) {
    int count = 1;
    s.getInt(Net::kVarlistCount, count);
    return std::clamp(count, 0, std::min(Net::kMaxVarlist, QVNetMessage::kMaxSyncPairs));
}

}  // namespace

// The result is true when the script is to stay at this statement. The exchanges of variables and
// priority do so because onNetworkEvent() accepts the other side's part only while the current
// statement is a network statement with the same action. A serial send goes straight on.
bool QVGameEngine::execNetwork(QVStatement& s, bool& pendingJump, std::string& label) {
    bool sentOk = true;
    bool stop = true;
    const int action = s.getIntValue(Net::kAction);
    QVVarTable* scope = currentScope();
    switch (action) {
        case Net::kActionVarSync: {
            auto m = QVNetMessage::make(QVNetMessage::kVarSync, nullptr, nullptr);
            const int count = varlistCount(s);
            m->addInt(QVNetMessage::kSyncCount, count);
            for (int i = 0; i < count; ++i) {
                std::string name;
                // The parameters of one pair lie 100 apart from those of the next: the third name,
                // i = 2, is at kVarlistBase + 200.
                s.getString(Net::kVarlistBase + 100 * i, name);
                // The name travels as written; replaceByValue() works on a copy, which becomes the
                // value.
                std::string value = name;
                scope->replaceByValue(value);
                m->addText(QVNetMessage::kSyncName + 100 * i, name.c_str());
                m->addText(QVNetMessage::kSyncValue + 100 * i, value.c_str());
            }
            // With no open connection nothing is sent and sentOk stays true, so this does not lead
            // to the error label.
            if (netPlay_->isOpen()) sentOk = netPlay_->sendToTarget(std::move(m));
            break;
        }
        case Net::kActionPriority: {
            auto m = QVNetMessage::make(QVNetMessage::kPrioritySync, nullptr, nullptr);
            std::string mine;
            s.getString(Net::kMyVar, mine);
            scope->replaceByValue(mine);
            m->addText(QVNetMessage::kPriority, mine.c_str());
            if (netPlay_->isOpen()) sentOk = netPlay_->sendToTarget(std::move(m));
            break;
        }
        case Net::kActionSerial: {
            if (!netPlay_->isOpen()) break;
            int count = 0;
            s.getInt(Net::kVarCount, count);
            count = std::clamp(count, 0, Net::kMaxVarRecords);
            std::vector<QVStrPair> pairs;
            for (int c = 0; c < count; ++c) {
                const int base = Net::varRecord(c);
                std::string name;
                s.getString(base + Net::kRecordName, name);
                std::string source;
                // A compound record is evaluated into a local entry and sent as its text; a plain
                // one supplies its source text directly.
                if (s.getIntValue(base + Net::kRecordCompound) > 0) {
                    QVVarEntry value;
                    scope->assign(s, name, base, &value);
                    source = value.valueText();
                } else {
                    s.getString(base + 5, source);
                }
                pairs.emplace_back(source, name);
            }
            std::unique_ptr<QVDataBlob> blob = packNetVars(*scope, pairs);
            const int status = s.getIntValue(Net::kStatus);
            // The low 16 bits carry the status and the bits above them the screen id. The mask
            // keeps a large status out of the id: 0x12345 is sent as 0x2345. release() gives up
            // the blob, so it is not freed here.
            netPlay_->netSend(static_cast<uintptr_t>(status & 0xFFFF) |
                                  (static_cast<uintptr_t>(QVNetPlay::kGameScreenId) << 16),
                              blob.release());
            stop = false;
            break;
        }
        default:
            break;
    }
    postCommand(mainFrame_, QVCommand::kNetwork, action);
    // A failed send jumps to the error label that an earlier game request set up. Without one the
    // statement ends as if the send had worked.
    if (!sentOk && netCallback_) {
        pendingJump = true;
        label = netCallback_->label;
        return false;
    }
    return stop;
}

// Returns true only for an error message while an error label is set up, with that label in label.
// The other messages return false even when they were handled.
bool QVGameEngine::onNetworkEvent(const QVEngineEvent& event, std::string& label) {
    const int code = event.code;
    // The event code is shifted above the low 16 bits, where execNetwork() posts its action, so
    // code 2 arrives as 0x20000.
    if (code == QVEngineEvent::kNetAccepted || code == QVEngineEvent::kNetEnded)
        postCommand(mainFrame_, QVCommand::kNetwork, static_cast<intptr_t>(code) << 16);
    // Only the network window's events carry a message (code 1 uses the field otherwise).
    if (code != QVEngineEvent::kContinue && code != QVEngineEvent::kNetAccepted) return false;
    // The message is only read here and is not freed.
    const auto* m = reinterpret_cast<const QVNetMessage*>(event.spare);
    if (!m) return false;
    QVStatement* s = current_;
    const bool atNetwork = s && s->getTypeId() == QVStatementType::kNetwork;
    switch (m->code()) {
        case QVNetMessage::kError:
            if (!netCallback_) return false;
            label = netCallback_->label;
            return true;
        case QVNetMessage::kGameRequest:
        case QVNetMessage::kGameAnswer: {
            if (!atNetwork) return false;
            QVStatement* def = s;
            std::unique_ptr<QVScreenState> saved;
            // def goes in as the network statement and is used from here on as the function to
            // enter; when the call fails, nothing has been pushed yet.
            if (!callFunction(def, saved, QVStatementType::kNetwork)) return false;
            auto frame = std::make_unique<QVCallFrame>(global_.get(), nullptr, s);
            // The arguments are bound before the frame is pushed, so currentScope() is still the
            // caller's.
            frame->bindArguments(def, s, currentScope(), std::move(saved));
            frame->reenter = 1;
            stack_.push_back(std::move(frame));
            current_ = def->getFirstChild();
            currentType_ = current_ ? current_->getTypeId() : 0;
            // The body's labels become the local ones now, so that the error
            // label can be looked up before the walk enters the body.
            QVStatement* body = def->getFirstChild();
            indexLabels(body && body->getTypeId() == QVStatementType::kBlock ? body : def, false);
            traceOut("stack enter. by item=[%s][%d][%d]", def->getTag(), QVStatement::getLine(def),
                     static_cast<int>(stack_.size()));
            auto callback = std::make_unique<QVNetCallback>();
            // The error label is looked up among the function's own labels, so this has to follow
            // indexLabels().
            s->getString(Net::kErrJumpId, callback->label);
            auto it = localLabels_.find(callback->label);
            if (it != localLabels_.end()) {
                callback->statement = it->second->statement;
                traceOut("err label setup=%s", callback->label.c_str());
                netCallback_ = std::move(callback);
            } else {
                traceOut("err label not setup=%s", callback->label.c_str());
                // Drops the label of an earlier request, so that a later failure does not jump to
                // a label that this function does not have.
                netCallback_.reset();
            }
            return false;
        }
        case QVNetMessage::kVarSync: {
            // What a peer may write (netWritable), and of that only the names
            // this side's own exchange lists; a value is stored as the text it
            // is: a peer names no local variable.
            if (!atNetwork || s->getIntValue(Net::kAction) != Net::kActionVarSync) return false;
            // Pairs are matched by name, not by position. If this side lists A and B and the peer
            // sends A and C, A goes on to the next check and C is traced and skipped.
            std::set<std::string> listed;
            const int ours = varlistCount(*s);
            for (int i = 0; i < ours; ++i) {
                std::string name;
                if (s->getString(Net::kVarlistBase + 100 * i, name)) listed.insert(name);
            }
            // The peer states this count, so it is limited here as well; a negative one becomes 0
            // and stores nothing.
            const int count = std::clamp(m->getIntValue(QVNetMessage::kSyncCount), 0,
                                         QVNetMessage::kMaxSyncPairs);
            for (int i = 0; i < count; ++i) {
                const std::string name = m->textOf(QVNetMessage::kSyncName + 100 * i);
                if (!listed.count(name)) {
                    traceOut("var not listed. name=%s", name.c_str());
                    continue;
                }
                if (!netWritable(*currentScope(), name)) {
                    traceOut("net var refused. name=%s", name.c_str());
                    continue;
                }
                currentScope()->setString(name, m->textOf(QVNetMessage::kSyncValue + 100 * i));
            }
            return false;
        }
        // The peer's priority goes into the variable named by kYourVar. This side's own variable
        // is written only when the message carries a value for it, and otherwise keeps what it
        // had.
        case QVNetMessage::kPrioritySync: {
            if (!atNetwork || s->getIntValue(Net::kAction) != Net::kActionPriority) return false;
            std::string yours;
            s->getString(Net::kYourVar, yours);
            currentScope()->setString(yours, m->textOf(QVNetMessage::kPriority));
            if (m->hasParam(QVNetMessage::kOwnPriority)) {
                std::string mine;
                s->getString(Net::kMyVar, mine);
                currentScope()->setString(mine, m->textOf(QVNetMessage::kOwnPriority));
            }
            return false;
        }
        default:
            return false;
    }
}
