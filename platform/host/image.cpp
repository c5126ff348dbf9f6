/*
 * Gives the host PNG export of part of a bitmap and the bitmap size limit; a failure becomes false
 * plus a message, if the caller passed a string for it.
 */
#include "gpi/target.h"
#include "image/png.h"
#include "pmhost.h"

namespace pm::host {

bool WriteBitmapPng(HBITMAP hbm, RECTL area, const std::string& path, std::string* error) {
    const auto pels = gpi::BitmapSurface(hbm);
    if (!pels) {
        if (error) *error = "no bitmap to write";
        return false;
    }
    const Result<void> written = image::WritePng(*pels, area, path);
    if (!written && error) *error = written.Error().message;
    return bool(written);
}

uint64_t MaxBitmapBytes() { return gpi::MaxBitmapBytes(); }

}  // namespace pm::host
