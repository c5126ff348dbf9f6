// Spin buttons: a sunken field with the current entry and two arrows at its
// right. The arrows (mouse, or Up and Down while focused) step the value,
// wrapping at the ends, and then tell the owner. A held arrow repeats after a
// delay, while the pointer stays on it; SPBS_FASTSPIN speeds the repeat up
// the longer it is held. Typing into the field is not offered, read-only or not.
#include <algorithm>
#include <cstring>

#include "win/controls.h"
#include "win/controls/control_state.h"
#include "win/controls/keys.h"
#include "win/controls/look.h"
#include "win/controls/spin_model.h"
#include "win/metrics.h"

namespace pm::win {

namespace {

enum class Arrow { None, Up, Down };

// The repeat of a held arrow; beyond the ids a program may use.
constexpr ULONG kRepeatTimer = TID_USERMAX + 1;

// The model outlives a press; the other fields describe the arrow being held and are set afresh at
// each press on an arrow.
struct Spin {
    SpinModel model;
    Arrow held = Arrow::None;
    bool over = false;   // the pointer is on the held arrow
    // Counted with SPBS_FASTSPIN only, and also on timer ticks while the pointer is off the arrow.
    LONG repeats = 0;    // steps since the arrow went down
    LONG rateMs = 0;     // the repeat's current interval
};

constexpr ControlStates<Spin> spins;

// Three quarters of the height, kept between 9 and 16: a control 20 high gets arrows 15 wide.
LONG ArrowWidth(const RECTL& r) { return std::clamp<LONG>(r.yTop * 3 / 4, 9, 16); }

RECTL FieldRect(const RECTL& r) { return RECTL{r.xLeft, r.yBottom, r.xRight - ArrowWidth(r), r.yTop}; }
// The two arrows meet at half the height. With an odd height the upper one is a pel taller, for
// example 11 against 10 for 21.
RECTL UpRect(const RECTL& r) { return RECTL{r.xRight - ArrowWidth(r), r.yTop / 2, r.xRight, r.yTop}; }
RECTL DownRect(const RECTL& r) { return RECTL{r.xRight - ArrowWidth(r), r.yBottom, r.xRight, r.yTop / 2}; }

void Notify(HWND hwnd, USHORT code, LONG value) {
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    // Sent, not posted, so the owner's handler has run by the time this returns.
    WinSendMsg(look::NotifyTarget(hwnd), WM_CONTROL, MPFROM2SHORT(id, code), MPFROMLONG(value));
}

void Step(HWND hwnd, Spin& s, Arrow arrow) {
    // The result is ignored: the owner is told even when the value could not move, as in a list
    // with one entry.
    s.model.Spin(arrow == Arrow::Up ? 1 : -1);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, arrow == Arrow::Up ? SPBN_UPARROW : SPBN_DOWNARROW, s.model.Value());
}

// One repeat step of the held arrow, and when the next one comes.
void Repeat(HWND hwnd, Spin& s) {
    // A timer message can still be in the queue when the button is released; it must not step any
    // more.
    if (s.held == Arrow::None) return;
    // Off the arrow the stepping pauses but the timer runs on, so coming back resumes it without a
    // new press.
    if (s.over) Step(hwnd, s, s.held);
    LONG rate = metrics::kSpinRateMs;
    if (look::Style(hwnd) & SPBS_FASTSPIN)
        for (LONG n = ++s.repeats; n >= metrics::kSpinSpeedUpSteps && rate > metrics::kSpinFastestMs;
             n -= metrics::kSpinSpeedUpSteps)
            rate /= 2;
    // The last halving may go below the fastest rate, so the result is raised to it.
    rate = std::max(rate, metrics::kSpinFastestMs);
    // Restarting a timer begins its interval anew, so it is done only when the rate changes. At
    // the first tick rateMs is 0, which replaces the long initial delay with the repeat rate.
    if (rate != s.rateMs) {
        s.rateMs = rate;
        WinStartTimer(NULLHANDLE, hwnd, kRepeatTimer, ULONG(rate));
    }
}

Arrow ArrowAt(HWND hwnd, MPARAM mp1) {
    RECTL r = look::WindowRect(hwnd);
    POINTL p = look::MousePoint(mp1);
    return Contains(UpRect(r), p)     ? Arrow::Up
           : Contains(DownRect(r), p) ? Arrow::Down
                                                   : Arrow::None;
}

// A solid triangle pointing up or down, centred in r.
void Triangle(HPS hps, const RECTL& r, bool up, LONG rgb) {
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    // The number of rows, at least one. In a rectangle 14 wide and 9 high it is min(5, 5) / 2 + 1
    // = 3.
    LONG half = std::max<LONG>(1, std::min(w / 2 - 2, h - 4) / 2 + 1);
    LONG cx = r.xLeft + (w - 1) / 2, cy = r.yBottom + h / 2 - (up ? half / 2 : (half - 1) / 2) - 1;
    GpiSetColor(hps, rgb);
    // Row i is 2 * i + 1 pels wide, counted from the tip. The tip is the highest row when pointing
    // up and the lowest drawn row, cy, when pointing down.
    for (LONG i = 0; i < half; ++i) {
        LONG y = up ? cy + half - 1 - i : cy + i;
        POINTL a{cx - i, y}, b{cx + i, y};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }
}

void PaintArrow(HPS hps, const RECTL& r, bool up, bool held, bool enabled) {
    look::Fill(hps, r, look::kFace);
    look::Bevel(hps, r, !held, 1);
    Triangle(hps, Inset(r, 1), up, enabled ? look::kText : look::kGreyText);
}

void Paint(HWND hwnd, const Spin& s) {
    HPS hps = look::BeginFacePaint(hwnd);
    if (!hps) return;
    ULONG style = look::Style(hwnd);
    bool enabled = !(style & WS_DISABLED);
    RECTL r = look::WindowRect(hwnd);
    RECTL field = FieldRect(r);
    look::Fill(hps, field, enabled ? look::kField : look::kFace);
    if (!(style & SPBS_NOBORDER)) look::Bevel(hps, field, false, 1);
    // SPBS_JUSTCENTER is the left and right bits together, so it serves as the mask and the result
    // has to be compared for equality. With no bit set the text is left aligned.
    ULONG just = style & SPBS_JUSTCENTER;
    ULONG align = just == SPBS_JUSTCENTER ? DT_CENTER : just == SPBS_JUSTRIGHT ? DT_RIGHT : DT_LEFT;
    RECTL textRect = field;
    textRect.xLeft += 4;
    textRect.xRight -= 3;
    look::Text(hps, s.model.Text(), textRect, enabled ? look::kText : look::kGreyText, align | DT_VCENTER);
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) look::FocusMark(hps, Inset(field, 2));
    PaintArrow(hps, UpRect(r), true, s.held == Arrow::Up, enabled);
    PaintArrow(hps, DownRect(r), false, s.held == Arrow::Down, enabled);
    WinEndPaint(hps);
}

