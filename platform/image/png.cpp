/*
 * Encodes a rectangle of a surface as PNG through libpng, one row at a time. WritePng checks the
 * area, allocates the row buffer and opens the output before Encode runs; Encode converts each row
 * to RGB and libpng hands the compressed bytes to OnPngWrite. Errors travel by longjmp back into
 * Encode, with their text left in the Sink that the callbacks share, and WritePng turns that text
 * into a Failure. The output is finished only after a complete encode.
 */
#include "image/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fd.h"
#include "image/output_file.h"

namespace pm::image {

namespace {

struct Sink {
    int fd = -1;
    char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    // The first message wins: after a failed write the system's reason is already there, and
    // "write failed" must not replace it.
    if (!sink->message[0]) std::snprintf(sink->message, sizeof sink->message, "%s", message);
    // libpng requires that an error handler does not return; this lands at the setjmp in Encode.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Own write callback so that a full disk reports the system's reason.
void OnPngWrite(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (!WriteAll(sink->fd, std::string_view(reinterpret_cast<const char*>(data), length))) {
        std::snprintf(sink->message, sizeof sink->message, "%s", std::strerror(errno));
        png_error(png, "write failed");
    }
}

void OnPngFlush(png_structp) {}  // nothing is buffered here

// 8-bit RGB of one surface row segment.
void ConvertRow(const Surface& s, int32_t y, int32_t x0, int32_t width, uint8_t* out) {
    const uint8_t* in = s.Row(y);
    if (s.Format() == PixelFormat::Xrgb8888) {
        in += size_t(x0) * 4;
        // The pel is read as a whole 32-bit value, so the shifts hold in either byte order:
        // 0x00123456 gives 0x12, 0x34, 0x56.
        for (int32_t i = 0; i < width; ++i, in += 4, out += 3) {
            uint32_t pel;
            std::memcpy(&pel, in, 4);
            out[0] = uint8_t(pel >> 16);
            out[1] = uint8_t(pel >> 8);
            out[2] = uint8_t(pel);
        }
        return;
    }
    // Other formats go pel by pel through RgbFromPel, which yields red in bits 16-23, green in
    // 8-15 and blue in 0-7.
    for (int32_t i = 0; i < width; ++i, out += 3) {
        uint32_t rgb = RgbFromPel(s.Format(), s.PelAt(x0 + i, y));
        out[0] = uint8_t(rgb >> 16);
        out[1] = uint8_t(rgb >> 8);
        out[2] = uint8_t(rgb);
    }
}

// No C++ object with a destructor lives in this frame across setjmp.
bool Encode(Sink& sink, const Surface& s, const RECTL& area, uint8_t* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    // Later libpng errors return here with a nonzero value. png and info were set before setjmp
    // and are not changed until they are destroyed, so both are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int32_t width = area.xRight - area.xLeft;
    png_set_write_fn(png, &sink, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(area.yTop - area.yBottom), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screen images repeat rows far more than they vary along one: the Up
    // filter alone compresses as well as the adaptive choice, twice as fast.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // PNG stores the top row first while surface rows count upwards: yBottom 0 and yTop 3 write
    // rows 2, 1, 0.
    for (int32_t y = area.yTop - 1; y >= area.yBottom; --y) {
        ConvertRow(s, y, area.xLeft, width, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Result<void> WritePng(const Surface& s, RECTL area, const std::string& path) {
    if (!s.Valid()) return Failure{"no image to write"};
    // The conversion relies on these bounds, as it does no clipping of its own; they also keep
    // width and height at least 1.
    if (area.xLeft < 0 || area.yBottom < 0 || area.xRight > s.Width() || area.yTop > s.Height() ||
        area.xLeft >= area.xRight || area.yBottom >= area.yTop)
        return Failure{"image area outside the picture or empty"};
    // The buffer lives here rather than in Encode, where a longjmp could skip its destructor.
    std::vector<uint8_t> row;
    try {
        row.resize(size_t(area.xRight - area.xLeft) * 3);
    } catch (const std::bad_alloc&) {
        return Failure{"out of memory"};
    }

    // Opened only after the checks, so a bad area never touches the path.
    Result<OutputFile> out = OutputFile::Open(path);
    if (!out) return out.Error();
    Sink sink;
    sink.fd = out->Fd();
    // Returning without Finish leaves a pending file uncommitted.
    if (!Encode(sink, s, area, row.data())) return Failure{"cannot write " + out->Shown() + ": " + sink.message};
    return out->Finish();
}

}  // namespace pm::image
