/*
 * Collects messages in one mutex-guarded vector shared by all tests, and drives windows whose
 * procedure feeds it. SetUp installs the display before it starts the window system and registers
 * the class. Make then creates windows, Pump dispatches their queued messages to Recorder, and the
 * results are read through LogOf or ScreenAt.
 */
#include "win_fixture.h"

namespace wintest {

namespace {
std::mutex logMutex;
std::vector<Seen> log;
}  // namespace

std::vector<Seen> Log() {
    std::lock_guard lock(logMutex);
    return log;
}

void ClearLog() {
    std::lock_guard lock(logMutex);
    log.clear();
}

std::vector<Seen> LogOf(ULONG msg) {
    std::vector<Seen> out;
    for (const Seen& s : Log())
        if (s.msg == msg) out.push_back(s);
    return out;
}

MRESULT Recorder(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    {
        // The inner scope frees the mutex before the calls below: default processing can send
        // messages that re-enter Recorder, which would then lock it twice.
        std::lock_guard lock(logMutex);
        log.push_back(Seen{hwnd, msg, mp1, mp2});
    }
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &r, LONG(WinQueryWindowULong(hwnd, 0)));
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void WinTest::SetUp() {
    display = pm::display::InstallHeadless(kWidth, kHeight, pm::PixelFormat::Xrgb8888);
    ASSERT_NE(display, nullptr);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    // The 4 extra bytes hold the fill colour that Make stores at offset 0.
    ASSERT_TRUE(WinRegisterClass(hab, kRecorder, Recorder, 0, 4));
    ClearLog();
}

void WinTest::TearDown() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

bool WinTest::Pump() {
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT) return false;
        WinDispatchMsg(hab, &q);
    }
    return true;
}

HWND WinTest::Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb, ULONG style, ULONG id) {
    // Created hidden even when style has WS_VISIBLE, so the colour is stored before the first
    // paint.
    HWND h = WinCreateWindow(parent, kRecorder, "", style & ~WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, id,
                             nullptr, nullptr);
    EXPECT_NE(h, 0u);
    WinSetWindowULong(h, 0, rgb);
    if (style & WS_VISIBLE) WinShowWindow(h, TRUE);
    return h;
}

uint32_t WinTest::ScreenAt(LONG x, LONG y) {
    pm::Surface shot = display->Screenshot();
    return pm::RgbFromPel(shot.Format(), shot.PelAt(x, y));
}

}  // namespace wintest
