// Pieces the test images share: their colours, filled areas, the outline
// that contrasts with what lies under it, and tiles drawn once and copied
// over the canvas.
#pragma once

#include "pm.h"

// The colour of lBackground as 0xRRGGBB (the greys have no index in the
// default table), and the one patterns take on it as an index of that table
// and as 0xRRGGBB: lLineColor's, or white on black and black on the rest.
LONG BackgroundRgb(void);
LONG PatternColor(void);
LONG PatternRgb(void);

// The grey of the labels in the images of their own colours.
#define LABEL_RGB 0x808080L

// Where part i of n begins along len pels: the first pel p with
// p * n / len == i, so every part is len / n pels wide or one more.
LONG PartStart(LONG i, LONG n, LONG len);

// Fills the canvas from (x0, y0) to (x1, y1), both corners included, in the
// current colour.
VOID FillArea(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1);

// Switches the canvas to 0xRRGGBB colours and back to the default table,
// which the background fill relies on.
VOID UseRgbColors(HPS hps);
VOID UseIndexColors(HPS hps);

// The outline on the outermost pels of the screen, each pel white where the
// image under it is dark and black where it is light; pfnRgbAt gives the
// image's 0xRRGGBB colour at a pel of the screen, from what pv points to.
typedef LONG (*PFNRGBAT)(LONG x, LONG y, const VOID* pv);
LONG DrawContrastOutline(PFNRGBAT pfnRgbAt, const VOID* pv);

// The height of a line of the system font, or 0 without one, and the width
// of cch characters of it in pels.
LONG TextHeight(HPS hps);
LONG TextWidth(HPS hps, LONG cch, PCCH pch);

// Labels sized to the screen: each pel of the system font drawn as k x k
// (so they stay as sharp), k a whole number near a sixtieth of the screen's
// height over the font's. LabelScale gives k; a label of psz is k times
// TextWidth by k times TextHeight.
LONG LabelScale(HPS hps);
// Draws psz at scale k with its lower-left corner at (x, y), every pel of
// its box in lRgbFore or lRgbBack.
VOID DrawLabel(HPS hps, PCSZ psz, LONG x, LONG y, LONG k, LONG lRgbFore, LONG lRgbBack);
// n labels the same way, apsz[i] with its lower-left corner at (ax[i], y):
// a few tiles for them all rather than for each.
VOID DrawLabelRow(HPS hps, const PCSZ* apsz, const LONG* ax, LONG n, LONG y, LONG k, LONG lRgbFore, LONG lRgbBack);
// A label in the pattern colour on a clear patch of the background 2k pels
// wider on every side: the patch's size (0 by 0 without a font), and the
// patch drawn on the canvas with its lower-left corner at (x, y).
SIZEL NoticeSize(PCSZ psz);
VOID DrawNoticeAt(PCSZ psz, LONG x, LONG y);
// The same in the middle of the screen, left out where it does not fit
// inside the outline.
VOID DrawNotice(PCSZ psz);

// A piece of an image cx by cy pels in the canvas's format, with a space of
// its own to draw it, which takes 0xRRGGBB colours.
typedef struct _TILE {
    HDC hdc;
    HPS hps;
    HBITMAP hbm;
    LONG cx;
    LONG cy;
} TILE;

BOOL CreateTile(TILE* ptile, LONG cx, LONG cy);
// A tile of one row, its pels from pbRow's cx pels, three bytes each (blue,
// green, red): one call where a box for each run of a colour would take
// hundreds. StretchRowDown copies it over rows yBottom to yTop (both
// included) of the canvas, column for column.
BOOL CreateTileOfRow(TILE* ptile, LONG cx, const BYTE* pbRow);
VOID StretchRowDown(const TILE* ptile, LONG yBottom, LONG yTop);
// Copies the tile over the screen area of the canvas, its top row on the
// screen's top row and again every cy rows downward; or over rows yBottom to
// yTop (both included), its top row on yTop.
VOID RepeatTile(const TILE* ptile);
VOID RepeatTileOver(const TILE* ptile, LONG yBottom, LONG yTop);
// Fills the tile with copies of its lower-left cxSeed by cySeed pels,
// doubling the copied part across and then down: a few copies in all.
VOID DoubleOverTile(const TILE* ptile, LONG cxSeed, LONG cySeed);
// Copies the pels from xFrom, which repeat every xDone - xFrom pels and are
// there up to xDone, on along rows yBottom to yTop (outside) up to the
// tile's edge: each copy takes all that is there, so they double.
VOID RepeatAcross(const TILE* ptile, LONG xFrom, LONG xDone, LONG yBottom, LONG yTop);
VOID DestroyTile(TILE* ptile);
