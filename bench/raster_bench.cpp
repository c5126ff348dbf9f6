// Raster speed against the memory limit: a fill of the whole surface through
// GpiBox against memset of the same bytes, on one thread and shared out as
// the GPI shares it (limit.h), and a whole-surface GpiBitBlt against memcpy
// between the same two bitmaps, the same two ways.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/surface.h"
#include "bitmap_bytes.h"
#include "figures.h"
#include "gpi/target.h"
#include "limit.h"
#include "pm.h"

namespace {

struct Size {
    LONG cx, cy;
};
// 3840x2160 has to stay in the list: the present and arrow figures name BM_Memcpy/3840x2160 as
// their reference.
constexpr Size kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}, {7680, 4320}};

std::string Name(Size s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); }

// A memory space with a 32-bit bitmap selected.
struct Space {
    HDC hdc;
    HPS hps;
    HBITMAP hbm;
    explicit Space(Size s) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
        // GPIA_ASSOC ties the space to the memory device context at once, which selecting the
        // bitmap below depends on.
        SIZEL page = {0, 0};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 h{};
        h.cbFix = sizeof h;
        h.cx = ULONG(s.cx);
        h.cy = ULONG(s.cy);
        h.cPlanes = 1;
        h.cBitCount = 32;
        hbm = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    // The space goes first, because a bitmap still selected in one cannot be deleted; the device
    // context closes last, once nothing is associated with it.
    ~Space() {
        GpiDestroyPS(hps);
        GpiDeleteBitmap(hbm);
        DevCloseDC(hdc);
    }
    size_t Bytes() const { return pm::gpi::BitmapSurface(hbm)->SizeBytes(); }
};

// What a size's figures write, made once and kept for the whole run: the
// fill and its memset write the same bitmap, the copy and its memcpy read
// and write the same two.
struct Rig {
    Space fill, from, to;
    explicit Rig(Size s) : fill(s), from(s), to(s) {
        for (const Space* sp : {&fill, &from, &to}) {  // pages in before timing
            const kaldovir::bench::BitmapBytes b(sp->hbm);
            std::memset(b.Data(), 0x33, b.Size());
        }
    }
};

Rig& RigOf(Size s) {
    // Never destroyed: at exit the GPI's own tables may already be gone.
    static auto& rigs = *new std::map<std::pair<LONG, LONG>, std::unique_ptr<Rig>>;
    auto& rig = rigs[{s.cx, s.cy}];
    if (!rig) rig = std::make_unique<Rig>(s);
    return *rig;
}

void BM_Fill(benchmark::State& state, Size s) {
    const Space& sp = RigOf(s).fill;
    POINTL origin = {0, 0}, corner = {s.cx - 1, s.cy - 1};
    LONG color = CLR_RED;
    for (auto _ : state) {
        GpiSetColor(sp.hps, color = color == CLR_RED ? CLR_BLUE : CLR_RED);
        GpiMove(sp.hps, &origin);
        GpiBox(sp.hps, DRO_FILL, &corner, 1, 1);
        benchmark::DoNotOptimize(GpiQueryPel(sp.hps, &origin));  // drawing may be deferred until read
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sp.Bytes()));
}

void BM_Memset(benchmark::State& state, Size s) {
    const kaldovir::bench::BitmapBytes b(RigOf(s).fill.hbm);
    int value = 0;
    for (auto _ : state) {
        std::memset(b.Data(), value ^= 0x55, b.Size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

void BM_FillLimit(benchmark::State& state, Size s) {
    const kaldovir::bench::BitmapBytes b(RigOf(s).fill.hbm);
    int value = 0;
    for (auto _ : state) {
        kaldovir::bench::SharedFill(b.Data(), b.Stride(), b.Height(), value ^= 0x55);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Size()));
}

void BM_Copy(benchmark::State& state, Size s) {
    const Rig& rig = RigOf(s);
    POINTL pts[4] = {{0, 0}, {s.cx, s.cy}, {0, 0}, {s.cx, s.cy}};
    for (auto _ : state) {
        GpiBitBlt(rig.to.hps, rig.from.hps, 4, pts, ROP_SRCCOPY, BBO_AND);
        benchmark::DoNotOptimize(pm::gpi::BitmapSurface(rig.to.hbm));  // the copy may wait until the pels are read
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rig.to.Bytes()));
}

void BM_Memcpy(benchmark::State& state, Size s) {
    const Rig& rig = RigOf(s);
    const kaldovir::bench::BitmapBytes from(rig.from.hbm), to(rig.to.hbm);
    for (auto _ : state) {
        std::memcpy(to.Data(), from.Data(), to.Size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.Size()));
}

void BM_CopyLimit(benchmark::State& state, Size s) {
    const Rig& rig = RigOf(s);
    const kaldovir::bench::BitmapBytes from(rig.from.hbm), to(rig.to.hbm);
    for (auto _ : state) {
        kaldovir::bench::SharedCopy(to.Data(), from.Data(), to.Stride(), to.Height());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.Size()));
}

void Register() {
    for (Size s : kSizes) {
        const std::string n = Name(s);
        using Fn = void (*)(benchmark::State&, Size);
        const std::pair<const char*, Fn> benches[] = {{"BM_Fill/", BM_Fill},         {"BM_Memset/", BM_Memset},
                                                      {"BM_FillLimit/", BM_FillLimit}, {"BM_Copy/", BM_Copy},
                                                      {"BM_Memcpy/", BM_Memcpy},       {"BM_CopyLimit/", BM_CopyLimit}};
        for (auto [name, fn] : benches)
            benchmark::RegisterBenchmark((std::string(name) + n).c_str(), fn, s)
                ->MinWarmUpTime(kaldovir::bench::kOneWarmUpIteration)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        kaldovir::bench::AddFigure("fill." + n + "/memset", "BM_Fill/" + n, "BM_Memset/" + n);
        kaldovir::bench::AddFigure("fill." + n + "/limit", "BM_Fill/" + n, "BM_FillLimit/" + n);
        kaldovir::bench::AddFigure("copy." + n + "/memcpy", "BM_Copy/" + n, "BM_Memcpy/" + n);
        kaldovir::bench::AddFigure("copy." + n + "/limit", "BM_Copy/" + n, "BM_CopyLimit/" + n);
    }
}
KALDOVIR_BENCH_SETUP(Register);

}  // namespace
