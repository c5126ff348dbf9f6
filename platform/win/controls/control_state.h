// Per-window state of a control class, kept beside the window system's own
// record: made on WM_CREATE, dropped on WM_DESTROY. Window procedures run on
// the window's thread, but lookups may come from any, hence the lock.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "pm.h"

namespace pm::win {

template <typename T>
class ControlStates {
public:
    T& Create(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd];
        slot = std::make_unique<T>();
        return *slot;
    }
    // The state of a live control; a window that never saw WM_CREATE gets a
    // fresh one, so a message can never reach a missing state.
    T& Get(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd];
        if (!slot) slot = std::make_unique<T>();
        return *slot;
    }
    T* Find(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    void Destroy(HWND hwnd) {
        std::unique_ptr<T> gone;
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        if (it == states_.end()) return;
        gone = std::move(it->second);
        states_.erase(it);
    }

private:
    std::mutex mutex_;
    std::unordered_map<HWND, std::unique_ptr<T>> states_;
};

}  // namespace pm::win
