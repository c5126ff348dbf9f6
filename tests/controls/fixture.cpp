/*
 * Sets up the headless desktop the control tests run on and feeds it simulated keys and clicks.
 * Input goes by WinSendMsg straight to a window, and the messages that come back reach one of the
 * two recording procedures, which append them to g_seen for Seen to filter. The log and the
 * WM_INITDLG values are globals, as the window system calls those procedures without a fixture;
 * SetUp resets them so that each test starts with an empty record. TearDown destroys the kept
 * windows first, then the queue, then the anchor block.
 */
#include "controls/fixture.h"

namespace controls_test {

std::vector<Recorded> g_seen;
BOOL g_initResult = FALSE;
PVOID g_initParams = nullptr;
HWND g_initFocus = NULLHANDLE;

namespace {

const ULONG V = WS_VISIBLE;
// The order counts: Tab visits the WS_TABSTOP items as listed, and a group runs from one WS_GROUP
// item to just before the next, so kOk, kCancel and kApply form one group.
const pm::res::DialogItem kFormItems[] = {
    {WC_BUTTON, kOk, "OK", V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 14},
    {WC_BUTTON, kCancel, "Cancel", V | WS_TABSTOP | BS_PUSHBUTTON, 48, 4, 40, 14},
    {WC_BUTTON, kApply, "~Apply", V | BS_PUSHBUTTON, 92, 4, 40, 14},
    {WC_SPINBUTTON, kSpinA, "", V | WS_TABSTOP | WS_GROUP | SPBS_READONLY | SPBS_MASTER, 70, 100, 100, 12},
    {WC_STATIC, kLabel, "Label", V | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER, 6, 100, 58, 12},
    {WC_SPINBUTTON, kSpinB, "", V | WS_TABSTOP | WS_GROUP | SPBS_READONLY | SPBS_MASTER, 70, 80, 100, 12},
    {WC_BUTTON, kRadio1, "One", V | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 4, 40, 40, 14},
    {WC_BUTTON, kRadio2, "Two", V | BS_PUSHBUTTON, 48, 40, 40, 14},
    {WC_BUTTON, kRadio3, "Three", V | BS_PUSHBUTTON, 92, 40, 40, 14},
};
const pm::res::DialogTemplate kDialogs[] = {
    {kFormDialog, "Form", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 20, 30, 194, 126,
     kFormItems},
};
const pm::res::ModuleResources kResources{{}, kDialogs, {}};

}  // namespace

MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        g_initParams = PVOIDFROMMP(mp2);
        g_initFocus = HWNDFROMMP(mp1);
        g_seen.push_back({hwnd, msg, mp1, mp2, 0});
        return MRFROMLONG(g_initResult);
    case WM_CONTROL: {
        // Asked while the note is being handled, so the record holds the value of that moment; it
        // stays -1 if the control stores nothing.
        LONG value = -1;
        WinSendDlgItemMsg(hwnd, SHORT1FROMMP(mp1), SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        g_seen.push_back({hwnd, msg, mp1, mp2, value});
        return 0;
    }
    case WM_COMMAND:
    case WM_CHAR:
        g_seen.push_back({hwnd, msg, mp1, mp2, 0});
        // Goes on to WinDefDlgProc after recording, since default handling must still end the
        // dialog or move the focus.
        break;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY RecordingWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_CONTROL:
    case WM_BUTTON1DOWN:
        g_seen.push_back({hwnd, msg, mp1, mp2, 0});
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void Desktop::SetUp() {
    display = pm::display::InstallHeadless(1024, 768, pm::PixelFormat::Xrgb8888);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(hab && hmq);
    ASSERT_TRUE(WinRegisterClass(hab, kRecordingClass, RecordingWndProc, 0, 0));
    pm::res::RegisterModule(kTestModule, &kResources);
    g_seen.clear();
    g_initResult = FALSE;
    g_initParams = nullptr;
    g_initFocus = NULLHANDLE;
}

void Desktop::TearDown() {
    // Newest first; a window that a test, or the end of its parent, already destroyed is skipped.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (WinIsWindow(hab, *it)) WinDestroyWindow(*it);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

void Desktop::Pump() {
    QMSG q;
    // The limit keeps a window that never validates its paint area from holding the test forever.
    for (int i = 0; i < 10000 && WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE); ++i) WinDispatchMsg(hab, &q);
}

void Desktop::KeyDown(USHORT vk, USHORT ch, USHORT kc, HWND target) {
    USHORT flags = USHORT(kc | (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0));
    WinSendMsg(target ? target : Focus(), WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(ch, vk));
    Pump();
}

void Desktop::KeyUp(USHORT vk, USHORT ch, USHORT kc, HWND target) {
    USHORT flags = USHORT(kc | KC_KEYUP | (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0));
    WinSendMsg(target ? target : Focus(), WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(ch, vk));
    Pump();
}

void Desktop::Key(USHORT vk, USHORT ch, USHORT kc) {
    // Taken before the press, which may move the focus: after Tab the release still goes to the
    // window that got the press, unless that window is gone.
    HWND target = Focus();
    KeyDown(vk, ch, kc, target);
    KeyUp(vk, ch, kc, WinIsWindow(hab, target) ? target : Focus());
}

void Desktop::Click(HWND hwnd, LONG x, LONG y) {
    WinSendMsg(hwnd, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPFROM2SHORT(0, 0));
    // The press may have captured the mouse, so the release goes to the capturing window, in its
    // own coordinates.
    HWND capture = WinQueryCapture(HWND_DESKTOP);
    POINTL p{x, y};
    if (capture && capture != hwnd) WinMapWindowPoints(hwnd, capture, &p, 1);
    WinSendMsg(capture ? capture : hwnd, WM_BUTTON1UP, MPFROM2SHORT(p.x, p.y), MPFROM2SHORT(0, 0));
    Pump();
}

HWND Desktop::TopLevelAt(LONG x, LONG y) {
    POINTL p{x, y};
    // FALSE stops the search at the desktop's direct children: a point on a button gives its
    // dialog.
    return WinWindowFromPoint(HWND_DESKTOP, &p, FALSE);
}

std::vector<Recorded> Desktop::Seen(ULONG msg) const {
    std::vector<Recorded> out;
    for (const Recorded& r : g_seen)
        if (r.msg == msg) out.push_back(r);
    return out;
}

}  // namespace controls_test
