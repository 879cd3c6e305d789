#include "pluginbase/QVDrawnCtrl.h"

#include "foundation/QVDibDC.h"
#include "foundation/QVTraceManager.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/ParamString.h"
#include "pluginbase/PictureLoading.h"

bool QVDrawnCtrl::setParamString(const char* text) {
    return setData(parseParamString(text).release());
}

bool QVDrawnCtrl::makeBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        !back_.create({width, height}, 24)) {
        traceOut("failed create back buffer. size=(%d,%d)", width, height);
        back_.destroy();
        return false;
    }
    return true;
}

bool QVDrawnCtrl::loadNamed(QVDib& pic, const std::string& name) {
    const plat::HWND host = exists() ? plat::getParent(handle()) : 0;
    if (loadPicture(&pic, name.c_str(), info_.imageResourceType.c_str(), info_.imagePlugin,
                    info_.resourceModule, host))
        return true;
    traceOut("failed load picture. name=%s", name.c_str());
    return false;
}

void QVDrawnCtrl::drawBackgroundInto(QVDibDC& dc) {
    drawBackground(info_, &back_, dc, nullptr);
}

void QVDrawnCtrl::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &back_);
}

bool QVDrawnCtrl::onEraseBackground(plat::PaintContext&) {
    return true;
}
