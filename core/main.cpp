// The host's entry: reads the new options, opens the real display (or
// writes the test image without one), then runs the program.
#include <csignal>
#include <cstdio>
#include <string>

#include "core/options.h"
#include "core/prgdata.h"
#include "core/profile.h"
#include "core/render_export.h"
#include "core/startup.h"
#include "pmhost.h"

namespace {

int Render(const Options& o) {
    // A reader that goes away (a FIFO, a pipe from "-") ends the export with
    // an error line, not with the signal.
    std::signal(SIGPIPE, SIG_IGN);
    LONG cx = o.width, cy = o.height;
    if (!o.sizeGiven) {
        std::string error;
        if (!pm::host::QueryDisplaySize(o.display, &cx, &cy, &error)) {
            std::fprintf(stderr, "kaldovir: no display to take the size from; give --size WxH\n");
            return 2;
        }
    }
    // The stored settings, read into the one record as the program reads them at start.
    PRGDATA record = {};
    pPrgData = &record;
    InitProgram();
    ReadProfile();
    PrfCloseProfile(record.hini);
    record.hini = NULLHANDLE;
    if (o.backgroundGiven) record.lBackground = o.background;
    if (o.patternGiven) record.lPattern = o.pattern;
    const int rc = RenderImage(o.renderFile.c_str(), cx, cy, record.lBackground, record.lPattern);
    pPrgData = nullptr;
    return rc;
}

int Run(const Options& o, int argc, char* argv[]) {
    std::string error;
    if (!pm::host::StartText(&error)) {
        std::fprintf(stderr, "kaldovir: %s\n", error.c_str());
        return 1;
    }
    if (!pm::host::OpenDisplay(pm::host::DisplayRequest{o.display}, &error)) {
        std::fprintf(stderr, "kaldovir: %s\n", error.c_str());
        return 1;
    }
    int rc = PrgMain(argc, argv);
    pm::host::CloseDisplay();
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
    if (!options.warning.empty()) std::fprintf(stderr, "kaldovir: %s\n", options.warning.c_str());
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
