// The host's entry: reads the new options, opens the real display (or
// writes the test image without one), then runs the program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/options.h"
#include "core/prgdata.h"
#include "core/profile.h"
#include "core/render_export.h"
#include "core/startup.h"
#include "display/sdl/sdl_display.h"
#include "text/text.h"

namespace {

// SDL's virtual drivers only when the user names one.
bool VirtualDriverAsked() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The stored settings, read as the program reads them at start.
void ReadStoredSettings(LONG* background, LONG* pattern) {
    PRGDATA record = {};
    std::strcpy(record.szAppName, "KALDOVIR");
    record.hini = PrfOpenProfile(NULLHANDLE, "kaldovir.ini");
    PPRGDATA saved = pPrgData;
    pPrgData = &record;
    ReadProfile();
    pPrgData = saved;
    PrfCloseProfile(record.hini);
    *background = record.lBackground;
    *pattern = record.lPattern;
}

int Render(const Options& o) {
    // A reader that goes away (a FIFO, a pipe from "-") ends the export with
    // an error line, not with the signal.
    std::signal(SIGPIPE, SIG_IGN);
    LONG cx = o.width, cy = o.height;
    if (!o.sizeGiven) {
        std::string error;
        if (!pm::display::QueryNativeSize(o.display, &cx, &cy, &error)) {
            std::fprintf(stderr, "kaldovir: no display to take the size from; give --size WxH\n");
            return 2;
        }
    }
    LONG background = 0, pattern = 0;
    ReadStoredSettings(&background, &pattern);
    if (o.backgroundGiven) background = o.background;
    if (o.patternGiven) pattern = o.pattern;
    return RenderImage(o.renderFile.c_str(), cx, cy, background, pattern);
}

int Run(const Options& o, int argc, char* argv[]) {
    std::string error;
    if (!pm::text::Init(&error)) {
        std::fprintf(stderr, "kaldovir: %s\n", error.c_str());
        return 1;
    }
    pm::display::SdlOptions sdl;
    sdl.monitor = o.display;
    sdl.allowVirtual = VirtualDriverAsked();
    auto display = pm::display::OpenSdl(sdl, &error);
    if (!display) {
        std::fprintf(stderr, "kaldovir: %s\n", error.c_str());
        return 1;
    }
    pm::display::Install(std::move(display));
    int rc = PrgMain(argc, argv);
    pm::display::Install(nullptr);
    return rc;
}

}  // namespace

int main(int argc, char* argv[]) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kaldovir: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        PrintUsage();
        return 0;
    }
    if (options.version) {
        std::printf("kaldovir %s\n", KALDOVIR_VERSION);
        return 0;
    }
    if (options.render) return Render(options);
    return Run(options, argc, argv);
}
