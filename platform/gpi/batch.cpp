// Deferred drawing on bitmaps. A redraw of the canvas is a fill of the whole
// bitmap followed by hundreds of lines and rings; drawn one after another each
// would sweep the whole surface through the cache again. Instead the
// primitives wait in the bitmap and are drawn row by row, every primitive on
// the row in drawing order, so each pel ends as the last primitive covering
// it left it, exactly as when drawn at once.
//
// When a box covers a row and everything else drawn on it lies inside the
// box, nothing drawn before the box shows. Until a primitive starts or ends,
// the following rows share the box and the boxes drawn right after it (the
// base, composed once in a buffer that stays in the first-level cache) and
// differ only in what is drawn over it (rings, lines): each row is the base
// copied to the bitmap without reading it, with the rest drawn on it while
// it is still in the cache. Rows of the box alone are filled several at
// once.
//
// A bitmap larger than the largest cache is written with streaming stores:
// its rows are composed in a second cached buffer (the base and what is
// drawn over it) and streamed out, so the bitmap's lines are never read
// first. The bands of a large bitmap are shared out among a few threads, as
// one core cannot keep the memory busy.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>

#include "gpi/cache_size.h"
#include "gpi/objects.h"
#include "gpi/pel_fill.h"
#include "gpi/pool.h"
#include "gpi/stream.h"

namespace pm::gpi {
namespace {

constexpr size_t kMaxPending = 1 << 16;  // bounds the queue of a space that is never read
// A bitmap this small stays in the caches as a whole: it is drawn in place,
// one primitive after the other.
constexpr size_t kInPlaceBytes = 2 * 1024 * 1024;

std::atomic<bool> deferred{true};
std::atomic<size_t> streamAbove{0};  // 0: the largest cache's size

size_t StreamAbove() {
    const size_t set = streamAbove;
    return set ? set : LastLevelCacheBytes();
}

// A scratch row of n bytes, on a cache line. Each call of Rows has its
// own: a thread_local one would have to register its destructor with the C
// library, which ends the process where that finds no memory.
class RowBuffer {
public:
    RowBuffer() = default;  // none
    explicit RowBuffer(size_t n) : bytes_(new uint8_t[n + 64]) {}
    uint8_t* Get() {
        if (!bytes_) return nullptr;
        auto p = reinterpret_cast<uintptr_t>(bytes_.get());
        return bytes_.get() + ((64 - (p & 63)) & 63);
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
};

// What the threads composing a bitmap's rows share, read only.
// The primitives on each band of rows, in drawing order: band b holds rows
// [lo + b kBandRows, lo + (b + 1) kBandRows), as ForEachBand hands them out.
// Sorted out once, so that a band does not look through the thousands of
// primitives of the others.
struct Bands {
    int32_t lo = 0;
    std::vector<uint32_t> first;  // band b's are at[first[b] .. first[b + 1])
    std::vector<uint32_t> at;
    Bands(const std::vector<Prim>& q, int32_t low, int32_t high) : lo(low) {
        const size_t n = size_t(std::max(high - low, 0) + kBandRows - 1) / kBandRows;
        first.assign(n + 1, 0);
        auto span = [&](const Prim& p) {
            return std::pair{size_t(p.extent.yBottom - lo) / kBandRows, size_t(p.extent.yTop - 1 - lo) / kBandRows};
        };
        for (const Prim& p : q)
            for (auto [b, e] = span(p); b <= e; ++b) ++first[b + 1];
        for (size_t b = 0; b < n; ++b) first[b + 1] += first[b];
        at.resize(first[n]);
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (size_t i = 0; i < q.size(); ++i)
            for (auto [b, e] = span(q[i]); b <= e; ++b) at[next[b]++] = uint32_t(i);
    }
};

struct Layout {
    Surface& s;
    const std::vector<Prim>& q;
    std::vector<const RowSpans*> tables;  // a ring's or disc's spans, or null
    bool stream;                          // larger than the largest cache
    bool threads;                         // shared out among threads
    const Bands* bands = nullptr;         // drawn in bands: the primitives of each
};

// The rings' tables are kept in the bitmap from one redraw to the next, as
// long as they are used. New ones for a large bitmap are made by the
// threads that then compose it: the rings of a new canvas take about a
// quarter of its first redraw to tabulate.
Layout LayoutOf(Bitmap& bm, const std::vector<Prim>& q) {
    const size_t bytes = bm.surface->SizeBytes();
    Layout l{*bm.surface, q, std::vector<const RowSpans*>(q.size(), nullptr), bytes > StreamAbove(),
             bytes >= kSharedFromBytes};
    SpanTables kept;
    std::vector<std::vector<RowSpans>*> of(q.size(), nullptr);
    std::vector<size_t> missing;  // the first primitive of each new table
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i].kind != Prim::Kind::Ring && q[i].kind != Prim::Kind::Disc) continue;
        const SpanKey key{q[i].kind, q[i].x1, q[i].y1, q[i].between};
        auto at = kept.find(key);
        if (at == kept.end()) {
            auto old = bm.spanTables.find(key);
            const bool known = old != bm.spanTables.end();
            at = kept.emplace(key, known ? std::move(old->second) : std::vector<RowSpans>()).first;
            if (!known) missing.push_back(i);
        }
        of[i] = &at->second;  // map nodes stay put
    }
    std::atomic<size_t> next{0};
    auto make = [&] {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < missing.size();)
            *of[missing[k]] = SpanTable(q[missing[k]]);
    };
    if (l.threads && missing.size() > 1)
        RunShared(make);
    else
        make();
    for (size_t i = 0; i < q.size(); ++i)
        if (of[i] && !of[i]->empty()) l.tables[i] = of[i]->data();
    bm.spanTables.swap(kept);
    return l;
}

