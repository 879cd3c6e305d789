#pragma once
// What moves the engine on: one record per click, key, selection, control
// report, elapsed wait, finished transition, trigger, resume or network result.
#include <cstdint>

struct QVEngineEvent {
    static constexpr int32_t kContinue = 0;
    static constexpr int32_t kSelect = 1;
    static constexpr int32_t kControl = 2;
    static constexpr int32_t kResume = 4;
    static constexpr int32_t kTrigger = 5;
    static constexpr int32_t kNetAccepted = 6;
    static constexpr int32_t kNetEnded = 7;
    static constexpr int32_t kWaitElapsed = 8;

    // Resume flags (param of code 4).
    static constexpr int32_t kSkipDebugCheck = 1;
    static constexpr int32_t kChainTaken = 2;

    int32_t code = kContinue;
    int32_t index = -1;
    int32_t id = 0;
    // Code 2: a heap holder (QVParamHolder) of the set a control posted, or 0.
    intptr_t data = 0;
    int32_t param = 0;
    // Network message, or non-zero in a code-1 event to close without a choice.
    intptr_t spare = 0;
};

class QVParamSet;

// The 4-byte cell in which a control's set travels to the engine.
struct QVParamHolder {
    QVParamSet* set = nullptr;
};

// Deletes a holder and its set; nothing for null.
void freeParamHolder(QVParamHolder* holder);
// The same for a holder carried in an event's data or a message's lParam.
inline void freeParamHolder(intptr_t data) {
    freeParamHolder(reinterpret_cast<QVParamHolder*>(data));
}
