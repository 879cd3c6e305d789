#include "plugins/grid/QVGridEditEnd.h"

#include <limits>

#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/WindowApi.h"
#include "plugins/grid/QVGridEditRecords.h"

namespace QVGridEditEnd {

namespace {

bool fits16(int value) {
    return value >= std::numeric_limits<int16_t>::min() &&
           value <= std::numeric_limits<int16_t>::max();
}

}  // namespace

bool fits(int row, int column) {
    return fits16(row) && fits16(column);
}

void report(plat::HWND grid, int row, int column, const std::string* text) {
    if (text) {
        auto* result = new QVGridEditResult;
        result->row = static_cast<int16_t>(row);
        result->column = static_cast<int16_t>(column);
        result->text = *text;
        // Sent, not posted: a posted record would be lost with the message
        // when the grid goes while its editor is open. A receiver that takes
        // the record answers 1; any other answer leaves it here to delete.
        if (plat::sendMessage(plat::getParent(grid), WM_QV_GRIDEDITEND, plat::getDlgCtrlId(grid),
                              reinterpret_cast<plat::LPARAM>(result)) != 1) {
            delete result;
            traceOut("failed report grid edit result. row=%d column=%d", row, column);
        }
    }
    plat::setTimer(grid, kTimerId, kTimerMs);
}

}  // namespace QVGridEditEnd
