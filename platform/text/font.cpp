// Font loading: fontconfig picks the file, FreeType renders every printable
// character once with hinting, so text is crisp at one pel per pel. Nothing
// of either library is kept past loading.
#include "text/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>

namespace pm::text {
namespace {

// 9 points at 96 dpi: an average character width of about 7 pels and a line
// of about 15, the size of the old desktop's dialog font.
constexpr FT_UInt kPixelSize = 12;
// Hinted for one bit a pel: crisp stems, as the old desktop drew its text.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;

const char kNoFont[] = "no usable sans-serif font (install fonts-dejavu-core)";

struct State {
    std::once_flag once;
    std::unique_ptr<Font> font;
    std::string error;
};

State& TheState() {
    static State state;
    return state;
}

// fontconfig's regular upright sans-serif face, DejaVu Sans first.
bool FindSansSerif(std::string* file, int* index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        found = true;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

Glyph Render(FT_GlyphSlot slot) {
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int32_t(bm.width);
    g.height = int32_t(bm.rows);
    g.advance = int32_t((slot->advance.x + 32) >> 6);
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    for (int32_t y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
            const unsigned v = mono ? ((row[x / 8] >> (7 - x % 8)) & 1) * 255 : row[x];
            g.coverage[size_t(y) * g.width + x] = uint8_t(v);
        }
    }
    return g;
}

std::unique_ptr<Font> Load(const std::string& file, int index) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return nullptr;
    std::unique_ptr<Font> font;
    FT_Face face = nullptr;
    if (!FT_New_Face(library, file.c_str(), index, &face)) {
        if (FT_IS_SCALABLE(face) && !FT_Set_Pixel_Sizes(face, 0, kPixelSize) && FT_Get_Char_Index(face, 'A')) {
            font = std::make_unique<Font>();
            bool ok = true;
            int32_t advances = 0, count = 0;
            for (unsigned c = 0x20; c < 0x7F && ok; ++c) {
                ok = !FT_Load_Char(face, c, kLoadFlags);
                if (!ok) break;
                font->glyphs[c] = Render(face->glyph);
                advances += font->glyphs[c].advance;
                ++count;
            }
            const FT_Size_Metrics& m = face->size->metrics;
            FontMetrics& fm = font->metrics;
            fm.ascent = LONG((m.ascender + 63) >> 6);
            fm.descent = LONG((-m.descender + 63) >> 6);
            fm.height = fm.ascent + fm.descent;
            fm.avgCharWidth = count ? LONG((advances + count / 2) / count) : 0;
            // Two rows under the baseline leaves one clear row below the letters.
            font->underlineDrop = fm.descent >= 3 ? 2 : 1;
            if (!ok || fm.avgCharWidth <= 0 || fm.ascent <= 0 || fm.descent < 1) font.reset();
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return font;
}

Result<void> Report(const State& s) {
    if (s.font) return {};
    return Failure{s.error};
}

void LoadInto(State& s, const std::string* path) {
    std::string file;
    int index = 0;
    if (path)
        file = *path;
    else if (!FindSansSerif(&file, &index))
        file.clear();
    if (!file.empty()) s.font = Load(file, index);
    if (!s.font) s.error = kNoFont;
}

// The state once the font is loaded (or could not be), from fontconfig's
// choice or the file given to the first call.
const State& Loaded(const std::string* path) {
    State& s = TheState();
    std::call_once(s.once, [&] { LoadInto(s, path); });
    return s;
}

}  // namespace

Result<void> Init() { return Report(Loaded(nullptr)); }

Result<void> InitFromFile(const std::string& path) { return Report(Loaded(&path)); }

const Font* TheFont() { return Loaded(nullptr).font.get(); }

const FontMetrics& Metrics() {
    // Stand-in values keep dialogs laid out when there is no font.
    static const FontMetrics kStandIn = {7, 15, 12, 3};
    const Font* font = TheFont();
    return font ? font->metrics : kStandIn;
}

}  // namespace pm::text
