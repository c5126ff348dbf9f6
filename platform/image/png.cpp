#include "image/png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pm::image {

namespace {

struct Sink {
    FILE* file = nullptr;
    char message[256] = {};
};

void Fail(std::string* error, const std::string& line) {
    if (error) *error = line;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    if (!sink->message[0]) std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Own write callback so that a full disk reports the system's reason.
void OnPngWrite(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        std::snprintf(sink->message, sizeof sink->message, "%s", std::strerror(errno));
        png_error(png, "write failed");
    }
}

void OnPngFlush(png_structp png) { std::fflush(static_cast<Sink*>(png_get_io_ptr(png))->file); }

// 8-bit RGB of one surface row segment.
void ConvertRow(const Surface& s, int32_t y, int32_t x0, int32_t width, uint8_t* out) {
    const uint8_t* in = s.Row(y);
    if (s.Format() == PixelFormat::Xrgb8888) {
        in += size_t(x0) * 4;
        for (int32_t i = 0; i < width; ++i, in += 4, out += 3) {
            uint32_t pel;
            std::memcpy(&pel, in, 4);
            out[0] = uint8_t(pel >> 16);
            out[1] = uint8_t(pel >> 8);
            out[2] = uint8_t(pel);
        }
        return;
    }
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
    for (int32_t y = area.yTop - 1; y >= area.yBottom; --y) {
        ConvertRow(s, y, area.xLeft, width, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A fresh name beside `path`, so that the final rename stays on one file system.
std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool WritePng(const Surface& s, RECTL area, const std::string& path, std::string* error) {
    if (!s.Valid()) {
        Fail(error, "no image to write");
        return false;
    }
    if (area.xLeft < 0 || area.yBottom < 0 || area.xRight > s.Width() || area.yTop > s.Height() ||
        area.xLeft >= area.xRight || area.yBottom >= area.yTop) {
        Fail(error, "image area outside the picture or empty");
        return false;
    }
    if (path.empty() || path.back() == '/') {
        Fail(error, "'" + path + "' is not a file name");
        return false;
    }

    std::vector<uint8_t> row;
    try {
        row.resize(size_t(area.xRight - area.xLeft) * 3);
    } catch (const std::bad_alloc&) {
        Fail(error, "out of memory");
        return false;
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameFor(path);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Fail(error, "cannot write '" + path + "': " + std::strerror(errno));
        return false;
    }
    Sink sink;
    sink.file = fdopen(fd, "wb");
    if (!sink.file) {
        int err = errno;
        close(fd);
        unlink(temp.c_str());
        Fail(error, "cannot write '" + path + "': " + std::strerror(err));
        return false;
    }

    bool ok = Encode(sink, s, area, row.data());
    if (ok && std::fflush(sink.file) != 0) {
        ok = false;
        std::snprintf(sink.message, sizeof sink.message, "%s", std::strerror(errno));
    }
    if (std::fclose(sink.file) != 0 && ok) {
        ok = false;
        std::snprintf(sink.message, sizeof sink.message, "%s", std::strerror(errno));
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        std::snprintf(sink.message, sizeof sink.message, "%s", std::strerror(errno));
    }
    if (!ok) {
        unlink(temp.c_str());
        Fail(error, "cannot write '" + path + "': " + sink.message);
    }
    return ok;
}

}  // namespace pm::image
