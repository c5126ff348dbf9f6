#include "win/input.h"

#include <cstdlib>

#include "win/dialog/dialog.h"
#include "win/frames.h"
#include "win/metrics.h"
#include "win/system.h"

namespace pm::win {

namespace {

// The program's own window, which the host minimises and ends: the frame in
// the task list, else the active window.
HWND ProgramFrame(const Held& lock) {
    HWND frame = 0;
    for (HWND h : lock->desktop)
        if (Window* w = FindQuiet(lock, h); w && (w->frameFlags & FCF_TASKLIST)) frame = h;
    return frame ? frame : lock->active;
}

// Where the host's close goes: the active frame when it offers Close (it
// has a system menu, as the settings dialog does), else the program's own
// frame (a bare About box has no Close; the desktop's close ends the program).
HWND CloseTarget(const Held& lock) {
    const HWND active = lock->active;
    const Window* w = FindQuiet(lock, active);
    if (w && (w->classStyle & CS_FRAME) && ChildWithId(lock, active, FID_SYSMENU)) return active;
    return ProgramFrame(lock);
}

// A minimised program frame comes back with any key or click: a host
// without a task bar has no other way back to it.
bool RestoresProgram(const Held& lock, const display::Event& e) {
    if (!e.down || (e.kind != display::Event::Kind::Key && e.kind != display::Event::Kind::Button)) return false;
    const HWND frame = ProgramFrame(lock);
    const Window* w = FindQuiet(lock, frame);
    if (!w || !w->minimized) return false;
    SetMinimized(lock, frame, false, true);
    return true;
}

bool Disabled(const Held& lock, HWND hwnd) {
    for (Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent))
        if (w->style & WS_DISABLED) return true;
    return false;
}

// The window a pointer event at screen (x, y) goes to, and the point in its coordinates.
HWND PointerTarget(const Held& lock, LONG x, LONG y, POINTL* local) {
    HWND target = lock->capture;
    if (!FindQuiet(lock, target)) target = HitTest(lock, HWND_DESKTOP, POINTL{x, y}, true);
    if (!target || Disabled(lock, target)) return 0;
    *local = FromScreen(lock, target, POINTL{x, y});
    return target;
}

void PostPointer(const Held& lock, HWND target, ULONG msg, POINTL p) {
    PostToWindow(lock, target, msg, MPFROM2SHORT(SHORT(p.x), SHORT(p.y)), MPFROM2SHORT(0, lock->input.modifiers));
}

// Within the system's double-click tolerance of where the button went down.
bool NearPress(const InputState& in, LONG x, LONG y) {
    return std::abs(x - in.pressX) <= metrics::kDoubleClickPels && std::abs(y - in.pressY) <= metrics::kDoubleClickPels;
}

void Button(const display::Event& e) {
    if (e.button < 1 || e.button > 3) return;
    const ULONG step = ULONG(e.button - 1) * 3;
    Held lock;
    if (!lock) return;
    InputState& in = lock->input;
    in.modifiers = e.kc;
    POINTL p;
    HWND target = PointerTarget(lock, e.x, e.y, &p);
    if (e.down) {
        in.pressButton = e.button;
        in.pressX = e.x;
        in.pressY = e.y;
        in.pressMoved = false;
        if (!target) return;
        PostPointer(lock, target, WM_BUTTON1DOWN + step, p);
        HWND top = TopLevelOf(lock, target);
        lock.Unlock();
        if (top) Activate(top);  // a press activates the window it hits
        return;
    }
    const bool click = in.pressButton == e.button && !in.pressMoved && NearPress(in, e.x, e.y);
    in.pressButton = 0;
    if (!target) return;
    PostPointer(lock, target, WM_BUTTON1UP + step, p);
    if (click) PostPointer(lock, target, WM_BUTTON1CLICK + step, p);
}

void Motion(const display::Event& e) {
    Held lock;
    if (!lock) return;
    InputState& in = lock->input;
    if (in.pressButton && !NearPress(in, e.x, e.y)) in.pressMoved = true;
    POINTL p;
    if (HWND target = PointerTarget(lock, e.x, e.y, &p)) PostPointer(lock, target, WM_MOUSEMOVE, p);
}

// The system's own accelerator: F10 opens the menu bar of the focus window's
// frame before any window sees the key, so it works whatever the client does
// with keys.
bool MenuKey(const Held& lock, const display::Event& e, HWND target) {
    if (e.vk != VK_F10 || (e.kc & (KC_SHIFT | KC_CTRL | KC_ALT))) return false;
    HWND frame = TopLevelOf(lock, target);
    if (!ChildWithId(lock, frame, FID_MENU)) return false;
    if (e.down && !e.repeat) PostToWindow(lock, frame, WM_SYSCOMMAND, MPFROMSHORT(SC_APPMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

// Alt with a letter goes first to the menu bar of the focus window's frame,
// which takes it when one of its items has that mnemonic.
HWND MnemonicMenu(const Held& lock, const display::Event& e, HWND target) {
    if (!e.down || !e.ch || (e.kc & (KC_ALT | KC_CTRL)) != KC_ALT) return NULLHANDLE;
    HWND menu = ChildWithId(lock, TopLevelOf(lock, target), FID_MENU);
    return menu != target ? menu : NULLHANDLE;
}

void Key(const display::Event& e) {
    HWND target, menu;
    {
        Held lock;
        if (!lock) return;
        lock->input.modifiers = e.kc;
        target = FindQuiet(lock, lock->focus) ? lock->focus : lock->active;
        if (!target || Disabled(lock, target) || MenuKey(lock, e, target)) return;
        menu = MnemonicMenu(lock, e, target);
    }
    // the menu's procedure runs without the lock, as every procedure does
    if (menu && WinSendMsg(menu, WM_CHAR, CharMp1(e), CharMp2(e))) return;
    Held lock;
    PostToWindow(lock, target, WM_CHAR, CharMp1(e), CharMp2(e));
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
    {
        Held lock;
        if (lock && RestoresProgram(lock, e)) return;
    }
    switch (e.kind) {
    case Kind::Key: Key(e); break;
    case Kind::Button: Button(e); break;
    case Kind::Motion: Motion(e); break;
    case Kind::Close: {
        Held lock;
        if (HWND frame = CloseTarget(lock))
            PostToWindow(lock, frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        break;
    }
    case Kind::Minimize:
    case Kind::Restore: {
        Held lock;
        if (!lock) break;
        // The host did it already: only the frame follows.
        SetMinimized(lock, ProgramFrame(lock), e.kind == Kind::Minimize, false);
        break;
    }
    case Kind::Repaint: {
        Held lock;
        if (auto d = display::Current()) DamageScreen(lock, RECTL{0, 0, d->Width(), d->Height()});
        break;
    }
    case Kind::Frame: {
        Held lock;
        if (lock) FrameShown(lock, e.sequence);
        break;
    }
    case Kind::Quit: Shutdown(); break;
    case Kind::Terminate:
    case Kind::Lost: {
        // As a close from the desktop, once the dialogs in the way are gone:
        // the main window's close saves what the user chose.
        DismissAllDialogs(DID_CANCEL);
        Held lock;
        if (HWND frame = ProgramFrame(lock))
            PostToWindow(lock, frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        break;
    }
    }
}

}  // namespace pm::win
