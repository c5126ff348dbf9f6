// One line of text in the system font: aligned in a rectangle, clipped to
// it, blended in one colour through the presentation space. With word breaks
// only the words that fit are drawn; the caller goes on from the count
// returned, one line a call.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/last_error.h"
#include "base/rect.h"
#include "gpi/target.h"
#include "pm.h"
#include "text/font.h"

namespace pm::text {
namespace {

// The characters shown; with mnemonics "~x" marks x and "~~" is a tilde.
struct Line {
    std::string chars;
    int mnemonic = -1;  // index into chars of the underlined character
};

Line Visible(std::string_view text, bool mnemonics) {
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (mnemonics && text[i] == '~') {
            if (i + 1 < text.size() && text[i + 1] == '~') {
                line.chars += '~';
                ++i;
            } else if (line.mnemonic < 0 && i + 1 < text.size()) {
                line.mnemonic = int(line.chars.size());
            }
            continue;
        }
        line.chars += text[i];
    }
    return line;
}

LONG Width(const Font& font, std::string_view chars) {
    LONG width = 0;
    for (char c : chars) width += font.For(static_cast<unsigned char>(c)).advance;
    return width;
}

// With word breaks: how much of `text` goes on the first line (whole words
// within maxWidth, at least one word; a line feed ends the line), and how
// much is consumed with the spaces or line feed after it.
struct Break {
    size_t shown, consumed;
};

Break FirstLine(const Font& font, std::string_view text, bool mnemonics, LONG maxWidth) {
    size_t end = 0;
    while (end < text.size() && text[end] != '\n') {
        size_t word = end;
        while (word < text.size() && text[word] == ' ') ++word;
        while (word < text.size() && text[word] != ' ' && text[word] != '\n') ++word;
        if (end > 0 && Width(font, Visible(text.substr(0, word), mnemonics).chars) > maxWidth) break;
        end = word;
    }
    size_t consumed = end;
    while (consumed < text.size() && text[consumed] == ' ') ++consumed;
    if (consumed < text.size() && text[consumed] == '\n') ++consumed;
    return {end, consumed};
}

// Coverage of the line's ink inside a box (space coordinates); mask row 0
// is the box's top row.
class Mask {
public:
    explicit Mask(const RECTL& box)
        : box_(box), data_(IsEmpty(box) ? 0 : size_t(box.xRight - box.xLeft) * size_t(box.yTop - box.yBottom)) {}

    void Put(LONG x, LONG y, uint8_t coverage) {
        if (!Contains(box_, POINTL{x, y})) return;
        uint8_t& v = data_[size_t(box_.yTop - 1 - y) * Pitch() + size_t(x - box_.xLeft)];
        v = std::max(v, coverage);
    }
    // A glyph's coverage with its ink box at `ink`, row by row over the part
    // inside the box: a line is a few hundred glyphs.
    void PutGlyph(const Glyph& g, const RECTL& ink) {
        const RECTL v = Intersect(ink, box_);
        if (IsEmpty(v)) return;
        const size_t n = size_t(v.xRight - v.xLeft);
        for (LONG y = v.yBottom; y < v.yTop; ++y) {
            const uint8_t* from = g.coverage.data() + size_t(ink.yTop - 1 - y) * size_t(g.width) + size_t(v.xLeft - ink.xLeft);
            uint8_t* to = data_.data() + size_t(box_.yTop - 1 - y) * Pitch() + size_t(v.xLeft - box_.xLeft);
            for (size_t i = 0; i < n; ++i) to[i] = std::max(to[i], from[i]);
        }
    }
    // Greyed text: the colour blended 40 % over what is there, which keeps
    // one-pel stems readable where a dither would cut them away.
    void Halftone() {
        for (uint8_t& v : data_) v = uint8_t(v * 2 / 5);
    }
    void Blend(HPS hps) const {
        if (!IsEmpty(box_))
            pm::gpi::BlendMask(hps, box_.xLeft, box_.yBottom, data_.data(), int(Pitch()),
                               int(box_.yTop - box_.yBottom), int(Pitch()));
    }

private:
    size_t Pitch() const { return size_t(box_.xRight - box_.xLeft); }
    RECTL box_;
    std::vector<uint8_t> data_;
};

RECTL InkBox(const Glyph& g, LONG pen, LONG baseline) {
    return {pen + g.left, baseline + g.top - g.height, pen + g.left + g.width, baseline + g.top};
}

RECTL UnderlineBox(const Font& font, const Glyph& g, LONG pen, LONG baseline) {
    const LONG y = baseline - font.underlineDrop;
    if (g.width > 0) return {pen + g.left, y, pen + g.left + g.width, y + 1};
    return {pen, y, pen + g.advance, y + 1};
}

void EraseRect(HPS hps, const RECTL& r, LONG colour) {
    if (IsEmpty(r)) return;
    POINTL position{};
    GpiQueryCurrentPosition(hps, &position);
    GpiSetColor(hps, colour);
    POINTL corner{r.xLeft, r.yBottom};
    GpiMove(hps, &corner);
    corner = {r.xRight - 1, r.yTop - 1};
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    GpiMove(hps, &position);
}

}  // namespace

