/*
 * Implements a display in memory that a test drives from one side while the platform uses it from
 * the other. The platform composes between BeginFrame and Present and fetches input with
 * WaitEvent; the test queues input with Inject, waits in WaitIdle until the platform has come back
 * for more, then reads the result with Screenshot. Both sides meet under one mutex, with separate
 * condition variables for input, idleness and finished frames. Frame events come only when the
 * test steps the clock after a request.
 */
#include "display/headless/headless.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "base/last_error.h"
#include "base/wait_rule.h"

namespace pm::display {

namespace {

constexpr LONG kMaxSide = host::kMaxScreenSide;

class Headless final : public HeadlessDisplay {
public:
    Headless(LONG width, LONG height, PixelFormat format, ShownAs output)
        : width_(width), height_(height), format_(format), output_(output), screen_(width, height, format) {
        if (screen_.Valid()) std::memset(screen_.Data(), 0, screen_.SizeBytes());
    }

    // The constructor cannot report a failed allocation, so MakeHeadless asks here before it hands
    // the display out.
    bool Allocated() const { return screen_.Valid(); }

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return format_; }
    ShownAs Shown() const override { return output_; }

    // The screen itself is the frame buffer: the platform composes into it.
    // Composing and presenting are the display's waits on a real host: the
    // lock rule is checked here, where every scenario test goes through.
    PelView BeginFrame(std::vector<RECTL>&) override {
        AssertMayWaitForDisplay();
        std::lock_guard lock(mutex_);
        // A lost display gives an empty view and leaves composing_ alone, so a Screenshot does not
        // wait for a frame that was never begun.
        if (!failure_.empty()) return {};
        // The lock ends with this call while the platform goes on drawing into the view; from here
        // to Present this flag is what holds Screenshot back.
        composing_ = true;
        return screen_.View();
    }

    void Present(std::span<const RECTL>) override {
        AssertMayWaitForDisplay();
        std::lock_guard lock(mutex_);
        composing_ = false;
        presented_.notify_all();
    }

    bool WaitEvent(Event& event, int timeoutMs) override {
        AssertMayWaitForDisplay();
        std::unique_lock lock(mutex_);
        unserved_ = false;
        // Events go before a wake: when both are there the event is returned and woken_ stays set,
        // so a later call that finds the queue empty returns false at once.
        if (TakeLocked(event)) return true;
        if (woken_) {
            woken_ = false;
            return false;
        }
        if (timeoutMs == 0) return false;  // a poll while busy is not idle
        waiting_ = true;
        // Counted only on the way into a real wait; calls that find an event or a wake, or that
        // merely poll, have returned above.
        ++idleGeneration_;
        idle_.notify_all();
        auto ready = [&] { return !events_.empty() || woken_; };
        if (timeoutMs < 0)
            input_.wait(lock, ready);
        else
            input_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        waiting_ = false;
        if (TakeLocked(event)) return true;
        woken_ = false;
        return false;
    }

    void Unserved() override {
        std::lock_guard lock(mutex_);
        unserved_ = true;
        events_.clear();  // for nobody
        idle_.notify_all();
    }

    void Wake() override {
        std::lock_guard lock(mutex_);
        woken_ = true;
        // Cleared here and not when the waiting thread resumes, or WaitIdle could take the moment
        // between for idle.
        waiting_ = false;  // the platform has work again
        input_.notify_all();
    }

    void SetTitle(std::string_view title) override {
        std::lock_guard lock(mutex_);
        title_ = title;
    }
    void Minimize() override {
        std::lock_guard lock(mutex_);
        minimized_ = true;
    }
    void Restore() override {
        std::lock_guard lock(mutex_);
        minimized_ = false;
    }

    void Inject(const Event& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        // With idleGeneration_ at 5, idleAfter_ becomes 5 as well; WaitIdle is satisfied once the
        // platform has taken the event and entered a new wait, which makes the generation 6.
        waiting_ = false;
        // Idle again only after the platform has come back for more.
        idleAfter_ = idleGeneration_;
        input_.notify_all();
    }

    void Lose(std::string reason) override {
        {
            // The lock is confined to this block because Inject takes the same non-recursive
            // mutex. The reason is stored first, so whoever receives the Lost event finds it in
            // Failure().
            std::lock_guard lock(mutex_);
            failure_ = std::move(reason);
        }
        Inject(Event{.kind = Event::Kind::Lost});
    }

