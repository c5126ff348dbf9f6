// A thread's window environment on a headless screen, and a window procedure
// that records what it gets.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "display/headless/headless.h"
#include "pm.h"

namespace wintest {

struct Seen {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

// Every message the recording procedure got, in order; shared across threads.
std::vector<Seen> Log();
void ClearLog();
std::vector<Seen> LogOf(ULONG msg);

// Records, then paints its update rectangle in window word 0 (0xRRGGBB); the rest goes to the default.
MRESULT Recorder(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
inline constexpr PCSZ kRecorder = "WinTestRecorder";

class WinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches until nothing is left; false when WM_QUIT came up.
    bool Pump();
    HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb, ULONG style = WS_VISIBLE,
              ULONG id = 0);
    // The presented screen's pel at (x, y) as 0xRRGGBB.
    uint32_t ScreenAt(LONG x, LONG y);

    pm::display::HeadlessDisplay* display = nullptr;
    HAB hab = 0;
    HMQ hmq = 0;
    static constexpr LONG kWidth = 320, kHeight = 200;
};

}  // namespace wintest
