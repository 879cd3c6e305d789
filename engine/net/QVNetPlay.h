#pragma once
// The engine's part for network versus play: the hub (sockets), the versus
// session made on first opening, the player list (qvs_sock.ini or the game's
// server), and the way back into the engine. The versus window is only its
// view: it shows the list and the buttons, answers the questions, and passes
// on the hub's nudges, the session's hand-backs (WM_QV_NETRETRY), the
// player-list reply, its timer and WM_QV_NETSEND.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/QVNetHub.h"
#include "engine/net/QVNetSession.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Types.h"

class QVGameEngine;

class QVNetPlayView {
public:
    virtual ~QVNetPlayView() = default;
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual void listChanged() {}
    virtual void statusChanged(int /*status*/) {}
};

class QVNetPlay : public QVNetSessionSite {
public:
    // Control ids of the associated window: the game screen.
    static constexpr uint32_t kGameScreenId = 132;
    // Messages to the view's window: the hub's nudge, the player-list reply,
    // the session's hand-backs.
    static constexpr uint32_t kNudgeMessage = 0x449;     // WM_QV_SOCKETEVENT
    static constexpr uint32_t kHttpDoneMessage = 0x448;  // WM_QV_SOCKETDATA
    static constexpr uint32_t kReplayMessage = 0x476;    // WM_QV_NETRETRY

    explicit QVNetPlay(QVGameEngine& engine);
    ~QVNetPlay() override;
    QVNetPlay(const QVNetPlay&) = delete;
    QVNetPlay& operator=(const QVNetPlay&) = delete;

    // Tests link sessions in memory; by default the hub is used. Before open.
    void setLinks(QVNetLinks* links) { links_ = links ? links : &hub_; }
    // Where the session connects and listens; 1742 unless a test says otherwise.
    void setPort(uint16_t port) { port_ = port; }
    // How long the player-list request may take in all; tests shorten it.
    void setHttpTimeLimit(uint32_t ms) { httpTimeLimitMs_ = ms; }
    // The view and its window (the nudges go there); null forgets it.
    void attach(QVNetPlayView* view, plat::HWND window);
    bool isOpen() const { return session_ != nullptr; }
    // Makes the session on first use, then listens, connects and shows status 1.
    bool open();
    QVNetSession* session() { return session_.get(); }
    // [Column] "Count" of qvs_sock.ini when it lies in 2..4, else 2.
    int listColumns() const;

    // The view's window passes these on.
    void pumpHub();
    // One record of the links: what the session handed back is handled first.
    void deliver(QVNetEvent& event);
    void replay();
    void checkTimes() { hub_.checkTimes(); }
    void httpDone();
    // The player-list request is under way.
    bool requestRunning() const { return http_.isRunning(); }
    // WM_QV_NETSEND: code | control id << 16; takes blob (null: none).
    void netSend(uintptr_t wp, QVDataBlob* blob);
    // The window that receives game data (the game screen or a control).
    plat::HWND associated() const { return associated_; }
    // The one sender the engine's statements use: to the target. False when
    // it was not sent (no session, no target, not connected).
    bool sendToTarget(std::unique_ptr<QVNetMessage> message);

    // The player-list reply: lines between "<body>" and "</body>"; from the
    // third line on, each "name,address" (or one field as both), where the
    // address must be dotted IPv4 text of a host that may be connected to.
    // readable, when given, tells whether the reply had that form at all.
    static std::vector<std::pair<std::string, std::string>> parsePlayerList(
        const std::string& reply, bool* readable = nullptr);
    // The form body sent to the server, encoded.
    static std::string urlEncode(const std::string& text);
    // This machine's own addresses: what its host name resolves to, and the
    // addresses of its interfaces.
    static std::set<std::string> ownAddresses();

    // QVNetSessionSite
    bool askYesNo(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void engineEvent(int code, const QVNetMessage* message) override;
    bool notifyData(int code, const QVDataBlob* blob) override;
    bool notifyStatus(int code, const QVDataBlob* blob) override;
    bool hasAssociated() const override;
    void replayLater() override;
    void statusChanged(int status) override;
    void listChanged() override;

private:
    void loadPlayersFromIni(std::vector<std::pair<std::string, std::string>>& out);
    void requestPlayers(const std::string& url);

    QVGameEngine& engine_;
    QVNetHub hub_;
    QVNetLinks* links_ = &hub_;
    uint16_t port_ = QVNetHub::kPort;
    std::unique_ptr<QVNetSession> session_;
    QVNetPlayView* view_ = nullptr;
    plat::HWND window_ = 0;
    plat::HWND associated_ = 0;
    plat::HttpJob http_;
    uint32_t httpTimeLimitMs_ = plat::HttpRequest().timeoutMs;
    bool replayPosted_ = false;
    // Messages of events the engine deferred while it ran: they must live
    // until the engine has taken them, which it has whenever it is not running.
    std::deque<std::unique_ptr<QVNetMessage>> handedOver_;
};
