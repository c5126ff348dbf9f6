// A record and canvas for drawing the test image in memory, and ways to read
// the canvas back as 0xRRGGBB.
#pragma once

#include <gtest/gtest.h>

#include "core/prgdata.h"
#include "gpi/target.h"
#include "render/render.h"

namespace render_test {

inline constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                          kBlue = 0x0000FF;
// What the canvas holds before the image is drawn, so untouched pels show.
inline constexpr LONG kMarkerIndex = CLR_PINK;

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        record = {};
        pPrgData = &record;
        hwndc1 = NULLHANDLE;
    }
    void TearDown() override {
        Release();
        pPrgData = nullptr;
    }
    void Release() {
        if (record.hpsMemory) GpiDestroyPS(record.hpsMemory);
        if (record.hbmMemory) GpiDeleteBitmap(record.hbmMemory);
        record.hpsMemory = record.hbmMemory = NULLHANDLE;
    }

    // Builds the canvas for cx x cy, paints it with the marker, then draws
    // the background and pattern as the program does.
    void Draw(LONG cx, LONG cy, LONG background, LONG pattern) {
        Release();
        record.cxScreen = cx;
        record.cyScreen = cy;
        record.lBackground = background;
        record.lPattern = pattern;
        CreateBitmaps();
        ASSERT_NE(Canvas(), nullptr);
        GpiSetColor(record.hpsMemory, kMarkerIndex);
        POINTL ptl = {0, 0};
        GpiMove(record.hpsMemory, &ptl);
        ptl = {cx + 1, cy + 1};
        GpiBox(record.hpsMemory, DRO_FILL, &ptl, 0, 0);
        marker = At(0, 0);
        ChangeBackground();
        ChangePattern();
    }

    std::shared_ptr<const pm::Surface> Canvas() const { return pm::gpi::BitmapSurface(record.hbmMemory); }
    uint32_t At(LONG x, LONG y) const {
        const auto s = Canvas();
        return pm::RgbFromPel(s->Format(), s->PelAt(x, y));
    }
    // Columns whose pels from y 0 to cyScreen all have the colour.
    std::vector<LONG> FullColumns(uint32_t rgb) const {
        std::vector<LONG> xs;
        for (LONG x = 0; x <= record.cxScreen + 1; ++x) {
            LONG y = 0;
            while (y <= record.cyScreen && At(x, y) == rgb) ++y;
            if (y > record.cyScreen) xs.push_back(x);
        }
        return xs;
    }
    std::vector<LONG> FullRows(uint32_t rgb) const {
        std::vector<LONG> ys;
        for (LONG y = 0; y <= record.cyScreen + 1; ++y) {
            LONG x = 0;
            while (x <= record.cxScreen && At(x, y) == rgb) ++x;
            if (x > record.cxScreen) ys.push_back(y);
        }
        return ys;
    }
    // Column cxScreen + 1 and row cyScreen + 1 still hold the marker.
    void ExpectMarginUntouched() const {
        for (LONG y = 0; y <= record.cyScreen + 1; ++y)
            ASSERT_EQ(At(record.cxScreen + 1, y), marker) << "column cx+1, y " << y;
        for (LONG x = 0; x <= record.cxScreen + 1; ++x)
            ASSERT_EQ(At(x, record.cyScreen + 1), marker) << "row cy+1, x " << x;
    }
    bool OnOutline(LONG x, LONG y) const {
        LONG r = record.cxScreen - 1, t = record.cyScreen - 1;
        return ((x == 0 || x == r) && y >= 0 && y <= t) || ((y == 0 || y == t) && x >= 0 && x <= r);
    }

    PRGDATA record{};
    uint32_t marker = 0;
};

// The positions 0, step, 2 step, ... not beyond limit.
inline std::vector<LONG> Multiples(LONG step, LONG limit) {
    std::vector<LONG> v;
    for (LONG p = 0; p <= limit; p += step) v.push_back(p);
    return v;
}

}  // namespace render_test
