// A desktop on the headless display for control and dialog tests: an anchor
// block and queue on the test thread, test dialog templates under module
// 0x7777, and a window class that records what its controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/headless/headless.h"
#include "pmres.h"
#include "win/controls.h"

namespace controls_test {

constexpr HMODULE kTestModule = 0x7777;
constexpr ULONG kFormDialog = 10;  // buttons, spin buttons, statics, groups

// Control ids of the form dialog.
constexpr USHORT kOk = 1, kCancel = 2, kApply = 3, kSpinA = 20, kSpinB = 21, kLabel = 30, kRadio1 = 40,
                 kRadio2 = 41, kRadio3 = 42;

struct Recorded {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    LONG value;  // for WM_CONTROL from a spin button: its value when the note arrived
};

// Messages that reached the dialog procedure or the recording window.
extern std::vector<Recorded> g_seen;
// What the test dialog procedure does on WM_INITDLG: return it.
extern BOOL g_initResult;
extern PVOID g_initParams;
extern HWND g_initFocus;

MRESULT EXPENTRY RecordingDlgProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY RecordingWndProc(HWND, ULONG, MPARAM, MPARAM);
inline constexpr const char* kRecordingClass = "TestRecorder";

class Desktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches what is queued, without waiting.
    void Pump();
    // A key as the focus window receives it; press and release.
    void Key(USHORT vk, USHORT ch = 0, USHORT kc = 0);
    void KeyDown(USHORT vk, USHORT ch = 0, USHORT kc = 0, HWND target = NULLHANDLE);
    void KeyUp(USHORT vk, USHORT ch = 0, USHORT kc = 0, HWND target = NULLHANDLE);
    // A press and release of button 1 at (x, y) of the window.
    void Click(HWND hwnd, LONG x, LONG y);
    HWND Focus() const { return WinQueryFocus(HWND_DESKTOP); }
    std::vector<Recorded> Seen(ULONG msg) const;
    // The top-level window at a screen point.
    static HWND TopLevelAt(LONG x, LONG y);
    // Destroyed at the end of the test.
    HWND Keep(HWND hwnd) {
        made.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> made;

    pm::display::HeadlessDisplay* display = nullptr;
    HAB hab = 0;
    HMQ hmq = 0;
};

}  // namespace controls_test
