/*
 * Runs the versus protocol between this game and the players in its list: connecting to them,
 * agreeing on a match, and stepping both engines through sync, start and play. Link events enter
 * through handle(), and received messages reach dispatch(), which checks them against status_ and
 * target_. Outgoing messages pass through send(), which moves status_ itself for the match steps.
 * Messages that come before their player is connected wait in received_, and match messages ahead
 * of their step wait in held_; both come back through replay_, after the call that released them
 * has returned. Rows are referred to by index, since calls out to the site may change the list.
 */
#include "engine/net/QVNetSession.h"

#include "engine/data/QVDataBlob.h"
#include "engine/run/QVEngineEvent.h"
#include "foundation/QVTraceManager.h"
#include "platform/net/AsyncSocket.h"
#include "platform/text/Format.h"

namespace {

// Row texts for display only: decisions in this class go by connected, status_ and target_, so
// changing a text changes no behaviour.
const char* const kNotRunning = "未起動";
const char* const kConnecting = "接続中...";
const char* const kConnected = "接続完了";
const char* const kPlaying = "対戦中";

}  // namespace

QVNetSession::QVNetSession(QVNetLinks& links, QVNetSessionSite& site, std::string gameId,
                           uint16_t port)
    : links_(links), site_(site), gameId_(std::move(gameId)), port_(port) {}

// Closing goes through links_, a reference, so the links must outlive the session. QVNetPlay
// resets the session before it closes its hub.
QVNetSession::~QVNetSession() {
    disconnectAll(false);
}

// Appends rows without connecting them. An entry with one of this machine's addresses gives
// myName_ instead of a row, and an entry without an address is skipped. Reading stops at the first
// other entry that finds the list full, so nothing after it is looked at.
void QVNetSession::setPlayers(const std::vector<std::pair<std::string, std::string>>& listed,
                              const std::set<std::string>& ownAddresses) {
    for (const auto& [name, address] : listed) {
        if (address.empty()) continue;
        if (ownAddresses.count(address)) {
            myName_ = name;
            continue;
        }
        if (static_cast<int>(players_.size()) >= kMaxPlayers) {
            traceOut("regist over(%d).", kMaxPlayers);
            break;
        }
        addPlayer(name, address);
    }
}

// Serves a list that arrives late, when the session may already be open: addresses that have a row
// keep it along with its connection, and only the appended rows are dialled. With 3 rows before
// and 5 after, rows 3 and 4 are connected.
void QVNetSession::addPlayers(const std::vector<std::pair<std::string, std::string>>& listed,
                              const std::set<std::string>& ownAddresses) {
    const size_t before = players_.size();
    std::vector<std::pair<std::string, std::string>> fresh;
    for (const auto& entry : listed)
        if (!playerByAddress(entry.second)) fresh.push_back(entry);
    setPlayers(fresh, ownAddresses);
    // While disconnected the rows are only stored; connectAll() dials them once it starts
    // listening.
    if (status_ == kDisconnected) return;
    for (size_t i = before; i < players_.size(); ++i) connectPlayer(players_[i]);
    site_.listChanged();
}

// The index equals the row's position, and target_, asked_ and the pending entries rely on that.
// Rows are therefore never removed singly, only cleared together. Appending may move the rows in
// memory, so a pointer or reference to a player must not be kept across this call.
int QVNetSession::addPlayer(const std::string& name, const std::string& address) {
    QVNetPlayer p;
    p.index = static_cast<int>(players_.size());
    p.name = name;
    p.address = address;
    p.statusText = kNotRunning;
    players_.push_back(std::move(p));
    return players_.back().index;
}

QVNetPlayer* QVNetSession::playerByConn(uint32_t conn) {
    // 0 stands for no connection; without this test it would match the first row that has none.
    if (!conn) return nullptr;
    for (QVNetPlayer& p : players_)
        if (p.conn == conn) return &p;
    return nullptr;
}

QVNetPlayer* QVNetSession::playerByAddress(const std::string& address) {
    for (QVNetPlayer& p : players_)
        if (p.address == address) return &p;
    return nullptr;
}

