#pragma once
// The records the grid's in-place editors exchange with the grid control (the
// grid window's parent).
#include <cstdint>
#include <string>
#include <vector>

class QVGridEditSet;

// Sent with WM_QV_GRIDEDITEND (wParam the grid window's id); a receiver
// that answers 1 has taken it and deletes it.
struct QVGridEditResult {
    int16_t row = 0;
    int16_t column = 0;
    std::string text;
};

// Sent with WM_QV_GRIDEDITLIST (wParam column | row << 16) from the combo
// box's stack; the receiver appends the choices.
struct QVGridChoiceRequest {
    QVGridEditSet* editSet = nullptr;
    int16_t column = 0;
    int16_t row = 0;
    std::vector<std::string> choices;
};
