#pragma once
// What every control does with the window around it: events with values
// travel as a set in a one-pointer heap cell that the receiver frees, and a
// drawing control paints its back buffer with one copy.
#include <cstdint>
#include <memory>

#include "foundation/QVParamSet.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Types.h"

class QVDib;

// The cell posted in lParam of WM_QV_NOTIFY and WM_QV_CTRLEVENT.
struct QVEventCell {
    QVParamSet* set = nullptr;
};

// Posts msg (wParam id) to `to`, with set in a new cell, or lParam 0 for no
// set. Set and cell pass to the receiver; when the post fails they are freed
// here, so nothing is lost. False then.
bool postCtrlEvent(plat::HWND to, uint32_t msg, uint32_t id, std::unique_ptr<QVParamSet> set);
// The receiving side: takes the set out of a cell and frees the cell; null
// for lParam 0.
std::unique_ptr<QVParamSet> takeEventSet(plat::LPARAM lp);

// The standard WM_PAINT of a drawing control: a valid back buffer is copied
// whole to (0, 0) of the window. False when there is nothing to copy.
bool paintBackBuffer(plat::PaintContext& pc, QVDib* backBuffer);
