#include "display/display.h"

#include <mutex>

namespace pm::display {

namespace {
std::mutex mutex;
std::unique_ptr<Display> current;
uint64_t generation = 0;
}  // namespace

void Install(std::unique_ptr<Display> display) {
    std::unique_ptr<Display> old;
    {
        std::lock_guard lock(mutex);
        old = std::move(current);
        current = std::move(display);
        ++generation;
    }
}

Display* Current() {
    std::lock_guard lock(mutex);
    return current.get();
}

uint64_t Generation() {
    std::lock_guard lock(mutex);
    return generation;
}

}  // namespace pm::display
