// The full redraw of the test image (background fill, then pattern and
// outline) through the GPI, against the memory bandwidth limit (memset of the
// canvas bytes, on one thread and shared out as the GPI shares it) and
// against pixman and cairo doing the same drawing into the canvas's bytes.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bitmap_bytes.h"
#include "core/prgdata.h"
#include "figures.h"
#include "gpi/target.h"
#include "limit.h"
#include "render/render.h"

namespace {

enum Pattern {
    kFine = 1,
    kCoarse = 2,
    kCircles = 3,
    kRamps,
    kLines,
    kCheckerboard,
    kColourBars,
    kLevels,
    kText,
    kGeometry,
    kGamma,
    kBroadcastBars,
    kFlicker,
    kMotion,
    kBlinkLit  // Flicker blinking, in its phase of the whole screen lit
};

struct Screen {
    LONG cx, cy;
};

// The canvas geometry as the program draws it, in y-up canvas coordinates.
struct Geometry {
    std::vector<LONG> columns, rows;  // grid lines (full length), or the centre cross
    std::vector<LONG> radii;          // circles around the centre
    LONG cx = 0, cy = 0;
};

Geometry GeometryOf(Pattern pattern, Screen s) {
    Geometry g;
    g.cx = s.cx;
    g.cy = s.cy;
    if (pattern == kCircles) {
        g.columns = {s.cx / 2};
        g.rows = {s.cy / 2};
        for (LONG n = s.cy / 10; n > 0; n -= 2) g.radii.push_back(5 * n);
        return g;
    }
    // 1920, 3840 and 7680 are all outside the width table: cx/30 and cy/20, or cx/15 and cy/10
    LONG columnStep = pattern == kFine ? s.cx / 30 : s.cx / 15;
    LONG rowStep = pattern == kFine ? s.cy / 20 : s.cy / 10;
    for (LONG p = 0; p <= s.cx; p += columnStep) g.columns.push_back(p);
    for (LONG p = 0; p <= s.cy; p += rowStep) g.rows.push_back(p);
    return g;
}

// A one-pel circle (midpoint rasterisation) as rectangles: each run of steps
// at one x is a 1-pel-wide column piece in the steep octants and a 1-pel-high
// row piece in the flat ones, so pixman fills spans rather than single pels.
void CircleRects(LONG xc, LONG yc, LONG r, std::vector<pixman_rectangle16_t>& out) {
    auto rect = [&](LONG x, LONG y, LONG w, LONG h) {
        out.push_back({int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)});
    };
    auto run = [&](LONG x, LONG a, LONG b) {  // steps a..b at this x
        LONG n = b - a + 1;
        rect(xc + x, yc + a, 1, n), rect(xc - x, yc + a, 1, n), rect(xc + x, yc - b, 1, n), rect(xc - x, yc - b, 1, n);
        rect(xc + a, yc + x, n, 1), rect(xc - b, yc + x, n, 1), rect(xc + a, yc - x, n, 1), rect(xc - b, yc - x, n, 1);
    };
    LONG x = r, y = 0, err = 1 - r, runStart = 0;
    while (x >= y) {
        LONG nextX = x;
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --nextX;
            err += 2 * (y - nextX) + 1;
        }
        if (nextX != x || nextX < y) {
            run(x, runStart, y - 1);
            runStart = y;
        }
        x = nextX;
    }
}

// The program's record and canvas for one screen size, made once and kept
// for the whole run: every figure of the size draws into the canvas's pels,
// the GPI through the program, the references straight into its bytes.
PRGDATA& CanvasOf(Screen s) {
    static std::map<std::pair<LONG, LONG>, std::unique_ptr<PRGDATA>> records;
    auto& record = records[{s.cx, s.cy}];
    if (!record) {
        record = std::make_unique<PRGDATA>();
        record->cxScreen = s.cx;
        record->cyScreen = s.cy;
        pPrgData = record.get();
        CreateBitmaps();
        pPrgData = nullptr;
    }
    return *record;
}

