// The real screen: one full-screen present through the SDL driver under Xvfb
// until the server has it, and one arrow press of the program sent with XTest
// until the shifted frame is in the server, each against one memcpy of the
// screen (BM_Memcpy of the raster benchmarks); one full-screen present through
// the Wayland driver until a headless sway has it against the same under Xvfb;
// the arrow press also against a minimal client (x11_arrow_minimal.cpp)
// that puts one ready frame to the server for each key.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "display/sdl/sdl_display.h"
#include "display/wayland/wayland_display.h"
#include "figures.h"
#include "sway_server.h"
#include "x_server.h"

namespace {

using kaldovir::bench::XServer;
using Until = pm::display::Display::Until;

// One refresh of the headless output the Wayland figures run on (1000 Hz).
constexpr std::chrono::microseconds kSwayRefreshPeriod{1000};

KALDOVIR_FIGURE("present.3840x2160/memcpy", "BM_PresentX11/3840x2160", "BM_Memcpy/3840x2160");
KALDOVIR_FIGURE("present.wayland.1920x1080/x11", "BM_PresentWayland/1920x1080", "BM_PresentX11/1920x1080");
KALDOVIR_FIGURE("arrow.x11.3840x2160/memcpy", "BM_ArrowX11/3840x2160", "BM_Memcpy/3840x2160");
KALDOVIR_FIGURE("latency.arrow.x11.3840x2160/minimal", "BM_ArrowX11/3840x2160", "BM_ArrowX11Minimal/3840x2160");

// The harness times one iteration per turn, so what a turn needs is made
// once and kept for the whole run.
struct PresentRig {
    std::unique_ptr<pm::display::Display> display;
    std::string error;
};

// One full-screen frame presented until the host has taken it: the time the
// program's present costs. X11: SDL syncs with the server after putting the
// image, which the server has then copied into its screen. Wayland: a round
// trip after the commit; full screen, sway shows the buffer itself (no copy)
// at its output's next refresh.
// With `until` Shown the frame callback is waited for as well, and each
// present starts at a random moment of the refresh period, as a key press
// would: back to back, every commit would land just after a refresh and wait
// a whole period.
void PresentFrames(benchmark::State& state, const PresentRig& rig, Until until = Until::Taken) {
    if (!rig.display) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    pm::display::Display& d = *rig.display;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> withinPeriod(0, int(kSwayRefreshPeriod.count()));
    for (auto _ : state) {
        if (until == Until::Shown) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::microseconds(withinPeriod(random)));
            state.ResumeTiming();
        }
        std::vector<RECTL> damage{{0, 0, d.Width(), d.Height()}};
        if (!d.BeginFrame(damage).Valid()) {
            state.SkipWithError("no frame");
            break;
        }
        d.Present(damage);
        d.Sync(until);
    }
}

// SDL has one video subsystem: one server and window at a time, of the
// last size asked for (the figures that need each run one after the other).
const PresentRig& X11Rig(int cx, int cy) {
    static std::unique_ptr<XServer> server;
    static PresentRig rig;
    static int size = 0;
    if (size != cx * cy) {
        size = cx * cy;
        rig = PresentRig{};  // the window goes before its server
        server = std::make_unique<XServer>(std::to_string(cx) + "x" + std::to_string(cy) + "x24");
        if (!server->Ready()) {
            rig.error = "no Xvfb";
        } else {
            setenv("DISPLAY", server->Name().c_str(), 1);
            auto opened = pm::display::OpenSdl({.drivers = "x11"});
            if (opened) rig.display = std::move(*opened);
            else rig.error = opened.Error().message;
        }
    }
    return rig;
}

