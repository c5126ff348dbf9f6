#include "win/input.h"

#include "win/dialog/dialog.h"
#include "win/system.h"

namespace pm::win {

namespace {

// A press waiting for its release to become a click.
struct Press {
    int button = 0;
    LONG x = 0, y = 0;
    bool moved = false;
};
Press press;  // only the display thread touches it
USHORT heldModifiers = 0;

HWND MainFrame() {
    if (Window* w = FindQuiet(Sys().active); w && (w->classStyle & CS_FRAME)) return Sys().active;
    for (HWND h : Sys().desktop)
        if (Window* w = FindQuiet(h); w && (w->frameFlags & FCF_TASKLIST)) return h;
    return Sys().active;
}

// The program's own window, which the host minimises and ends: the frame in
// the task list, else the active one.
HWND ProgramFrame() {
    HWND frame = 0;
    for (HWND h : Sys().desktop)
        if (Window* w = FindQuiet(h); w && (w->frameFlags & FCF_TASKLIST)) frame = h;
    return frame ? frame : MainFrame();
}

bool Disabled(HWND hwnd) {
    for (Window* w = FindQuiet(hwnd); w; w = FindQuiet(w->parent))
        if (w->style & WS_DISABLED) return true;
    return false;
}

// The window a pointer event at screen (x, y) goes to, and the point in its coordinates.
HWND PointerTarget(LONG x, LONG y, POINTL* local) {
    HWND target = Sys().capture;
    if (!FindQuiet(target)) target = HitTest(HWND_DESKTOP, POINTL{x, y}, true);
    if (!target || Disabled(target)) return 0;
    POINTL o = ScreenOrigin(target);
    *local = POINTL{x - o.x, y - o.y};
    return target;
}

void PostPointer(HWND target, ULONG msg, POINTL p) {
    PostToWindow(target, msg, MPFROM2SHORT(SHORT(p.x), SHORT(p.y)), MPFROM2SHORT(0, heldModifiers));
}

void Button(const display::Event& e) {
    if (e.button < 1 || e.button > 3) return;
    const ULONG step = ULONG(e.button - 1) * 3;
    Lock lock(Sys().mutex);
    heldModifiers = e.kc;
    POINTL p;
    HWND target = PointerTarget(e.x, e.y, &p);
    if (e.down) {
        press = Press{e.button, e.x, e.y, false};
        if (!target) return;
        PostPointer(target, WM_BUTTON1DOWN + step, p);
        HWND top = TopLevelOf(target);
        lock.unlock();
        if (top) Activate(top);  // a press activates the window it hits
        return;
    }
    if (!target) {
        press = Press{};
        return;
    }
    PostPointer(target, WM_BUTTON1UP + step, p);
    if (press.button == e.button && !press.moved && press.x == e.x && press.y == e.y)
        PostPointer(target, WM_BUTTON1CLICK + step, p);
    press = Press{};
}

void Motion(const display::Event& e) {
    Lock lock(Sys().mutex);
    if (press.button && (e.x != press.x || e.y != press.y)) press.moved = true;
    POINTL p;
    if (HWND target = PointerTarget(e.x, e.y, &p)) PostPointer(target, WM_MOUSEMOVE, p);
}

// The system's own accelerator: F10 opens the menu bar of the focus window's
// frame before any window sees the key, so it works whatever the client does
// with keys.
bool MenuKey(const display::Event& e, HWND target) {
    if (e.vk != VK_F10 || (e.kc & (KC_SHIFT | KC_CTRL | KC_ALT))) return false;
    HWND frame = TopLevelOf(target);
    if (!WinWindowFromID(frame, FID_MENU)) return false;
    if (e.down && !e.repeat) PostToWindow(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_APPMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

// Alt with a letter goes first to the menu bar of the focus window's frame,
// which takes it when one of its items has that mnemonic.
HWND MnemonicMenu(const display::Event& e, HWND target) {
    if (!e.down || !e.ch || (e.kc & (KC_ALT | KC_CTRL)) != KC_ALT) return NULLHANDLE;
    HWND menu = WinWindowFromID(TopLevelOf(target), FID_MENU);
    return menu != target ? menu : NULLHANDLE;
}

void Key(const display::Event& e) {
    HWND target, menu;
    {
        Lock lock(Sys().mutex);
        heldModifiers = e.kc;
        target = FindQuiet(Sys().focus) ? Sys().focus : Sys().active;
        if (!target || Disabled(target) || MenuKey(e, target)) return;
        menu = MnemonicMenu(e, target);
    }
    // the menu's procedure runs without the lock, as every procedure does
    if (menu && WinSendMsg(menu, WM_CHAR, CharMp1(e), CharMp2(e))) return;
    Lock lock(Sys().mutex);
    PostToWindow(target, WM_CHAR, CharMp1(e), CharMp2(e));
}

}  // namespace

MPARAM CharMp1(const display::Event& e) {
    USHORT flags = KC_SCANCODE | (e.kc & (KC_SHIFT | KC_CTRL | KC_ALT));
    if (e.vk) flags |= KC_VIRTUALKEY;
    if (e.ch) flags |= KC_CHAR;
    if (!e.down) flags |= KC_KEYUP;
    if (e.down && e.repeat) flags |= KC_PREVDOWN;
    return MPFROMSH2CH(flags, 1, e.scan);
}

MPARAM CharMp2(const display::Event& e) { return MPFROM2SHORT(e.ch, e.vk); }

void TranslateEvent(const display::Event& e) {
    using Kind = display::Event::Kind;
    switch (e.kind) {
    case Kind::Key: Key(e); break;
    case Kind::Button: Button(e); break;
    case Kind::Motion: Motion(e); break;
    case Kind::Close: {
        Lock lock(Sys().mutex);
        if (HWND frame = MainFrame()) PostToWindow(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        break;
    }
    case Kind::Minimize:
    case Kind::Restore: {
        Lock lock(Sys().mutex);
        // The host did it already: only the frame follows.
        SetMinimized(ProgramFrame(), e.kind == Kind::Minimize, false);
        break;
    }
    case Kind::Repaint: {
        Lock lock(Sys().mutex);
        if (display::Display* d = display::Current()) DamageScreen(RECTL{0, 0, d->Width(), d->Height()});
        break;
    }
    case Kind::Quit: Shutdown(); break;
    case Kind::Terminate:
    case Kind::Lost: {
        // As a close from the desktop, once the dialogs in the way are gone:
        // the main window's close saves what the user chose.
        DismissAllDialogs(DID_CANCEL);
        Lock lock(Sys().mutex);
        if (HWND frame = ProgramFrame())
            PostToWindow(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        break;
    }
    }
}

}  // namespace pm::win
