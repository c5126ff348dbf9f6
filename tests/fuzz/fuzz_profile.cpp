// Whatever the parser makes of the bytes must come back unchanged from its
// own canonical text, and that text must be read in full.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prf/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    pm::prf::ParseResult first = pm::prf::Parse(input);
    std::string text = pm::prf::Serialize(first.content);
    pm::prf::ParseResult second = pm::prf::Parse(text);
    if (second.badLines != 0 || second.content != first.content) std::abort();
    if (pm::prf::Serialize(second.content) != text) std::abort();
    return 0;
}
