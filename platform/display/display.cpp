#include "display/display.h"

#include <mutex>

namespace pm::display {

namespace {
std::mutex mutex;
std::unique_ptr<Display> current;
}  // namespace

void Install(std::unique_ptr<Display> display) {
    std::unique_ptr<Display> old;
    {
        std::lock_guard lock(mutex);
        old = std::move(current);
        current = std::move(display);
    }
}

Display* Current() {
    std::lock_guard lock(mutex);
    return current.get();
}

}  // namespace pm::display
