// The library's two entry points.
#include "platform/Api.h"
#include "plugins/grid/QVGridCustomCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

// The template argument fixes which control class the library supplies; info is passed on
// unchanged.
QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVGridCustomCtrl>(info);
}
