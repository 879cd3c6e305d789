#pragma once
// Menu numbers with the desktop's values: item flags, the position/command
// choice and the menu messages.
#include <cstdint>

namespace plat {

constexpr uint32_t MF_STRING = 0x0000;
constexpr uint32_t MF_BYCOMMAND = 0x0000;
constexpr uint32_t MF_ENABLED = 0x0000;
constexpr uint32_t MF_UNCHECKED = 0x0000;
constexpr uint32_t MF_GRAYED = 0x0001;
constexpr uint32_t MF_DISABLED = 0x0002;
constexpr uint32_t MF_CHECKED = 0x0008;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_MENUBARBREAK = 0x0020;
constexpr uint32_t MF_MENUBREAK = 0x0040;
constexpr uint32_t MF_END = 0x0080;
constexpr uint32_t MF_OWNERDRAW = 0x0100;
constexpr uint32_t MF_BYPOSITION = 0x0400;
constexpr uint32_t MF_SEPARATOR = 0x0800;
constexpr uint32_t MF_HILITE = 0x0080;

constexpr uint32_t WM_CANCELMODE = 0x001F;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;

// Accelerator flags.
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FNOINVERT = 0x02;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

// Popup-menu tracking flags.
constexpr uint32_t TPM_LEFTALIGN = 0x0;
constexpr uint32_t TPM_RETURNCMD = 0x100;
constexpr uint32_t TPM_NONOTIFY = 0x80;

}  // namespace plat