// Whether the primitive's pels are the same on each of its rows, so that
// one row of them drawn in the base serves them all.
bool SameOnEveryRow(const Prim& p) { return p.kind == Prim::Kind::Box || p.kind == Prim::Kind::RowCopy; }

// Composes rows on one thread.
class Composer {
public:
    explicit Composer(const Layout& l) : s_(l.s), q_(l.q), tables_(l.tables), bands_(l.bands), stream_(l.stream) {}

    void InPlace() {
        for (size_t i = 0; i < q_.size(); ++i) DrawOn(ViewOf(s_), i, q_[i].extent.yBottom, q_[i].extent.yTop);
    }

    void Rows(int32_t lo, int32_t hi) {
        RowBuffer base(s_.Stride());
        RowBuffer composed = stream_ ? RowBuffer(s_.Stride()) : RowBuffer();
        base_ = base.Get();
        composed_ = composed.Get();
        for (int32_t b0 = lo; b0 < hi; b0 += kBandRows) Band(b0, std::min(hi, b0 + kBandRows));
        if (stream_) StreamDone();
    }

private:
    static constexpr size_t kNone = size_t(-1);

    const RowSpans* Table(size_t i) const { return tables_[i]; }
    void DrawOn(const RowView& v, size_t i, int32_t y0, int32_t y1) { DrawRows(v, q_[i], y0, y1, Table(i)); }

    void Band(int32_t y0, int32_t y1) {
        band_.clear();
        changes_.clear();
        const size_t b = size_t(y0 - bands_->lo) / kBandRows;
        for (uint32_t k = bands_->first[b]; k < bands_->first[b + 1]; ++k) {
            const size_t i = bands_->at[k];
            const RECTL& e = q_[i].extent;
            band_.push_back(i);
            if (e.yBottom > y0) changes_.push_back(e.yBottom);
            if (e.yTop < y1) changes_.push_back(e.yTop);
        }
        std::sort(changes_.begin(), changes_.end());
        // the order they join the rows in
        starts_ = band_;
        std::stable_sort(starts_.begin(), starts_.end(),
                         [&](size_t a, size_t b) { return q_[a].extent.yBottom < q_[b].extent.yBottom; });
        joined_ = 0;
        active_.clear();
        auto change = changes_.begin();
        for (int32_t y = y0; y < y1;) {
            bool changed = y == y0;
            while (change != changes_.end() && *change <= y) changed |= *change++ == y;
            const int32_t until = change == changes_.end() ? y1 : std::min(y1, *change);
            if (changed) Segment(y, until - y == 1);
            if (bare_) {
                FillRows(y, until);
                y = until;
            } else {
                Row(y++);
            }
        }
    }

