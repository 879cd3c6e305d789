// The two entry points of the card control plug-in.
#include "platform/Api.h"
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/cardctrl/QVCardCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

// The record is copied and left as it is.
QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVCardCtrl>(info);
}
