// Window classes: the system's own, and those the program registers.
#include <cstring>

#include "win/classes.h"
#include "win/controls.h"

namespace pm::win {

namespace {

const WindowClass kBuiltIn[] = {
    {0, "", 0xFFFF0001UL, FrameProc, CS_FRAME, 0},
    {0, "", 0xFFFF0003UL, ButtonProc, 0, 0},
    {0, "", 0xFFFF0004UL, MenuProc, 0, 0},
    {0, "", 0xFFFF0005UL, StaticProc, 0, 0},
    {0, "", 0xFFFF0009UL, TitleBarProc, 0, 0},
    {0, "", 0xFFFF0020UL, SpinButtonProc, 0, 0},
};

// A built-in class named by its number: the 0xFFFF000n pointer form or "#n".
ULONG AtomOf(PCSZ name) {
    auto value = reinterpret_cast<uintptr_t>(name);
    if ((value >> 16) == 0xFFFF) return ULONG(value);
    if (name[0] == '#') {
        char* end = nullptr;
        unsigned long n = std::strtoul(name + 1, &end, 10);
        if (end != name + 1 && *end == '\0' && n > 0 && n <= 0xFFFF) return 0xFFFF0000UL | ULONG(n);
    }
    return 0;
}

}  // namespace

const WindowClass* FindClass(const Held& lock, PCSZ name, HAB hab) {
    if (!name) return nullptr;
    if (ULONG atom = AtomOf(name)) {
        for (const WindowClass& c : kBuiltIn)
            if (c.atom == atom) return &c;
        return nullptr;
    }
    const WindowClass* any = nullptr;
    for (const WindowClass& c : lock->classes) {
        if (c.name != name) continue;
        if (c.hab == hab) return &c;
        if (!any) any = &c;
    }
    return any;
}

}  // namespace pm::win

using namespace pm::win;

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    Held lock;
    if (!FindAnchor(lock, hab)) {
        pm::SetLastError(PMERR_INVALID_HAB);
        return FALSE;
    }
    if (!pszClassName || (reinterpret_cast<uintptr_t>(pszClassName) >> 16) == 0xFFFF || !*pszClassName ||
        !pfnWndProc) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    if (cbWindowData > 0xFFFF) {
        pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Registering again on the same anchor block replaces; another anchor
    // block (thread) gets a registration of its own under the same name.
    for (WindowClass& c : lock->classes) {
        if (c.hab == hab && c.name == pszClassName) {
            c.proc = pfnWndProc;
            c.style = flStyle;
            c.words = cbWindowData;
            return TRUE;
        }
    }
    lock->classes.push_back(WindowClass{hab, pszClassName, 0, pfnWndProc, flStyle, cbWindowData});
    return TRUE;
}
