#pragma once
// Sessions of several games linked in memory: each game's links deliver what
// it sends to the addressed game as the hub would (framed into a packet and
// read back), with connects, refusals and closes. run() delivers until
// nothing moves; what a session handed back is replayed before its next
// record, as the program's message loop does.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/QVDataBlob.h"
#include "engine/net/QVNetSession.h"

class MemoryNet;

class MemoryLinks : public QVNetLinks {
public:
    MemoryLinks(MemoryNet& net, std::string address) : net_(net), address_(std::move(address)) {}

    bool listen(uint16_t) override {
        listening = true;
        return true;
    }
    bool isListening() const override { return listening; }
    void closeAccepted() override { listening = false; }
    uint32_t connect(const std::string& address, uint16_t port) override;
    int state(uint32_t conn) const override;
    bool send(uint32_t conn, QVNetMessage& message) override;
    void disconnect(uint32_t conn) override { conns.erase(conn); }

    struct Conn {
        std::string to;
        int state = 1;
    };
    bool listening = false;
    std::map<uint32_t, Conn> conns;
    std::deque<QVNetEvent> inbox;
    // Sent message codes, in order, with the receiver's address.
    std::vector<std::pair<std::string, int>> sent;

private:
    MemoryNet& net_;
    std::string address_;
};

// What a session's site saw.
class RecordingSite : public QVNetSessionSite {
public:
    struct EngineEvent {
        int code;
        int messageCode;  // -1 without a message
        std::unique_ptr<QVNetMessage> copy;
    };
    struct Data {
        int code;
        std::string bytes;
        bool status;  // WM_QV_NETSTATUS rather than WM_QV_NETNOTIFY
    };

    bool answer = true;
    // Runs while a question is open (messages keep arriving in a modal loop).
    std::function<void()> duringQuestion;
    bool associated = true;
    std::vector<std::string> questions;
    std::vector<std::string> shown;
    std::vector<EngineEvent> events;
    std::vector<Data> data;

    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        if (duringQuestion) duringQuestion();
        return answer;
    }
    void showMessage(const std::string& text) override { shown.push_back(text); }
    void engineEvent(int code, const QVNetMessage* m) override {
        events.push_back({code, m ? m->code() : -1, m ? m->clone() : nullptr});
    }
    bool notifyData(int code, const QVDataBlob* blob) override {
        data.push_back(
            {code,
             blob && blob->data ? std::string(reinterpret_cast<char*>(blob->data), blob->size) : "",
             false});
        return associated;
    }
    bool notifyStatus(int code, const QVDataBlob* blob) override {
        data.push_back(
            {code,
             blob && blob->data ? std::string(reinterpret_cast<char*>(blob->data), blob->size) : "",
             true});
        return associated;
    }
    bool hasAssociated() const override { return associated; }
    void replayLater() override { replayDue = true; }

    bool replayDue = false;
};

struct MemoryGame {
    MemoryGame(MemoryNet& net, const std::string& address, const std::string& gameId);
    std::string address;
    MemoryLinks links;
    RecordingSite site;
    QVNetSession session;
};

class MemoryNet {
public:
    // A game at address (dotted text) with the given game id.
    MemoryGame& add(const std::string& address, const std::string& gameId = "G1");
    MemoryGame* at(const std::string& address);
    // Links at address whose records go to deliver (an engine's own session).
    MemoryLinks& addLinks(const std::string& address, std::function<void(QVNetEvent&)> deliver);
    MemoryLinks* linksAt(const std::string& address);
    // Delivers every queued record until none is left; false when it did not settle.
    bool run();
    // Nothing is waiting for any game or endpoint.
    bool idle() const;
    // The connection from one game to another ends (as a close notice).
    void breakLink(const std::string& from, const std::string& to);
    uint32_t newId() { return nextId_++; }
    // Incoming data of a peer that is no game here (a stranger or hostile host).
    void inject(const std::string& to, const std::string& fromAddress,
                std::unique_ptr<QVNetMessage> m);

private:
    friend class MemoryLinks;
    std::vector<std::unique_ptr<MemoryGame>> games_;
    struct Endpoint {
        std::string address;
        std::unique_ptr<MemoryLinks> links;
        std::function<void(QVNetEvent&)> deliver;
    };
    std::vector<Endpoint> endpoints_;
    uint32_t nextId_ = 1;
};

// Helpers to build the messages a script's network statements send.
std::unique_ptr<QVNetMessage> varSync(
    const std::vector<std::pair<std::string, std::string>>& pairs);
std::unique_ptr<QVNetMessage> priority(int value);
std::unique_ptr<QVNetMessage> withData(int code, const std::string& bytes);
