#pragma once
// The engine's network part as the program has it - shown in a real versus
// window, its message boxes answered and recorded - over links in memory to
// an opponent's session (MemoryNet).
#include <cstdint>
#include <string>
#include <vector>

#include "ScriptScreenFixture.h"
#include "engine/net/QVNetVersusWnd.h"
#include "engine/tests/support/MemoryNet.h"
#include "platform/ui/Messages.h"

class NetPlayFixture : public ScriptScreenTest {
protected:
    static constexpr const char* kMe = "10.0.0.1";
    static constexpr const char* kPeer = "10.0.0.2";

    void SetUp() override;
    void TearDown() override;

    QVNetPlay& play() { return engine().netPlay(); }
    QVNetSession& session() { return *engine().netPlay().session(); }
    // Delivers the links' records and pumps the window until neither has
    // anything left (what a session hands back is handled in the pump).
    void settle();
    // What the frame does on (104, 1), then the opponent lists this game and
    // opens its own list.
    void openBothSides();
    // The peer asks for a game; this side's box says yes.
    void agree();
    // A message of the peer's to its target (this game).
    void peerSends(std::unique_ptr<QVNetMessage> message);

    MemoryNet net;
    MemoryGame& peer = net.add(kPeer, "");
    QVNetVersusWnd wnd;
    // The texts of the message boxes shown, and the answer each one gets.
    std::vector<std::string> boxes;
    int32_t answer = plat::IDYES;
};
