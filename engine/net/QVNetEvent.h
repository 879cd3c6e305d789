#pragma once
// What the network hub reports to its owner, one record per happening. A
// connection is named by the number the hub gave it, never reused within a
// process, so a record handled after its connection has gone cannot reach a
// different connection.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/QVNetMessage.h"

struct QVNetEvent {
    static constexpr int kConnected = 1;  // outgoing connect finished (error says how)
    static constexpr int kClosed = 2;     // the connection ended; its number is dead
    static constexpr int kData = 3;       // a message arrived on an accepted connection
    static constexpr int kAccepted = 101;

    uint32_t conn = 0;
    int kind = 0;
    int error = 0;
    bool outgoing = false;
    // The peer's dotted IPv4 address.
    std::string peer;
    std::unique_ptr<QVNetMessage> message;
};
