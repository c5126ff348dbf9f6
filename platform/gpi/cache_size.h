// The size of the processor's largest cache, which decides how a large
// bitmap is written: one that fits is left in it for whoever reads it next.
#pragma once

#include <cstddef>

namespace pm::gpi {

// In bytes, as the kernel reports it for the first processor; 32 MiB where
// it does not say.
size_t LastLevelCacheBytes();

}  // namespace pm::gpi
