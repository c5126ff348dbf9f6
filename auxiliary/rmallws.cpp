#include "auxiliary/auxiliary.h"

// The white space of the classic locale, compared byte by byte so that no
// locale setting can widen the set.
static bool IsClassicSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

PSZ rmallws(PSZ str) {
    PSZ out = str;
    for (PSZ p = str; *p; ++p)
        if (!IsClassicSpace(static_cast<unsigned char>(*p))) *out++ = *p;
    *out = '\0';
    return str;
}