MRESULT QueryValue(const Spin& s, MPARAM mp1, MPARAM mp2) {
    // A size of 0 asks for the value as a LONG, which is an index when a list is set. Any other
    // size is that of a text buffer including the NUL: size 4 turns "Monday" into "Mon".
    USHORT size = SHORT1FROMMP(mp2);
    if (!mp1) return MRFROMLONG(FALSE);
    if (size == 0) {
        *static_cast<LONG*>(PVOIDFROMMP(mp1)) = s.model.Value();
    } else {
        std::string text = s.model.Text();
        size_t n = std::min<size_t>(text.size(), size - 1u);
        char* out = static_cast<char*>(PVOIDFROMMP(mp1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        spins.Create(hwnd);
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        Paint(hwnd, *spins.Get(hwnd));
        return 0;
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS, spins.Get(hwnd)->model.Value());
        return 0;
    case WM_BUTTON1DOWN: {
        const auto sKept = spins.Get(hwnd);
        Spin& s = *sKept;
        WinSetFocus(HWND_DESKTOP, hwnd);
        Arrow arrow = ArrowAt(hwnd, mp1);
        if (arrow != Arrow::None) {
            // The hold is set up before Step, which repaints the arrow as pressed and calls the
            // owner.
            s.held = arrow;
            s.over = true;
            s.repeats = 0;
            // Zero differs from a real rate, which makes the first Repeat set the timer from the
            // delay to the repeat interval.
            s.rateMs = 0;
            WinSetCapture(HWND_DESKTOP, hwnd);
            // The first step comes at once, so a short click moves the value by one. The timer
            // then waits for the longer delay before it repeats.
            Step(hwnd, s, arrow);
            WinStartTimer(NULLHANDLE, hwnd, kRepeatTimer, ULONG(metrics::kSpinDelayMs));
        }
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
        const auto sKept = spins.Get(hwnd);
        Spin& s = *sKept;
        // The arrow stays held when the pointer leaves it, even onto the other arrow, which does
        // not take over.
        if (s.held != Arrow::None) s.over = ArrowAt(hwnd, mp1) == s.held;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        Repeat(hwnd, *spins.Get(hwnd));
        return 0;
    case WM_BUTTON1UP: {
        const auto sKept = spins.Get(hwnd);
        Spin& s = *sKept;
        if (s.held != Arrow::None) {
            // Cleared first, so the repaint shows both arrows raised and a late timer message does
            // nothing.
            s.held = Arrow::None;
            WinStopTimer(NULLHANDLE, hwnd, kRepeatTimer);
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            // Comes once at the end of a hold, so an owner can put off costly work until the value
            // settles. Steps made with the keys do not send it.
            Notify(hwnd, SPBN_ENDSPIN, s.model.Value());
        }
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        KeyInfo key = ReadKey(mp1, mp2);
        if ((key.vk == VK_UP || key.vk == VK_DOWN) && !key.alt && !key.ctrl) {
            // The key release is claimed as well but does not step.
            if (!key.up) Step(hwnd, *spins.Get(hwnd), key.vk == VK_UP ? Arrow::Up : Arrow::Down);
            return MRFROMLONG(TRUE);
        }
        // Printable characters never change the field; navigation keys go to the dialog.
        if (key.ch >= 0x20 && (!key.vk || key.vk == VK_SPACE) && !key.alt && !key.ctrl) return MRFROMLONG(TRUE);
        return PassKeyToOwner(hwnd, mp1, mp2);
    }
    case SPBM_SETARRAY: {
        const auto sKept = spins.Get(hwnd);
        Spin& s = *sKept;
        s.model.SetArray(static_cast<const char* const*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case SPBM_SETLIMITS: {
        const auto sKept = spins.Get(hwnd);
        Spin& s = *sKept;
        s.model.SetLimits(LONG(LONGFROMMP(mp1)), LONG(LONGFROMMP(mp2)));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case SPBM_SETCURRENTVALUE: {
        // A value outside the range is refused and the old one stays; the reply tells the caller.
        bool ok = spins.Get(hwnd)->model.SetValue(LONG(LONGFROMMP(mp1)));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(ok);
    }
    case SPBM_QUERYVALUE:
        return QueryValue(*spins.Get(hwnd), mp1, mp2);
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
        LONG count = LONG(LONGFROMMP(mp1));
        // Unlike the arrows, these messages do not go through Step, so the owner gets no
        // notification of a change the program makes itself.
        spins.Get(hwnd)->model.Spin(msg == SPBM_SPINUP ? count : -count);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_ENTRYFIELD);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::win