    std::string Failure() const override {
        std::lock_guard lock(mutex_);
        return failure_;
    }

    bool WaitIdle(int timeoutMs) override {
        std::unique_lock lock(mutex_);
        auto idle = [&] { return unserved_ || (waiting_ && events_.empty() && idleGeneration_ > idleAfter_); };
        if (timeoutMs < 0) {
            idle_.wait(lock, idle);
            return true;
        }
        return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
    }

    Surface Screenshot() const override {
        std::unique_lock lock(mutex_);
        // Waits without a time limit, so a frame that is begun must be presented. The copy is made
        // under the mutex, which keeps the next BeginFrame out until it is done.
        presented_.wait(lock, [&] { return !composing_; });  // never half a frame
        return screen_.Clone();
    }

    bool RequestFrame() override {
        std::lock_guard lock(mutex_);
        // A flag and no count: two requests before a StepFrame give one Frame event.
        frameAsked_ = true;
        return true;
    }

    bool StepFrame() override {
        {
            std::lock_guard lock(mutex_);
            if (!frameAsked_) return false;
            frameAsked_ = false;
        }
        Inject(Event{.kind = Event::Kind::Frame, .sequence = ++frames_});
        return true;
    }

    std::string Title() const override {
        std::lock_guard lock(mutex_);
        return title_;
    }
    bool Minimized() const override {
        std::lock_guard lock(mutex_);
        return minimized_;
    }

private:
    // The caller must hold mutex_.
    bool TakeLocked(Event& event) {
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

    const LONG width_, height_;
    const PixelFormat format_;
    const ShownAs output_;

    mutable std::mutex mutex_;
    std::condition_variable input_;  // events or a wake for WaitEvent
    std::condition_variable idle_;   // the platform entered WaitEvent
    mutable std::condition_variable presented_;  // a frame begun is presented

    Surface screen_;
    bool composing_ = false;  // between BeginFrame and Present
    std::string failure_;

    std::deque<Event> events_;
    bool woken_ = false;
    bool waiting_ = false;
    bool unserved_ = false;  // no queue reads input: idle whatever comes
    uint64_t idleGeneration_ = 0;  // counts entries of WaitEvent with nothing to do
    uint64_t idleAfter_ = 0;       // idle needs a generation beyond this one

    std::string title_;
    bool minimized_ = false;
    bool frameAsked_ = false;
    uint64_t frames_ = 0;  // frames shown
};

}  // namespace

std::unique_ptr<HeadlessDisplay> MakeHeadless(LONG width, LONG height, PixelFormat format, Display::ShownAs output) {
    // Checked before the surface is made, so a bad size is told apart from a lack of memory by the
    // last error.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || output.scale < 1 || output.scale > 8) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return nullptr;
    }
    auto display = std::make_unique<Headless>(width, height, format, output);
    if (!display->Allocated()) {
        SetLastError(PMERR_INSUFFICIENT_MEMORY);
        return nullptr;
    }
    return display;
}

HeadlessDisplay* InstallHeadless(LONG width, LONG height, PixelFormat format, Display::ShownAs output) {
    auto display = MakeHeadless(width, height, format, output);
    // On failure the current display stays installed and the last error is the one MakeHeadless
    // set.
    if (!display) return nullptr;
    HeadlessDisplay* raw = display.get();
    Install(std::move(display));
    return raw;
}

// Modifiers travel only in kc, the same for press and release; no Shift or Ctrl key events are
// queued around the keystroke.
void InjectKeystroke(HeadlessDisplay& display, USHORT vk, USHORT ch, USHORT kc) {
    Event e;
    e.kind = Event::Kind::Key;
    e.vk = vk;
    e.ch = ch;
    e.kc = kc;
    e.down = true;
    display.Inject(e);
    e.down = false;
    display.Inject(e);
}

void InjectClick(HeadlessDisplay& display, LONG x, LONG y, int button) {
    Event e;
    e.kind = Event::Kind::Motion;
    e.x = x;
    e.y = y;
    display.Inject(e);
    // The same Event is reused, so press and release carry the position of the motion before them.
    e.kind = Event::Kind::Button;
    e.button = button;
    e.down = true;
    display.Inject(e);
    e.down = false;
    display.Inject(e);
}

}  // namespace pm::display
