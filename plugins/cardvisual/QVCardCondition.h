#pragma once
// One condition of a visual param: a card value compared with a text or a
// number. Every condition of a param must hold for the param to be drawn.
#include <cstdint>
#include <string>

class QVDataNode;

class QVCardCondition {
public:
    static constexpr uint8_t kTargetEx = 1;
    enum Operation : int16_t {
        kTextEqual = 0,
        kNumberEqual = 1,
        kAtLeast = 2,
        kAtMost = 3,
        kTextDiffers = 4,
    };

    // Reads "Target" or "TargetEx", "Operation" and "Value" in node order;
    // false for a condition without a target, which is dropped.
    bool load(QVDataNode* node);
    // Whether text (the card value the target names) satisfies the condition.
    bool holds(const std::string& text) const;

    uint8_t flags = 0;
    QVDataNode* target = nullptr;
    int16_t operation = kTextEqual;
    int32_t number = 0;
    std::string value;
};

// "GRATER" 2, "LESSER" 3, "NOT EQUAL" 4, anything else 0; without regard to case.
int16_t parseConditionOperation(const std::string& text);
