// Moving pels on a 3840x2160 headless screen: a full-screen frame moved by one
// pel, and one arrow press of the program, each until its frame is presented,
// against one memcpy of the screen (BM_Memcpy of the raster benchmarks).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/startup.h"
#include "display/headless/headless.h"
#include "figures.h"
#include "pmhost.h"
#include "text/text.h"

namespace {

constexpr LONG kCx = 3840, kCy = 2160;

KALDOVIR_FIGURE("move.3840x2160/memcpy", "BM_MoveFrame/3840x2160", "BM_Memcpy/3840x2160");
KALDOVIR_FIGURE("arrow.3840x2160/memcpy", "BM_ArrowKey/3840x2160", "BM_Memcpy/3840x2160");

void PressKey(pm::display::HeadlessDisplay* d, USHORT vk) {
    pm::display::InjectKeystroke(*d, vk);
    d->WaitIdle();
}

// A plain frame whose client paints white, on its own thread.
MRESULT EXPENTRY WhiteProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, CLR_WHITE);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_MoveFrame(benchmark::State& state) {
    auto* d = pm::display::InstallHeadless(kCx, kCy, pm::PixelFormat::Xrgb8888);
    std::atomic<HWND> frame = NULLHANDLE;  // set by the pump thread
    std::thread pump([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "BenchWhite", WhiteProc, 0, 0);
        ULONG flags = FCF_BORDER;
        HWND client = NULLHANDLE;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "BenchWhite", "", 0, NULLHANDLE, 0, &client);
        WinSetWindowPos(f, HWND_TOP, -1, -1, kCx + 2, kCy + 2, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        frame = f;
        QMSG q;
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
        WinDestroyWindow(f);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    while (!frame || !d->WaitIdle()) std::this_thread::yield();
    LONG x = -1;
    for (auto _ : state) {
        x = x == -1 ? 0 : -1;
        WinSetWindowPos(frame, HWND_TOP, x, -1, 0, 0, SWP_MOVE);
        d->WaitIdle();
    }
    WinPostMsg(frame, WM_QUIT, nullptr, nullptr);
    pump.join();
    pm::display::Install(nullptr);
}
BENCHMARK(BM_MoveFrame)->Name("BM_MoveFrame/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

// The program itself, past its About box; arrows alternate so it stays put.
void BM_ArrowKey(benchmark::State& state) {
    std::string error;
    if (!pm::host::StartText(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    char tmpl[] = "/tmp/kaldovir-bench-XXXXXX";
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(mkdtemp(tmpl));
    auto* d = pm::display::InstallHeadless(kCx, kCy, pm::PixelFormat::Xrgb8888);
    std::thread program([] {
        char name[] = "kaldovir";
        char* argv[] = {name, nullptr};
        PrgMain(1, argv);
    });
    d->WaitIdle();
    PressKey(d, VK_NEWLINE);  // closes the About box
    bool right = true;
    for (auto _ : state) {
        PressKey(d, right ? VK_RIGHT : VK_LEFT);
        right = !right;
    }
    PressKey(d, VK_ESC);
    program.join();
    pm::display::Install(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_ArrowKey)->Name("BM_ArrowKey/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
