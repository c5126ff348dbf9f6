/*
 * Steps a value through a text list or a number range, wrapping at both ends. In list mode the
 * value is an index.
 */
#include "win/controls/spin_model.h"

namespace pm::win {

void SpinModel::SetArray(const char* const* texts, ULONG count) {
    texts_.clear();
    array_ = true;
    for (ULONG i = 0; texts && i < count; ++i) texts_.emplace_back(texts[i] ? texts[i] : "");
    value_ = 0;
}

void SpinModel::SetLimits(LONG upper, LONG lower) {
    array_ = false;
    texts_.clear();
    if (upper < lower) std::swap(upper, lower);
    upper_ = upper;
    lower_ = lower;
    // A value still inside the new limits is kept; another falls to the lower one.
    if (value_ < lower_ || value_ > upper_) value_ = lower_;
}

bool SpinModel::SetValue(LONG value) {
    if (value < First() || value > Last()) return false;
    value_ = value;
    return true;
}

bool SpinModel::Spin(LONG count) {
    int64_t span = int64_t(Last()) - First() + 1;
    if (span <= 0) return false;
    // Computed in 64 bits so wide limits cannot overflow. Limits 1 to 5, value 5, count 2: (4 + 2
    // + 5) % 5 = 1, giving 2.
    int64_t offset = (int64_t(value_) - First() + count % span + span) % span;
    LONG next = LONG(First() + offset);
    bool moved = next != value_;
    value_ = next;
    return moved;
}

std::string SpinModel::Text() const {
    if (!array_) return std::to_string(value_);
    return value_ >= 0 && size_t(value_) < texts_.size() ? texts_[size_t(value_)] : std::string();
}

}  // namespace pm::win
