#pragma once
// The engine's message protocol: the window messages between the engine, the
// game screen, the main frame, the debug window and the controls, what their
// parameters carry, and the child window ids the game screen tells apart.
//
// The message numbers themselves are shared with every plug-in and live in
// foundation/QVMessages.h:
//   WM_QV_COMMAND      engine -> game screen or main frame, posted; wParam a
//                      QVCommand code, lParam its argument (below).
//   WM_QV_NOTIFY       selection button or control -> game screen, posted;
//                      wParam the child id (QVChildId), lParam the notice.
//   WM_QV_CTRLEVENT    control -> game screen; wParam the control's id, lParam
//                      a QVParamHolder the engine frees.
//   WM_QV_REFRESHSCREEN control host -> game screen, posted; wParam non-zero
//                      when a control drew into the background picture.
//   WM_QV_TAKEPICTURE, WM_QV_LOADPICTURE, WM_QV_LOADBINARY, WM_QV_PICTURECACHE
//                      control -> game screen, sent: pictures and data blocks.
//   WM_QV_NETNOTIFY    network versus window -> game screen, sent; wParam a
//                      network code, lParam a QVDataBlob the sender keeps.
//   WM_QV_DEBUGTEXT, WM_QV_ENGINERUN, WM_QV_ENGINEDONE
//                      engine -> debug window, posted. WM_QV_DEBUGTEXT's lParam
//                      is a QVDebugText the receiver owns; the engine's own
//                      debugger keeps the texts itself and gets lParam 0.
//                      WM_QV_ENGINEDONE's wParam is the run's result.
//   WM_QV_COMMAND (kSystem, kSysResume | flags << 16)
//                      debug window -> game screen, posted: resume the run
//                      with QVEngineEvent's flags (skip the check, chain taken).
//
// A function whose name says "post" posts its message; one that reaches the
// engine at once says "dispatch" or "send".
#include <cstdint>

#include "foundation/QVMessages.h"
#include "script/QVGameParamCustom.h"
#include "script/QVStatementTypes.h"

// wParam codes of WM_QV_COMMAND: the type of the statement whose step asks.
namespace QVCommand {

// Game screen: show the message window.
constexpr int kMessage = QVStatementType::kMessage;
// Game screen: the buttons changed, draw now.
constexpr int kSelect = QVStatementType::kSelect;
// Game screen: start the wait timer; lParam the milliseconds.
constexpr int kWait = QVStatementType::kWait;
// Game screen: a control statement ran, copy the screen at the next composition.
constexpr int kControl = QVStatementType::kControl;
// Game screen and main frame: a system step; lParam one of the kSys codes.
constexpr int kSystem = QVStatementType::kSystem;
// Main frame: a network step; the high word of lParam says which.
constexpr int kNetwork = QVStatementType::kNetwork;

// lParam codes of kSystem.
constexpr int kSysEndProgram = 3;
constexpr int kSysRestart = 8;
// Low word kSysResume, high word the loaded slot: the game screen resumes the run.
constexpr int kSysResume = 6;
constexpr int kSysShowMessage = 11;
constexpr int kSysHideMessage = 12;

}  // namespace QVCommand

// Child window ids of the game screen, and the ranges it routes by.
namespace QVChildId {

constexpr uint32_t kMessageWindow = 1051;
constexpr uint32_t kMusicPlayer = 1071;
// Selection buttons: 1101 + the choice's index.
constexpr int kFirstSelButton = 1101;
// The screen takes notices up to here, one past the 36th choice.
constexpr int kSelNoticeEnd = 1137;
// Controls: the ids a control statement may give.
constexpr int kFirstControl = QVGameParamCustom::kFirstControlId;
constexpr int kLastControl = QVGameParamCustom::kControlIdEnd - 1;
// The screen takes control notices up to here, one past the last control.
constexpr int kControlNoticeEnd = QVGameParamCustom::kControlIdEnd;
// Menu items that trigger statements append to the main menu.
constexpr uint32_t kFirstMenuTrigger = 1301;
constexpr uint32_t kLastMenuTrigger = 1401;

}  // namespace QVChildId
