// The one look of the system's controls: grey faces, white and dark grey
// bevels, black text, drawn at one pel per pel through GPI in RGB mode.
#pragma once

#include <string_view>

#include "base/rect.h"
#include "pm.h"

namespace pm::win::look {

inline constexpr LONG kFace = 0xCCCCCC;
inline constexpr LONG kLight = 0xFFFFFF;
inline constexpr LONG kShadow = 0x808080;
inline constexpr LONG kDark = 0x000000;
inline constexpr LONG kText = 0x000000;
inline constexpr LONG kGreyText = 0x808080;
inline constexpr LONG kField = 0xFFFFFF;
inline constexpr LONG kTitleActive = 0x000080;
inline constexpr LONG kTitleInactive = 0x808080;
inline constexpr LONG kTitleText = 0xFFFFFF;
inline constexpr LONG kSelection = 0x000080;
inline constexpr LONG kSelectionText = 0xFFFFFF;

// Switches the space to 0xRRGGBB colours.
void UseRgb(HPS hps);
// Rectangles are inclusive-exclusive, as everywhere in window management.
void Fill(HPS hps, const RECTL& r, LONG rgb);
void Outline(HPS hps, const RECTL& r, LONG rgb);
// A raised (or sunken) bevel 'width' pels wide along the rectangle's edge.
void Bevel(HPS hps, const RECTL& r, bool raised, int width = 1);
// A dotted rectangle just inside r.
void FocusMark(HPS hps, const RECTL& r);
void Text(HPS hps, std::string_view text, RECTL r, LONG rgb, ULONG flags);
// The pointer position of a mouse message, in the window's coordinates.
inline POINTL MousePoint(MPARAM mp1) { return POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))}; }

// The window's own rectangle (0, 0, cx, cy).
RECTL WindowRect(HWND hwnd);
// The text of a window, whatever its length.
std::string WindowText(HWND hwnd);
ULONG Style(HWND hwnd);
// Where a control sends its notifications: its owner, else its parent.
HWND NotifyTarget(HWND hwnd);

// Begins painting in RGB mode with the face filled; end with WinEndPaint.
HPS BeginFacePaint(HWND hwnd, RECTL* update = nullptr);

}  // namespace pm::win::look

namespace pm::win::look {

// The system font, as the controls measure it.
LONG TextWidth(std::string_view text);  // "~" marks not counted
LONG FontHeight();
LONG AvgCharWidth();

}  // namespace pm::win::look
