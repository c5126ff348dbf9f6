// The one header the application includes: the desktop system's types,
// constants and calls. Values follow the system's published references.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- base types -----------------------------------------------------------
typedef void VOID;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef ULONG BOOL;
typedef LONG FIXED;
typedef ULONG ERRORID;
typedef ULONG APIRET;

typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef const char* PCCH;
typedef void* PVOID;
typedef BYTE* PBYTE;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE 0UL

// Handles are 32-bit values; the platform checks each one on every call.
typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HINI;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef HAB* PHAB;
typedef HWND* PHWND;
typedef HMODULE* PHMODULE;

// Message parameters carry pointers too, so they are pointer-sized here.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;

typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define EXPENTRY

// ---- geometry -------------------------------------------------------------
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

// left and bottom inside, right and top outside
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

// ---- packing and unpacking message parameters -----------------------------
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(UCHAR)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(c1)) << 16) | (((ULONG)(UCHAR)(c2)) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
    ((MRESULT)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l)) >> 16))
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))

// ---- errors ---------------------------------------------------------------
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
#define MAKEERRORID(sev, error) ((ERRORID)(((ULONG)(sev) << 16) | (USHORT)(error)))
#define ERRORIDERROR(errid) ((USHORT)(errid))
#define ERRORIDSEV(errid) ((USHORT)((errid) >> 16))

#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_WINDOW_LOCK_UNDERFLOW 0x1004
#define PMERR_WINDOW_LOCK_OVERFLOW 0x1005
#define PMERR_BAD_WINDOW_LOCK_COUNT 0x1006
#define PMERR_WINDOW_NOT_LOCKED 0x1007
#define PMERR_INVALID_SELECTOR 0x1008
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_INVALID_HHEAP 0x100C
#define PMERR_INVALID_HEAP_POINTER 0x100D
#define PMERR_INVALID_HEAP_SIZE_PARM 0x100E
#define PMERR_INVALID_HEAP_SIZE 0x100F
#define PMERR_INVALID_HEAP_SIZE_WORD 0x1010
#define PMERR_HEAP_OUT_OF_MEMORY 0x1011
#define PMERR_HEAP_MAX_SIZE_REACHED 0x1012
#define PMERR_INVALID_HATOMTBL 0x1013
#define PMERR_INVALID_ATOM 0x1014
#define PMERR_INVALID_ATOM_NAME 0x1015
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_ATOM_NAME_NOT_FOUND 0x1017
#define PMERR_QUEUE_TOO_LARGE 0x1018
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_INVALID_HACCEL 0x101A
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_INVALID_HENUM 0x101C
#define PMERR_INVALID_SRC_CODEPAGE 0x101D
#define PMERR_INVALID_DST_CODEPAGE 0x101E
#define PMERR_NOT_IN_A_PM_SESSION 0x1051
#define PMERR_NO_MSG_QUEUE 0x1052  // the thread has no message queue
#define PMERR_INVALID_HAB 0x1053   // chosen: not an anchor block of this process
#define PMERR_NOT_ENOUGH_MEMORY 0x1054  // chosen
#define PMERR_INVALID_PARAMETERS 0x1208
#define PMERR_INVALID_HPS 0x207F
#define PMERR_INVALID_HDC 0x207C
#define PMERR_INVALID_HBITMAP 0x2064
#define PMERR_INSUFFICIENT_MEMORY 0x203E
#define PMERR_INV_COLOR_ATTR 0x204D
#define PMERR_INV_LENGTH_OR_COUNT 0x2092
#define PMERR_INV_BITMAP_DIMENSION 0x2035
#define PMERR_INV_INFO_TABLE 0x2086
#define PMERR_INV_BOX_CONTROL 0x2120       // chosen: GpiBox control not DRO_*
#define PMERR_INV_ARC_CONTROL 0x2121       // chosen: GpiFullArc control not DRO_*
#define PMERR_INV_MULTIPLIER 0x2122        // chosen: negative or too large arc multiplier
#define PMERR_INV_ARC_PARAMS 0x2123        // chosen: arc parameters the arc cannot draw
#define PMERR_INV_ROP 0x2124               // chosen: raster operation not supported
#define PMERR_INV_DC_TYPE 0x2125           // chosen: device context type not supported
#define PMERR_BITMAP_IS_SELECTED 0x2126    // chosen: the bitmap is in use by another space
#define PMERR_INV_BITMAP_FORMAT 0x2127     // chosen: planes or bit count not supported
#define PMERR_BITMAP_TOO_LARGE 0x2128      // chosen: more bytes than one bitmap may take
#define PMERR_INVALID_INI_FILE_HANDLE 0x1119
#define PMERR_INI_FILE_IS_SYS_OR_USER 0x111A  // chosen
#define PMERR_NOT_FOUND 0x1130  // chosen: profile key or application absent
#define PMERR_INI_WRITE_FAIL 0x1131  // chosen

#include "pmwin.h"
#include "pmgpi.h"
#include "pmshl.h"
#include "pmhelp.h"
#include "pmdos.h"
