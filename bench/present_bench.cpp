// The real screen under Xvfb: one full-screen present through the SDL driver
// until the server has it, and one arrow press of the program sent with XTest
// until the shifted frame is in the server, each against one memcpy of the
// screen (BM_Memcpy of the raster benchmarks).
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "display/sdl/sdl_display.h"
#include "figures.h"
#include "x_server.h"

namespace {

using kaldovir::bench::XServer;

KALDOVIR_FIGURE("present.3840x2160/memcpy", "BM_PresentX11/3840x2160", "BM_Memcpy/3840x2160");
KALDOVIR_FIGURE("arrow.x11.3840x2160/memcpy", "BM_ArrowX11/3840x2160", "BM_Memcpy/3840x2160");

// The harness times one iteration per turn, so what a turn needs is made
// once and kept for the whole run.

// A full-screen frame handed to the server; the driver returns once the
// server has it (SDL syncs after putting the image).
struct PresentRig {
    XServer server;
    std::unique_ptr<pm::display::Display> display;
    std::string error;
    PresentRig(int cx, int cy) : server(std::to_string(cx) + "x" + std::to_string(cy) + "x24") {
        if (!server.Ready()) {
            error = "no Xvfb";
            return;
        }
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        pm::host::DisplayError why;
        display = pm::display::OpenSdl({}, &why);
        error = why.message;
    }
};

void BM_PresentX11(benchmark::State& state) {
    constexpr int cx = 3840, cy = 2160;
    static PresentRig rig(cx, cy);
    if (!rig.display) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<RECTL> damage{{0, 0, cx, cy}};
        if (!rig.display->BeginFrame(damage).Valid()) {
            state.SkipWithError("no frame");
            break;
        }
        rig.display->Present(damage);
    }
}
BENCHMARK(BM_PresentX11)->Name("BM_PresentX11/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

// The program past its About box with a fine grid on black: its outline is
// white on the outermost pels, so screen column 1 turns white when the image
// moves one pel right and black again when it moves back.
struct ArrowRig {
    static constexpr int cx = 3840, cy = 2160;
    static constexpr unsigned long kDesktop = 0x008080, kWhite = 0xFFFFFF, kBlack = 0;
    XServer server{std::to_string(cx) + "x" + std::to_string(cy) + "x24"};
    std::filesystem::path dir;
    pid_t pid = -1;
    bool ready = false;
    bool right = true;  // the next press

    ArrowRig() {
        if (!server.Ready()) return;
        char tmpl[] = "/tmp/kaldovir-arrow-XXXXXX";
        dir = mkdtemp(tmpl);
        std::ofstream(dir / "kaldovir.ini") << "[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:01 00 00 00\n";
        pid = server.Run(kaldovir::bench::BuildDir() / "kaldovir", dir);
        ready = server.WaitForPel(cx - 10, 10, kDesktop);  // the About box on the desktop
        if (!ready) return;
        Press(XK_Return);
        ready = server.WaitForPel(cx - 10, 10, kDesktop, false) && server.WaitForPel(1, cy / 2, kBlack);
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

void BM_ArrowX11(benchmark::State& state) {
    static ArrowRig rig;
    if (!rig.ready) {
        state.SkipWithError("the program did not show its image under Xvfb");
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
BENCHMARK(BM_ArrowX11)->Name("BM_ArrowX11/3840x2160")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
