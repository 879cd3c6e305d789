#include "pluginbase/QVCtrlTimer.h"

#include "foundation/QVTraceManager.h"
#include "platform/ui/MultimediaTimers.h"
#include "platform/ui/WindowApi.h"

QVCtrlTimer::~QVCtrlTimer() {
    stop();
}

bool QVCtrlTimer::start(plat::HWND target, uint32_t intervalMs, uint32_t resolution,
                        uint32_t tickMessage) {
    stop();
    target_ = target;
    message_ = tickMessage;
    id_ = plat::timeSetEvent(intervalMs, resolution, &QVCtrlTimer::callback,
                             reinterpret_cast<uintptr_t>(this), plat::TIME_PERIODIC);
    if (!id_) {
        traceOut("failed start timer. interval=%u", intervalMs);
        return false;
    }
    return true;
}

void QVCtrlTimer::stop() {
    // After the kill the callback is not running and never runs again.
    if (id_) plat::timeKillEvent(id_);
    id_ = 0;
    pending_.store(0);
}

void QVCtrlTimer::callback(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* self = reinterpret_cast<QVCtrlTimer*>(user);
    if (self->pending_.fetch_add(1) == 0) plat::postMessage(self->target_, self->message_, id, 0);
}
