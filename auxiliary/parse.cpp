/*
 * Copies text into before until token matches, then the remainder into after; with an empty or
 * absent token, before gets everything and after is empty.
 */
#include <cstring>

#include "auxiliary/auxiliary.h"

void parse(PCSZ text, PCSZ token, PSZ before, PSZ after) {
    size_t tokenLength = strlen(token);
    PSZ out = before;
    PSZ rest = after;
    for (PCSZ p = text; *p; ++p) {
        if (tokenLength != 0 && strncmp(p, token, tokenLength) == 0) {
            for (PCSZ q = p + tokenLength; *q; ++q) *rest++ = *q;
            break;
        }
        *out++ = *p;  // a partial match skips nothing
    }
    *out = '\0';
    *rest = '\0';
}
