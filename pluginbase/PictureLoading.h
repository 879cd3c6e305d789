#pragma once
// How a control gets its pictures: by name, asking the host first and then
// its own loaders; its background from the picture behind it; and how it
// tells a picture made by another module.
#include <string>

#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/Resource.h"
#include "platform/ui/Types.h"

class QVDib;
class QVDibDC;
struct QVCustomCtrlInfo;

// Loads name into picture. With a host window, the host is asked first
// (WM_QV_LOADPICTURE); only the game screen answers. Then: a name that is not
// ".bmp" goes through the image plug-in when one is given (from the resource
// library, then from the file); otherwise the bitmap resource, then the file.
// Files are read from the program's folder (programFolderPath).
// False, with an empty picture, when every loader failed.
bool loadPicture(QVDib* picture, const char* name, const char* imageResourceType,
                 const plat::PicturePlugin* imagePlugin, const plat::ResourceSource* resourceModule,
                 plat::HWND host);

// path := name in the main program's folder, the game folder, where plug-ins
// resolve the file names of their data. False (path empty) for a name that
// would leave the folder, which is traced (plat::fs::gamePath), or an empty one.
bool programFolderPath(const std::string& name, std::string& path);

// Copies the control's part of info.background into the back buffer at (0, 0),
// or with clip (control coordinates) only that part, read from the same place
// of the background so it lines up with the rest. False when there is no
// usable background or the clip does not fit.
bool drawBackground(const QVCustomCtrlInfo& info, QVDib* backBuffer, QVDibDC& backBufferDC,
                    const plat::Rect* clip);

// Whether object's class, or one of its bases, is named "QVDib". Each module
// has its own class records, so the name is compared, not the record.
bool isQVDib(const QVDib* object);
