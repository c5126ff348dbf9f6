// What a spin button holds: a list of texts and an index into it, or a
// number between two limits when no list is set.
#pragma once

#include <string>
#include <vector>

#include "pm.h"

namespace pm::win {

class SpinModel {
public:
    void SetArray(const char* const* texts, ULONG count);
    void SetLimits(LONG upper, LONG lower);
    // False (and no change) when the value lies outside the list or the limits.
    bool SetValue(LONG value);
    LONG Value() const { return value_; }
    // Steps by count, wrapping around at the ends; true when the value moved.
    bool Spin(LONG count);
    std::string Text() const;

private:
    LONG First() const { return array_ ? 0 : lower_; }
    LONG Last() const { return array_ ? LONG(texts_.size()) - 1 : upper_; }

    bool array_ = false;
    std::vector<std::string> texts_;
    LONG lower_ = 0, upper_ = 0, value_ = 0;
};

}  // namespace pm::win
