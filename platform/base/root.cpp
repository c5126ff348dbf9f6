/*
 * Builds the one Root on first call, which C++ makes thread-safe.
 */
#include "base/root.h"

namespace pm {

Root& TheRoot() {
    static Root root;
    return root;
}

}  // namespace pm
