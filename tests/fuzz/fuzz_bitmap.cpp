// Bitmap and colour icon files from outside: decoding must refuse or succeed,
// never read out of bounds, and a success must be self-consistent.
#include <cstdlib>
#include <string>

#include "res/bitmap_file.h"

namespace {

void CheckShape(const pm::res::DecodedBitmap& b) {
    const size_t pels = size_t(b.width) * size_t(b.height);
    if (b.width <= 0 || b.height <= 0 || b.pels.size() != pels) std::abort();
    if (b.bitCount <= 8 && (b.indices.size() != pels || b.palette.size() != (1u << b.bitCount))) std::abort();
    for (size_t i = 0; i < b.indices.size(); ++i)
        if (b.pels[i] != b.palette[b.indices[i]]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const BYTE> bytes(data, size);
    if (auto bmp = pm::res::DecodeBitmap(bytes))
        CheckShape(*bmp);
    else if (bmp.Error().message.empty())
        std::abort();
    if (auto icon = pm::res::DecodeColorIcon(bytes)) {
        CheckShape(icon->masks);
        CheckShape(icon->colour);
        if (icon->masks.height != 2 * icon->colour.height) std::abort();
    } else if (icon.Error().message.empty()) {
        std::abort();
    }
    return 0;
}