// Drops the old link first, so a row owns at most one outgoing connection. A nonzero conn only
// means the attempt has begun: connected stays false until onConnected() reports success.
void QVNetSession::connectPlayer(QVNetPlayer& p) {
    if (p.conn) links_.disconnect(p.conn);
    p.connected = false;
    p.conn = links_.connect(p.address, port_);
    p.statusText = p.conn ? kConnecting : kNotRunning;
}

// Returns false only when listening fails, and then status_ is left as it was. When already
// listening, the rows are not dialled again; only the finished match is forgotten.
bool QVNetSession::connectAll() {
    if (links_.isListening()) {
        // Opened again after a game: the old opponent is one of the list again.
        if (target_ >= 0 && target_ < static_cast<int>(players_.size()))
            players_[static_cast<size_t>(target_)].statusText = kConnected;
        target_ = kNoTarget;
    } else {
        if (!links_.listen(port_)) return false;
        for (QVNetPlayer& p : players_) connectPlayer(p);
    }
    setStatus(kPlayerList);
    site_.listChanged();
    return true;
}

// Forgets connections, queues, target and question together, because queued entries hold row
// indexes that mean nothing once the list is cleared. With keepPlayers the rows stay and can be
// dialled again. status_ is set directly rather than by setStatus(), so neither the site nor the
// other players are told.
void QVNetSession::disconnectAll(bool keepPlayers) {
    for (QVNetPlayer& p : players_) {
        if (p.conn) links_.disconnect(p.conn);
        p.conn = 0;
        p.connected = false;
    }
    if (!keepPlayers) players_.clear();
    links_.closeAccepted();
    received_.clear();
    outgoing_.clear();
    held_.clear();
    replay_.clear();
    target_ = kNoTarget;
    asked_ = kNoTarget;
    status_ = kDisconnected;
}

void QVNetSession::setStatus(int s) {
    // Leaving early on an unchanged status keeps the same report from being sent to everyone
    // twice.
    if (s == status_) {
        traceOut("status same. status=%s", QVNetMessage::statusName(s).c_str());
        return;
    }
    traceOut("status change. status=%s", QVNetMessage::statusName(s).c_str());
    const int before = status_;
    // Set before the calls below, so that whatever they set off already sees the new status.
    status_ = s;
    site_.statusChanged(s);
    // Others are told only when this player becomes free or enters a match. Falling back from
    // kAtGame to kConnection between rounds sends nothing, since before is then not below
    // kConnection.
    if (s == kPlayerList || (s == kConnection && before < kConnection)) {
        for (const QVNetPlayer& p : players_) {
            auto m =
                QVNetMessage::make(QVNetMessage::kStatusReport, myName_.c_str(), nullptr, gameId_);
            m->addInt(QVNetMessage::kStatus, s);
            // target_ must be set before setStatus(kConnection) is called, or the report goes out
            // without the opponent's name.
            if (s == kConnection && target_ >= 0)
                m->addText(QVNetMessage::kOpponent,
                           players_[static_cast<size_t>(target_)].name.c_str());
            send(std::move(m), p.index);
        }
    }
}

void QVNetSession::handle(QVNetEvent& e) {
    switch (e.kind) {
        case QVNetEvent::kConnected:
            onConnected(e.conn, e.error);
            break;
        case QVNetEvent::kClosed:
            // A row's conn is always one this side opened, so the end of an accepted connection
            // changes no row.
            if (e.outgoing) onClosed(e.conn);
            break;
        case QVNetEvent::kData:
            if (e.message) onData(e.peer, std::move(e.message));
            break;
        default:
            break;
    }
}

// An event for a conn that no row holds any more, for example after a redial, is ignored. On
// failure the messages received from that player are dropped, while those waiting to go out stay
// queued for a later connection.
void QVNetSession::onConnected(uint32_t conn, int error) {
    QVNetPlayer* p = playerByConn(conn);
    if (!p) return;
    if (error) {
        p->statusText = kNotRunning;
        p->connected = false;
        links_.disconnect(conn);
        p->conn = 0;
        traceOut("error=%s", plat::AsyncSocket::errorText(error).c_str());
        const int index = p->index;
        std::erase_if(received_, [&](const Pending& e) { return e.player == index; });
    } else {
        p->statusText = kConnected;
        p->connected = true;
        flushPending(p->index);
    }
    site_.listChanged();
}