    // Rows [y0, y1) of the cover alone, as wide as the bitmap: one fill over
    // them and the unused ends of the rows between, long enough for the
    // processor to write whole lines without reading them first, as memset
    // does; row by row it reads them.
    void FillRows(int32_t y0, int32_t y1) {
        const size_t bpp = size_t(BytesPerPel(s_.Format()));
        const size_t bytes = size_t(y1 - 1 - y0) * s_.Stride() + size_t(s_.Width()) * bpp;
        FillPels(s_.Row(y0), s_.Format(), bytes / bpp, q_[cover_].pel);
    }

    // What rows from y on have in common until a primitive starts or ends:
    // the latest box holding the columns of everything on them (the cover),
    // the primitives after it, and the row of the cover and the boxes and
    // row copies that follow it directly (the base), composed once. A segment of one row
    // (the rows of a ring drawn as a box each) has no base: its row is
    // composed where it goes, which saves copying the whole row once.
    void Segment(int32_t y, bool single) {
        // those that ended leave, those that start join, in drawing order
        active_.erase(std::remove_if(active_.begin(), active_.end(), [&](size_t i) { return q_[i].extent.yTop <= y; }),
                      active_.end());
        const size_t kept = active_.size();
        for (; joined_ < starts_.size() && q_[starts_[joined_]].extent.yBottom <= y; ++joined_)
            active_.push_back(starts_[joined_]);
        std::sort(active_.begin() + ptrdiff_t(kept), active_.end());  // the first row's came in from many rows
        std::inplace_merge(active_.begin(), active_.begin() + ptrdiff_t(kept), active_.end());
        LONG x0 = s_.Width(), x1 = 0;
        for (size_t i : active_) {
            x0 = std::min(x0, q_[i].extent.xLeft);
            x1 = std::max(x1, q_[i].extent.xRight);
        }
        cover_ = kNone;
        bare_ = false;
        for (size_t k = active_.size(); k-- > 0;) {
            const Prim& p = q_[active_[k]];
            if (p.kind == Prim::Kind::Box && p.extent.xLeft <= x0 && p.extent.xRight >= x1) {
                cover_ = k;
                break;
            }
        }
        if (cover_ == kNone) return;
        const RECTL& box = q_[active_[cover_]].extent;
        bare_ = !stream_ && cover_ + 1 == active_.size() && box.xLeft == 0 && box.xRight == s_.Width();
        if (bare_) {
            cover_ = active_[cover_];
            return;  // no base: the rows are filled whole
        }
        direct_ = single;
        size_t k = cover_ + 1;
        if (!direct_) {
            Fill(active_[cover_]);
            const RowView view{base_, s_.Stride(), s_.Format(), y};
            for (; k < active_.size() && SameOnEveryRow(q_[active_[k]]); ++k) DrawOn(view, active_[k], y, y + 1);
        }
        cover_ = active_[cover_];
        // the rest, drawn row by row: runs of tabled rings drawn together,
        // the clipped ones apart
        steps_.clear();
        tabled_.clear();
        for (; k < active_.size(); ++k) {
            const size_t i = active_[k];
            if (!Table(i)) {
                steps_.push_back({i, 0, 0});
                continue;
            }
            const TabledEllipse e = Tabled(q_[i], Table(i));
            if (steps_.empty() || steps_.back().prim != kNone || tabled_.back().clipped != e.clipped)
                steps_.push_back({kNone, tabled_.size(), tabled_.size()});
            tabled_.push_back(e);
            ++steps_.back().end;
        }
    }

    // The row is the base with what is drawn on it row by row: the base is
    // written to the bitmap's row and the rest drawn there while the row is
    // still in the cache. A copy drawn first hides the base where it lies
    // (tiles repeated down the screen), so the base goes only around it.
    // Streamed, the row is composed in its own buffer and then written.
    void Row(int32_t y) {
        if (cover_ == kNone) {
            for (size_t i : active_) DrawOn(ViewOf(s_), i, y, y + 1);
            return;
        }
        if (stream_) {
            const RECTL& box = q_[cover_].extent;
            const size_t bpp = size_t(BytesPerPel(s_.Format())), off = size_t(box.xLeft) * bpp;
            const uint8_t* from = base_;
            if (!steps_.empty() || direct_) {
                Compose(composed_, y);
                from = composed_;
            }
            StreamBytes(s_.Row(y) + off, from + off, size_t(box.xRight - box.xLeft) * bpp);
            return;
        }
        Compose(s_.Row(y), y);
    }

