// The resources bound into the program's module: the action bar, the About
// and settings dialog templates, the pictures, the help tables and the
// dialog-include name. Registered for the executable (NULLHANDLE) before main.
#include "pm.h"
#include "pmres.h"
#include "resources/kaldovir.h"
#include "resources/pictures.h"

namespace {

using pm::res::BinaryResource;
using pm::res::DialogItem;
using pm::res::DialogTemplate;
using pm::res::MenuItem;
using pm::res::MenuTemplate;

// Styles as the templates carry them.
constexpr ULONG kDialogFrame = 0x94000080;
// The upper 16 bits hold window styles common to all classes, the lower 16 the control class's
// own. Here 0x80000000 is WS_VISIBLE and 0x0501 is SS_TEXT (0x0001) with DT_CENTER (0x0100) and
// DT_VCENTER (0x0400).
constexpr ULONG kCentredText = 0x80000501;
// The extra 0x00010000 is WS_GROUP, so an item with this style starts a new group in its dialog.
constexpr ULONG kCentredTextGroup = 0x80010501;
constexpr ULONG kLabel = 0x80010401;
// DT_LEFT is 0 and adds no bit, so this differs from kCentredTextGroup just by the missing 0x0100
// of DT_CENTER.
constexpr ULONG kPushButton = 0x80020000;
constexpr ULONG kBitmap = 0x80010004;
// SPBS_READONLY keeps the user from typing into the field, so a choice is made by spinning through
// the values the program sets.
constexpr ULONG kSpinButton = 0x80030112;
constexpr ULONG kNoFrameFlags = 0;
constexpr ULONG kTitleAndSysMenu = 3;

// The asserts tie each literal to the named flags of pm.h. If a literal or a flag changes alone,
// the build stops here instead of a dialog appearing with wrong styles.
static_assert(kDialogFrame == (WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER));
static_assert(kCentredText == (WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER));
static_assert(kCentredTextGroup == (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_VCENTER));
static_assert(kLabel == (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER));
static_assert(kPushButton == (WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON));
static_assert(kBitmap == (WS_VISIBLE | WS_GROUP | SS_BITMAP));
static_assert(kSpinButton ==
              (WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_READONLY | SPBS_MASTER | SPBS_FASTSPIN));
static_assert(kTitleAndSysMenu == (FCF_TITLEBAR | FCF_SYSMENU));

// The tilde marks the mnemonic letter: E for Exit, A for About.
const MenuItem kActionBar[] = {
    {IDM_EXIT, "~Exit", MIS_TEXT, 0, {}},
    {IDM_ABOUT, "~About", MIS_TEXT, 0, {}},
};

// The menu is stored under the main frame's own id, 100, which is also the window id in the first
// entry of kHelpTable.
const MenuTemplate kMenus[] = {
    {ID_MAINWND, kActionBar},
};

// A bitmap control names its bitmap resource as "#id". The box is one line
// taller than the legacy one: the line that points to the help sits under
// the author's, the three lines above it moved up by its height.
const DialogItem kAboutItems[] = {
    {WC_STATIC, -1, "Version " KALDOVIR_VERSION, kCentredText, 3, 53, 189, 11},
    {WC_STATIC, -1, "Kaldovir developers", kCentredText, 3, 42, 189, 11},
    {WC_BUTTON, IDB_ABOUT_OK, "OK", kPushButton, 77, 2, 40, 14},
    {WC_STATIC, IDBMP_SUN, "#4000", kBitmap, 20, 6, 18, 15},
    {WC_STATIC, IDBMP_SUN, "#4000", kBitmap, 146, 6, 18, 15},
    {WC_STATIC, -1, "Kaldovir", kCentredTextGroup, 0, 67, 192, 11},
    {WC_STATIC, -1, "F1: keys and help", kCentredText, 3, 31, 189, 11},
};

// Labels at x 6, what they name at x 64, a row every 10 units.
const DialogItem kHelpItems[] = {
    {WC_STATIC, -1, "Kaldovir: keys and help", kCentredTextGroup, 0, 176, 310, 11},
    {WC_STATIC, -1, "Arrow keys", kLabel, 6, 162, 56, 10},
    {WC_STATIC, -1, "shift the image by one pel", kLabel, 64, 162, 240, 10},
    {WC_STATIC, -1, "P, Shift+P", kLabel, 6, 152, 56, 10},
    {WC_STATIC, -1, "next, previous pattern", kLabel, 64, 152, 240, 10},
    {WC_STATIC, -1, "B, Shift+B", kLabel, 6, 142, 56, 10},
    {WC_STATIC, -1, "next, previous background", kLabel, 64, 142, 240, 10},
    {WC_STATIC, -1, "C, Shift+C", kLabel, 6, 132, 56, 10},
    {WC_STATIC, -1, "next, previous line colour", kLabel, 64, 132, 240, 10},
    {WC_STATIC, -1, "S", kLabel, 6, 122, 56, 10},
    {WC_STATIC, -1, "slideshow; any key stops it", kLabel, 64, 122, 240, 10},
    {WC_STATIC, -1, "Click", kLabel, 6, 112, 56, 10},
    {WC_STATIC, -1, "the settings: background, pattern, lines", kLabel, 64, 112, 240, 10},
    {WC_STATIC, -1, "F1, H, ?", kLabel, 6, 102, 56, 10},
    {WC_STATIC, -1, "this help", kLabel, 64, 102, 240, 10},
    {WC_STATIC, -1, "F10", kLabel, 6, 92, 56, 10},
    {WC_STATIC, -1, "the menu: Exit, About", kLabel, 64, 92, 240, 10},
    {WC_STATIC, -1, "Esc", kLabel, 6, 82, 56, 10},
    {WC_STATIC, -1, "save the choice and quit", kLabel, 64, 82, 240, 10},
    {WC_STATIC, -1, "Space, Enter", kLabel, 6, 72, 56, 10},
    {WC_STATIC, -1, "Flicker: start, stop; Up, Down: its pace, Motion's", kLabel, 64, 72, 240, 10},
    {WC_STATIC, -1, "Tab", kLabel, 6, 62, 56, 10},
    {WC_STATIC, -1, "Flicker: inversion or blink", kLabel, 64, 62, 240, 10},
    {WC_STATIC, -1, "Image", kLabel, 6, 46, 56, 10},
    {WC_STATIC, IDT_HELP_IMAGE, "Text", kLabel, 64, 46, 240, 10},
    {WC_STATIC, -1, "Screen", kLabel, 6, 36, 56, 10},
    {WC_STATIC, IDT_HELP_SCREEN, "Text", kLabel, 64, 36, 240, 10},
    {WC_STATIC, -1, "Settings", kLabel, 6, 26, 56, 10},
    {WC_STATIC, IDT_HELP_SETTINGS, "Text", kLabel, 64, 26, 240, 10},
    {WC_STATIC, -1, "Any key closes this box.", kCentredTextGroup, 0, 6, 310, 11},
};

// y counts upwards from the bottom edge, so Background at 132 is the top row and OK at 4 the
// lowest. Each spin button is 2 units lower in height than its label and starts 1 unit higher,
// which centres it: 133 to 145 within 132 to 146. Items the program has to address carry an id of
// their own; the fixed labels share -1.
const DialogItem kConfigItems[] = {
    {WC_BUTTON, IDB_CONFIG_OK, "OK", kPushButton, 4, 4, 40, 14},
    {WC_SPINBUTTON, IDS_BACKGROUND, "", kSpinButton, 70, 133, 114, 12},
    {WC_STATIC, -1, "Background", kLabel, 6, 132, 58, 14},
    {WC_STATIC, -1, "Pattern", kLabel, 6, 106, 58, 14},
    {WC_SPINBUTTON, IDS_PATTERN, "", kSpinButton, 70, 107, 114, 12},
    {WC_STATIC, -1, "Line colour", kLabel, 6, 80, 58, 14},
    {WC_SPINBUTTON, IDS_LINECOLOR, "", kSpinButton, 70, 81, 114, 12},
    {WC_STATIC, -1, "Resolution", kLabel, 6, 57, 58, 14},
    {WC_STATIC, IDT_RESOLUTION, "Text", kLabel, 70, 57, 114, 14},
    {WC_STATIC, -1, "Pixel depth", kLabel, 6, 43, 58, 14},
    {WC_STATIC, IDT_PIXELDEPTH, "Text", kLabel, 70, 43, 114, 14},
};

// After the flags come position and size. The About and help boxes have no title bar, so their
// first line is a text item in the box itself. An added row needs a larger height as well, since
// items are placed from the bottom: the help heading ends at 176 + 11 = 187 of 190.
const DialogTemplate kDialogs[] = {
    {IDD_ABOUT, "Kaldovirer -- About", kDialogFrame, kNoFrameFlags, 52, 53, 194, 86, kAboutItems},
    {IDD_CONFIG, "Configuration", kDialogFrame, kTitleAndSysMenu, 14, 19, 194, 152, kConfigItems},
    {IDD_HELP, "Kaldovir -- Keys and help", kDialogFrame, kNoFrameFlags, 14, 19, 310, 190, kHelpItems},
};

// Help tables in the system's layout: little-endian USHORTs.
#define LE16(v) BYTE((v) & 0xFF), BYTE(((v) >> 8) & 0xFF)

// Each entry is three words: window id, subtable id, id of the extended help panel. 17001 is
// 0x4269 and is stored as 0x69, 0x42. The single zero word ends the table; without it a reader
// would run past the array. New entries go before it.
const BYTE kHelpTable[] = {
    LE16(ID_MAINWND), LE16(IDH_MAINWND), LE16(ID_MAINWND),
    LE16(IDD_ABOUT),  LE16(IDH_ABOUT),   LE16(IDD_ABOUT),
    LE16(IDD_CONFIG), LE16(IDH_CONFIG),  LE16(IDD_CONFIG),
    LE16(0),
};

// Item size 2 words (window id, panel id), no items.
const BYTE kEmptyHelpSubtable[] = {LE16(2), LE16(0)};

#undef LE16

// An array, not a pointer, so that sizeof below gives the length of the text with its closing
// zero: 9 bytes.
const char kDlgInclude[] = "KALDOVIR";

// The subtable ids here have to match the middle words of kHelpTable, or a window's entry there
// leads to no subtable. All three share the same empty bytes. The sun's id also appears as the
// text "#4000" in kAboutItems, which does not follow when IDBMP_SUN is changed.
const BinaryResource kBinaries[] = {
    {RT_BITMAP, IDBMP_SUN, {kSunBitmap, kSunBitmapSize}},
    {RT_POINTER, IDPTR_ICON, {kIconPointer, kIconPointerSize}},
    {RT_HELPTABLE, IDH_MAIN, kHelpTable},
    {RT_HELPSUBTABLE, IDH_MAINWND, kEmptyHelpSubtable},
    {RT_HELPSUBTABLE, IDH_ABOUT, kEmptyHelpSubtable},
    {RT_HELPSUBTABLE, IDH_CONFIG, kEmptyHelpSubtable},
    {RT_DLGINCLUDE, ID_DLGINCLUDE,
     {reinterpret_cast<const BYTE*>(kDlgInclude), sizeof kDlgInclude}},
};

// Initialisers within one source file run in order of definition, so this and the tables it
// gathers have to stay above kRegistered, whose initialiser passes them on.
const pm::res::ModuleResources kModule = {kMenus, kDialogs, kBinaries};

// The variable exists for its initialiser, which makes the call during static initialisation; its
// value is true whatever the call did. The order between source files is not fixed, so static
// initialisers elsewhere cannot count on the resources being registered.
const bool kRegistered = [] {
    pm::res::RegisterModule(NULLHANDLE, &kModule);
    return true;
}();

}  // namespace
