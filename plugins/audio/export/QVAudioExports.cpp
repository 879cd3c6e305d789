// The two entry points of the audio plug-in.
#include "plugins/audio/QVAudioCtrl.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVAudioCtrl>(info);
}
