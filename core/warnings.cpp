/*
 * Prints each warning to stderr, then counts it and keeps its text under the same mutex, so count
 * and latest line change together; the getters return copies taken under that lock.
 */
#include "core/warnings.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex mtxWarnings;  // the platform may warn from any thread
unsigned cWarnings = 0;
std::string strLatest;

}  // namespace

void SayWarning(std::string_view line) {
    std::lock_guard guard(mtxWarnings);
    std::fprintf(stderr, "kaldovir: warning: %.*s\n", int(line.size()), line.data());
    ++cWarnings;
    strLatest = line;
}

unsigned WarningCount(void) {
    std::lock_guard guard(mtxWarnings);
    return cWarnings;
}

std::string LatestWarning(void) {
    std::lock_guard guard(mtxWarnings);
    return strLatest;
}
