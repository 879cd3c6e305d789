#pragma once
// Numbers of the standard controls with the desktop's values: styles,
// messages, notification codes and results of buttons, statics, edits, list
// boxes, combo boxes and scroll bars, and the control-colour messages.
#include <cstdint>

namespace plat {

// Control-colour requests a control sends its parent before painting:
// wParam the device context (DeviceContext*), lParam the control; the answer
// is a const Brush* to fill with, or 0 for the default.
constexpr uint32_t WM_DRAWITEM = 0x002B;
constexpr uint32_t WM_MEASUREITEM = 0x002C;
constexpr uint32_t WM_NEXTDLGCTL = 0x0028;
constexpr uint32_t WM_CTLCOLORMSGBOX = 0x0132;
constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
constexpr uint32_t WM_CTLCOLORBTN = 0x0135;
constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
constexpr uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_COPY = 0x0301;
constexpr uint32_t WM_CUT = 0x0300;
constexpr uint32_t WM_PASTE = 0x0302;
constexpr uint32_t WM_CLEAR = 0x0303;

// Answers to WM_GETDLGCODE.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;
constexpr uint32_t DLGC_HASSETSEL = 0x0008;
constexpr uint32_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr uint32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr uint32_t DLGC_RADIOBUTTON = 0x0040;
constexpr uint32_t DLGC_WANTCHARS = 0x0080;
constexpr uint32_t DLGC_STATIC = 0x0100;
constexpr uint32_t DLGC_BUTTON = 0x2000;

// Buttons.
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_3STATE = 0x5;
constexpr uint32_t BS_AUTO3STATE = 0x6;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_OWNERDRAW = 0xB;
constexpr uint32_t BS_TYPEMASK = 0xF;
constexpr uint32_t BS_LEFTTEXT = 0x20;
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BM_GETSTATE = 0x00F2;
constexpr uint32_t BM_SETSTATE = 0x00F3;
constexpr uint32_t BM_SETSTYLE = 0x00F4;
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uint32_t BST_UNCHECKED = 0;
constexpr uint32_t BST_CHECKED = 1;
constexpr uint32_t BST_INDETERMINATE = 2;
constexpr uint32_t BST_PUSHED = 4;
constexpr uint32_t BST_FOCUS = 8;
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t BN_DOUBLECLICKED = 5;
constexpr uint32_t BN_SETFOCUS = 6;
constexpr uint32_t BN_KILLFOCUS = 7;

// Owner drawing.
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODA_DRAWENTIRE = 1;
constexpr uint32_t ODA_SELECT = 2;
constexpr uint32_t ODA_FOCUS = 4;
constexpr uint32_t ODS_SELECTED = 1;
constexpr uint32_t ODS_DISABLED = 4;
constexpr uint32_t ODS_FOCUS = 0x10;

// Statics.
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_BLACKRECT = 0x4;
constexpr uint32_t SS_GRAYRECT = 0x5;
constexpr uint32_t SS_WHITERECT = 0x6;
constexpr uint32_t SS_BLACKFRAME = 0x7;
constexpr uint32_t SS_GRAYFRAME = 0x8;
constexpr uint32_t SS_WHITEFRAME = 0x9;
constexpr uint32_t SS_SIMPLE = 0xB;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0xC;
constexpr uint32_t SS_ETCHEDHORZ = 0x10;
constexpr uint32_t SS_ETCHEDVERT = 0x11;
constexpr uint32_t SS_ETCHEDFRAME = 0x12;
constexpr uint32_t SS_TYPEMASK = 0x1F;
constexpr uint32_t SS_NOPREFIX = 0x80;
constexpr uint32_t SS_NOTIFY = 0x100;
constexpr uint32_t SS_CENTERIMAGE = 0x200;
constexpr uint32_t SS_SUNKEN = 0x1000;
constexpr uint32_t STN_CLICKED = 0;

// Edits.
constexpr uint32_t ES_LEFT = 0x0;
constexpr uint32_t ES_CENTER = 0x1;
constexpr uint32_t ES_RIGHT = 0x2;
constexpr uint32_t ES_MULTILINE = 0x4;
constexpr uint32_t ES_UPPERCASE = 0x8;
constexpr uint32_t ES_LOWERCASE = 0x10;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOVSCROLL = 0x40;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t ES_NOHIDESEL = 0x100;
constexpr uint32_t ES_READONLY = 0x800;
constexpr uint32_t ES_WANTRETURN = 0x1000;
constexpr uint32_t ES_NUMBER = 0x2000;
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_SCROLLCARET = 0x00B7;
constexpr uint32_t EM_GETMODIFY = 0x00B8;
constexpr uint32_t EM_SETMODIFY = 0x00B9;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
constexpr uint32_t EM_LIMITTEXT = 0x00C5;
constexpr uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr uint32_t EM_SETREADONLY = 0x00CF;
constexpr uint32_t EN_SETFOCUS = 0x0100;
constexpr uint32_t EN_KILLFOCUS = 0x0200;
constexpr uint32_t EN_CHANGE = 0x0300;
constexpr uint32_t EN_UPDATE = 0x0400;
constexpr uint32_t EN_MAXTEXT = 0x0501;
constexpr uint32_t EN_HSCROLL = 0x0601;
constexpr uint32_t EN_VSCROLL = 0x0602;

// List boxes.
constexpr uint32_t LBS_NOTIFY = 0x1;
constexpr uint32_t LBS_SORT = 0x2;
constexpr uint32_t LBS_NOREDRAW = 0x4;
constexpr uint32_t LBS_MULTIPLESEL = 0x8;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x10;
constexpr uint32_t LBS_HASSTRINGS = 0x40;
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x100;
constexpr uint32_t LBS_EXTENDEDSEL = 0x800;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_STANDARD = 0xA00003;
constexpr uint32_t LB_ADDSTRING = 0x0180;
constexpr uint32_t LB_INSERTSTRING = 0x0181;
constexpr uint32_t LB_DELETESTRING = 0x0182;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETSEL = 0x0185;
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETSEL = 0x0187;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_SELECTSTRING = 0x018C;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
constexpr uint32_t LB_FINDSTRING = 0x018F;
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
constexpr uint32_t LB_GETSELITEMS = 0x0191;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_GETITEMRECT = 0x0198;
constexpr uint32_t LB_GETITEMDATA = 0x0199;
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr uint32_t LB_SETCARETINDEX = 0x019E;
constexpr uint32_t LB_GETCARETINDEX = 0x019F;
constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
constexpr intptr_t LB_OKAY = 0;
constexpr intptr_t LB_ERR = -1;
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;
constexpr uint32_t LBN_SELCANCEL = 3;
constexpr uint32_t LBN_SETFOCUS = 4;
constexpr uint32_t LBN_KILLFOCUS = 5;

// Combo boxes.
constexpr uint32_t CBS_SIMPLE = 0x1;
constexpr uint32_t CBS_DROPDOWN = 0x2;
constexpr uint32_t CBS_DROPDOWNLIST = 0x3;
constexpr uint32_t CBS_TYPEMASK = 0x3;
constexpr uint32_t CBS_AUTOHSCROLL = 0x40;
constexpr uint32_t CBS_SORT = 0x100;
constexpr uint32_t CBS_HASSTRINGS = 0x200;
constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x400;
constexpr uint32_t CB_GETEDITSEL = 0x0140;
constexpr uint32_t CB_LIMITTEXT = 0x0141;
constexpr uint32_t CB_SETEDITSEL = 0x0142;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_FINDSTRING = 0x014C;
constexpr uint32_t CB_SELECTSTRING = 0x014D;
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
constexpr uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr intptr_t CB_OKAY = 0;
constexpr intptr_t CB_ERR = -1;
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr uint32_t CBN_DBLCLK = 2;
constexpr uint32_t CBN_SETFOCUS = 3;
constexpr uint32_t CBN_KILLFOCUS = 4;
constexpr uint32_t CBN_EDITCHANGE = 5;
constexpr uint32_t CBN_EDITUPDATE = 6;
constexpr uint32_t CBN_DROPDOWN = 7;
constexpr uint32_t CBN_CLOSEUP = 8;
constexpr uint32_t CBN_SELENDOK = 9;
constexpr uint32_t CBN_SELENDCANCEL = 10;

}  // namespace plat
