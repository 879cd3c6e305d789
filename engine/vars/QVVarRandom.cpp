/*
 * Keeps one drawn number and hands out that same number until advance draws again. setup resolves
 * and checks the bounds, then makes the first draw, so a value is ready at once. getValue, index
 * and memberAccess all read current_ and never draw.
 */
#include "engine/vars/QVVarRandom.h"

#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVTraceManager.h"
#include "foundation/SysUtil.h"
#include "foundation/TextUtil.h"
#include "platform/text/Format.h"
#include "script/QVGameParamVar.h"

QVVarRandom::~QVVarRandom() = default;

bool QVVarRandom::setup(QVStatement& statement) {
    std::string low, high;
    statement.getText(QVGameParamVar::kRangeLow, low);
    statement.getText(QVGameParamVar::kRangeHigh, high);
    if (owner()) {
        owner()->replaceByValue(low);
        owner()->replaceByValue(high);
    }
    min_ = toInt(low);
    max_ = toInt(high);
    // Equal bounds are refused too. The rejected bounds stay in min_ and max_, but advance tests
    // them again and leaves current_ alone.
    if (min_ < max_) {
        advance();
        return true;
    }
    traceOut("invalid value. min:max=%d:%d", min_, max_);
    return false;
}

int32_t QVVarRandom::draw(int32_t min, int32_t max, int r) {
    const int64_t span = int64_t(max) - int64_t(min) + 1;
    // Negating in 64 bits keeps even the lowest int in range. With min 3, max 7 and r -12, the
    // span is 5, the offset 12 % 5 = 2 and the result 5.
    const int64_t offset = (r < 0 ? -int64_t(r) : int64_t(r)) % span;
    return static_cast<int32_t>(offset + min);
}

std::string QVVarRandom::getValue() {
    return plat::format("%d", current_);
}

bool QVVarRandom::advance() {
    if (max_ > min_) current_ = draw(min_, max_, getRandom());
    return true;
}

std::string QVVarRandom::index(int) {
    return getValue();
}

void QVVarRandom::memberAccess(QVVarTable&, QVVarEntry& entry, QVStatement*, int, int flags,
                               int* outFlags) {
    if (flags & kAccessRead) entry.setFromText(getValue());
    if (outFlags) *outFlags |= 0x02;
}

int QVVarRandom::getKind() const {
    return kKindRandom;
}
bool QVVarRandom::acceptsItems() const {
    return false;
}