// The canvas's pels for a reference's turn; an error for the turn when there is no canvas.
kaldovir::bench::BitmapBytes CanvasBytes(benchmark::State& state, Screen s) {
    kaldovir::bench::BitmapBytes b(CanvasOf(s).hbmMemory);
    if (!b.Valid()) state.SkipWithError("no canvas");
    return b;
}

void BM_Gpi(benchmark::State& state, Pattern pattern, Screen s) {
    PRGDATA& record = CanvasOf(s);
    size_t bytes = 0;
    // Not held while drawing: a canvas whose pels are held is copied before it is drawn on.
    if (const auto b = CanvasBytes(state, s); b.Valid()) bytes = b.Size();
    else return;
    pPrgData = &record;
    const BOOL fLit = pattern == kBlinkLit;
    record.lPattern = fLit ? kFlicker : pattern;
    record.fBlink = record.fFlashing = fLit;
    record.ulFlickerFrame = fLit ? 1 : 0;
    for (auto _ : state) {
        ChangeBackground();
        ChangePattern();
        // The GPI may defer drawing until the canvas is read; a paint reads
        // it, so the redraw counts only once its pels are there.
        benchmark::DoNotOptimize(pm::gpi::BitmapSurface(record.hbmMemory));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    record.fBlink = record.fFlashing = FALSE;
    pPrgData = nullptr;
}

// One frame of Motion: where the bar and the blocks were cleared, where
// they go drawn, all of it in the canvas's pels (what a paint then copies).
void BM_MotionFrame(benchmark::State& state, Screen s) {
    PRGDATA& record = CanvasOf(s);
    pPrgData = &record;
    record.lPattern = kMotion;
    ChangeBackground();
    ChangePattern();
    for (auto _ : state) {
        StepMotion();
        benchmark::DoNotOptimize(pm::gpi::BitmapSurface(record.hbmMemory));
        benchmark::ClobberMemory();
    }
    pPrgData = nullptr;
}

void BM_Memset(benchmark::State& state, Screen s) {
    const kaldovir::bench::BitmapBytes b = CanvasBytes(state, s);
    if (!b.Valid()) return;
    for (auto _ : state) {
        std::memset(b.Data(), 0, b.Size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

void BM_Limit(benchmark::State& state, Screen s) {
    const kaldovir::bench::BitmapBytes b = CanvasBytes(state, s);
    if (!b.Valid()) return;
    for (auto _ : state) {
        kaldovir::bench::SharedFill(b.Data(), b.Stride(), b.Height(), 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

// pixman's direct fill, its fastest path for solid rectangles.
void BM_Pixman(benchmark::State& state, Pattern pattern, Screen s) {
    const kaldovir::bench::BitmapBytes b = CanvasBytes(state, s);
    if (!b.Valid()) return;
    auto* bits = reinterpret_cast<uint32_t*>(b.Data());
    const int strideWords = int(b.Stride() / 4);
    const Geometry g = GeometryOf(pattern, s);
    std::vector<pixman_rectangle16_t> rects;
    for (auto _ : state) {
        pixman_fill(bits, strideWords, 32, 0, 0, g.cx + 1, g.cy + 1, 0x000000);
        rects.clear();
        for (LONG r : g.radii) CircleRects(g.cx / 2, g.cy / 2, r, rects);
        for (LONG x : g.columns) rects.push_back({int16_t(x), 0, 1, uint16_t(g.cy + 1)});
        for (LONG y : g.rows) rects.push_back({0, int16_t(y), uint16_t(g.cx + 1), 1});
        rects.push_back({0, 0, uint16_t(g.cx), 1});
        rects.push_back({0, int16_t(g.cy - 1), uint16_t(g.cx), 1});
        rects.push_back({0, 0, 1, uint16_t(g.cy)});
        rects.push_back({int16_t(g.cx - 1), 0, 1, uint16_t(g.cy)});
        for (const pixman_rectangle16_t& r : rects)
            pixman_fill(bits, strideWords, 32, r.x, r.y, r.width, r.height, 0xFFFFFF);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

void BM_Cairo(benchmark::State& state, Pattern pattern, Screen s) {
    const kaldovir::bench::BitmapBytes b = CanvasBytes(state, s);
    if (!b.Valid()) return;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(b.Data(), CAIRO_FORMAT_RGB24, b.Width(), b.Height(), int(b.Stride()));
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    const Geometry g = GeometryOf(pattern, s);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, g.cx + 1, g.cy + 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // pel centres at .5: a line through pel column x covers exactly that column
        for (LONG r : g.radii) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, g.cx / 2 + 0.5, g.cy / 2 + 0.5, r, 0, 2 * M_PI);
        }
        for (LONG x : g.columns) {
            cairo_move_to(cr, x + 0.5, 0);
            cairo_line_to(cr, x + 0.5, g.cy + 1);
        }
        for (LONG y : g.rows) {
            cairo_move_to(cr, 0, y + 0.5);
            cairo_line_to(cr, g.cx + 1, y + 0.5);
        }
        cairo_rectangle(cr, 0.5, 0.5, g.cx - 1, g.cy - 1);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

std::string SizeName(Screen s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); }

benchmark::internal::Benchmark* Registered(const std::string& name, auto fn, auto... args) {
    return benchmark::RegisterBenchmark(name.c_str(), fn, args...)
        ->MinWarmUpTime(kaldovir::bench::kOneWarmUpIteration)
        ->Unit(benchmark::kMillisecond);
}

// Figures: the GPI's time over memset of the canvas bytes, on one thread
// and as the GPI shares them out, and over pixman and cairo drawing the same
// image; 1.0 is parity, below 1 faster.
void RegisterRedraws() {
    const Screen screens[] = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    const std::pair<Pattern, const char*> patterns[] = {{kFine, "fine"}, {kCoarse, "coarse"}, {kCircles, "circles"}};
    for (Screen s : screens) {
        const std::string memset = "redraw.memset." + SizeName(s), limit = "redraw.limit." + SizeName(s);
        Registered(memset, BM_Memset, s);
        Registered(limit, BM_Limit, s);
        for (auto [pattern, name] : patterns) {
            const std::string base = std::string("redraw.") + name + "." + SizeName(s);
            Registered(base + "/gpi", BM_Gpi, pattern, s);
            Registered(base + "/pixman", BM_Pixman, pattern, s);
            Registered(base + "/cairo", BM_Cairo, pattern, s);
            kaldovir::bench::AddFigure(base + "/memset", base + "/gpi", memset);
            kaldovir::bench::AddFigure(base + "/limit", base + "/gpi", limit);
            kaldovir::bench::AddFigure(base + "/pixman", base + "/gpi", base + "/pixman");
            kaldovir::bench::AddFigure(base + "/cairo", base + "/gpi", base + "/cairo");
        }
    }
    // The images after the circles, against memset alone: pixman and cairo
    // have no counterpart of their text and tiles.
    const std::pair<Pattern, const char*> images[] = {
        {kRamps, "ramps"},       {kLines, "lines"},     {kCheckerboard, "checkerboard"},
        {kColourBars, "bars"},   {kLevels, "levels"},   {kText, "text"},
        {kGeometry, "geometry"}, {kGamma, "gamma"},     {kBroadcastBars, "broadcast_bars"},
        {kFlicker, "flicker"},    {kBlinkLit, "flicker_blink"},
    };
    for (Screen s : {Screen{3840, 2160}, Screen{7680, 4320}})
        for (auto [pattern, name] : images) {
            const std::string base = std::string("redraw.") + name + "." + SizeName(s);
            Registered(base + "/gpi", BM_Gpi, pattern, s);
            kaldovir::bench::AddFigure(base + "/memset", base + "/gpi", "redraw.memset." + SizeName(s));
            kaldovir::bench::AddFigure(base + "/limit", base + "/gpi", "redraw.limit." + SizeName(s));
        }
    // A frame of Motion against one full-screen present of the same size.
    const Screen uhd = {3840, 2160};
    const std::string motion = "redraw.motion_frame." + SizeName(uhd);
    Registered(motion, BM_MotionFrame, uhd)->Unit(benchmark::kMicrosecond);
    kaldovir::bench::AddFigure(motion + "/present", motion, "BM_PresentX11/" + SizeName(uhd));
}

KALDOVIR_BENCH_SETUP(RegisterRedraws);

}  // namespace
