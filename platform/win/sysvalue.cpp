/*
 * Answers queries for system metrics. The screen sizes are read from the current display on each
 * call, the other known values are fixed, and an unknown index sets an error and gives 0. As 0 can
 * also be a proper answer, the result alone doesn't show a failure.
 */
#include "display/display.h"
#include "win/metrics.h"
#include "win/system.h"

using namespace pm::win;

LONG WinQuerySysValue(HWND, LONG iSysValue) {
    auto d = pm::display::Current();
    const LONG cx = d ? d->Width() : 0, cy = d ? d->Height() : 0;
    switch (iSysValue) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return metrics::kDoubleClickMs;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return metrics::kDoubleClickPels;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return metrics::kSizeBorder;
    case SV_CXSCREEN: return cx;
    case SV_CYSCREEN: return cy;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return metrics::kScrollBar;
    case SV_CXBORDER:
    case SV_CYBORDER: return metrics::kBorder;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return metrics::kDlgBorder;
    case SV_CYTITLEBAR: return metrics::kTitleBar;
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return metrics::kMinMaxButton;
    case SV_CYMENU: return metrics::kMenuBar;
    case SV_CXFULLSCREEN: return cx;
    // With no display cy is 0, and the test keeps the result from turning negative.
    case SV_CYFULLSCREEN: return cy ? cy - metrics::kTitleBar : 0;
    case SV_CXICON:
    case SV_CYICON: return metrics::kIcon;
    default: pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE); return 0;
    }
}
