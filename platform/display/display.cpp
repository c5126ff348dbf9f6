#include "display/display.h"

#include <mutex>

namespace pm::display {

namespace {
std::mutex mutex;
std::unique_ptr<Display> current;
uint64_t generation = 0;
}  // namespace

std::string NoSuchMonitor(int monitor, size_t count) {
    return "display " + std::to_string(monitor) + " does not exist; " + std::to_string(count) +
           (count == 1 ? " display" : " displays") + " found (0 .. " + std::to_string(int(count) - 1) + ")";
}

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

namespace pm {

PixelFormat ScreenFormat() {
    const display::Display* d = display::Current();
    return d ? d->Format() : PixelFormat::Xrgb8888;
}

}  // namespace pm
