// The host's entry: reads the new options, opens the real display (or
// writes the test image without one), then runs the program.
#include <csignal>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/options.h"
#include "core/prgdata.h"
#include "core/profile.h"
#include "core/render_export.h"
#include "core/startup.h"
#include "core/warnings.h"
#include "pmhost.h"

namespace {

int Render(const Options& o) {
    LONG cx = o.width, cy = o.height;
    if (!o.sizeGiven) {
        pm::host::DisplayError error;
        if (!pm::host::QueryDisplaySize(o.display, &cx, &cy, &error)) {
            if (error.none)
                std::fprintf(stderr, "kaldovir: no display to take the size from; give --size WxH\n");
            else
                std::fprintf(stderr, "kaldovir: %s\n", error.message.c_str());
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
    if (o.lineColorGiven) record.lLineColor = o.lineColor;
    int rc = 2;
    try {
        rc = RenderImage(o.renderFile.c_str(), cx, cy, record.lBackground, record.lPattern, record.lLineColor);
    } catch (const std::bad_alloc&) {  // while drawing; no file is left behind
        std::fprintf(stderr, "kaldovir: not enough memory to draw an image of %ldx%ld pels\n", long(cx), long(cy));
    }
    std::free(record.pszIniFile);
    pPrgData = nullptr;
    return rc;
}

int ListDisplays() {
    std::vector<pm::host::Monitor> monitors;
    pm::host::DisplayError error;
    if (!pm::host::ListDisplays(&monitors, &error)) {
        std::fprintf(stderr, "kaldovir: %s\n", error.message.c_str());
        return 1;
    }
    for (size_t i = 0; i < monitors.size(); ++i) {
        const pm::host::Monitor& m = monitors[i];
        std::printf("%zu: %s %ldx%ld at %ld,%ld scale %s%s%s (%s)\n", i, m.name.empty() ? "-" : m.name.c_str(),
                    long(m.width), long(m.height), long(m.x), long(m.y), m.scale.c_str(),
                    m.transform.empty() ? "" : " transform ", m.transform.c_str(), m.via.c_str());
    }
    return 0;
}

// What --verify found, said once each time it changes; the run was exact
// when every frame was.
struct Verifier {
    std::string last;
    bool exact = true;
    void operator()(const pm::host::ReadBack& r) {
        std::string line;
        if (!r.problem.empty()) {
            line = "cannot verify the screen: " + r.problem;
        } else if (r.differing == 0) {
            line = "verify: exact: " + std::to_string(r.width) + " x " + std::to_string(r.height) + " pels";
        } else {
            line = "verify: " + std::to_string(r.differing) + " of " + std::to_string(long(r.width) * r.height) +
                   " pels differ, within x " + std::to_string(r.box.xLeft) + ".." + std::to_string(r.box.xRight - 1) +
                   ", y " + std::to_string(r.box.yBottom) + ".." + std::to_string(r.box.yTop - 1) +
                   " (origin lower-left)";
        }
        exact = exact && r.problem.empty() && r.differing == 0;
        if (line == last) return;
        last = line;
        std::printf("kaldovir: %s\n", line.c_str());
        std::fflush(stdout);
    }
};

int Run(const Options& o, int argc, char* argv[]) {
    std::string text;
    if (!pm::host::StartText(&text)) {
        std::fprintf(stderr, "kaldovir: %s\n", text.c_str());
        return 1;
    }
    Verifier verifier;
    pm::host::DisplayRequest request;
    request.monitor = o.display;
    request.appId = "kaldovir";  // packaging/kaldovir.desktop
    if (o.verify) request.readBack = [&verifier](const pm::host::ReadBack& r) { verifier(r); };
    pm::host::DisplayError error;
    std::vector<std::string> warnings;
    if (!pm::host::OpenDisplay(request, &error, &warnings)) {
        if (error.none)
            std::fprintf(stderr, "kaldovir: %s; use --render FILE.png to write the test image without one\n",
                         error.message.c_str());
        else
            std::fprintf(stderr, "kaldovir: %s\n", error.message.c_str());
        // A monitor that is not there is a bad value, as with --render.
        return error.noSuchMonitor ? 2 : 1;
    }
    for (const std::string& w : warnings) std::fprintf(stderr, "kaldovir: warning: %s\n", w.c_str());
    int rc = PrgMain(argc, argv);
    const std::string lost = pm::host::DisplayLost();
    pm::host::CloseDisplay();
    if (!lost.empty()) {
        std::fprintf(stderr, "kaldovir: %s\n", lost.c_str());
        return 1;
    }
    if (o.verify && !verifier.exact) rc = 1;
    return rc;
}

int Main(int argc, char* argv[]) {
    // A reader that goes away (a FIFO, a pipe from "-", a closed terminal)
    // is an error where it is written to, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The platform's warnings (a damaged profile ...) are the user's to read,
    // marked as the program's own like every other line it writes.
    pm::host::SetWarningSink(SayWarning);
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kaldovir: %s\nTry 'kaldovir --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        PrintUsage();
        return 0;
    }
    if (options.version) {
        PrintVersion();
        return 0;
    }
    if (options.listDisplays) return ListDisplays();
    if (options.render) return Render(options);
    return Run(options, argc, argv);
}

}  // namespace

// Memory that runs out ends the program with one line, never with an abort.
int main(int argc, char* argv[]) {
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kaldovir: not enough memory to go on\n");
        return 1;
    }
}
