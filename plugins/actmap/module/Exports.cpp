// The library's two entry points.
#include "platform/Api.h"
#include "plugins/actmap/QVActionMapCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

// The template argument fixes which control this library makes; info is passed on unchanged.
QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVActionMapCtrl>(info);
}
