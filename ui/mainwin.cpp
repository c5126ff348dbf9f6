#include <string>

#include "core/prgdata.h"
#include "core/profile.h"
#include "core/warnings.h"
#include "pmhost.h"
#include "render/render.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"

// The same procedure under the name the executable exports.
extern "C" __attribute__((visibility("default"))) MRESULT EXPENTRY PRGWINPROC(HWND, ULONG, MPARAM, MPARAM)
    __attribute__((alias("PRGWinProc")));

static void ShowAbout() {
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, AboutProc, hModPRG, IDD_ABOUT, NULL);
}

static void ShowConfig() {
    WinDlgBox(HWND_DESKTOP, pPrgData->hwndFrame, ConfigProc, hModPRG, IDD_CONFIG, NULL);
}

static void OnCreate(HWND hwnd) {
    CreateBitmaps();
    HWND hwndParent = WinQueryWindow(hwnd, QW_PARENT);
    pPrgData->hwndTitleBar = WinWindowFromID(hwndParent, FID_TITLEBAR);
    pPrgData->hwndMenu = WinWindowFromID(hwndParent, FID_MENU);
    WinSetWindowText(pPrgData->hwndTitleBar, "KALDOVIR");
    ShowAbout();
    ChangeBackground();
    ChangePattern();
    // A slideshow asked for starts; else a first start shows the keys, over
    // the image once it is up.
    if (pPrgData->lCycleSeconds > 0)
        StartSlideshow(hwnd);
    else if (pPrgData->fFirstStart)
        WinPostMsg(hwnd, WM_SHOWHELP, MPVOID, MPVOID);
    KeepMoving(hwnd);
}

// A choice that could not be saved is lost when the program ends: said in a
// box as well where no terminal shows the warning (started from the desktop).
static void SaveSettings() {
    if (SaveProfile() || pm::host::OnTerminal() || !pm::host::DisplayLost().empty()) return;
    // The platform tells a problem once: one met already when the profile was
    // read is the latest said, though not said again now.
    std::string text = "The background and pattern you chose could not be saved";
    if (WarningCount() > 0) text += ":\n" + LatestWarning();
    WinMessageBox(HWND_DESKTOP, pPrgData->hwndFrame, text.c_str(), "Kaldovir", 0, MB_OK | MB_MOVEABLE);
}

// Copies the update rectangle 1:1 from the canvas.
static void OnPaint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL);
    // The first pair of points is the target, the second the source. Equal sizes mean no scaling,
    // so BBO_AND has no lines to combine.
    POINTL aptl[4] = {{rcl.xLeft, rcl.yBottom}, {rcl.xRight, rcl.yTop}, {rcl.xLeft, rcl.yBottom}, {rcl.xRight, rcl.yTop}};
    GpiBitBlt(hps, pPrgData->hpsMemory, 4, aptl, ROP_SRCCOPY, BBO_AND);
    WinEndPaint(hps);
}

// Moves the frame so that the client's corner lies at (xClient, yClient).
static void OnUpdateFrame() {
    RECTL rcl = {pPrgData->xClient, pPrgData->yClient, pPrgData->cxScreen + 1, pPrgData->cyScreen + 1};
    WinCalcFrameRect(pPrgData->hwndFrame, &rcl, FALSE);
    // Without SWP_SIZE the width and height are ignored, and without SWP_ZORDER so is HWND_BOTTOM;
    // only the corner from WinCalcFrameRect counts.
    WinSetWindowPos(pPrgData->hwndFrame, HWND_BOTTOM, rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop,
                    SWP_MOVE | SWP_ACTIVATE);
}

// P, B and C step to the next pattern, background or line colour, with
// Shift to the previous one; S starts the slideshow; H and ? show the help.
// Ctrl and Alt leave the letters to others.
static BOOL OnQuickKey(HWND hwnd, USHORT fsFlags, USHORT usChar) {
    if (!(fsFlags & KC_CHAR) || (fsFlags & (KC_CTRL | KC_ALT))) return FALSE;
    LONG lStep = (fsFlags & KC_SHIFT) ? -1 : 1;
    switch (usChar) {
    case 'h':
    case 'H':
    case '?':
        ShowHelp(pPrgData->hwndFrame);
        return TRUE;
    case 'p':
    case 'P':
        SetPattern(StepChoice(pPrgData->lPattern, lStep, NUM_PATTERNS));
        return TRUE;
    case 'b':
    case 'B':
        SetBackground(StepChoice(pPrgData->lBackground, lStep, NUM_BACKGROUNDS));
        return TRUE;
    case 'c':
    case 'C':
        SetLineColor(StepChoice(pPrgData->lLineColor, lStep, NUM_LINECOLORS));
        return TRUE;
    case 's':
    case 'S':
        StartSlideshow(hwnd);
        return TRUE;
    }
    return FALSE;
}

static MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT fsFlags = SHORT1FROMMP(mp1);
    if (fsFlags & KC_KEYUP) return (MRESULT)0;
    // Any key stops the slideshow and does nothing else, but Esc still quits.
    if (pPrgData->fSlideshow) {
        StopSlideshow(hwnd);
        if (!(fsFlags & KC_VIRTUALKEY) || SHORT2FROMMP(mp2) != VK_ESC) return (MRESULT)1;
    }
    if (OnQuickKey(hwnd, fsFlags, SHORT1FROMMP(mp2))) return (MRESULT)1;
    if (!(fsFlags & KC_VIRTUALKEY)) return (MRESULT)0;
    if (OnMovingImageKey(SHORT2FROMMP(mp2))) return (MRESULT)1;
    switch (SHORT2FROMMP(mp2)) {
    case VK_ESC:
        WinSendMsg(hwnd, WM_CLOSE, mp1, mp2);
        return (MRESULT)1;
    case VK_SPACE:
    case VK_ENTER:
        return (MRESULT)1;
    case VK_F1:
        ShowHelp(pPrgData->hwndFrame);
        return (MRESULT)1;
    case VK_LEFT:
        pPrgData->xClient -= 1;
        break;
    case VK_UP:
        pPrgData->yClient += 1;
        break;
    case VK_RIGHT:
        pPrgData->xClient += 1;
        break;
    case VK_DOWN:
        pPrgData->yClient -= 1;
        break;
    default:
        return (MRESULT)0;
    }
    WinSendMsg(hwnd, WM_UPDATEFRAME, mp1, mp2);
    return (MRESULT)1;
}

extern "C" MRESULT EXPENTRY PRGWinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd);
        return (MRESULT)0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDM_EXIT:
            WinSendMsg(hwnd, WM_CLOSE, mp1, mp2);
            break;
        case IDM_ABOUT:
            ShowAbout();
            break;
        }
        return (MRESULT)0;
    case WM_PAINT:
        OnPaint(hwnd);
        return (MRESULT)0;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_SLIDESHOW && pPrgData->fSlideshow) SlideshowStep();
        return (MRESULT)0;
    case WM_FRAME:
        OnFrame(hwnd, LONGFROMMP(mp1));
        return (MRESULT)0;
    case WM_CLOSE:
        SaveSettings();
        GpiDestroyPS(pPrgData->hpsMemory);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_UPDATEFRAME:
        OnUpdateFrame();
        return (MRESULT)0;
    case WM_SHOWHELP:
        ShowHelp(pPrgData->hwndFrame);
        return (MRESULT)0;
    case WM_CHAR:
        return OnChar(hwnd, mp1, mp2);
    case WM_BUTTON1CLICK:
    case WM_BUTTON2CLICK:
        StopSlideshow(hwnd);
        ShowConfig();
        return (MRESULT)0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
