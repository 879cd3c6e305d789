#pragma once
// Dialog and message-box numbers with the desktop's values: dialog styles,
// dialog messages, message-box flags. Results (IDOK ...) are in Messages.h.
#include <cstdint>

namespace plat {

constexpr uint32_t DS_ABSALIGN = 0x01;
constexpr uint32_t DS_SYSMODAL = 0x02;
constexpr uint32_t DS_LOCALEDIT = 0x20;
constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t DS_MODALFRAME = 0x80;
constexpr uint32_t DS_NOIDLEMSG = 0x100;
constexpr uint32_t DS_SETFOREGROUND = 0x200;
constexpr uint32_t DS_3DLOOK = 0x0004;
constexpr uint32_t DS_FIXEDSYS = 0x0008;
constexpr uint32_t DS_CONTROL = 0x0400;
constexpr uint32_t DS_CENTER = 0x0800;
constexpr uint32_t DS_CENTERMOUSE = 0x1000;
constexpr uint32_t DS_SHELLFONT = 0x48;

constexpr uint32_t DM_GETDEFID = 0x0400;
constexpr uint32_t DM_SETDEFID = 0x0401;
// DM_GETDEFID's answer carries this in its high word.
constexpr uint32_t DC_HASDEFID = 0x534B;

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONASTERISK = 0x40;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONMASK = 0xF0;
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_DEFMASK = 0xF00;
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_SETFOREGROUND = 0x10000;
constexpr uint32_t MB_TOPMOST = 0x40000;

}  // namespace plat
