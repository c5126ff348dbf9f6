/*
 * Finds the size of the largest cache by reading the kernel's size entries for the first processor
 * once, then answers from the stored result.
 */
#include "gpi/cache_size.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace pm::gpi {
namespace {

constexpr size_t kUnknown = size_t(32) << 20;

// "32768K" or "1M" as the kernel writes cache sizes; 0 for anything else.
size_t Parse(const std::string& text) {
    size_t n = 0, i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + size_t(text[i] - '0');
    // Exactly one character must follow the digits, so "32768K" goes on to the unit test while
    // "32768", "K" and "12MB" all give 0.
    if (i == 0 || i + 1 != text.size()) return 0;
    return text[i] == 'K' ? n << 10 : text[i] == 'M' ? n << 20 : 0;
}

size_t Read() {
    size_t largest = 0;
    for (int index = 0; index < 8; ++index) {
        std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
        std::string text;
        if (!(in >> text)) break;
        largest = std::max(largest, Parse(text));
    }
    return largest ? largest : kUnknown;
}

}  // namespace

size_t LastLevelCacheBytes() {
    static const size_t bytes = Read();
    return bytes;
}

}  // namespace pm::gpi
