// Runs the program on the headless display and plays a script of input,
// writing screenshots: the reference the real binary's screen under X is
// compared with. Script lines, X11 coordinates (origin top-left):
//   key NAME            an xdotool key name (Return, Escape, Tab, Up, ...), or
//                       alt+LETTER
//   click X Y [BUTTON]  1 left, 2 middle, 3 right as in X11
//   shot NAME           writes OUTDIR/NAME.png
//   start / stop        start the program (in the current folder) / end it by Esc
//   store B P           write the profile the next start reads, as a user would
// Other lines are the real run's alone.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/startup.h"
#include "display/headless/headless.h"
#include "image/png.h"
#include "pmhost.h"
#include "prf/profile_end.h"
#include "text/text.h"

namespace {

struct KeyInfo {
    USHORT vk;
    USHORT ch;
};

const std::map<std::string, KeyInfo> kKeys = {
    {"Return", {VK_NEWLINE, '\r'}}, {"KP_Enter", {VK_ENTER, '\r'}}, {"Escape", {VK_ESC, 0x1b}},
    {"Tab", {VK_TAB, '\t'}},        {"space", {VK_SPACE, ' '}},     {"Left", {VK_LEFT, 0}},
    {"Right", {VK_RIGHT, 0}},       {"Up", {VK_UP, 0}},             {"Down", {VK_DOWN, 0}},
};

// X11's middle button is 2, ours 3; its right is 3, ours 2.
int ButtonFromX11(int b) { return b == 2 ? 3 : b == 3 ? 2 : 1; }

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WxH DEPTH SCRIPT OUTDIR\n", argv[0]);
        return 2;
    }
    LONG cx = 0, cy = 0;
    if (std::sscanf(argv[1], "%dx%d", &cx, &cy) != 2) return 2;
    pm::PixelFormat format = std::string(argv[2]) == "16" ? pm::PixelFormat::Rgb565 : pm::PixelFormat::Xrgb8888;
    std::string error;
    if (!pm::host::StartText(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ifstream script(argv[3]);
    std::string outdir = argv[4];
    pm::display::HeadlessDisplay* display = nullptr;
    std::thread program;

    auto idle = [&] {
        if (!display->WaitIdle(30000)) {
            std::fprintf(stderr, "replay: the program did not settle\n");
            std::exit(1);
        }
    };

    std::string line;
    while (std::getline(script, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd.empty() || cmd[0] == '#') continue;
        if (cmd == "start") {
            display = pm::display::InstallHeadless(cx, cy, format);
            program = std::thread([] {
                char name[] = "kaldovir";
                char* args[] = {name, nullptr};
                PrgMain(1, args);
            });
            idle();
        } else if (cmd == "stop") {
            pm::display::InjectKeystroke(*display, VK_ESC);
            program.join();
            pm::prf::EndOfProgram();  // where the real program's process ends
        } else if (cmd == "key") {
            std::string name;
            in >> name;
            auto k = kKeys.find(name);
            if (name.size() == 5 && name.rfind("alt+", 0) == 0) {
                pm::display::InjectKeystroke(*display, 0, USHORT(name[4]), KC_ALT);
            } else if (k != kKeys.end()) {
                pm::display::InjectKeystroke(*display, k->second.vk, k->second.ch);
            } else {
                std::fprintf(stderr, "replay: unknown key %s\n", name.c_str());
                return 2;
            }
            idle();
        } else if (cmd == "click") {
            LONG x = 0, y = 0;
            int b = 1;
            in >> x >> y >> b;
            pm::display::InjectClick(*display, x, cy - 1 - y, ButtonFromX11(b));
            idle();
        } else if (cmd == "store") {
            unsigned b = 0, p = 0;
            in >> b >> p;
            char text[96];
            std::snprintf(text, sizeof text, "[KALDOVIR]\nBACKGROUND = hex:%02x 00 00 00\nPATTERN = hex:%02x 00 00 00\n",
                          b & 0xFF, p & 0xFF);
            std::ofstream("kaldovir.ini") << text;
        } else if (cmd == "shot") {
            std::string name;
            in >> name;
            pm::Surface s = display->Screenshot();
            RECTL all = {0, 0, cx, cy};
            if (auto written = pm::image::WritePng(s, all, outdir + "/" + name + ".png"); !written) {
                std::fprintf(stderr, "replay: %s\n", written.Error().message.c_str());
                return 1;
            }
        }
    }
    if (program.joinable()) program.join();
    pm::display::Install(nullptr);
    return 0;
}
