// The platform's one way to report a failure inside itself: a value or the
// reason. At the legacy API the reason's code becomes the call's error
// (WinGetLastError); a host shows its message, one line.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "pm.h"

namespace pm {

struct Failure {
    std::string message;  // one line, for a host to show
    USHORT code = 0;      // the PMERR_* the API reports, 0 where none fits
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // Only for a failed result.
    const Failure& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    explicit operator bool() const { return !failed_; }
    const Failure& Error() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};

}  // namespace pm
