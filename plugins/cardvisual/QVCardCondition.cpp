/*
 * Turns a condition node into an operation with an operand and tests card values against it.
 * load() fills the fields from the child nodes, and holds() then picks a text or a numeric
 * comparison by operation alone.
 */
#include "plugins/cardvisual/QVCardCondition.h"

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

int16_t parseConditionOperation(const std::string& text) {
    using plat::text::equalsNoCase;
    // The misspelt word is what game data is written with.
    if (equalsNoCase(text, "GRATER")) return QVCardCondition::kAtLeast;
    if (equalsNoCase(text, "LESSER")) return QVCardCondition::kAtMost;
    if (equalsNoCase(text, "NOT EQUAL")) return QVCardCondition::kTextDiffers;
    return QVCardCondition::kTextEqual;
}

bool QVCardCondition::load(QVDataNode* node) {
    using plat::text::equalsNoCase;
    for (QVDataNode* c = node ? node->getFirstChild() : nullptr; c; c = c->getNext()) {
        const char* name = c->getName();
        if (equalsNoCase(name, "Target")) {
            target = c;
            flags &= static_cast<uint8_t>(~kTargetEx);
        } else if (equalsNoCase(name, "TargetEx")) {
            target = c;
            flags |= kTargetEx;
        } else if (equalsNoCase(name, "Operation")) {
            operation = parseConditionOperation(c->getValue());
        } else if (equalsNoCase(name, "Value")) {
            value = c->getValue();
            // A text that is no number leaves number at its former value, 0 at first, which the
            // two range operations then compare with.
            if (isNumber(value.c_str())) {
                number = toInt(value);
                // Only plain equality turns numeric, and only if Operation was read before Value.
                // NOT EQUAL stays a text comparison, so "5" and "05" differ there.
                if (operation == kTextEqual) operation = kNumberEqual;
            }
        }
    }
    return target != nullptr;
}

bool QVCardCondition::holds(const std::string& text) const {
    switch (operation) {
        case kTextEqual:
            return plat::text::equalsNoCase(text, value);
        case kNumberEqual:
            return toInt(text) == number;
        case kAtLeast:
            return toInt(text) >= number;
        case kAtMost:
            return toInt(text) <= number;
        case kTextDiffers:
            return !plat::text::equalsNoCase(text, value);
        default:
            return false;
    }
}
