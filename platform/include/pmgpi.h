// Graphics: device contexts, presentation spaces, bitmaps, colours,
// lines, boxes, arcs and bit blits.
#pragma once

#define GPI_ERROR 0L
#define GPI_OK 1L
// Nonzero, so a plain truth test takes it for success; compare LONG results with GPI_OK or
// GPI_ERROR instead.
#define GPI_ALTERROR (-1L)
// All bits set rather than null, because GpiSetBitmap returns the previously selected bitmap and
// null there just means none was selected.
#define HBM_ERROR ((HBITMAP)-1)

// DevOpenDC
#define OD_QUEUED 2L
#define OD_DIRECT 5L
#define OD_INFO 6L
#define OD_METAFILE 7L
#define OD_MEMORY 8L
#define DEV_ERROR 0L
#define DEV_OK 1L
typedef PSZ* PDEVOPENDATA;

// GpiCreatePS options
#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
// The unit is a number, not a set of flags: 0x000C contains the bits of both PU_ARBITRARY and
// PU_PELS, so compare the whole field.
#define PU_LOMETRIC 0x000CL
#define GPIF_DEFAULT 0L
#define GPIF_SHORT 0x0100L
#define GPIF_LONG 0x0200L
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L

// colour indices of the default colour table
#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

// GpiCreateLogColorTable
#define LCOL_RESET 0x0001L
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
#define LCOLF_DEFAULT 0L
// The table holds index and RGB pairs, so lCount is twice the number of colours; LCOLF_CONSECRGB
// holds RGB values alone, numbered from lStart.
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L

// GpiBox and GpiFullArc
#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L

// GpiBitBlt
#define ROP_SRCCOPY 0x00CCL
// Each code is a truth table, with source 0xCC and target 0xAA. Or gives 0xCC | 0xAA = 0xEE, and
// gives 0x88, exclusive or gives 0x66, and the inverted source gives 0x33.
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL
#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L

// GpiCreateBitmap
#define CBM_INIT 0x0004L
#define BCA_UNCOMP 0L

// Maps the unit circle to an ellipse: x = P*cos + R*sin, y = S*cos + Q*sin, times the multiplier
// of GpiFullArc. With P 3, Q 2, R and S 0 the ellipse reaches 3 sideways and 2 up.
typedef struct _ARCPARAMS {
    LONG lP;
    LONG lQ;
    LONG lR;
    LONG lS;
} ARCPARAMS, *PARCPARAMS;

// Read as a little-endian 32-bit value this is 0x00RRGGBB while fcOptions is 0, the same form as a
// colour in a LONG table.
typedef struct _RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;

typedef struct _RGB {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
} RGB, *PRGB;

typedef struct _BITMAPINFOHEADER2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;
// The fields add up to 64 only while ULONG is 4 bytes; a ULONG following the host's 8-byte long
// would break the layout.
static_assert(sizeof(BITMAPINFOHEADER2) == 64, "BITMAPINFOHEADER2 is 64 bytes");

// a header followed by its colour table
typedef struct _BITMAPINFO2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
    // Only the first entry is declared; allocate room for the rest. 256 colours need 64 + 256 * 4
    // = 1088 bytes, not sizeof(BITMAPINFO2).
    RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

// ---- calls ------------------------------------------------------------------------
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
// Destroy the presentation space associated with the context first, then close the context.
HDC DevCloseDC(HDC hdc);

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
// lCount counts LONGs, two per format: planes, then bits per pel. Asking with 2 yields the format
// closest to the device.
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray);
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
// A bitmap still selected in a presentation space cannot be deleted; select another or NULLHANDLE
// there first.
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Bitmap resource idBitmap of module hmod in the device format; cx, cy 0 keep its size, else it is scaled.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
// Reads scan lines (bottom-up, from lScanStart) as 24-bit BGR rows padded to 4 bytes,
// the legacy layout for cBitCount 24 in pbmi.
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable);

BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable);
BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams);
BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);
// Not of the legacy system: the ellipse whose centre and radii are given in
// half pels (x2Centre / 2 ...), so that its centre may lie between pels, as
// GpiFullArc draws one (DRO_OUTLINE, DRO_FILL, DRO_OUTLINEFILL), in the
// current colour; the current position stays.
LONG GpiHalfPelEllipse(HPS hps, LONG lControl, LONG x2Centre, LONG y2Centre, LONG x2Radius, LONG y2Radius);
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);  // the pel as 0xRRGGBB, CLR_ERROR outside
