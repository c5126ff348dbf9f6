// Frame windows: their controls, their layout and their border.
#include "display/display.h"
#include "pmres.h"
#include "win/controls.h"
#include "win/metrics.h"
#include "win/system.h"

using namespace pm::win;

namespace {

constexpr LONG kBorderRgb = 0x000000;
constexpr LONG kFaceRgb = 0xCCCCCC;
constexpr LONG kLightRgb = 0xFFFFFF;
constexpr LONG kShadowRgb = 0x808080;

// Templates handed to WC_MENU as creation data. MIS_SYSCOMMAND makes a choice arrive as
// WM_SYSCOMMAND, which FrameProc handles by these SC_ ids.
const pm::res::MenuItem kSysMenuItems[] = {
    {SC_RESTORE, "~Restore", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
    {SC_MINIMIZE, "Mi~nimize", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
    {SC_CLOSE, "~Close", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
};
const pm::res::MenuTemplate kSysMenu{FID_SYSMENU, kSysMenuItems};
// A dialog cannot be minimised: hidden, it would leave the windows it
// disables behind it with no way back.
const pm::res::MenuItem kDialogSysMenuItems[] = {
    {SC_CLOSE, "~Close", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
};
const pm::res::MenuTemplate kDialogSysMenu{FID_SYSMENU, kDialogSysMenuItems};
const pm::res::MenuItem kMinItems[] = {
    {SC_MINIMIZE, "", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
};
const pm::res::MenuTemplate kMinMenu{FID_MINMAX, kMinItems};

struct Insets {
    LONG left, bottom, right, top;
};

// A snapshot of the frame taken under one lock, so that layout and painting can go on to call
// window functions without holding it.
struct FrameInfo {
    ULONG flags = 0, style = 0;
    bool titleRow = false, menuRow = false;
    HWND client = 0;
    // The frame controls' scale: the output's on a frame of scale 1 on the
    // desktop (its client stays 1:1); 1 in a frame already drawn at it.
    LONG controlScale = 1;
};

// The rows are found from the children that exist now, not from the creation flags, so a menu that
// failed to load takes no space. An unknown frame gives the defaults: no border, no rows, no
// client.
FrameInfo Describe(HWND frame) {
    FrameInfo info;
    Held lock;
    Window* w = FindQuiet(lock, frame);
    if (!w) return info;
    info.flags = w->frameFlags;
    info.style = w->style;
    if (IsTopLevel(*w) && !w->magnified) info.controlScale = OutputScale();
    for (HWND c : w->children) {
        Window* cw = FindQuiet(lock, c);
        if (!cw) continue;
        if (cw->id == FID_SYSMENU || cw->id == FID_TITLEBAR || cw->id == FID_MINMAX) info.titleRow = true;
        if (cw->id == FID_MENU) info.menuRow = true;
        if (cw->id == FID_CLIENT) info.client = c;
    }
    return info;
}

// The first match wins, in the order dialog, size, plain border. A creation flag and the matching
// FS_ style count the same, since a frame may be made with either.
LONG BorderWidth(const FrameInfo& f) {
    if ((f.flags & FCF_DLGBORDER) || (f.style & FS_DLGBORDER)) return metrics::kDlgBorder;
    if ((f.flags & FCF_SIZEBORDER) || (f.style & FS_SIZEBORDER)) return metrics::kSizeBorder;
    if ((f.flags & FCF_BORDER) || (f.style & FS_BORDER)) return metrics::kBorder;
    return 0;
}

// Has to agree with where Format puts the client. Only the rows grow with the control scale, the
// border does not: with a border of 4, a title of 20, a menu of 18 and scale 2, the top inset is 4
// + 2 * 38 = 80.
Insets InsetsOf(const FrameInfo& f) {
    const LONG b = BorderWidth(f), s = f.controlScale;
    return Insets{b, b, b, b + s * ((f.titleRow ? metrics::kTitleBar : 0) + (f.menuRow ? metrics::kMenuBar : 0))};
}

// A frame control at (x, y) of the frame, cx by cy frame pels, drawn at the
// scale s: its own size is that much smaller.
void Place(HWND child, LONG x, LONG y, LONG cx, LONG cy, LONG s) {
    if (!child) return;
    {
        Held lock;
        // Also clears the magnification when s is 1, so a child follows the frame if its scale
        // changes between two layouts.
        Magnify(lock, child, s > 1);
    }
    // The position stays in frame pels and only the size is divided: a 40 pel high row at scale 2
    // gives a child 20 high, drawn as 40. A frame smaller than its borders would give negative
    // sizes, which become 0.
    WinSetWindowPos(child, 0, x, y, std::max<LONG>(cx / s, 0), std::max<LONG>(cy / s, 0), SWP_MOVE | SWP_SIZE);
}

// Lays the frame controls out: title row at the top (system menu, title,
// minimise button), the menu bar below it, the client in the rest.
LONG Format(HWND frame) {
    // top moves down as each row is taken. For a 300 by 200 frame with border 4, title 20, menu 18
    // and scale 1 it goes from 196 to 176 to 158, and the client gets (4, 4) with 292 by 154. The
    // reply is the number of frame controls found, which WM_FORMATFRAME returns.
    const FrameInfo f = Describe(frame);
    RECTL r{0, 0, 0, 0};
    WinQueryWindowRect(frame, &r);
    const LONG b = BorderWidth(f), s = f.controlScale;
    const LONG left = b, right = r.xRight - b;
    LONG top = r.yTop - b;
    HWND sys = WinWindowFromID(frame, FID_SYSMENU), title = WinWindowFromID(frame, FID_TITLEBAR),
         minmax = WinWindowFromID(frame, FID_MINMAX), menu = WinWindowFromID(frame, FID_MENU);
    if (f.titleRow) {
        const LONG h = s * metrics::kTitleBar, y = top - h;
        LONG x0 = left, x1 = right;
        if (sys) {
            Place(sys, x0, y, h, h, s);
            x0 += h;
        }
        if (minmax) {
            x1 -= s * metrics::kMinMaxButton;
            Place(minmax, x1, y, s * metrics::kMinMaxButton, h, s);
        }
        // The title takes what the system menu and the minimise button left between x0 and x1, so
        // it has to come after both.
        Place(title, x0, y, x1 - x0, h, s);
        top = y;
    }
    if (menu) {
        Place(menu, left, top - s * metrics::kMenuBar, right - left, s * metrics::kMenuBar, s);
        top -= s * metrics::kMenuBar;
    }
    // The client is placed at scale 1 whatever the controls use, so its pels stay those of the
    // frame.
    Place(f.client, left, b, right - left, top - b, 1);
    return (sys ? 1 : 0) + (title ? 1 : 0) + (minmax ? 1 : 0) + (menu ? 1 : 0) + (f.client ? 1 : 0);
}

void Fill(HPS hps, LONG l, LONG b, LONG r, LONG t, LONG rgb) {
    RECTL rc{l, b, r, t};
    WinFillRect(hps, &rc, rgb);
}

void Paint(HWND frame) {
    const FrameInfo f = Describe(frame);
    RECTL update;
    HPS hps = WinBeginPaint(frame, 0, &update);
    if (!hps) return;
    // Switches the presentation space to RGB values; without it the colour constants would be
    // taken as colour indices.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL r{0, 0, 0, 0};
    WinQueryWindowRect(frame, &r);
    const LONG w = r.xRight, h = r.yTop, b = BorderWidth(f);
    // A frame without WS_CLIPCHILDREN (a dialog) shows its face between the controls.
    if (!(f.style & WS_CLIPCHILDREN)) WinFillRect(hps, &update, kFaceRgb);
    if (b == 1) {
        WinDrawBorder(hps, &r, 1, 1, kBorderRgb, 0, 0);
    } else if (b > 1) {
        WinDrawBorder(hps, &r, b, b, kFaceRgb, 0, 0);
        // light along the top and left, shadow along the bottom and right
        Fill(hps, 0, 0, w, 1, kShadowRgb);
        Fill(hps, w - 1, 0, w, h, kShadowRgb);
        // Light is drawn after shadow and so takes the two shared corners, top right and bottom
        // left.
        Fill(hps, 0, h - 1, w, h, kLightRgb);
        Fill(hps, 0, 0, 1, h - 1, kLightRgb);
    }
    WinEndPaint(hps);
}

// Runs inside the frame's WM_CREATE, before any client exists. The controls are created with no
// size; Format gives them their places later.
void CreateControls(HWND frame, const FRAMECDATA* data, PCSZ title) {
    const ULONG fl = data ? data->flCreateFlags : 0;
    bool dialog = fl & FCF_DLGBORDER;
    {
        Held lock;
        if (Window* w = FindQuiet(lock, frame)) {
            // Kept in the window because Describe reads the flags again at each layout and paint.
            w->frameFlags = fl;
            dialog = dialog || (w->style & FS_DLGBORDER);
        }
    }
    const ULONG shown = WS_VISIBLE;
    const pm::res::MenuTemplate* sysMenu = dialog ? &kDialogSysMenu : &kSysMenu;
    if (fl & FCF_SYSMENU)
        WinCreateWindow(frame, WC_MENU, "", shown | MS_TITLEBUTTON, 0, 0, 0, 0, frame, HWND_TOP, FID_SYSMENU,
                        const_cast<pm::res::MenuTemplate*>(sysMenu), nullptr);
    if (fl & FCF_TITLEBAR)
        WinCreateWindow(frame, WC_TITLEBAR, title, shown, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR, nullptr,
                        nullptr);
    if (fl & (FCF_MINBUTTON | FCF_MAXBUTTON))
        WinCreateWindow(frame, WC_MENU, "", shown | MS_TITLEBUTTON, 0, 0, 0, 0, frame, HWND_TOP, FID_MINMAX,
                        const_cast<pm::res::MenuTemplate*>(&kMinMenu), nullptr);
    if (fl & FCF_MENU) {
        // fl is 0 when there is no data, so data is not null here. A missing menu sets the last
        // error but does not stop the frame from being created.
        const pm::res::MenuTemplate* menu = pm::res::FindMenu(data->hmodResources, data->idResources);
        if (menu)
            WinCreateWindow(frame, WC_MENU, "", shown | MS_ACTIONBAR, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU,
                            const_cast<pm::res::MenuTemplate*>(menu), nullptr);
        else
            pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
    }
    if ((fl & FCF_TASKLIST) && title)
        if (auto d = pm::display::Current()) d->SetTitle(title);
}

}  // namespace

namespace pm::win {

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
        CreateControls(hwnd, static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1)), cs ? cs->pszText : nullptr);
        return nullptr;
    }
    case WM_SIZE:
        // The controls hang on the frame's size, so they are laid out again before the whole frame
        // is marked for repainting.
        Format(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    case WM_FORMATFRAME: return MRFROMSHORT(Format(hwnd));
    case WM_PAINT: Paint(hwnd); return nullptr;
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_HELP: {
        // What the menu and the controls report to the frame goes on to the client, whose answer
        // is returned. Without a client the reply is 0.
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
    }
    case WM_SYSCOMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: {
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            // Close is posted to the client so that the program's own procedure can decide. If
            // that procedure leaves it to WinDefWindowProc, WM_QUIT is posted to the window's
            // queue.
            WinPostMsg(client ? client : hwnd, WM_CLOSE, nullptr, nullptr);
            break;
        }
        case SC_MINIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE); break;
        case SC_RESTORE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE); break;
        case SC_APPMENU:
            if (HWND menu = WinWindowFromID(hwnd, FID_MENU)) WinSendMsg(menu, MM_STARTMENUMODE, MPFROMSHORT(TRUE), nullptr);
            break;
        default: break;
        }
        return nullptr;
    case WM_ACTIVATE:
        if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) WinInvalidateRect(title, nullptr, TRUE);
        return nullptr;
    case WM_SETFOCUS:
        // Only gaining the focus is passed on to the client; losing it needs nothing here.
        if (SHORT1FROMMP(mp2))
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, client);
        return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::win

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
    // The data lives on the stack, which is enough because FrameProc reads it during WM_CREATE,
    // before WinCreateWindow returns.
    FRAMECDATA data{sizeof(FRAMECDATA), pflCreateFlags ? *pflCreateFlags : 0, hmod, USHORT(idResources)};
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle | WS_CLIPCHILDREN, 0, 0, 0, 0, 0,
                                 HWND_TOP, idResources, &data, nullptr);
    if (!frame) return 0;
    HWND client = 0;
    // A class is either a WC_ constant, a number such as 0xFFFF0003 stored in the pointer, or a
    // real string. The high word is tested first because such a constant must not be dereferenced.
    // A null or empty class makes a frame without a client, which is still a success.
    if (pszClientClass && ((reinterpret_cast<uintptr_t>(pszClientClass) >> 16) == 0xFFFF || *pszClientClass)) {
        client = WinCreateWindow(frame, pszClientClass, nullptr, flStyleClient | WS_VISIBLE, 0, 0, 0, 0, frame,
                                 HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // The client's error is taken before the frame is destroyed and set again afterwards,
            // so the caller learns why creation failed even if the destruction sets an error of
            // its own.
            ERRORID e = pm::TakeLastError();
            WinDestroyWindow(frame);
            pm::SetLastError(ERRORIDERROR(e), ERRORIDSEV(e));
            return 0;
        }
    }
    // The client was created after the frame's WM_CREATE, so this is the first layout that
    // includes it.
    Format(frame);
    if (phwndClient) *phwndClient = client;  // only now: WM_CREATE of the client ran without it
    return frame;
}

// Converts by the same insets both ways. With a border of 4, a title of 20, no menu and scale 1,
// the frame (0, 0, 300, 200) becomes the client (4, 4, 296, 176), and FALSE turns that back into
// the first.
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    {
        Held lock;
        if (!Find(lock, hwndFrame)) return FALSE;
    }
    if (!prcl) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    const Insets in = InsetsOf(Describe(hwndFrame));
    const LONG s = fClient ? 1 : -1;  // TRUE: frame to client; FALSE: client to frame
    prcl->xLeft += s * in.left;
    prcl->yBottom += s * in.bottom;
    prcl->xRight -= s * in.right;
    prcl->yTop -= s * in.top;
    return TRUE;
}
