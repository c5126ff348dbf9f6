// Window services: anchor blocks, queues, windows, messages, painting,
// frames, menus, controls, dialogs, message boxes.
#pragma once

// ---- special window handles -------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
// These small numbers share the HWND type with real handles but mean a place or a role, so code
// that takes a handle must test for them before looking it up as a window.
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// ---- messages -----------------------------------------------------------------
typedef struct _QMSG {
    // NULLHANDLE when the message went to the queue and not to a window, as with WinPostQueueMsg
    // or a timer started without a window; the message loop then has to act on it itself.
    HWND hwnd;
    ULONG msg;
    // Pointer-sized, unlike the handles. PVOIDFROMMP keeps the whole value, while LONGFROMMP and
    // the SHORT macros look at the low 32 bits only and would cut a 64-bit pointer.
    MPARAM mp1;
    MPARAM mp2;
    // A 32-bit count of milliseconds, which wraps after about 49.7 days. Take the unsigned
    // difference of two times instead of comparing them directly: 0x00000010 - 0xFFFFFFF0 gives
    // 0x20, 32 ms.
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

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
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
// The low word of mp1 is the control's id and the high word its notification code. Spin button
// 0x65 reporting SPBN_ENDSPIN sends 0x020C0065, which SHORT1FROMMP and SHORT2FROMMP take apart.
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MATCHMNEMONIC 0x003D
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_MINMAXFRAME 0x0046
// mp1 packs x in the low word and y in the high one. SHORT1FROMMP returns an unsigned USHORT, so
// with the mouse captured an x of -3 reads as 0xFFFD, 65533, unless it is cast to SHORT first.
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
// Each button's DOWN, UP and DBLCLK are consecutive, so the next button's are 3 higher: button 3
// goes down at 0x0071 + 2 * 3 = 0x0077. The CLICK messages also step by 3, but from 0x0413.
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
// Key presses and releases both come as this message, told apart by KC_KEYUP. mp1 is laid out as
// MPFROMSH2CH packs it: flags in the low word, then the repeat count and the scan code, one byte
// each.
#define WM_CHAR 0x007A
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2CLICK 0x0416
#define WM_BUTTON3CLICK 0x0419
// Not of the legacy system: the frame WinRequestFrame asked for is shown
// (mp1 the display's refresh or frame count, its low 32 bits).
#define WM_FRAME 0x0FF0
// An application's own messages count up from here as WM_USER + n. WM_FRAME at 0x0FF0 and the
// messages above it are all lower, so they cannot meet one.
#define WM_USER 0x1000

// WM_CHAR flags (low word of mp1)
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
// The virtual key in mp2 means something only when this bit is set, so test it before comparing
// with VK_*. F3 then gives an mp2 high word of 0x0022.
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
// Tells a repeat from a first press: with KC_KEYUP clear, this bit set means the key was already
// down. Code that should act once per press has to skip those messages.
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

// virtual keys (high word of mp2)
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
// The main Enter key; the one on the numeric keypad is VK_ENTER. A handler for "Enter" usually
// needs both.
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
// Virtual keys are not character codes. A space character is 0x20, which as a virtual key is
// VK_F1, so a comparison with ' ' would answer to the wrong key.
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
// The function keys are consecutive, so Fn is VK_F1 + n - 1: F10 is 0x20 + 9 = 0x29. Ranges and
// tables indexed from VK_F1 rely on this.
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

// WM_SYSCOMMAND commands and command sources
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// ---- window styles and classes ---------------------------------------------
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
// The WS_* bits all lie in the high 16 bits, which leaves the low 16 to the window's class (BS_*,
// SS_*, SPBS_*, FS_*). Both halves combine in one ULONG: WS_VISIBLE | WS_TABSTOP | BS_DEFAULT is
// 0x80020400.
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL

#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
// This and the four styles after it have the same bit values as the WS_* styles of the same names,
// so a class style can be merged into a window's style without translation.
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

// Predefined classes are named by small numbers in the high-word-0xFFFF form.
#define WC_FRAME ((PSZ)0xFFFF0001UL)
// There is no string behind these values: the pointer itself is the number, here 0xFFFF0002. Check
// for the 0xFFFF high word before reading a class name as text, since dereferencing one would read
// an arbitrary address.
#define WC_COMBOBOX ((PSZ)0xFFFF0002UL)
#define WC_BUTTON ((PSZ)0xFFFF0003UL)
#define WC_MENU ((PSZ)0xFFFF0004UL)
#define WC_STATIC ((PSZ)0xFFFF0005UL)
#define WC_ENTRYFIELD ((PSZ)0xFFFF0006UL)
#define WC_LISTBOX ((PSZ)0xFFFF0007UL)
#define WC_SCROLLBAR ((PSZ)0xFFFF0008UL)
#define WC_TITLEBAR ((PSZ)0xFFFF0009UL)
#define WC_SPINBUTTON ((PSZ)0xFFFF0020UL)

// ---- frames ------------------------------------------------------------------
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
// FCF_MINBUTTON | FCF_MAXBUTTON. A plain & test against it is also true with one of the two; to
// require both, compare the masked value with FCF_MINMAX.
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL

// FS_* values go into a frame's style and FCF_* values into its creation flags, and the same
// feature has different bits in each. FS_ICON is 0x1 where FCF_ICON is 0x4000; passed as a
// creation flag it would mean FCF_TITLEBAR.
#define FS_ICON 0x00000001UL
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL

// FID_* are the window ids of a frame's parts, for WinWindowFromID. They overlap the SC_* commands
// in number (0x8002 is also SC_MINIMIZE), so a bare value says nothing without knowing which kind
// it is.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// WM_CREATE: mp1 the control data, mp2 a pointer to this record
typedef struct _CREATESTRUCT {
    // The fields run in exactly the reverse order of WinCreateWindow's parameters, so cy comes
    // before cx and y before x. Fill the record by field name; a list in call order would swap
    // them.
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    // May be one of the WC_* numbers and not a readable string.
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// Control data of a WC_FRAME window: which frame controls it makes.
typedef struct _FRAMECDATA {
    // The record's size in bytes. With the usual alignment sizeof is 16, not the 12 its fields add
    // up to, because each USHORT is followed by two bytes of padding.
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// ---- WinSetWindowPos ---------------------------------------------------------
#define SWP_SIZE 0x0001
// The flags choose which arguments of WinSetWindowPos count: x and y with SWP_MOVE, cx and cy with
// SWP_SIZE, hwndInsertBehind with SWP_ZORDER. SWP_MOVE alone therefore keeps the size, whatever cx
// and cy hold.
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

typedef struct _SWP {
    ULONG fl;
    // Height before width and y before x, the opposite of WinSetWindowPos's argument order.
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

// ---- WinQueryWindow ----------------------------------------------------------
#define QW_NEXT 0
#define QW_PREV 1
// The topmost child of the window. Starting here and following QW_NEXT until NULLHANDLE visits the
// children from top to bottom.
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

// ---- system values -------------------------------------------------------------
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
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
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39

// ---- static controls and text drawing ----------------------------------------
#define SS_TEXT 0x0001
// The SS_* types up to SS_SYSICON are numbers in the low four bits, not flags: SS_TEXT |
// SS_GROUPBOX is 3, which is SS_ICON. Mask with 0x0F and compare; SS_AUTOSIZE is a separate bit.
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_FGNDRECT 0x0005
#define SS_HALFTONERECT 0x0006
#define SS_BKGNDRECT 0x0007
#define SS_FGNDFRAME 0x0008
#define SS_HALFTONEFRAME 0x0009
#define SS_BKGNDFRAME 0x000A
#define SS_SYSICON 0x000B
#define SS_AUTOSIZE 0x0040

#define DT_LEFT 0x0000
// Measures without drawing: WinDrawText sets the rectangle to the space the text would take.
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
// Zero, like DT_LEFT, so an & test can never find it. Top alignment is the absence of DT_VCENTER
// and DT_BOTTOM.
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

// ---- buttons --------------------------------------------------------------------
#define BS_PUSHBUTTON 0
// The button kinds are numbers, not bits: BS_CHECKBOX | BS_AUTOCHECKBOX would be 3,
// BS_RADIOBUTTON. Give one kind and add the flags from BS_HELP up with |.
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_HELP 0x0100
#define BS_SYSCOMMAND 0x0200
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER 0x1000

#define BM_CLICK 0x0120
#define BM_QUERYHILITE 0x0121
#define BM_SETHILITE 0x0124
#define BM_SETDEFAULT 0x0125

// ---- spin buttons ---------------------------------------------------------------
#define SPBS_ALLCHARACTERS 0x00000000UL
#define SPBS_NUMERICONLY 0x00000001UL
#define SPBS_READONLY 0x00000002UL
#define SPBS_JUSTDEFAULT 0x00000000UL
#define SPBS_JUSTRIGHT 0x00000004UL
#define SPBS_JUSTLEFT 0x00000008UL
// Both SPBS_JUSTRIGHT and SPBS_JUSTLEFT (0x4 | 0x8). Mask with 0x0C and compare, or a centred
// field also passes the tests for left and right.
#define SPBS_JUSTCENTER 0x0000000CUL
#define SPBS_MASTER 0x00000010UL
#define SPBS_SERVANT 0x00000000UL
#define SPBS_NOBORDER 0x00000020UL
#define SPBS_PADWITHZEROS 0x00000080UL
#define SPBS_FASTSPIN 0x00000100UL

#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETARRAY 0x0206
// mp1 carries the upper limit and mp2 the lower. A negative limit survives only if the receiver
// casts back to LONG: MPFROMLONG(-5) holds 0xFFFFFFFB, and LONGFROMMP returns that as an unsigned
// number.
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_SETMASTER 0x0209

// The SPBN_* codes continue the SPBM_* numbering but are not messages; the owner gets them in the
// high word of WM_CONTROL's mp1.
#define SPBN_UPARROW 0x020A
#define SPBN_DOWNARROW 0x020B
#define SPBN_ENDSPIN 0x020C
#define SPBN_CHANGE 0x020D
#define SPBN_SETFOCUS 0x020E
#define SPBN_KILLFOCUS 0x020F

#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

// ---- menus ------------------------------------------------------------------------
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
// mp2 holds the mask of attributes to change in its low word and their new values in the high one.
// MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), 0x20002000, sets the check mark;
// MPFROM2SHORT(MIA_CHECKED, 0) clears it and leaves the other attributes alone.
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BREAK 0x0400

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// The MIT_* values are SHORT -1, while SHORT1FROMMR yields a USHORT. Compared directly, 65535
// never equals -1, so cast the result to SHORT first.
#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_ERROR ((SHORT)-1)

// ---- dialogs and message boxes --------------------------------------------------
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_DEFBUTTON1 0x0000
// Names a button by position, not by id: with MB_YESNO the second is No, so Enter answers MBID_NO.
// The button set is a number in the lowest digit, and MB_YESNO | MB_DEFBUTTON2 | MB_MOVEABLE is
// 0x4104.
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
// 65535, not -1. It matches as long as the result stays in the ULONG that WinMessageBox returns;
// kept in a SHORT it would become -1 and no longer compare equal.
#define MBID_ERROR 0xFFFF

#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

// ---- calls ------------------------------------------------------------------------
// anchor blocks and queues
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
// Teardown runs opposite to setup: windows first, then the queue, then WinTerminate for the anchor
// block.
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways);
// Returns severity and code packed by MAKEERRORID, 0x00081001 for SEVERITY_ERROR with
// PMERR_INVALID_HWND, so use ERRORIDERROR before comparing with PMERR_*. Reading also resets the
// error; keep the result if it is needed twice.
ERRORID WinGetLastError(HAB hab);

// classes and windows
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);  // QWS_ID (-1) gives the window id
#define QWS_ID (-1)
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
// Pointers belong here and not in WinSetWindowULong, whose 32-bit value would lose the upper half
// of a 64-bit address.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
#define QWL_STYLE (-2)
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
// cchBufferMax counts the closing NUL, so a buffer for the whole text needs
// WinQueryWindowTextLength plus one.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
// cwpt counts points, not bytes. A RECTL is laid out as two x, y pairs, so it can be mapped in one
// call as two points.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);
// Replaces the window procedure; returns the previous one (null on failure).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

// messages
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns before the message is handled, so whatever a pointer in mp1 or mp2 refers to must
// outlive this call. WinSendMsg waits for the answer and can be given the address of a local.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);

// Timers: WM_TIMER (mp1 the timer id) to the window, or to the queue when
// hwnd is NULLHANDLE, every dtTimeout milliseconds. Ids above TID_USERMAX
// belong to the system's own controls.
#define TID_USERMAX 0x7FFF
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// Not of the legacy system: one WM_FRAME to the window when the next frame
// the display shows after its latest painting is on the screen, paced by the
// display's refresh (60 a second where the display gives no pace). For
// moving images: draw, ask, draw the next on WM_FRAME.
BOOL WinRequestFrame(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// painting
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
// A null rectangle means the whole window. The area is only marked here; painting follows with
// WM_PAINT, which WinUpdateWindow brings forward.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
// The right and top edges stay outside: {0, 0, 10, 5} fills 10 by 5 pels, x 0 to 9 and y 0 to 4.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);
BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd);
#define DB_PATCOPY 0x0000
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010

// dialogs
typedef MRESULT (*PFNDLGPROC)(HWND, ULONG, MPARAM, MPARAM);
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
// Ends the loop in WinProcessDlg or WinDlgBox, which then returns usResult. It hides the dialog
// without destroying it, so one made with WinLoadDlg still needs WinDestroyWindow.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
// A dialog procedure passes on what it does not handle to this and not to WinDefWindowProc. An
// unhandled WM_COMMAND ends here by dismissing the dialog, so a button that should keep it open
// must be handled before.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);
