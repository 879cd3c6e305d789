#pragma once
// Everything that crosses the wire between two games: a property bag with a
// numeric code, carried in its memory form inside one packet (QVNetPacket).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/QVBinaryTable.h"

struct QVDataBlob;

class QVNetMessage : public QVBinaryTable {
public:
    // Property ids.
    static constexpr int kCode = 10002;
    static constexpr int kStatus = 10003;
    static constexpr int kBinary = 10004;
    static constexpr int kSender = 10005;
    // Code 11: request mode (1 ask the user, 2 accept at once); code 12: 1 yes, 0 no.
    static constexpr int kMode = 10006;
    static constexpr int kText = 10008;
    static constexpr int kPriority = 10009;
    static constexpr int kOpponent = 10013;
    static constexpr int kGameId = 10014;
    static constexpr int kOwnPriority = 10016;
    // Code 13: the count, then name and value of pair i at 20001 + 100 i and 20002 + 100 i.
    static constexpr int kSyncCount = 20000;
    static constexpr int kSyncName = 20001;
    static constexpr int kSyncValue = 20002;
    // Most pairs one code-13 message may carry (the script's own list is shorter).
    static constexpr int kMaxSyncPairs = 256;

    // Message codes.
    static constexpr int kStatusRequest = 1;
    static constexpr int kStatusReport = 2;
    static constexpr int kError = 3;
    static constexpr int kGameRequest = 11;
    static constexpr int kGameAnswer = 12;
    static constexpr int kVarSync = 13;
    static constexpr int kPrioritySync = 15;
    static constexpr int kGameStart = 21;
    static constexpr int kGameStartAnswer = 22;
    static constexpr int kHeldStart = 23;
    static constexpr int kRoundData = 24;
    static constexpr int kGameData = 31;
    static constexpr int kPlayEnd = 41;

    QVNetMessage();

    // code into 10002, a non-null sender into 10005, a non-null text into
    // 10008; a status report (2) also carries gameId in 10014.
    static std::unique_ptr<QVNetMessage> make(int code, const char* sender, const char* text,
                                              const std::string& gameId = {});

    int code() const { return getIntValue(kCode); }
    std::string textOf(int id) const;
    // 10004 := a copy of the blob's bytes.
    void setBinary(const QVDataBlob& blob);
    // False when 10004 is missing or empty; otherwise out gets an owned copy
    // with a terminating zero after the bytes.
    bool getBinary(QVDataBlob& out) const;
    std::unique_ptr<QVNetMessage> clone() const;

    bool checkParamName(const char* name, const char* value, std::string* error) override;
    int getMaxTextLength() const override { return 4096; }
    bool registerDefaults() override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    const char* getTag() const override { return ""; }
    // The ids of the protocol only: a peer cannot plant any other.
    bool acceptsStoredId(int id) const override;

    // Codes kept for later when they cannot be sent yet.
    static bool isQueuedCode(int code);
    // "playerlistview" 1 ... "atgame" 8; "" otherwise.
    static std::string statusName(int status);
};
