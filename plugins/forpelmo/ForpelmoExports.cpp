// The two entry points of the card-battle rules plug-in.
#include "platform/Api.h"
#include "pluginbase/QVCustomCtrl.h"
#include "plugins/forpelmo/QVCardRuleCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVCardRuleCtrl>(info);
}
