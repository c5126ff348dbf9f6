// The program's dialogs and menu as they must work, whatever their tables
// hold: every dialog of its module laid out by the window system at the
// system font has its controls inside it and apart, each text within its
// control, every control that takes input reachable with Tab and keeping
// the arrow keys; in the running program the texts it sets and the entries
// of its spin buttons fit too, and every item of the main window's menu
// does something when chosen.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "controls/fixture.h"
#include "pmres.h"
#include "text/text.h"

namespace {

// The dialog templates of the program's module, found as the window system
// finds them, by id.
std::vector<ULONG> DialogIds() {
    std::vector<ULONG> ids;
    for (ULONG id = 1; id <= 0xFFFF; ++id)
        if (pm::res::FindDialog(NULLHANDLE, id)) ids.push_back(id);
    return ids;
}

std::string TextOf(HWND hwnd) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

struct Control {
    HWND hwnd;
    RECTL r;  // in the dialog
    ULONG style, code;  // QWL_STYLE, WM_QUERYDLGCODE
    std::string text;
    bool TakesInput() const {
        return (code & (DLGC_BUTTON | DLGC_ENTRYFIELD | DLGC_RADIOBUTTON | DLGC_CHECKBOX)) && (style & WS_VISIBLE) &&
               !(style & WS_DISABLED);
    }
};

// The dialog's children, its title bar and system menu among them.
std::vector<Control> ControlsOf(HWND dlg) {
    std::vector<Control> controls;
    for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        controls.push_back({h, {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy}, WinQueryWindowULong(h, QWL_STYLE),
                            ULONG(LONGFROMMR(WinSendMsg(h, WM_QUERYDLGCODE, MPVOID, MPVOID))), TextOf(h)});
    }
    return controls;
}

std::string Describe(const Control& c) {
    return "\"" + c.text + "\" at " + std::to_string(c.r.xLeft) + "," + std::to_string(c.r.yBottom) + " " +
           std::to_string(c.r.xRight - c.r.xLeft) + "x" + std::to_string(c.r.yTop - c.r.yBottom);
}

// Within the dialog and apart from one another; each text within its
// control at the system font (a push button's inside its bevel) and, placed
// as the control aligns it, inside the dialog's border; every entry of a
// spin button within its field beside the arrows (at most as wide as the
// control is high).
void ExpectLaidOut(HWND dlg) {
    SWP frame{};
    WinQueryWindowPos(dlg, &frame);
    const LONG bx = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), by = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
    const std::vector<Control> controls = ControlsOf(dlg);
    ASSERT_FALSE(controls.empty());
    const LONG lineHeight = pm::text::Metrics().height;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        SCOPED_TRACE(Describe(c));
        EXPECT_TRUE(c.r.xLeft >= 0 && c.r.yBottom >= 0 && c.r.xRight <= frame.cx && c.r.yTop <= frame.cy)
            << "outside the dialog of " << frame.cx << "x" << frame.cy;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECTL& o = controls[j].r;
            EXPECT_FALSE(c.r.xLeft < o.xRight && o.xLeft < c.r.xRight && c.r.yBottom < o.yTop && o.yBottom < c.r.yTop)
                << "overlaps " << Describe(controls[j]);
        }
        const LONG cx = c.r.xRight - c.r.xLeft, cy = c.r.yTop - c.r.yBottom;
        const bool bitmap = (c.code & DLGC_STATIC) && (c.style & 0x7F) == SS_BITMAP;
        if ((c.code & (DLGC_STATIC | DLGC_BUTTON)) && !bitmap && !c.text.empty()) {
            const bool button = c.code & DLGC_BUTTON;
            const LONG inset = button ? 2 : 0, width = pm::text::TextWidth(c.text);
            EXPECT_LE(width, cx - 2 * inset) << "the text is cut";
            EXPECT_LE(lineHeight, cy - 2 * inset) << "the text is cut";
            const ULONG align = button ? DT_CENTER : c.style & (DT_CENTER | DT_RIGHT);
            const LONG left = c.r.xLeft + (align == DT_CENTER ? (cx - width) / 2 : align == DT_RIGHT ? cx - width : 0);
            const LONG bottom = c.r.yBottom + (button || (c.style & DT_VCENTER) ? (cy - lineHeight) / 2
                                               : c.style & DT_BOTTOM             ? 0
                                                                                 : cy - lineHeight);
            EXPECT_TRUE(left >= bx && left + width <= frame.cx - bx && bottom >= by && bottom + lineHeight <= frame.cy - by)
                << "the text reaches the dialog's border";
        }
        if (c.code & DLGC_ENTRYFIELD) {
            LONG now = 0;
            WinSendMsg(c.hwnd, SPBM_QUERYVALUE, MPFROMP(&now), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
            for (LONG v = 0; v < 1000 && WinSendMsg(c.hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG(v), MPVOID); ++v) {
                char entry[256] = {};
                WinSendMsg(c.hwnd, SPBM_QUERYVALUE, MPFROMP(entry), MPFROM2SHORT(sizeof entry, SPBQ_DONOTUPDATE));
                EXPECT_LE(pm::text::TextWidth(entry) + 8, cx - cy) << "entry \"" << entry << "\" is cut";
            }
            WinSendMsg(c.hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG(now), MPVOID);
        }
    }
}

