// Push buttons: bevelled, pressed while held, a focus mark, a black frame
// for the default button; WM_COMMAND to the owner when released inside.
#include "win/controls.h"
#include "win/controls/control_state.h"
#include "win/controls/keys.h"
#include "win/controls/look.h"

namespace pm::win {

namespace {

struct Button {
    bool tracking = false;  // the mouse button went down on it
    bool pressed = false;   // drawn pushed in
    // Set while space is held, so a release whose press went elsewhere does not click.
    bool spaceDown = false;
};

// Its address is the key the state is stored under, so all lookups must go through this one
// object.
constexpr ControlStates<Button> buttons;

// Pointer moves call this again and again; the early return spares a repaint when nothing changed.
void SetPressed(HWND hwnd, Button& b, bool pressed) {
    if (b.pressed == pressed) return;
    b.pressed = pressed;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Click(HWND hwnd, bool byPointer) {
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    // Posted, so a dialog the command ends is not destroyed under this procedure.
    WinPostMsg(look::NotifyTarget(hwnd), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer));
}

// Works from the edge inwards: the default frame takes one pel and shrinks r, so the bevel and the
// focus mark move in with it.
void Paint(HWND hwnd, const Button& b) {
    HPS hps = look::BeginFacePaint(hwnd);
    if (!hps) return;
    ULONG style = look::Style(hwnd);
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    RECTL r = look::WindowRect(hwnd);
    if (style & BS_DEFAULT) {
        look::Outline(hps, r, look::kDark);
        r = Inset(r, 1);
    }
    if (!(style & BS_NOBORDER)) {
        if (b.pressed) {
            look::Outline(hps, r, look::kShadow);
        } else {
            look::Bevel(hps, r, true, 2);
        }
    }
    RECTL textRect = Inset(r, 2);
    // y grows upwards, so this is one pel right and one down.
    if (b.pressed) textRect = Translate(textRect, 1, -1);  // the face moves with the press
    bool enabled = !(style & WS_DISABLED);
    look::Text(hps, look::WindowText(hwnd), textRect, enabled ? look::kText : look::kGreyText,
               DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (focused) look::FocusMark(hps, Inset(r, 3));
    WinEndPaint(hps);
}

// While the mouse is captured the point can lie left of or below the window; MousePoint keeps the
// sign, so such points count as outside.
bool Inside(HWND hwnd, MPARAM mp1) {
    POINTL p = look::MousePoint(mp1);
    return Contains(look::WindowRect(hwnd), p);
}

}  // namespace

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        buttons.Create(hwnd);
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        Paint(hwnd, *buttons.Get(hwnd));
        return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_BUTTON1DOWN: {
        // Holding the shared pointer keeps b valid should the focus or capture calls below lead to
        // the window's end.
        const auto bKept = buttons.Get(hwnd);
        Button& b = *bKept;
        if (!(look::Style(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
        // With the capture, moves and the release arrive even when the pointer has left the
        // button.
        WinSetCapture(HWND_DESKTOP, hwnd);
        b.tracking = true;
        SetPressed(hwnd, b, true);
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
        const auto bKept = buttons.Get(hwnd);
        Button& b = *bKept;
        // Tracking goes on outside the button: leaving only lifts it, and coming back presses it
        // again.
        if (b.tracking) SetPressed(hwnd, b, Inside(hwnd, mp1));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1UP: {
        const auto bKept = buttons.Get(hwnd);
        Button& b = *bKept;
        // A release without a press of its own is swallowed and does not click.
        if (!b.tracking) return MRFROMLONG(TRUE);
        b.tracking = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        SetPressed(hwnd, b, false);
        if (Inside(hwnd, mp1)) Click(hwnd, true);
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        const auto bKept = buttons.Get(hwnd);
        Button& b = *bKept;
        KeyInfo key = ReadKey(mp1, mp2);
        if (key.vk == VK_SPACE && !key.alt && !key.ctrl) {
            // Repeated key-downs while space is held change nothing; the click comes on release.
            if (!key.up) {
                b.spaceDown = true;
                SetPressed(hwnd, b, true);
            } else if (b.spaceDown) {
                b.spaceDown = false;
                SetPressed(hwnd, b, false);
                Click(hwnd, false);
            }
            return MRFROMLONG(TRUE);
        }
        // Other keys, and space with Alt or Ctrl, go to the owner, whose answer is returned.
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case BM_CLICK:
        // Posts the command as a keyboard click would, without showing the button pressed.
        Click(hwnd, false);
        return MRFROMLONG(TRUE);
    case BM_SETHILITE: {
        const auto bKept = buttons.Get(hwnd);
        Button& b = *bKept;
        // Read before the change, since the reply is the previous highlight.
        bool was = b.pressed;
        SetPressed(hwnd, b, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(was);
    }
    case BM_QUERYHILITE:
        return MRFROMLONG(buttons.Get(hwnd)->pressed);
    case BM_SETDEFAULT: {
        ULONG style = look::Style(hwnd);
        // Just the BS_DEFAULT bit changes; the frame is repainted only if it did.
        ULONG want = SHORT1FROMMP(mp1) ? (style | BS_DEFAULT) : (style & ~ULONG(BS_DEFAULT));
        if (want != style) {
            WinSetWindowULong(hwnd, QWL_STYLE, want);
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMLONG(TRUE);
    }
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | ((look::Style(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::win
