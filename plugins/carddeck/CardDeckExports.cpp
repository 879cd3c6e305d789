// The two entry points of the deck plug-in.
#include "platform/Api.h"
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/carddeck/QVCardDeckCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

// The deck lends its back buffer: it writes flag and picture into the record.
QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVCardDeckCtrl>(info);
}
