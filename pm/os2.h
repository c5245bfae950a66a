// The Presentation Manager and DOS calls that the program is written against.
//
// A plain C-style face: handles are 32-bit numbers, message parameters are
// pointer-sized, and every constant has its documented value. ULONG and LONG
// are 32 bits, as on OS/2.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Base types
// ---------------------------------------------------------------------------

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef const char* PCCH;
typedef ULONG* PULONG;
typedef LONG* PLONG;

typedef uint32_t LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HBITMAP;
typedef LHANDLE HINI;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef HWND* PHWND;

typedef void* MPARAM;
typedef void* MRESULT;

#define NULLHANDLE ((LHANDLE)0)
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;
typedef const RECTL* PCRECTL;

struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;
typedef const POINTL* PCPOINTL;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};
typedef QMSG* PQMSG;

typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------
// Message parameter macros
// ---------------------------------------------------------------------------

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(ULONG)(hwnd))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(ULONG)(USHORT)(s))
#define MPFROM2SHORT(s1, s2)                                                                       \
    ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(ULONG)(UCHAR)(ch))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 24))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(ULONG)(USHORT)(s))
#define MRFROM2SHORT(s1, s2)                                                                       \
    ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_SEM1 0x0025
#define WM_SEM2 0x0026
#define WM_SEM3 0x0027
#define WM_SEM4 0x0028
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_INITDLG 0x003B
#define WM_ERASEBACKGROUND 0x004F
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_CHAR 0x007A
#define WM_USER 0x1000

// Sources of WM_COMMAND (SHORT1FROMMP(mp2)).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// System commands.
#define SC_CLOSE 0x8004

// ---------------------------------------------------------------------------
// Keyboard: WM_CHAR flags and virtual keys
// ---------------------------------------------------------------------------

#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_F13 0x2C
#define VK_F14 0x2D
#define VK_F15 0x2E
#define VK_F16 0x2F
#define VK_F17 0x30
#define VK_F18 0x31
#define VK_F19 0x32
#define VK_F20 0x33
#define VK_F21 0x34
#define VK_F22 0x35
#define VK_F23 0x36
#define VK_F24 0x37
#define VK_MENU VK_F10

// ---------------------------------------------------------------------------
// Windows, frames and positions
// ---------------------------------------------------------------------------

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// Window styles.
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

// Class styles.
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_SYNCPAINT 0x02000000u

// Frame styles.
#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SCREENALIGN 0x00000200u
#define FS_MOUSEALIGN 0x00000400u
#define FS_SIZEBORDER 0x00000800u

// Frame creation flags.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
#define FCF_SYSMODAL 0x00010000u

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_CLIENT 0x8008

// WinSetWindowPos flags.
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOREDRAW 0x0020u
#define SWP_NOADJUST 0x0040u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_EXTSTATECHANGE 0x0200u
#define SWP_MINIMIZE 0x0400u
#define SWP_MAXIMIZE 0x0800u
#define SWP_RESTORE 0x1000u
#define SWP_FOCUSACTIVATE 0x2000u
#define SWP_FOCUSDEACTIVATE 0x4000u
#define SWP_NOAUTOCLOSE 0x8000u

// WinQueryWindow relations.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5

// System values.
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYMENU 35

// Window classes of the system, as the class-name argument.
#define WC_FRAME ((PCSZ)(uintptr_t)0xffff0001u)
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xffff0002u)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xffff0003u)
#define WC_MENU ((PCSZ)(uintptr_t)0xffff0004u)
#define WC_STATIC ((PCSZ)(uintptr_t)0xffff0005u)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xffff0006u)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xffff0007u)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xffff0008u)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xffff0009u)

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_QUERYITEMRECT 0x0194

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BREAK 0x0400

#define MIT_END ((SHORT)(-1))
#define MIT_NONE ((SHORT)(-1))
#define MIT_ERROR ((SHORT)(-1))

// MM_QUERYITEM fills one of these.
struct MENUITEM {
    SHORT iPosition;
    USHORT afStyle;     // MIS_*
    USHORT afAttribute; // MIA_*
    USHORT id;
    HWND hwndSubMenu; // the submenu's window for MIS_SUBMENU items
    ULONG hItem;
};
typedef MENUITEM* PMENUITEM;

// ---------------------------------------------------------------------------
// Dialogs and controls
// ---------------------------------------------------------------------------

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// Static control styles.
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_HALFTONERECT 0x0006u
#define SS_BKGNDRECT 0x0007u
#define SS_FGNDFRAME 0x0008u
#define SS_HALFTONEFRAME 0x0009u
#define SS_BKGNDFRAME 0x000Au
#define SS_SYSICON 0x000Bu
#define SS_AUTOSIZE 0x0040u