    void Compose(uint8_t* row, int32_t y) {
        const Prim* first = steps_.empty() || steps_.front().prim == kNone ? nullptr : &q_[steps_.front().prim];
        if (direct_) {
            const RECTL& box = q_[cover_].extent;
            FillSpan(row, s_.Format(), box.xLeft, box.xRight, q_[cover_].pel);
        } else if (first && first->kind == Prim::Kind::Copy) {
            const RECTL& box = q_[cover_].extent;
            CopyColumns(row, base_, box.xLeft, first->extent.xLeft);
            CopyColumns(row, base_, first->extent.xRight, box.xRight);
        } else {
            CopyCover(row, base_);
        }
        const RowView view{row, s_.Stride(), s_.Format(), y};
        for (const Step& step : steps_) {
            if (step.prim == kNone)
                EllipsesRow(row, s_.Format(), y, tabled_.data() + step.begin, step.end - step.begin);
            else
                DrawOn(view, step.prim, y, y + 1);
        }
    }

    // Columns [x0, x1) of a row.
    void CopyColumns(uint8_t* to, const uint8_t* from, LONG x0, LONG x1) {
        if (x0 >= x1) return;
        const size_t bpp = size_t(BytesPerPel(s_.Format())), off = size_t(x0) * bpp;
        std::memcpy(to + off, from + off, size_t(x1 - x0) * bpp);
    }
    void CopyCover(uint8_t* to, const uint8_t* from) {
        CopyColumns(to, from, q_[cover_].extent.xLeft, q_[cover_].extent.xRight);
    }

    // The cover's pels in the base row: copied from a row of them made once,
    // when the box covers more than one row.
    void Fill(size_t i) {
        const Prim& p = q_[i];
        const size_t bpp = size_t(BytesPerPel(s_.Format())), off = size_t(p.extent.xLeft) * bpp;
        if (p.extent.yTop - p.extent.yBottom == 1) {
            FillSpan(base_, s_.Format(), p.extent.xLeft, p.extent.xRight, p.pel);
            return;
        }
        auto known = std::find_if(patterns_.begin(), patterns_.end(), [&](const auto& k) { return k.first == i; });
        if (known == patterns_.end()) known = patterns_.insert(patterns_.end(), {i, {}});
        std::vector<uint8_t>& pattern = known->second;
        if (pattern.empty()) {
            pattern.resize(off + size_t(p.extent.xRight - p.extent.xLeft) * bpp);
            FillSpan(pattern.data(), s_.Format(), p.extent.xLeft, p.extent.xRight, p.pel);
        }
        std::memcpy(base_ + off, pattern.data() + off, pattern.size() - off);
    }

    Surface& s_;
    const std::vector<Prim>& q_;
    const std::vector<const RowSpans*>& tables_;
    const Bands* bands_;
    std::vector<std::pair<size_t, std::vector<uint8_t>>> patterns_;  // of the covers met so far: few
    std::vector<size_t> band_;      // the primitives on the band's rows, in drawing order
    std::vector<int32_t> changes_;  // rows inside the band where one starts or ends
    std::vector<size_t> starts_;    // the band's primitives in the order their first rows come
    size_t joined_ = 0;             // how many of them have joined the rows so far
    std::vector<size_t> active_;    // the primitives on the segment's rows, in drawing order
    size_t cover_ = kNone;          // the segment's covering box, or kNone: draw on the bitmap
    struct Step {
        size_t prim;        // drawn alone, or kNone for the tabled rings [begin, end)
        size_t begin, end;
    };
    std::vector<Step> steps_;  // what is drawn over the base on each row, in order
    std::vector<TabledEllipse> tabled_;
    bool bare_ = false;  // the segment's rows are the cover alone, across the whole bitmap
    bool direct_ = false;  // the segment's one row is composed with no base
    uint8_t* base_ = nullptr;
    const bool stream_;
    uint8_t* composed_ = nullptr;  // streamed: the row composed before it is written
};

}  // namespace

