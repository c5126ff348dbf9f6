// The program in the current folder on the headless display: closes the
// About box, chooses background B and pattern P as the settings dialog
// would, says "esc" on stdout as it presses Esc, and ends as the real
// program does, returning from main.
//   exit_child B P
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/prgdata.h"
#include "core/startup.h"
#include "display/headless/headless.h"
#include "pmhost.h"

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    std::string error;
    if (!pm::host::StartText(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    pm::display::HeadlessDisplay* display = pm::display::InstallHeadless(320, 240, pm::PixelFormat::Xrgb8888);
    std::thread program([] {
        char name[] = "kaldovir";
        char* args[] = {name, nullptr};
        PrgMain(1, args);
    });
    auto idle = [&] {
        if (!display->WaitIdle(30000)) std::_Exit(3);
    };
    idle();
    pm::display::InjectKeystroke(*display, VK_SPACE);  // OK has the focus
    idle();
    pPrgData->lBackground = std::atoi(argv[1]);
    pPrgData->lPattern = std::atoi(argv[2]);
    std::fputs("esc\n", stdout);
    std::fflush(stdout);
    pm::display::InjectKeystroke(*display, VK_ESC);
    program.join();
    pm::display::Install(nullptr);
    return 0;
}
