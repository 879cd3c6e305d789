#pragma once
// One control the host created. The control object deletes itself with its
// window, and its window may go with a parent's, so the host holds the
// window's handle and reaches the object only while the window exists.
#include <cstdint>

#include "platform/sys/Library.h"
#include "platform/ui/Types.h"

class QVDib;

struct QVCtrlEntry {
    // Set by the host while the message window lives inside this control.
    static constexpr uint32_t kHoldsMessageWindow = 0x10000;

    plat::HWND window = 0;
    plat::LibraryHandle library = nullptr;
    // In the parent's client coordinates.
    plat::Rect rect;
    // The picture the control lends to children and the message window;
    // valid only while window exists.
    QVDib* picture = nullptr;
    // The plug-in's flags from the creation record, plus kHoldsMessageWindow.
    uint32_t flags = 0;
};