void QVNetSession::onClosed(uint32_t conn) {
    QVNetPlayer* p = playerByConn(conn);
    if (!p) return;
    // The index is taken now because returnToList() runs the engine, which may change the list and
    // leave p pointing at nothing; the row is looked up again afterwards.
    const int index = p->index;
    if (isTarget(*p)) {
        // The game window hears of the end before the engine does, while the match is still in
        // place.
        site_.notifyData(QVNetMessage::kPlayEnd, nullptr);
        returnToList();
    }
    if (index < static_cast<int>(players_.size())) {
        QVNetPlayer& q = players_[static_cast<size_t>(index)];
        q.statusText = kNotRunning;
        q.connected = false;
        q.conn = 0;
    }
    site_.listChanged();
}

// The sender is found by address, not by connection, because data may come in on a connection the
// other side opened, which no row's conn names.
void QVNetSession::onData(const std::string& peer, std::unique_ptr<QVNetMessage> m) {
    QVNetPlayer* p = playerByAddress(peer);
    if (!p) {
        // A stranger becomes a player only by a status report of this game,
        // and only while the list has room; that first message goes no further.
        const bool sameGame = m->code() == QVNetMessage::kStatusReport &&
                              m->hasParam(QVNetMessage::kGameId) &&
                              m->textOf(QVNetMessage::kGameId) == gameId_;
        if (!sameGame || static_cast<int>(players_.size()) >= kMaxPlayers) {
            traceOut("unknown host refused. host=%s,code=%d", peer.c_str(), m->code());
            return;
        }
        const int index = addPlayer(m->textOf(QVNetMessage::kSender), peer);
        connectPlayer(players_[static_cast<size_t>(index)]);
        site_.listChanged();
        return;
    }
    // Handling waits until our own connection to the player is up, since an answer could not be
    // sent before that. onConnected() then releases the message through flushPending().
    if (!p->connected) {
        queuePending(received_, {p->index, std::move(m), 0});
        return;
    }
    dispatch(*p, std::move(m));
}

// When the queue is full its oldest entry goes, whichever player it belongs to. A row with no
// conn, or whose link is in state 0, is dialled here, because only a successful connection empties
// the queue for that player.
void QVNetSession::queuePending(std::deque<Pending>& queue, Pending entry) {
    if (queue.size() >= kMaxPending) queue.pop_front();
    if (entry.player >= 0 && entry.player < static_cast<int>(players_.size())) {
        QVNetPlayer& p = players_[static_cast<size_t>(entry.player)];
        if (!p.conn || links_.state(p.conn) == 0) connectPlayer(p);
    }
    queue.push_back(std::move(entry));
}