// Text drawing flags, also the alignment styles of static text.
#define DT_LEFT 0x0000u
#define DT_QUERYEXTENT 0x0002u
#define DT_UNDERSCORE 0x0010u
#define DT_STRIKEOUT 0x0020u
#define DT_TEXTATTRS 0x0040u
#define DT_EXTERNALLEADING 0x0080u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_HALFTONE 0x1000u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u
#define DT_ERASERECT 0x8000u

// Button styles and messages.
#define BS_PUSHBUTTON 0x0000u
#define BS_CHECKBOX 0x0001u
#define BS_AUTOCHECKBOX 0x0002u
#define BS_RADIOBUTTON 0x0003u
#define BS_AUTORADIOBUTTON 0x0004u
#define BS_HELP 0x0100u
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u
#define BS_NOPOINTERFOCUS 0x0800u
#define BS_NOBORDER 0x1000u
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

// Entry field styles and messages.
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u
#define ES_AUTOTAB 0x0010u
#define ES_READONLY 0x0020u
#define ES_COMMAND 0x0040u
#define ES_UNREADABLE 0x0080u
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143

// Presentation parameters.
#define PP_FOREGROUNDCOLOR 1
#define PP_BACKGROUNDCOLOR 3
#define PP_FONTNAMESIZE 15

// ---------------------------------------------------------------------------
// Colours and drawing
// ---------------------------------------------------------------------------

#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define DBM_NORMAL 0x0000u
#define DBM_INVERT 0x0001u
#define DBM_HALFTONE 0x0002u
#define DBM_STRETCH 0x0004u
#define DBM_IMAGEATTRS 0x0008u

// DosBeep refuses frequencies outside 37 to 32767 Hz.
#define NO_ERROR 0
#define ERROR_INVALID_FREQUENCY 395

// Errors: WinGetLastError returns the severity in the high and the error in
// the low 16 bits.
typedef ULONG ERRORID;
#define SEVERITY_NOERROR 0x0000u
#define SEVERITY_WARNING 0x0004u
#define SEVERITY_ERROR 0x0008u
#define SEVERITY_SEVERE 0x000Cu
#define SEVERITY_UNRECOVERABLE 0x0010u
#define MAKEERRORID(severity, error) ((ERRORID)(((severity) << 16) | (error)))
#define ERRORIDERROR(id) ((USHORT)((id)&0xFFFFu))
#define ERRORIDSEV(id) ((USHORT)((id) >> 16))
#define PMERR_OK 0x0000u
#define PMERR_INVALID_HWND 0x1001u
#define PMERR_INVALID_HMQ 0x1002u
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003u
#define PMERR_RESOURCE_NOT_FOUND 0x100Au
#define PMERR_INVALID_FLAG 0x1019u
#define PMERR_NOT_IN_A_PM_SESSION 0x1051u
// Ours: a profile call failed; WinGetErrorInfo says why (the system's reason).
#define PMERR_PROFILE_FAILED 0x1130u

// The details of the last error: cDetailLevel message texts, reached through
// an array of USHORT offsets at offaoffszMsg; all offsets count from the
// start of the block. WinGetErrorInfo returns NULL when there is no error;
// free the block with WinFreeErrorInfo.
struct ERRINFO {
    ULONG cbFixedErrInfo; // sizeof(ERRINFO)
    ERRORID idError;
    ULONG cDetailLevel;
    ULONG offaoffszMsg;
    ULONG offBinaryData;
};
typedef ERRINFO* PERRINFO;

// ---------------------------------------------------------------------------
// Calls: anchor block and message queue
// ---------------------------------------------------------------------------

HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
// The thread's last error, cleared by the call. The thread has one error
// state, so NULLHANDLE reads it too: after a failed WinInitialize it tells
// why, and WinGetErrorInfo gives the window system's own reason as text.
ERRORID WinGetLastError(HAB hab);
PERRINFO WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(PERRINFO info);
HAB WinQueryAnchorBlock(HWND hwnd); // HWND_DESKTOP: the thread's, NULLHANDLE before WinInitialize
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG qmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Like WinGetMsg, but returns at once: FALSE when no message is waiting.
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
BOOL WinPeekMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG options);

// ---------------------------------------------------------------------------
// Calls: windows
// ---------------------------------------------------------------------------

BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP windowProc, ULONG classStyle,
                      ULONG windowWords);
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE module, ULONG resourceId,
                        PHWND clientOut);
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID controlData,
                     PVOID presParams);
BOOL WinDestroyWindow(HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG relation);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index); // QWS_ID: the window's id
#define QWS_ID (-1)
ULONG WinQueryWindowULong(HWND hwnd, LONG index); // QWL_STYLE: the window's WS_* and class styles
#define QWL_STYLE (-2)
// The class name: the registered name, or "#n" for the WC_* atom 0xffff000n.
LONG WinQueryClassName(HWND hwnd, LONG bufferSize, PCH buffer);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, PCH buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
LONG WinQuerySysValue(HWND desktop, LONG index);