class ProgramDialogs : public controls_test::Desktop {};

// Every dialog of the module, with no procedure of the program's: laid out
// as above, and its controls that take input all tab stops, Tab going round
// them once each in their order, the arrow keys leaving the focus where it is
// (a spin button steps with them, a push button keeps them).
TEST_F(ProgramDialogs, LaidOutAndReachedByTheKeys) {
    const std::vector<ULONG> ids = DialogIds();
    ASSERT_FALSE(ids.empty());
    for (ULONG id : ids) {
        HWND dlg = Keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, id, nullptr));
        ASSERT_TRUE(dlg) << "dialog " << id;
        SCOPED_TRACE("dialog " + std::to_string(id) + " \"" + TextOf(dlg) + "\"");
        Pump();
        ExpectLaidOut(dlg);
        std::vector<HWND> inputs;
        for (const Control& c : ControlsOf(dlg))
            if (c.TakesInput()) {
                EXPECT_TRUE(c.style & WS_TABSTOP) << Describe(c) << " cannot be reached with Tab";
                inputs.push_back(c.hwnd);
            }
        if (inputs.empty()) continue;
        std::vector<HWND> visited{Focus()};  // the first tab stop, as the dialog starts
        for (size_t i = 0; i < inputs.size(); ++i) {
            Key(VK_TAB);
            visited.push_back(Focus());
        }
        EXPECT_EQ(visited.back(), visited.front()) << "Tab does not come round";
        EXPECT_EQ(std::set<HWND>(visited.begin(), visited.end()), std::set<HWND>(inputs.begin(), inputs.end()))
            << "Tab misses some";
        for (HWND input : inputs)
            for (USHORT vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
                WinSetFocus(HWND_DESKTOP, input);
                Key(vk);
                EXPECT_EQ(Focus(), input) << "an arrow key took the focus from \"" << TextOf(input) << "\"";
            }
        WinDestroyWindow(dlg);
    }
}

class RunningProgram : public AppScenario {};

// HOME in the test's folder while it lives: the profile's place is shown
// from the home folder on, as users see it, not as the long scratch path.
class HomeIn {
public:
    explicit HomeIn(const std::filesystem::path& dir) : old_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        setenv("HOME", dir.c_str(), 1);
    }
    ~HomeIn() { setenv("HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

// The dialogs as the program shows them, with the texts it sets (the
// screen's size and depth, the help box's lines) and the entries of its spin
// buttons, on a screen whose size has as many digits as any common one.
TEST_F(RunningProgram, DialogsWithTheProgramsTextsLaidOut) {
    const HomeIn home(dir_);
    Start(1920, 1080);
    const HWND about = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(about, pPrgData->hwndFrame) << "the About box is up";
    ExpectLaidOut(about);
    const std::vector<Control> aboutControls = ControlsOf(about);
    EXPECT_TRUE(std::any_of(aboutControls.begin(), aboutControls.end(), [](const Control& c) {
        return (c.style & WS_VISIBLE) && c.text.find("F1") != std::string::npos;
    })) << "the About box says which key shows the help";
    Key(VK_NEWLINE);
    HWND help = WinQueryActiveWindow(HWND_DESKTOP);  // a first start shows the help box
    if (help == pPrgData->hwndFrame) {
        Key(VK_F1);
        help = WinQueryActiveWindow(HWND_DESKTOP);
    }
    ASSERT_NE(help, pPrgData->hwndFrame) << "F1 shows the help box";
    ExpectLaidOut(help);
    Key(VK_ESC);
    Click(1900, 1060);
    const HWND settings = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(settings, pPrgData->hwndFrame) << "a click shows the settings";
    ExpectLaidOut(settings);
}

// Each item of the main window's menu, chosen with F10, the arrows and
// Enter as a user would, does something: a box shows over the image, or the
// program ends.
TEST_F(RunningProgram, EveryMenuItemAnswers) {
    for (LONG position = 0;; ++position) {
        Start(320, 240);
        PastAbout();
        ASSERT_TRUE(pPrgData && !Ended()) << "the program runs";
        const HWND frame = pPrgData->hwndFrame, menu = WinWindowFromID(frame, FID_MENU);
        ASSERT_TRUE(menu);
        const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
        ASSERT_GT(count, 0);
        const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID));
        char text[64] = {};
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
        SCOPED_TRACE("item " + std::to_string(position) + " \"" + text + "\"");
        const pm::Surface before = display_->Screenshot();
        Key(VK_F10);
        for (LONG i = 0; i < position; ++i) Key(VK_RIGHT);
        Key(VK_NEWLINE);
        const bool ending = !WinIsWindow(NULLHANDLE, frame);  // the program closed its window
        const pm::Surface after = display_->Screenshot();
        const bool boxShown = !ending && WinQueryActiveWindow(HWND_DESKTOP) != frame &&
                              std::memcmp(before.Data(), after.Data(), before.SizeBytes()) != 0;
        EXPECT_TRUE(boxShown || ending) << "nothing happened";
        for (int boxes = 0; boxes < 3 && boxShown && WinQueryActiveWindow(HWND_DESKTOP) != frame; ++boxes)
            Key(VK_NEWLINE);  // OK, or any key for the help box
        if (boxShown) Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
        if (position + 1 == count) break;
    }
}

}  // namespace