void SetDeferred(bool on) { deferred = on; }
void SetStreamAbove(size_t bytes) { streamAbove = bytes; }

void Emit(const Target& t, const Prim& p) {
    if (!t.surface) return;
    if (!t.bitmap || !deferred) {
        Draw(WriteTo(t), p);
        return;
    }
    Bitmap& bm = *t.bitmap;
    // A box or copy over all that waits hides it: a redraw that is never read
    // costs nothing, however often it is drawn.
    const RECTL& e = p.extent;
    const RECTL& all = bm.pendingExtent;
    const bool copy = p.kind == Prim::Kind::Copy || p.kind == Prim::Kind::RowCopy;
    if ((p.kind == Prim::Kind::Box || copy) && e.xLeft <= all.xLeft && e.yBottom <= all.yBottom &&
        e.xRight >= all.xRight && e.yTop >= all.yTop) {
        bm.pending.clear();
        bm.sources.erase(bm.sources.begin(), bm.sources.end() - (copy ? 1 : 0));
    }
    bm.pending.push_back(p);
    bm.pendingExtent = Union(all, e);
    if (bm.pending.size() >= kMaxPending) FlushBitmap(bm);
}

bool EmitCopy(const Target& t, const Target& source, const RECTL& visible, int64_t ox, int64_t oy, Prim::Kind kind) {
    if (!t.bitmap || !deferred || !source.bitmap || source.bitmap == t.bitmap ||
        source.surface->Format() != t.surface->Format())
        return false;
    const RECTL all = BoundsOf(*t.surface);
    if (kind == Prim::Kind::Copy && visible.xLeft == all.xLeft && visible.yBottom == all.yBottom &&
        visible.xRight == all.xRight && visible.yTop == all.yTop) {
        // over the whole bitmap: nothing waiting shows, and one block copy
        // now beats copying row by row later
        t.bitmap->pending.clear();
        t.bitmap->sources.clear();
        t.bitmap->pendingExtent = RECTL{0, 0, 0, 0};
        return false;
    }
    Bitmap& from = *source.bitmap;
    FlushBitmap(from);
    Prim p;
    if (!MakeBox(visible, 0, p)) return true;
    p.kind = kind;
    p.x0 = ox;
    p.y0 = oy;
    p.source = from.surface.get();
    t.bitmap->sources.push_back(from.surface);
    Emit(t, p);
    return true;
}

namespace {

// Before the bitmap's pels change: copies waiting elsewhere keep the pels
// they were made from, the bitmap goes on with a copy of its own.
Surface& Own(Bitmap& bm) {
    if (bm.surface.use_count() > 1) bm.surface = std::make_shared<Surface>(bm.surface->Clone());
    return *bm.surface;
}

}  // namespace

const Surface& ReadFrom(const Target& t) {
    if (!t.bitmap) return *t.surface;
    FlushBitmap(*t.bitmap);
    return *t.bitmap->surface;
}

Surface& WriteTo(const Target& t) {
    if (!t.bitmap) return *t.surface;
    FlushBitmap(*t.bitmap);
    return Own(*t.bitmap);
}

void FlushBitmap(Bitmap& bm) {
    std::vector<Prim> q;
    q.swap(bm.pending);
    if (q.empty()) return;
    const std::vector<std::shared_ptr<const Surface>> sources = std::move(bm.sources);
    bm.sources.clear();
    bm.pendingExtent = RECTL{0, 0, 0, 0};
    Own(bm);
    Layout layout = LayoutOf(bm, q);
    if (bm.surface->SizeBytes() <= kInPlaceBytes) {
        Composer(layout).InPlace();
        return;
    }
    int32_t lo = bm.surface->Height(), hi = 0;  // rows anything touches
    for (const Prim& p : q) {
        lo = std::min<int32_t>(lo, p.extent.yBottom);
        hi = std::max<int32_t>(hi, p.extent.yTop);
    }
    const Bands bands(q, lo, hi);
    layout.bands = &bands;
    // Bands go to whichever thread is free: the rows through the middle of
    // the rings take longer than those above and below.
    ForEachBand(lo, hi, bm.surface->SizeBytes(), [&](int32_t y0, int32_t y1) { Composer(layout).Rows(y0, y1); });
}

}  // namespace pm::gpi
