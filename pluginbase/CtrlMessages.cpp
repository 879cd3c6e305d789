#include "pluginbase/CtrlMessages.h"

#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"

bool postCtrlEvent(plat::HWND to, uint32_t msg, uint32_t id, std::unique_ptr<QVParamSet> set) {
    QVEventCell* cell = nullptr;
    if (set) {
        cell = new QVEventCell;
        cell->set = set.release();
    }
    if (plat::postMessage(to, msg, id, reinterpret_cast<plat::LPARAM>(cell))) return true;
    if (cell) {
        delete cell->set;
        delete cell;
    }
    return false;
}

std::unique_ptr<QVParamSet> takeEventSet(plat::LPARAM lp) {
    auto* cell = reinterpret_cast<QVEventCell*>(lp);
    if (!cell) return nullptr;
    std::unique_ptr<QVParamSet> set(cell->set);
    delete cell;
    return set;
}

bool paintBackBuffer(plat::PaintContext& pc, QVDib* backBuffer) {
    if (!backBuffer || !backBuffer->isValid()) return false;
    plat::DeviceContext window(pc);
    QVDibDC memory(backBuffer, &window, 0, plat::OPAQUE);
    return window.bitBlt(0, 0, backBuffer->getWidth(), backBuffer->getHeight(), &memory, 0, 0,
                         plat::SRCCOPY);
}
