#include "script/QVGameScript.h"

#include "foundation/TextUtil.h"

bool QVGameScript::continueMessage(int linesSoFar, std::string& text) {
    // The marker ends the message and is not shown.
    if (replaceNoCase("<next>", "", text, text) > 0) return false;
    return static_cast<int64_t>(linesSoFar) + 1 < lineLimit_;
}