// Window words, subclassing, presentation parameters, capture, coordinates.
#define QWL_USER 0
PFNWP WinSubclassWindow(HWND hwnd, PFNWP newProc); // returns the previous procedure
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);    // index: byte offset into the window words
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);

struct PARAM {
    ULONG id; // PP_*
    ULONG cb; // bytes in ab
    BYTE ab[1];
};
struct PRESPARAMS {
    ULONG cb; // bytes of all PARAMs that follow
    PARAM aparam[1];
};
#define QPF_NOINHERIT 0x0001u
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Copies the first of id1, id2 found on the window (or, without
// QPF_NOINHERIT, on its owner chain) into buffer; returns the bytes copied, 0 if none.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG idFound, ULONG bufferSize,
                        PVOID buffer, ULONG options);

BOOL WinSetCapture(HWND desktop, HWND hwnd); // NULLHANDLE releases
HWND WinQueryCapture(HWND desktop);
BOOL WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count);

// Frame creation data for WinCreateWindow(..., WC_FRAME, ...).
struct FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags; // FCF_*
    USHORT hmodResources;
    USHORT idResources;
};

// Menus from the module's menu templates.
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id);

// Pointers (icons) from the module.
HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id);
BOOL WinDestroyPointer(HPOINTER pointer);
#define DP_NORMAL 0x0000u
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER pointer, ULONG flags);

// ---------------------------------------------------------------------------
// Calls: painting and bitmaps
// ---------------------------------------------------------------------------

BOOL WinInvalidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren);
BOOL WinUpdateWindow(HWND hwnd);
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL updateRect);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinFillRect(HPS hps, PCRECTL rect, LONG color);
BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, PCRECTL source, PCPOINTL dest, LONG foreground,
                   LONG background, ULONG flags);
LONG WinDrawText(HPS hps, LONG length, PCCH text, PRECTL rect, LONG foreground, LONG background,
                 ULONG flags);
// LCOLF_RGB makes the colours of later calls on this presentation space
// 0x00RRGGBB values instead of CLR_* indices; LCOL_RESET goes back.
#define LCOL_RESET 0x0001u
#define LCOLF_INDRGB 1
#define LCOLF_RGB 2
BOOL GpiCreateLogColorTable(HPS hps, ULONG options, LONG format, LONG start, LONG count,
                            PLONG table);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG cx, LONG cy);
BOOL GpiDeleteBitmap(HBITMAP bitmap);

// ---------------------------------------------------------------------------
// Calls: timers
// ---------------------------------------------------------------------------

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG timerId, ULONG milliseconds);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG timerId);

// ---------------------------------------------------------------------------
// Calls: dialogs
// ---------------------------------------------------------------------------

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId,
                PVOID createParams);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND dialog, ULONG itemId, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG itemId, LONG bufferSize, PSZ buffer);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG itemId, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------
// Calls: profiles
// ---------------------------------------------------------------------------

// Profile files in the OS/2 layout. The name is used as given (a bare name is
// in the current directory); a missing file is created, and one that is not a
// readable profile is set aside beside earlier ones ("<name>.bad",
// "<name>.bad.1", ...) and started afresh. An open handle holds the profile's
// lock across processes until it is closed (waiting at most a second for it),
// so that a read, change and write between open and close is one step. A
// failure says why through WinGetErrorInfo. Any anchor block is accepted,
// NULLHANDLE too.
HINI PrfOpenProfile(HAB hab, PCSZ fileName);
BOOL PrfCloseProfile(HINI profile);
// Copies at most *bufferLength bytes of the value (the first ones, when it is
// longer) and sets *bufferLength to the bytes copied. FALSE when there is no
// such value.
BOOL PrfQueryProfileData(HINI profile, PCSZ application, PCSZ key, PVOID buffer,
                         PULONG bufferLength);
// Replaces the value (at most 65535 bytes), keeping every other application
// and key; the file is replaced atomically. FALSE when it could not be written.
BOOL PrfWriteProfileData(HINI profile, PCSZ application, PCSZ key, const void* data,
                         ULONG dataLength);
// The layer's own, so that a program can say where the bytes of a damaged
// profile went: the name of the file that the profile calls last set one
// aside as ("Trilith.INI.bad.1", with the folders a link led through), cut to
// the buffer; FALSE when none was set aside since the last call.
BOOL PmQueryProfileSetAside(PSZ buffer, ULONG size);

// ---------------------------------------------------------------------------
// Calls: DOS
// ---------------------------------------------------------------------------

APIRET DosBeep(ULONG frequency, ULONG duration);