template <int cx, int cy>
void BM_PresentX11(benchmark::State& state) {
    PresentFrames(state, X11Rig(cx, cy));
}
BENCHMARK(BM_PresentX11<3840, 2160>)->Name("BM_PresentX11/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentX11<1920, 1080>)->Name("BM_PresentX11/1920x1080")->UseRealTime()->Unit(benchmark::kMillisecond);

const PresentRig& WaylandRig() {
    // The fastest refresh wlroots' headless output keeps: above 1000 Hz its
    // frame timer, in whole milliseconds, stops.
    static kaldovir::bench::SwayServer sway("1920x1080@1000Hz");
    static const PresentRig rig = [] {
        PresentRig r;
        if (!sway.Ready()) return PresentRig{nullptr, "no sway"};
        sway.Use();
        auto opened = pm::display::OpenWayland(0, {}, nullptr);
        if (opened) r.display = std::move(*opened);
        else r.error = opened.Error().message;
        return r;
    }();
    return rig;
}

void BM_PresentWayland(benchmark::State& state) { PresentFrames(state, WaylandRig()); }
BENCHMARK(BM_PresentWayland)->Name("BM_PresentWayland/1920x1080")->UseRealTime()->Unit(benchmark::kMillisecond);

// In the table only: what the refresh adds, about half a period on average.
void BM_PresentWaylandShown(benchmark::State& state) { PresentFrames(state, WaylandRig(), Until::Shown); }
BENCHMARK(BM_PresentWaylandShown)
    ->Name("BM_PresentWaylandShown/1920x1080")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The program past its About box with a fine grid on black: its outline is
// white on the outermost pels, so screen column 1 turns white when the image
// moves one pel right and black again when it moves back. The minimal
// client's two frames do the same without an About box; it shows the white
// one first.
struct ArrowRig {
    static constexpr int cx = 3840, cy = 2160;
    static constexpr unsigned long kDesktop = 0x008080, kWhite = 0xFFFFFF, kBlack = 0;
    XServer server{std::to_string(cx) + "x" + std::to_string(cy) + "x24"};
    std::filesystem::path dir;
    pid_t pid = -1;
    bool ready = false;
    bool right = true;  // the next press

    ArrowRig(const std::filesystem::path& program, bool about) {
        if (!server.Ready()) return;
        char tmpl[] = "/tmp/kaldovir-arrow-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "kaldovir.ini") << "[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:01 00 00 00\n";
        pid = server.Run(program, dir);
        if (about) {
            if (!server.WaitForPel(cx - 10, 10, kDesktop)) return;  // the About box on the desktop
            Press(XK_Return);
            if (!server.WaitForPel(cx - 10, 10, kDesktop, false)) return;
        } else {
            if (!server.WaitForPel(1, cy / 2, kWhite)) return;  // the minimal client's first frame
            Press(XK_Left);
        }
        ready = server.WaitForPel(1, cy / 2, kBlack);
    }
    ~ArrowRig() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void Press(KeySym key) const {
        ::Display* x = server.Connection();
        const KeyCode code = XKeysymToKeycode(x, key);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XFlush(x);
    }
};

void PressArrows(benchmark::State& state, ArrowRig& rig) {
    if (!rig.ready) {
        state.SkipWithError("the client did not show its image under Xvfb");
        return;
    }
    for (auto _ : state) {
        rig.Press(rig.right ? XK_Right : XK_Left);
        if (!rig.server.WaitForPel(1, ArrowRig::cy / 2, rig.right ? ArrowRig::kWhite : ArrowRig::kBlack)) {
            state.SkipWithError("the image did not move");
            break;
        }
        rig.right = !rig.right;
    }
}

void BM_ArrowX11(benchmark::State& state) {
    static ArrowRig rig(kaldovir::bench::BuildDir() / "kaldovir", true);
    PressArrows(state, rig);
}
BENCHMARK(BM_ArrowX11)->Name("BM_ArrowX11/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ArrowX11Minimal(benchmark::State& state) {
    static ArrowRig rig(kaldovir::bench::BuildDir() / "bench/kaldovir_bench_x11_arrow_minimal", false);
    PressArrows(state, rig);
}
BENCHMARK(BM_ArrowX11Minimal)->Name("BM_ArrowX11Minimal/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
