/*
 * Keeps the windows waiting for a frame and posts each of them one WM_FRAME when it comes.
 * WinRequestFrame lists a window once, AskForFrame puts one request to the display for the whole
 * list, and FrameShown empties the list and posts. Where the display has no frame clock,
 * AskForFrame sets a due time instead, and ShowPacedFrameIfDue calls FrameShown once that has
 * passed.
 */
#include "win/frames.h"

#include <algorithm>

using Clock = std::chrono::steady_clock;

namespace pm::win {
namespace {

// Where the display gives no pace: the common refresh.
constexpr auto kPacedInterval = std::chrono::microseconds(16667);

}  // namespace

bool AskForFrame(Held& lock, display::Display& d) {
    FrameRequests& f = lock->frames;
    const uint64_t generation = display::Generation();
    if (f.generation != generation) {  // a new display knows of no request
        f.generation = generation;
        f.asked = false;
        f.due.reset();
    }
    if (f.waiting.empty() || f.asked || f.due) return false;
    f.asked = true;  // so that no other round asks meanwhile
    lock.Unlock();
    const bool clock = d.RequestFrame();
    lock.Relock();
    FrameRequests& now = lock->frames;
    // The lock was free during the call, so FrameShown may have cleared the request already, or
    // another round may have reset it for a new display; a due time set then would belong to no
    // request.
    if (!clock && now.asked && now.generation == generation) {
        now.asked = false;
        now.due = Clock::now() + kPacedInterval;
    }
    return true;
}

void FrameShown(const Held& lock, uint64_t sequence) {
    FrameRequests& f = lock->frames;
    std::vector<HWND> waiting;
    waiting.swap(f.waiting);
    f.asked = false;
    f.due.reset();
    for (HWND h : waiting) PostToWindow(lock, h, WM_FRAME, MPFROMLONG(ULONG(sequence)), nullptr);
}

std::optional<Clock::time_point> PacedFrameDue(const Held& lock) { return lock->frames.due; }

void ShowPacedFrameIfDue(const Held& lock) {
    FrameRequests& f = lock->frames;
    if (f.due && *f.due <= Clock::now()) FrameShown(lock, ++f.paced);
}

}  // namespace pm::win

BOOL WinRequestFrame(HWND hwnd) {
    using namespace pm::win;
    Held lock;
    if (!lock || !Find(lock, hwnd)) return FALSE;
    std::vector<HWND>& waiting = lock->frames.waiting;
    if (std::find(waiting.begin(), waiting.end(), hwnd) == waiting.end()) waiting.push_back(hwnd);
    return TRUE;
}
