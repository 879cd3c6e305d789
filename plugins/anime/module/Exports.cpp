// The library's two entry points.
#include "plugins/anime/QVAnimeCtrl.h"
#include "platform/Api.h"

QV_EXPORT int32_t qvget_libraryversion() {
    return kQVLibraryVersion;
}

// Makes QVAnimeCtrl the control type that this library builds from info.
QV_EXPORT QVCustomCtrl* qvget_customctrl(QVCustomCtrlInfo* info) {
    return newCustomCtrl<QVAnimeCtrl>(info);
}
