#pragma once
// What both grid editors share: the range of the cells they may report and
// the report they make when they close.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace QVGridEditEnd {

// Started on the grid window when an editor closes; the grid accepts a new
// edit once it fires.
constexpr uintptr_t kTimerId = 2;
constexpr uint32_t kTimerMs = 500;

// The records carry 16-bit cells: a cell beyond them cannot be reported.
bool fits(int row, int column);

// Sends the result to the grid window's parent (none when text is null: the
// cell stays as it was), then starts the grid's timer.
void report(plat::HWND grid, int row, int column, const std::string* text);

}  // namespace QVGridEditEnd