void QVNetSession::flushPending(int player) {
    // Taken out first: handling one may queue others.
    std::vector<Pending> in;
    std::vector<Pending> out;
    for (auto it = received_.begin(); it != received_.end();) {
        if (it->player == player) {
            in.push_back(std::move(*it));
            it = received_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = outgoing_.begin(); it != outgoing_.end();) {
        if (it->player == player) {
            out.push_back(std::move(*it));
            it = outgoing_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& e : in) {
        // tries stays with a received entry through replay() and back into received_, so a message
        // whose player keeps dropping out again is given up after a fixed number of rounds.
        if (++e.tries >= kMaxTries) continue;
        handBack(std::move(e));
    }
    for (Pending& e : out) {
        if (++e.tries >= kMaxTries) continue;
        if (player >= static_cast<int>(players_.size())) continue;
        QVNetPlayer& p = players_[static_cast<size_t>(player)];
        if (!p.connected) {
            queuePending(outgoing_, std::move(e));
            continue;
        }
        send(std::move(e.message), player);
    }
}

// Keeps a message for the next replay() instead of handling it inside the current call. QVNetPlay
// also replays before each new event, so handed-back messages are handled ahead of newer ones.
void QVNetSession::handBack(Pending entry) {
    replay_.push_back(std::move(entry));
    site_.replayLater();
}

void QVNetSession::replay() {
    // Taken out first: what handling one hands back waits for the next call.
    std::deque<Pending> due;
    due.swap(replay_);
    for (Pending& e : due) {
        // If an earlier entry of this loop led to the list being cleared, the rest of due still
        // holds the old indexes; disconnectAll() empties replay_, not this local queue.
        if (e.player < 0 || e.player >= static_cast<int>(players_.size())) {
            traceOut("search error. no=%d", e.player);
            continue;
        }
        QVNetPlayer& p = players_[static_cast<size_t>(e.player)];
        if (p.connected)
            dispatch(p, std::move(e.message));
        else
            queuePending(received_, std::move(e));
    }
}

// Sends at once or fails: nothing is queued and status_ does not move. Only a link in state 2 is
// used.
bool QVNetSession::sendDirect(QVNetPlayer& p, QVNetMessage& m) {
    if (!p.conn || links_.state(p.conn) != 2) return false;
    if (!links_.send(p.conn, m)) {
        traceOut("send failed. no=%d,code=%d", p.index, m.code());
        return false;
    }
    return true;
}

// Sends to a row or, with kToTarget, to the opponent, and moves status_ for the match steps. False
// also covers a message that was queued for an unconnected player, while a held start returns true
// although nothing went out.
bool QVNetSession::send(std::unique_ptr<QVNetMessage> m, int index) {
    if (!m) return false;
    if (index == kToTarget) index = target_;
    if (index < 0 || index >= static_cast<int>(players_.size())) {
        traceOut("not target. no=%d", index);
        return false;
    }
    const int code = m->code();
    if (!players_[static_cast<size_t>(index)].connected) {
        if (QVNetMessage::isQueuedCode(code)) queuePending(outgoing_, {index, std::move(m), 0});
        return false;
    }
    bool held = false;
    switch (code) {
        case QVNetMessage::kVarSync:
            setStatus(kVarSync);
            break;
        case QVNetMessage::kPrioritySync:
            // Remembered from the engine's own message, because resolvePriority() and both start
            // handlers compare it with the opponent's value.
            myPriority_ = m->getIntValue(QVNetMessage::kPriority);
            setStatus(kPrioritySync);
            break;
        case QVNetMessage::kGameStart:
            setStatus(kStartup);
            // Only the side with the lower priority sends its start; the higher one keeps its own
            // and answers with it in onStart(). With 5 here and 3 there, this side holds. The code
            // is changed to kHeldStart so that takeHeld(kGameStart) below finds the opponent's
            // early start and not this message.
            if (myPriority_ > otherPriority_) {
                m->setInt(QVNetMessage::kCode, QVNetMessage::kHeldStart);
                traceOut("skip message. que save.");
                held_.push_back(std::move(m));
                held = true;
            }
            break;
        case QVNetMessage::kRoundData:
            setStatus(kConnection);
            break;
        case QVNetMessage::kPlayEnd:
            setStatus(kPlayerList);
            break;
        default:
            break;
    }
    // setStatus may have sent reports, never changed the list.
    bool sent = true;
    if (!held) {
        m->addText(QVNetMessage::kSender, myName_.c_str());
        sent = sendDirect(players_[static_cast<size_t>(index)], *m);
    }
    // The target's message of the step just taken that came early is handled
    // as if it came now, but after the step under way (the engine's run that
    // sent) has returned: handled here, its data would reach a running engine.
    // A step that could not be sent was not taken.
    const bool step = code == QVNetMessage::kVarSync || code == QVNetMessage::kPrioritySync ||
                      (code == QVNetMessage::kGameStart && held);
    if (sent && index == target_ && step)
        if (auto early = takeHeld(code)) handBack({index, std::move(early), 0});
    return sent;
}

// Takes the oldest held message with this code and passes ownership to the caller, or returns null
// when there is none.
std::unique_ptr<QVNetMessage> QVNetSession::takeHeld(int code) {
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if ((*it)->code() != code) continue;
        auto m = std::move(*it);
        held_.erase(it);
        return m;
    }
    return nullptr;
}

// Breaks a tie so that both sides reach the same order without another message: the side that
// accepted the match ends up higher. With 5 on both, the accepting side lowers its view of the
// other to 4, and the asking side lowers itself to 4. The change is added to the message as well,
// because the engine receives that message next.
void QVNetSession::resolvePriority(QVNetMessage& m) {
    if (myPriority_ != otherPriority_) return;
    if (flags_ & kAccepted) {
        --otherPriority_;
        m.addInt(QVNetMessage::kPriority, otherPriority_);
    } else {
        --myPriority_;
        m.addInt(QVNetMessage::kOwnPriority, myPriority_);
    }
    traceOut("*** Same priority=%d,%d ***", myPriority_, otherPriority_);
}

// Tells the local engine, by an error message that is not sent to the other player. status_ and
// target_ are not changed here, and the list may be different when the call returns.
void QVNetSession::returnToList() {
    traceOut("** NetReturnNLView **");
    auto m = QVNetMessage::make(QVNetMessage::kError, myName_.c_str(), nullptr);
    site_.engineEvent(0, m.get());
}

void QVNetSession::answerError(QVNetPlayer& p, const std::string& text) {
    send(QVNetMessage::make(QVNetMessage::kError, myName_.c_str(), text.c_str()), p.index);
}

// The blob exists only during the call, so a receiver must copy what it wants to keep.
void QVNetSession::notifyWithData(int code, const QVNetMessage& m) {
    QVDataBlob data;
    m.getBinary(data);
    site_.notifyData(code, &data);
}

// Handles one message from a connected player according to status_. player refers into players_,
// so after a call that runs the engine the row must be found again by index.
void QVNetSession::dispatch(QVNetPlayer& player, std::unique_ptr<QVNetMessage> m) {
    const int index = player.index;
    const int code = m->code();
    const std::string myStatus = QVNetMessage::statusName(status_);
    // Answered in every status and for every player, and sent directly, so a refresh works even
    // during a match.
    if (code == QVNetMessage::kStatusRequest) {
        auto r = QVNetMessage::make(QVNetMessage::kStatusReport, myName_.c_str(), nullptr, gameId_);
        r->addInt(QVNetMessage::kStatus, status_);
        if (status_ >= kConnection && target_ >= 0)
            r->addText(QVNetMessage::kOpponent,
                       players_[static_cast<size_t>(target_)].name.c_str());
        sendDirect(player, *r);
        return;
    }
    // During a match, other players are turned away here. Codes that isQueuedCode() accepts still
    // pass, which is why the cases below test isTarget() themselves.
    if (!QVNetMessage::isQueuedCode(code) && !isTarget(player) && status_ >= kConnection) {
        answerError(player,
                    plat::format("host=%s,my status=%s", myName_.c_str(), myStatus.c_str()));
        return;
    }
    switch (code) {
        case QVNetMessage::kStatusReport: {
            const int theirs = m->getIntValue(QVNetMessage::kStatus);
            // An opponent who is back at the list has left the match, so this side leaves it too.
            if (isTarget(player) && theirs == kPlayerList) returnToList();
            if (index >= static_cast<int>(players_.size())) return;
            QVNetPlayer& p = players_[static_cast<size_t>(index)];
            if (theirs >= kConnection) {
                p.statusText = kPlaying;
                if (m->hasParam(QVNetMessage::kOpponent))
                    p.statusText +=
                        plat::format("(vs %s)", m->textOf(QVNetMessage::kOpponent).c_str());
            } else if (theirs == kPlayerList || theirs == kRequested) {
                p.statusText = kConnected;
            }
            // pressVersus() compares this with our own id. addPlayer() does not fill it, so a row
            // gets its id only from a report handled here.
            if (m->hasParam(QVNetMessage::kGameId)) p.gameId = m->textOf(QVNetMessage::kGameId);
            site_.listChanged();
            return;
        }
        case QVNetMessage::kError:
            traceOut("E_NETDISP_ERR_ACK:%s", m->textOf(QVNetMessage::kText).c_str());
            if (isTarget(player) && status_ > kPlayerList) returnToList();
            return;
        case QVNetMessage::kGameRequest:
            onGameRequest(player, *m);
            return;
        case QVNetMessage::kGameAnswer:
            if (status_ != kRequested || index != asked_) {
                // Only the player asked answers, and only while the question stands.
                traceOut("E_NETDISP_PLAY_ACK:%s", m->textOf(QVNetMessage::kText).c_str());
                return;
            }
            // Cleared first, so a repeated answer no longer matches asked_.
            asked_ = kNoTarget;
            if (m->getIntValue(QVNetMessage::kMode) == 1) {
                flags_ &= ~kAccepted;
                // Set before the status so that the report setStatus() sends can name the
                // opponent.
                target_ = index;
                setStatus(kConnection);
                site_.engineEvent(QVEngineEvent::kNetAccepted, m.get());
            } else {
                setStatus(kPlayerList);
            }
            return;
        case QVNetMessage::kVarSync:
        case QVNetMessage::kPrioritySync: {
            const int waiting = code == QVNetMessage::kVarSync ? kVarSync : kPrioritySync;
            // The opponent may reach a sync step first. Its kVarSync arriving in kConnection is
            // held; when our engine sends its own, send() moves to kVarSync and hands the held one
            // back, and replay() then brings it to the branch below. In any other status the
            // sender gets an error.
            if (status_ == kConnection && isTarget(player)) {
                held_.push_back(std::move(m));
            } else if (status_ == waiting && isTarget(player)) {
                if (code == QVNetMessage::kPrioritySync) {
                    otherPriority_ = m->getIntValue(QVNetMessage::kPriority);
                    // Must follow the assignment above and come before the engine event, so the
                    // engine gets the message with the tie already settled.
                    resolvePriority(*m);
                    setStatus(kPrioritySet);
                } else {
                    setStatus(kConnection);
                }
                site_.engineEvent(0, m.get());
            } else {
                answerError(player,
                            plat::format("invalid idle status. status=%s", myStatus.c_str()));
            }
            return;
        }
        case QVNetMessage::kGameStart:
            onStart(player, std::move(m));
            return;
        case QVNetMessage::kGameStartAnswer:
            // Only the side with the lower priority waits for this answer, because only its start
            // was actually sent.
            if (myPriority_ > otherPriority_) {
                traceOut("E_NETDISP_GAMESTART_ACK: invalid request. parent.");
            } else if (!isTarget(player)) {
                traceOut("E_NETDISP_GAMESTART_ACK: not from the target. no=%d", index);
            } else if (status_ == kStartup) {
                setStatus(kAtGame);
                notifyWithData(code, *m);
            } else {
                traceOut("invalid idle status=%s", myStatus.c_str());
            }
            return;
        case QVNetMessage::kRoundData:
        case QVNetMessage::kGameData:
            if (status_ == kAtGame && isTarget(player)) {
                notifyWithData(code, *m);
                // Round data ends the round after it has been delivered: kConnection lets the next
                // sync begin. kGameData leaves the status at kAtGame.
                if (code == QVNetMessage::kRoundData) setStatus(kConnection);
            } else {
                traceOut("E_NETDISP_CARDINFO: invalid status. status=%s", myStatus.c_str());
            }
            return;
        default:
            return;
    }
}

// Mode 1 asks the user, mode 2 accepts without asking, and any other mode is refused. The answer
// carries mode 1 for yes and 0 for no.
void QVNetSession::onGameRequest(QVNetPlayer& player, const QVNetMessage& m) {
    const int index = player.index;
    if (status_ != kPlayerList || asking_) {
        // While a question is open a second request is refused, so it cannot
        // take the place of the one being answered.
        auto r = QVNetMessage::make(
            QVNetMessage::kGameAnswer, myName_.c_str(),
            plat::format("E_NETDISP_PLAY:invalid status. host=%s,status=%s", myName_.c_str(),
                         QVNetMessage::statusName(status_).c_str())
                .c_str());
        r->addInt(QVNetMessage::kMode, 0);
        send(std::move(r), index);
        return;
    }
    const int mode = m.getIntValue(QVNetMessage::kMode);
    bool yes = false;
    if (mode == 1) {
        // Other messages may be handled while the question is open; the flag makes a second
        // request take the refusal above.
        asking_ = true;
        yes = site_.askYesNo(
            plat::format("%sからの対戦要求", m.textOf(QVNetMessage::kSender).c_str()));
        asking_ = false;
        // The list or the state may have changed while the question was open.
        if (status_ != kPlayerList || index >= static_cast<int>(players_.size())) yes = false;
    } else if (mode == 2) {
        yes = true;
    }
    auto r = QVNetMessage::make(QVNetMessage::kGameAnswer, myName_.c_str(), nullptr);
    if (yes) {
        target_ = index;
        setStatus(kConnection);
        r->addInt(QVNetMessage::kMode, 1);
        // The answer goes out before the engine runs: a sync message reaching the asker while it
        // is still in kRequested would be answered with an error.
        send(std::move(r), index);
        traceOut("yes select.");
        // Must be set before the engine event, since resolvePriority() uses it to decide which
        // side gives way.
        flags_ |= kAccepted;
        site_.engineEvent(QVEngineEvent::kNetAccepted, &m);
    } else {
        r->addInt(QVNetMessage::kMode, 0);
        send(std::move(r), index);
        traceOut("no select.");
    }
}

// Runs on the side with the higher priority, which received the other's start and holds its own. A
// start that comes in kPrioritySet is held until our engine sends its own, which moves status_ to
// kStartup and hands this one back. The two blobs are then exchanged: theirs goes to our window,
// ours goes back in the answer.
void QVNetSession::onStart(QVNetPlayer& player, std::unique_ptr<QVNetMessage> m) {
    const std::string myStatus = QVNetMessage::statusName(status_);
    if (status_ < kPrioritySet || !isTarget(player)) {
        answerError(player, plat::format("invalid status. status=%s", myStatus.c_str()));
        return;
    }
    if (myPriority_ <= otherPriority_) {
        answerError(player, "E_NETDISP_GAMESTART: invalid request. child.");
        return;
    }
    if (status_ == kPrioritySet) {
        held_.push_back(std::move(m));
        return;
    }
    if (status_ != kStartup) {
        answerError(player, plat::format("invalid idle status. status=%s", myStatus.c_str()));
        return;
    }
    setStatus(kAtGame);
    // Without a game window nothing is delivered and no answer is sent, though the status has
    // already moved.
    if (!site_.hasAssociated()) return;
    QVDataBlob theirs;
    if (m->getBinary(theirs)) site_.notifyData(QVNetMessage::kGameStart, &theirs);
    QVDataBlob mine;
    // This is the start that send() held back. If none is held, mine stays empty and is passed on
    // all the same.
    if (auto own = takeHeld(QVNetMessage::kHeldStart)) own->getBinary(mine);
    site_.notifyStatus(QVNetMessage::kGameStartAnswer, &mine);
    auto answer = QVNetMessage::make(QVNetMessage::kGameStartAnswer, myName_.c_str(), nullptr);
    answer->setBinary(mine);
    sendDirect(player, *answer);
}

// Rows that are not connected are dialled anew, which also restarts an attempt still under way;
// connected ones are asked for their status, and their reports update the rows later.
void QVNetSession::pressRefresh() {
    for (QVNetPlayer& p : players_) {
        if (!p.connected) {
            connectPlayer(p);
        } else {
            auto m = QVNetMessage::make(QVNetMessage::kStatusRequest, myName_.c_str(), nullptr);
            sendDirect(p, *m);
        }
    }
    site_.listChanged();
}

// row is an index into players_. The three checks each show a message and leave the status alone.
void QVNetSession::pressVersus(int row) {
    if (row < 0 || row >= static_cast<int>(players_.size())) {
        site_.showMessage("対戦者を選択してください。");
        return;
    }
    QVNetPlayer& p = players_[static_cast<size_t>(row)];
    if (!p.connected) {
        site_.showMessage("この相手と接続が確立されてません。");
        return;
    }
    if (p.gameId != gameId_) {
        site_.showMessage("シナリオが異なるため対戦できません。");
        return;
    }
    setStatus(kRequested);
    // Only an answer from this row counts, and only while the status is kRequested.
    asked_ = row;
    auto m = QVNetMessage::make(QVNetMessage::kGameRequest, myName_.c_str(), nullptr);
    m->addInt(QVNetMessage::kMode, 1);
    sendDirect(players_[static_cast<size_t>(row)], *m);
}

// The connections are closed before the engine is told, so anything it sends in response finds no
// target. The rows are kept for a later opening.
void QVNetSession::pressAbort() {
    if (!site_.askYesNo("ネット対戦を終了します。")) return;
    disconnectAll(true);
    site_.engineEvent(QVEngineEvent::kNetEnded, nullptr);
}

// Carries the game window's data, which arrives through QVNetPlay::netSend(). It passes through
// send(), so a start sent this way also moves the status and may be held. Without a target it does
// nothing.
void QVNetSession::sendBlob(int code, const QVDataBlob& blob) {
    if (target_ < 0) return;
    auto m = QVNetMessage::make(code, myName_.c_str(), nullptr);
    m->setBinary(blob);
    send(std::move(m), kToTarget);
}
