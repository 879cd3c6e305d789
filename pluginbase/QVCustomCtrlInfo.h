#pragma once
// The creation record the host fills for one control and the plug-in reads
// and partly writes back, and the two entry points every control plug-in
// exports. The record crosses module boundaries, so the field order below is
// fixed; pointer-sized fields are native width.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Api.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/Library.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Types.h"

class QVCustomCtrl;
class QVDib;
class QVEffectDib;

struct QVCustomCtrlInfo {
    // Out flags a plug-in may set.
    static constexpr uint32_t kLendsPicture = 1;
    static constexpr uint32_t kWantsActivation = 4;
    // The style the host starts from: child, visible, clip-children.
    static constexpr uint32_t kDefaultStyle = 0x52000000;

    // Parent is the game screen: its composed screen picture; another control:
    // the picture that control lent; the message window: null.
    QVDib* background = nullptr;
    // In the parent's client coordinates.
    plat::Rect rect;
    const plat::ResourceSource* resourceModule = nullptr;
    // Resource type under which the resource library keeps pictures for the
    // image plug-in.
    std::string imageResourceType;
    const plat::PicturePlugin* imagePlugin = nullptr;
    // A host-wide slot; no control uses it.
    void** hostInterfaceSlot = nullptr;
    plat::LibraryHandle pluginModule = nullptr;
    plat::HWND netWindow = 0;
    plat::HWND debugWindow = 0;
    // The game screen's first picture layer.
    QVEffectDib* hostLayer = nullptr;
    // In and out: a plug-in may change it before the window exists.
    uint32_t style = kDefaultStyle;
    std::string text;
    // Out: kLendsPicture, kWantsActivation.
    uint32_t flags = 0;
    // Out: the control's own picture, lent while the control lives.
    QVDib* picture = nullptr;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

// The host refuses a library whose version answers less.
constexpr int32_t kQVLibraryVersion = 0x20000;

// Signatures of the exports, looked up by name.
using QVGetLibraryVersionFn = int32_t (*)();
using QVGetCustomCtrlFn = QVCustomCtrl* (*)(QVCustomCtrlInfo* info);
constexpr const char* kQVGetLibraryVersionName = "qvget_libraryversion";
constexpr const char* kQVGetCustomCtrlName = "qvget_customctrl";
