// Per-window state of a control class, kept in the window's own record: made
// on WM_CREATE, gone with the window (no WM_DESTROY handling needed). Lookups share ownership, so a state a
// procedure holds outlives its window's end while the procedure still uses it.
#pragma once

#include <memory>

#include "pm.h"

namespace pm::win {

// The window's state of one kind, null for none (or a dead window).
std::shared_ptr<void> ControlData(HWND hwnd, const void* kind);
// Sets it (null drops it); false for a dead window.
bool SetControlData(HWND hwnd, const void* kind, std::shared_ptr<void> data);

// One object per kind of state (its address tells the kinds apart), made
// where the control class is defined.
template <typename T>
class ControlStates {
public:
    std::shared_ptr<T> Create(HWND hwnd) const {
        auto state = std::make_shared<T>();
        SetControlData(hwnd, this, state);
        return state;
    }
    // The state of a live control; a window that never saw WM_CREATE gets a
    // fresh one, so a message can never reach a missing state.
    std::shared_ptr<T> Get(HWND hwnd) const {
        if (auto state = Find(hwnd)) return state;
        return Create(hwnd);
    }
    std::shared_ptr<T> Find(HWND hwnd) const { return std::static_pointer_cast<T>(ControlData(hwnd, this)); }
    void Destroy(HWND hwnd) const { SetControlData(hwnd, this, nullptr); }
};

}  // namespace pm::win
