#include "display/display.h"

#include <utility>

#include "base/root.h"

namespace pm::display {

Failure NoSuchMonitor(int monitor, size_t count) {
    return {"display " + std::to_string(monitor) + " does not exist; " + std::to_string(count) +
                (count == 1 ? " display" : " displays") + " found (0 .. " + std::to_string(int(count) - 1) + ")",
            PMERR_PARAMETER_OUT_OF_RANGE};
}

namespace {

// Not a PMERR: a display's failure never reaches the legacy calls.
constexpr USHORT kNoAnswer = 0xFFFF;

}  // namespace

Failure NoDisplay(std::string message) { return {std::move(message), PMERR_NOT_IN_A_PM_SESSION}; }

bool IsNoDisplay(const Failure& failure) { return failure.code == PMERR_NOT_IN_A_PM_SESSION || IsNoAnswer(failure); }

Failure NoAnswer(std::string message) { return {std::move(message), kNoAnswer}; }

bool IsNoAnswer(const Failure& failure) { return failure.code == kNoAnswer; }

// A display that did not answer is there, just not working: its line says more than "no display".
host::DisplayError ForHost(const Failure& failure) {
    return {failure.message, IsNoDisplay(failure) && !IsNoAnswer(failure),
            failure.code == PMERR_PARAMETER_OUT_OF_RANGE};
}

void Install(std::unique_ptr<Display> display) {
    // Declared outside the block so that the old display is woken, and perhaps destroyed, only
    // after the mutex is released.
    std::shared_ptr<Display> old;
    {
        Root& root = TheRoot();
        std::lock_guard lock(root.mutex);
        old = std::exchange(root.display, std::move(display));
        // Counted for null too, so uninstalling also changes Generation().
        ++root.installs;
    }
    // A thread waiting on it comes back and finds the new one.
    if (old) old->Wake();
}

std::shared_ptr<Display> Current() {
    Root& root = TheRoot();
    std::lock_guard lock(root.mutex);
    return root.display;
}

uint64_t Generation() {
    Root& root = TheRoot();
    std::lock_guard lock(root.mutex);
    return root.installs;
}

}  // namespace pm::display

namespace pm {

PixelFormat ScreenFormat() {
    // Holding d keeps a concurrent Install from destroying the display before Format() returns.
    const auto d = display::Current();
    return d ? d->Format() : PixelFormat::Xrgb8888;
}

}  // namespace pm
