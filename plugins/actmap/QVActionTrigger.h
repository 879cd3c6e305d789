#pragma once
// The map's triggers, read from its "EventList": a key trigger starts an
// action of the player (and of a character ahead of it), a step trigger
// fires when the player enters a rectangle of cells.
#include <cstdint>
#include <map>
#include <string>

class QVActionTrigger {
public:
    static constexpr int kKey = 1;
    static constexpr int kStep = 2;
    virtual ~QVActionTrigger() = default;
    virtual int type() const = 0;

    bool hasUserData = false;
    std::string userData;
};

class QVKeyTrigger : public QVActionTrigger {
public:
    static constexpr int kNotifyMe = 1;
    static constexpr int kNotifyTarget = 2;
    struct TypeEntry {
        int16_t targetAction = 0;
        bool hasUserData = false;
        std::string userData;
    };
    int type() const override { return kKey; }

    uint32_t key = 0;
    int16_t action = 0;
    bool playerOnly = true;
    int completionNotify = 0;
    std::map<int, TypeEntry> types;
};

class QVStepTrigger : public QVActionTrigger {
public:
    int type() const override { return kStep; }
    // Both ends included: PosX..PosX + CX, PosY..PosY + CY.
    bool covers(int x, int y) const {
        return posX <= x && x <= posX + cx && posY <= y && y <= posY + cy;
    }

    int16_t posX = 0;
    int16_t posY = 0;
    int16_t cx = 0;
    int16_t cy = 0;
};