LONG TextWidth(std::string_view text) {
    const Font* font = TheFont();
    return font ? Width(*font, Visible(text, true).chars) : 0;
}

}  // namespace pm::text

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
    using namespace pm::text;
    if (!prcl || cchText < -1 || (!lpchText && cchText != 0)) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    // The coordinate space's range, which also keeps the layout sums in range.
    constexpr LONG kLimit = LONG(1) << 27;
    for (LONG v : {prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop})
        if (v < -kLimit || v > kLimit) {
            pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return 0;
        }
    const size_t length = cchText == -1 ? std::strlen(lpchText) : size_t(cchText);
    const std::string_view text(lpchText ? lpchText : "", length);
    const Font* font = TheFont();
    if (!font) return 0;

    const RECTL r = *prcl;
    Break extent{length, length};
    if (flCmd & DT_WORDBREAK) extent = FirstLine(*font, text, flCmd & DT_MNEMONIC, r.xRight - r.xLeft);
    const Line line = Visible(text.substr(0, extent.shown), flCmd & DT_MNEMONIC);
    const FontMetrics& m = font->metrics;
    const LONG width = Width(*font, line.chars);
    LONG pen = r.xLeft;
    if (flCmd & DT_RIGHT)
        pen = r.xRight - width;
    else if (flCmd & DT_CENTER)
        pen = r.xLeft + (r.xRight - r.xLeft - width) / 2;
    LONG bottom = r.yTop - m.height;
    if (flCmd & DT_BOTTOM)
        bottom = r.yBottom;
    else if (flCmd & DT_VCENTER)
        bottom = r.yBottom + (r.yTop - r.yBottom - m.height) / 2;
    const LONG baseline = bottom + m.descent;

    if (flCmd & DT_QUERYEXTENT) {
        *prcl = {pen, bottom, pen + width, bottom + m.height};
        return LONG(extent.consumed);
    }
    const LONG previous = GpiQueryColor(hps);
    if (previous == CLR_ERROR) return 0;  // not a space: the query left the error
    if (flCmd & DT_ERASERECT) EraseRect(hps, r, clrBack);

    // Where ink falls, within the rectangle.
    RECTL ink{0, 0, 0, 0};
    LONG x = pen;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        const Glyph& g = font->For(static_cast<unsigned char>(line.chars[i]));
        ink = pm::Union(ink, InkBox(g, x, baseline));
        if (int(i) == line.mnemonic) ink = pm::Union(ink, UnderlineBox(*font, g, x, baseline));
        x += g.advance;
    }
    Mask mask(pm::Intersect(ink, r));
    x = pen;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        const Glyph& g = font->For(static_cast<unsigned char>(line.chars[i]));
        mask.PutGlyph(g, InkBox(g, x, baseline));
        if (int(i) == line.mnemonic) {
            const RECTL u = UnderlineBox(*font, g, x, baseline);
            for (LONG ux = u.xLeft; ux < u.xRight; ++ux) mask.Put(ux, u.yBottom, 255);
        }
        x += g.advance;
    }
    if (flCmd & DT_HALFTONE) mask.Halftone();
    GpiSetColor(hps, clrFore);
    mask.Blend(hps);
    GpiSetColor(hps, previous);
    return LONG(extent.consumed);
}
