// Deferred drawing on bitmaps. A redraw of the canvas is a fill of the whole
// bitmap followed by hundreds of lines and rings; drawn one after another each
// would sweep the whole surface through the cache again. Instead the
// primitives wait in the bitmap and are rasterised band by band: a band of
// rows is composed in a cache-resident buffer, every primitive in drawing
// order, and written out once with streaming stores. Each pel ends as the
// last primitive covering it left it, exactly as when drawn at once.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "gpi/fill.h"
#include "gpi/objects.h"

namespace pm::gpi {
namespace {

constexpr size_t kBandBytes = 256 * 1024;  // well inside a core's L2
constexpr size_t kMaxPending = 1 << 16;    // bounds the queue of a space that is never read
// Below this a bitmap stays in the caches between redraws, and streaming
// stores past them would only slow it down.
constexpr size_t kStreamBytes = 16u << 20;
constexpr int32_t kMaxWorkers = 4;

std::atomic<bool> deferred{true};

Clip Bounds(const Surface& s) { return {0, 0, s.Width(), s.Height()}; }

bool CoversRows(const Prim& p, const Clip& bounds, int32_t y0, int32_t y1) {
    return p.kind == Prim::Kind::Rect && p.x0 == bounds.x0 && p.x1 == bounds.x1 - 1 && p.y0 <= y0 && p.y1 >= y1 - 1;
}

struct Scratch {
    std::vector<uint8_t> bytes;
    uint8_t* Get(size_t n) {
        if (bytes.size() < n + 64) bytes.assign(n + 64, 0);
        auto p = reinterpret_cast<uintptr_t>(bytes.data());
        return bytes.data() + ((64 - (p & 63)) & 63);
    }
};

uint32_t Pattern32(PixelFormat f, uint32_t pel) { return f == PixelFormat::Xrgb8888 ? pel : (pel << 16) | pel; }

}  // namespace

void SetDeferred(bool on) { deferred = on; }

void Emit(const Target& t, const Prim& p) {
    if (!t.surface) return;
    if (!t.bitmap || !deferred) {
        Draw(*t.surface, t.clip, p);
        return;
    }
    std::vector<Prim>& q = t.bitmap->pending;
    const Clip b = Bounds(*t.surface);
    if (CoversRows(p, b, b.y0, b.y1)) q.clear();  // all before it is painted over
    q.push_back(p);
    if (q.size() >= kMaxPending) FlushBitmap(*t.bitmap);
}

void FlushBitmap(Bitmap& bm) {
    std::vector<Prim> q;
    q.swap(bm.pending);
    if (q.empty()) return;
    Surface& s = bm.surface;
    const Clip bounds = Bounds(s);
    const PixelFormat f = s.Format();
    const size_t stride = s.Stride();

    std::vector<std::vector<int32_t>> tables(q.size());
    for (size_t i = 0; i < q.size(); ++i) tables[i] = HalfWidthTable(q[i]);

    int32_t lo = bounds.y1, hi = bounds.y0;  // rows anything touches
    for (const Prim& p : q) {
        lo = std::min(lo, p.rowLo);
        hi = std::max(hi, p.rowHi);
    }
    const int32_t band = int32_t(std::max<size_t>(1, kBandBytes / stride));
    const bool stream = s.SizeBytes() >= kStreamBytes;

    auto drawBand = [&](int32_t y0, uint8_t* buffer) {
        const int32_t y1 = std::min(hi, y0 + band);
        // the last primitive that paints the whole band hides all before it
        size_t first = 0;
        bool opaque = false;
        for (size_t i = q.size(); i-- > 0;)
            if (CoversRows(q[i], bounds, y0, y1)) {
                first = i;
                opaque = true;
                break;
            }
        bool others = false;
        for (size_t i = first + (opaque ? 1 : 0); i < q.size() && !others; ++i)
            others = q[i].rowLo < y1 && q[i].rowHi > y0;

        if (!opaque || !stream) {  // draw where the pels are
            for (size_t i = first; i < q.size(); ++i)
                DrawRows(ViewOf(s), bounds, q[i], y0, y1, tables[i].empty() ? nullptr : tables[i].data());
            return;
        }
        if (!others) {
            StreamFill(s.Row(y0), stride * size_t(y1 - y0), Pattern32(f, q[first].pel));
            return;
        }
        const RowView view{buffer, stride, f, y0};
        for (int32_t y = y0; y < y1; ++y) FillSpan(view.Row(y), f, 0, s.Width(), q[first].pel);
        for (size_t i = first + 1; i < q.size(); ++i)
            DrawRows(view, bounds, q[i], y0, y1, tables[i].empty() ? nullptr : tables[i].data());
        StreamCopy(s.Row(y0), buffer, stride * size_t(y1 - y0));
    };
    auto drawBands = [&](int32_t from, int32_t to) {  // bands starting in [from, to)
        thread_local Scratch scratch;
        uint8_t* buffer = scratch.Get(stride * size_t(band));
        for (int32_t y0 = from; y0 < to; y0 += band) drawBand(y0, buffer);
        StreamDone();
    };

    // A large bitmap is split among a few threads: the bands are independent,
    // and one core alone cannot keep the memory busy while it composes.
    const int32_t bands = (hi - lo + band - 1) / band;
    const int32_t workers = stream ? std::min<int32_t>({kMaxWorkers, bands, int32_t(std::thread::hardware_concurrency())}) : 1;
    if (workers <= 1) {
        drawBands(lo, hi);
        return;
    }
    std::vector<std::thread> threads;
    const int32_t per = (bands + workers - 1) / workers;
    for (int32_t w = 1; w < workers; ++w) {
        const int32_t from = lo + w * per * band, to = std::min(hi, from + per * band);
        if (from < to) threads.emplace_back(drawBands, from, to);
    }
    drawBands(lo, std::min(hi, lo + per * band));
    for (std::thread& t : threads) t.join();
}

}  // namespace pm::gpi
