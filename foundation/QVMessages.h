#pragma once
// The system's own window messages, shared by the program and every plug-in.
// They live in the user range from 0x400; messages private to one window or one
// plug-in are defined beside it.
#include <cstdint>

constexpr uint32_t WM_QV_NOTIFY = 0x471;
constexpr uint32_t WM_QV_COMMAND = 0x473;
constexpr uint32_t WM_QV_CTRLEVENT = 0x4BE;
constexpr uint32_t WM_QV_NETNOTIFY = 0x4BF;
constexpr uint32_t WM_QV_NETSEND = 0x4C0;
constexpr uint32_t WM_QV_NODECHANGED = 0x4C1;
constexpr uint32_t WM_QV_NETSTATUS = 0x4C2;
constexpr uint32_t WM_QV_TAKEPICTURE = 0x4C3;
constexpr uint32_t WM_QV_LOADPICTURE = 0x4C4;
constexpr uint32_t WM_QV_LOADBINARY = 0x4C5;
constexpr uint32_t WM_QV_PICTURECACHE = 0x4C6;
constexpr uint32_t WM_QV_DEBUGTEXT = 0x52D;
constexpr uint32_t WM_QV_REFRESHSCREEN = 0x52E;
constexpr uint32_t WM_QV_ENGINEDONE = 0x52F;
constexpr uint32_t WM_QV_ENGINERUN = 0x530;

// Private to the program's own windows, numbered here so that no two collide.
constexpr uint32_t WM_QV_SOCKETDATA = 0x448;
constexpr uint32_t WM_QV_SOCKETEVENT = 0x449;
constexpr uint32_t WM_QV_LINECLICK = 0x44A;
constexpr uint32_t WM_QV_MUSICEND = 0x470;
constexpr uint32_t WM_QV_LABELEDITED = 0x472;
constexpr uint32_t WM_QV_NETRETRY = 0x476;
// The debug window posts this to itself; it shares its number with
// WM_QV_REFRESHSCREEN, which never reaches that window.
constexpr uint32_t WM_QV_SHOWLINE = 0x52E;

// From an audio channel's streaming thread to the audio control.
constexpr uint32_t WM_QV_STREAMEND = 0x4AF;
// From the grid plug-in's grid window to the grid control (wParam column |
// row << 16): one cell is fetched (sent), a cell is double-clicked or Enter
// pressed, a cell of a click-notify column is clicked (both posted), an
// in-place editor opens over a cell (sent, before the editor exists).
constexpr uint32_t WM_QV_GRIDGETCELL = 0x49E;
constexpr uint32_t WM_QV_GRIDDBLCLICK = 0x49F;
constexpr uint32_t WM_QV_GRIDCLICK = 0x4A1;
constexpr uint32_t WM_QV_GRIDEDITBEGIN = 0x4A2;
// Between the grid plug-in's in-place editors and the grid control.
constexpr uint32_t WM_QV_GRIDEDITEND = 0x4A3;
constexpr uint32_t WM_QV_GRIDEDITLIST = 0x4A5;
