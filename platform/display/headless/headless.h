// A display in memory: the size and format the caller chooses, input that
// tests inject, and screenshots of the composed screen.
#pragma once

#include <memory>

#include "display/display.h"

namespace pm::display {

class HeadlessDisplay : public Display {
public:
    // Queues an event for the platform, as a host would deliver it.
    virtual void Inject(const Event& event) = 0;
    // Blocks until the platform waits for input with nothing left to do:
    // every queue empty, nothing invalid, the damage presented, no injected
    // event pending. Returns false when that does not happen within timeoutMs.
    virtual bool WaitIdle(int timeoutMs = 10000) = 0;
    // A copy of the screen as last presented (never a frame half composed).
    virtual Surface Screenshot() const = 0;
    // Acts as a display whose host went away: no more frames, and Kind::Lost
    // queued with the reason as Failure().
    virtual void Lose(std::string reason) = 0;
    // The task-list title and the minimised state the platform last set.
    virtual std::string Title() const = 0;
    virtual bool Minimized() const = 0;
    // The frame clock, stepped by hand: when a frame was asked for
    // (RequestFrame), queues its Kind::Frame, the next of the count, and
    // returns true; else false.
    virtual bool StepFrame() = 0;
};

// Conveniences for tests and tools: a key pressed and released; a click at
// screen (x, y) (the pointer moved there, the button pressed and released).
void InjectKeystroke(HeadlessDisplay& display, USHORT vk, USHORT ch = 0, USHORT kc = 0);
void InjectClick(HeadlessDisplay& display, LONG x, LONG y, int button = 1);

// Creates a headless display; width and height 1 .. 32767 and a scale of 1
// .. 8, else null with PMERR_PARAMETER_OUT_OF_RANGE as the thread's last
// error. Until the first Present its screen is black.
std::unique_ptr<HeadlessDisplay> MakeHeadless(LONG width, LONG height, PixelFormat format,
                                              Display::ShownAs output = {});

// Creates one, installs it as the current display and returns it (owned by
// the platform, valid until the next Install).
HeadlessDisplay* InstallHeadless(LONG width, LONG height, PixelFormat format, Display::ShownAs output = {});

}  // namespace pm::display
