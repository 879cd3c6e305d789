#pragma once
// The versus protocol of one game: the known players, one outgoing connection
// to each, the own state 0..8, and the negotiation of a game with exactly one
// opponent (the target) through the states
//   1 player list, 2 request sent, 3 connection, 4 variables sent,
//   5 priority sent, 6 priorities set, 7 start sent, 8 at game.
// What it shows or asks goes through its site (the versus window); what it
// sends goes through its links (QVNetHub). Received records come in through
// handle (QVNetEvent), button presses through the press functions.
//
// The target's variables, priority or start that arrive before this side has
// taken the same step are kept, and handed back once it has: a message handed
// back (so too a retried one) is handled only after the handler under way has
// returned (replay), never inside the engine's run that took the step.
//
// Strangers (peers not in the list) are added only from a status report that
// carries this game's id, and only while the list has room. Answers to a game
// request are taken only from the player asked, start answers only from the
// target.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/QVNetEvent.h"
#include "engine/net/QVNetLinks.h"
#include "engine/net/QVNetMessage.h"

struct QVDataBlob;

class QVNetSessionSite {
public:
    virtual ~QVNetSessionSite() = default;
    // A modal yes/no question; true for yes. Messages keep arriving meanwhile.
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void showMessage(const std::string& text) = 0;
    // Engine event 0, 6 or 7 with the message (null: none); the message stays the caller's.
    virtual void engineEvent(int code, const QVNetMessage* message) = 0;
    // Data for the associated window (WM_QV_NETNOTIFY / WM_QV_NETSTATUS);
    // false when no window is associated.
    virtual bool notifyData(int code, const QVDataBlob* blob) = 0;
    virtual bool notifyStatus(int code, const QVDataBlob* blob) = 0;
    virtual bool hasAssociated() const = 0;
    // Messages were handed back to the session (kept ones whose step has come,
    // retried ones): QVNetSession::replay is to run once the handler under way
    // has returned, as for a posted message.
    virtual void replayLater() = 0;
    virtual void statusChanged(int /*status*/) {}
    virtual void listChanged() {}
};

struct QVNetPlayer {
    bool connected = false;
    int index = 0;
    std::string address;
    std::string name;
    std::string statusText;
    std::string gameId;
    // The own outgoing connection; 0 when none.
    uint32_t conn = 0;
};

class QVNetSession {
public:
    static constexpr int kMaxPlayers = 32;
    static constexpr size_t kMaxPending = 16;
    static constexpr int kMaxTries = 3;
    static constexpr int kNoTarget = -1;
    // send's index for "the target".
    static constexpr int kToTarget = -2;

    static constexpr int kDisconnected = 0;
    static constexpr int kPlayerList = 1;
    static constexpr int kRequested = 2;
    static constexpr int kConnection = 3;
    static constexpr int kVarSync = 4;
    static constexpr int kPrioritySync = 5;
    static constexpr int kPrioritySet = 6;
    static constexpr int kStartup = 7;
    static constexpr int kAtGame = 8;

    QVNetSession(QVNetLinks& links, QVNetSessionSite& site, std::string gameId,
                 uint16_t port = 1742);
    ~QVNetSession();
    QVNetSession(const QVNetSession&) = delete;
    QVNetSession& operator=(const QVNetSession&) = delete;

    // The listed players as (name, address) pairs, and this machine's own
    // addresses: an entry with one of them gives the own name and no player.
    // At most kMaxPlayers are kept.
    void setPlayers(const std::vector<std::pair<std::string, std::string>>& listed,
                    const std::set<std::string>& ownAddresses);
    // The same for players that arrive later (the server's list): those new
    // to the list are added, and connected to when the session is open.
    void addPlayers(const std::vector<std::pair<std::string, std::string>>& listed,
                    const std::set<std::string>& ownAddresses);
    // Listens, connects to every player, status 1. False when it cannot listen.
    bool connectAll();
    void disconnectAll(bool keepPlayers);
    void setStatus(int status);

    void handle(QVNetEvent& event);
    // Handles the messages handed back since the last call, in the order they
    // arrived; the owner calls it when the site's replayLater comes due, and
    // before each new record, so that what arrived first is handled first.
    void replay();
    // Takes the message; index a player, or kToTarget. False when it was not
    // sent now (it may be queued for later).
    bool send(std::unique_ptr<QVNetMessage> message, int index);
    // Game data from the script or a control (WM_QV_NETSEND), to the target.
    void sendBlob(int code, const QVDataBlob& blob);

    // The buttons: refresh, versus (the selected row, -1 none), abort.
    void pressRefresh();
    void pressVersus(int row);
    void pressAbort();

    int status() const { return status_; }
    int target() const { return target_; }
    const std::string& myName() const { return myName_; }
    void setMyName(std::string name) { myName_ = std::move(name); }
    int myPriority() const { return myPriority_; }
    int otherPriority() const { return otherPriority_; }
    bool acceptedRequest() const { return (flags_ & kAccepted) != 0; }
    const std::vector<QVNetPlayer>& players() const { return players_; }
    size_t pendingReceived() const { return received_.size(); }
    size_t pendingOutgoing() const { return outgoing_.size(); }
    size_t heldCount() const { return held_.size(); }
    size_t handedBack() const { return replay_.size(); }
    const std::string& gameId() const { return gameId_; }

private:
    struct Pending {
        int player = 0;
        std::unique_ptr<QVNetMessage> message;
        int tries = 0;
    };
    static constexpr uint32_t kAccepted = 1;

    QVNetPlayer* playerByConn(uint32_t conn);
    QVNetPlayer* playerByAddress(const std::string& address);
    int addPlayer(const std::string& name, const std::string& address);
    void connectPlayer(QVNetPlayer& p);
    // Sends on the player's own connection, now; false when it is not up.
    bool sendDirect(QVNetPlayer& p, QVNetMessage& message);
    void queuePending(std::deque<Pending>& queue, Pending entry);
    // Keeps a message to be handled after the step under way has returned.
    void handBack(Pending entry);
    void flushPending(int player);
    void onData(const std::string& peer, std::unique_ptr<QVNetMessage> message);
    void onConnected(uint32_t conn, int error);
    void onClosed(uint32_t conn);
    void dispatch(QVNetPlayer& p, std::unique_ptr<QVNetMessage> message);
    void answerError(QVNetPlayer& p, const std::string& text);
    void onGameRequest(QVNetPlayer& p, const QVNetMessage& m);
    void onStart(QVNetPlayer& p, std::unique_ptr<QVNetMessage> m);
    void resolvePriority(QVNetMessage& m);
    void returnToList();
    std::unique_ptr<QVNetMessage> takeHeld(int code);
    void notifyWithData(int code, const QVNetMessage& m);
    bool isTarget(const QVNetPlayer& p) const { return target_ == p.index; }

    QVNetLinks& links_;
    QVNetSessionSite& site_;
    std::string gameId_;
    uint16_t port_;
    int target_ = kNoTarget;
    // The player a request of ours went to, while status is 2.
    int asked_ = kNoTarget;
    // A yes/no question about a request is open.
    bool asking_ = false;
    std::vector<QVNetPlayer> players_;
    int status_ = kDisconnected;
    std::deque<Pending> received_;
    std::deque<Pending> outgoing_;
    std::deque<std::unique_ptr<QVNetMessage>> held_;
    std::deque<Pending> replay_;
    uint32_t flags_ = 0;
    std::string myName_;
    int myPriority_ = 0;
    int otherPriority_ = 0;
};
