// Sizes of the system's window parts, in pels.
#pragma once

#include "pm.h"

namespace pm::win::metrics {

inline constexpr LONG kBorder = 1;       // thin frame border
inline constexpr LONG kDlgBorder = 3;    // dialog border
inline constexpr LONG kSizeBorder = 4;
inline constexpr LONG kTitleBar = 22;
inline constexpr LONG kMenuBar = 22;
inline constexpr LONG kMinMaxButton = 22;
inline constexpr LONG kIcon = 32;
inline constexpr LONG kScrollBar = 16;
inline constexpr LONG kDoubleClickMs = 500;
inline constexpr LONG kDoubleClickPels = 4;
// A held spin arrow: the first repeat, the rate, and with SPBS_FASTSPIN the
// rate doubling every kSpinSpeedUpSteps steps up to the fastest.
inline constexpr LONG kSpinDelayMs = 300;
inline constexpr LONG kSpinRateMs = 100;
inline constexpr LONG kSpinFastestMs = 25;
inline constexpr LONG kSpinSpeedUpSteps = 8;

}  // namespace pm::win::metrics
