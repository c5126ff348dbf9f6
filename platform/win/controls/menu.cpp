// Menus: the action bar (items side by side), title-bar buttons (the system
// menu and the minimise button) and the pull-downs they open. A pull-down is
// a top-level menu window of its own that shows a submenu of the menu that
// opened it; all changes go to that menu's items, so both always agree.
// Choosing an item posts WM_COMMAND (WM_SYSCOMMAND for system commands and
// title buttons) with CMDSRC_MENU to the owner of the menu.
#include <algorithm>
#include <string>

#include "win/controls.h"
#include "win/controls/control_state.h"
#include "win/controls/keys.h"
#include "win/controls/look.h"
#include "win/controls/menu_model.h"

namespace pm::win {

namespace {

// Private style of the pull-downs a menu opens; pCtlData is then a PullDownData.
constexpr ULONG kPullDownStyle = 0x00008000UL;

// Handed to WinCreateWindow as control data by OpenPullDown from its own stack. Create copies the
// two pointers out during WM_CREATE, so nothing may keep the address of this struct itself.
struct PullDownData {
    HWND root;
    std::vector<MenuNode>* items;
};

// Layout reserves these margins and PaintItem leaves them free again, so both must use the same
// values. An unchecked bar item whose text is 30 pels wide gets 30 + 2 * 7 = 44, and PaintItem
// takes 7 off either side, which leaves exactly 30 for the text.
constexpr LONG kBarPadX = 7;
constexpr LONG kPullPadX = 6;
// A pull-down reserves this column for all its items, so their texts line up. The action bar adds
// it just for items that are checked, so checking one there moves the items after it.
constexpr LONG kCheckWidth = 12;
constexpr LONG kSeparatorHeight = 6;

// State of one menu window, either a root or a pull-down; a nonzero root field marks the
// pull-down. Both kinds use items and selected, while the fields from menuMode on are worked with
// on the root alone.
struct Menu {
    MenuModel model;
    // Points at the window's own model for a root and into the root's model for a pull-down. A
    // pull-down therefore owns no items and must not outlive its root's state.
    std::vector<MenuNode>* items = nullptr;  // what this window shows
    HWND root = NULLHANDLE;                  // pull-downs: the menu that opened them
    // Index into items, or -1 for no highlight. Check it before indexing.
    int selected = -1;
    // The root's menu state.
    bool menuMode = false;  // keyboard menu mode, the menu has the focus
    bool tracking = false;  // mouse button held since a press on the menu
    // The window that gets the focus back when menu mode ends; null when the menu itself already
    // had the focus.
    HWND focusBefore = NULLHANDLE;
    HWND pullDown = NULLHANDLE;
    int openIndex = -1;     // the item whose pull-down is open
};

constexpr ControlStates<Menu> menus;

bool IsTitleButton(HWND hwnd) { return look::Style(hwnd) & MS_TITLEBUTTON; }
bool IsActionBar(HWND hwnd) { return look::Style(hwnd) & MS_ACTIONBAR; }

LONG ItemHeight() { return look::FontHeight() + 4; }

// Item rectangles in the window's coordinates.
std::vector<RECTL> Layout(HWND hwnd, const Menu& m) {
    // Nothing is cached: rectangles are worked out afresh for painting and for hit tests, so a
    // changed text or check mark needs no more than a repaint. The result has one entry per item,
    // in item order, and is empty without items.
    std::vector<RECTL> rects;
    if (!m.items) return rects;
    RECTL w = look::WindowRect(hwnd);
    if (IsTitleButton(hwnd)) {
        // One button for the whole window: it opens the items, or is the one command.
        rects.assign(m.items->size(), w);
        return rects;
    }
    if (IsActionBar(hwnd)) {
        LONG x = 2;
        for (const MenuNode& item : *m.items) {
            LONG cx = look::TextWidth(item.text) + 2 * kBarPadX + ((item.attr & MIA_CHECKED) ? kCheckWidth : 0);
            // The lowest pel row is left out because Paint draws the bar's shadow line there, and
            // a highlight would otherwise cover it.
            rects.push_back(RECTL{x, w.yBottom + 1, x + cx, w.yTop - 1});
            x += cx;
        }
        return rects;
    }
    // Window coordinates grow upwards, so the first item hangs from the top and y runs down. The 2
    // pels kept free at each edge hold the outline and bevel that Paint draws.
    LONG y = w.yTop - 2;
    for (const MenuNode& item : *m.items) {
        LONG cy = (item.style & MIS_SEPARATOR) ? kSeparatorHeight : ItemHeight();
        rects.push_back(RECTL{2, y - cy, w.xRight - 2, y});
        y -= cy;
    }
    return rects;
}

// Must agree with Layout, which places the same items inside this size. With a font 16 pels high,
// three items and a separator need 4 + 3 * 20 + 6 = 70; Layout then starts at 68 and ends at 2,
// just above the lower border.
SIZEL PullDownSize(const std::vector<MenuNode>& items) {
    LONG width = 0, height = 4;
    for (const MenuNode& item : items) {
        width = std::max(width, look::TextWidth(item.text));
        height += (item.style & MIS_SEPARATOR) ? kSeparatorHeight : ItemHeight();
    }
    // A widest text of 80 pels gives 80 + 12 + 12 + 4 + 16 = 124. The item rectangle is 120 wide,
    // and PaintItem's margins of 18 on each side leave 84 for the text.
    return SIZEL{width + 2 * kPullPadX + kCheckWidth + 4 + 16, height};
}

int ItemAt(HWND hwnd, const Menu& m, LONG x, LONG y) {
    std::vector<RECTL> rects = Layout(hwnd, m);
    // All rectangles of a title button are the same, so this answers 0 without looking at the
    // point. Callers must first make sure that the point lies in the window.
    if (IsTitleButton(hwnd)) return rects.empty() ? -1 : 0;
    for (size_t i = 0; i < rects.size(); ++i)
        if (Contains(rects[i], POINTL{x, y})) return int(i);
    return -1;
}

void Invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void Select(HWND hwnd, Menu& m, int index) {
    if (m.selected == index) return;
    m.selected = index;
    Invalidate(hwnd);
}

// What pressing a root item opens: its submenu, or for a title button with
// several plain items, all of them (a system menu).
std::vector<MenuNode>* PullDownOf(HWND root, Menu& m, int index) {
    // Lets callers pass -1 for "nothing selected" and get null back. What is returned points into
    // the root's model, not to a copy.
    if (!m.items || index < 0 || size_t(index) >= m.items->size()) return nullptr;
    MenuNode& item = (*m.items)[size_t(index)];
    if (!item.submenu.empty()) return &item.submenu;
    // A system menu with five plain items opens that whole list whichever index was hit. A
    // minimise button has a single item, gets null here, and so acts as a command.
    if (!(item.style & MIS_SUBMENU) && IsTitleButton(root) && m.items->size() > 1) return m.items;
    return nullptr;
}

void ClosePullDown(Menu& m) {
    if (m.pullDown) {
        // The handle is cleared before the window is destroyed, so the pull-down's WM_DESTROY no
        // longer finds itself in its root and leaves the root's fields alone.
        HWND gone = m.pullDown;
        m.pullDown = NULLHANDLE;
        WinDestroyWindow(gone);
    }
    m.openIndex = -1;
}

// Brings the root back to rest from any state; calling it when nothing is open is harmless. With
// restoreFocus false the focus stays where it is, which is what the loss of focus itself needs.
void EndMenuMode(HWND root, Menu& m, bool restoreFocus) {
    ClosePullDown(m);
    bool wasMode = m.menuMode;
    // Cleared before the focus moves: the WM_SETFOCUS case in MenuProc calls this function again
    // as long as menuMode is set.
    m.menuMode = false;
    m.tracking = false;
    if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    Select(root, m, -1);
    HWND back = m.focusBefore;
    m.focusBefore = NULLHANDLE;
    // The focus goes back only if menu mode had taken it and the menu still holds it. A window
    // that got the focus in the meantime keeps it.
    if (wasMode && restoreFocus && back && WinQueryFocus(HWND_DESKTOP) == root) WinSetFocus(HWND_DESKTOP, back);
}

// Opens the pull-down of one root item after closing the one already open. An item that has none
// just leaves everything closed, while asking again for the one that is open changes nothing.
void OpenPullDown(HWND root, Menu& m, int index, bool selectFirst) {
    if (m.openIndex == index && m.pullDown) return;
    ClosePullDown(m);
    std::vector<MenuNode>* items = PullDownOf(root, m, index);
    if (!items) return;
    std::vector<RECTL> rects = Layout(root, m);
    SIZEL size = PullDownSize(*items);
    // The pull-down's top edge meets the lower edge of its item; for a title button it meets the
    // lower edge of the window.
    POINTL corner{rects[size_t(index)].xLeft, rects[size_t(index)].yBottom};
    if (IsTitleButton(root)) corner = POINTL{0, 0};
    WinMapWindowPoints(root, HWND_DESKTOP, &corner, 1);
    // In screen pels, where the pull-down shows at its menu's scale.
    const LONG scale = ScaleOfMenu(root);
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    // Moved left where it would pass the right screen edge. On a screen 640 wide, a pull-down of
    // 200 pels at scale 2 takes 400, so a corner at 300 becomes 240. The outer max puts one wider
    // than the screen at 0, keeping its left part visible.
    LONG x = std::max<LONG>(0, std::min(corner.x, screenCx - size.cx * scale));
    // A window is placed by its lower-left corner, so the scaled height comes off. With too little
    // room below, the pull-down stops at the screen's lower edge and may cover its own menu.
    LONG y = std::max<LONG>(0, corner.y - size.cy * scale);
    PullDownData data{root, items};
    m.openIndex = index;
    m.pullDown = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", WS_VISIBLE | WS_SAVEBITS | kPullDownStyle, x, y, size.cx,
                                 size.cy, root, HWND_TOP, 0, &data, nullptr);
    if (!m.pullDown) {
        m.openIndex = -1;
        return;
    }
    ScaleLikeMenu(m.pullDown, root);
    // From here on mouse messages go to the root even when the pointer is over the pull-down or
    // elsewhere; RootMouse maps the point to find out which.
    WinSetCapture(HWND_DESKTOP, root);
    if (selectFirst) {
        const auto pullKept = menus.Get(m.pullDown);
        Menu& pull = *pullKept;
        Select(m.pullDown, pull, NextSelectable(*items, -1, 1));
    }
}

void Choose(HWND root, Menu& m, const MenuNode& item) {
    // Id and kind are taken from the item before EndMenuMode closes windows and moves the focus.
    // The command is posted, not sent, so the owner handles it after the menu has finished.
    USHORT id = item.id;
    bool sys = (item.style & MIS_SYSCOMMAND) || IsTitleButton(root);
    EndMenuMode(root, m, true);
    HWND owner = look::NotifyTarget(root);
    WinPostMsg(owner, sys ? WM_SYSCOMMAND : WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// A root item was pressed or entered: open what it opens, or choose it.
void Activate(HWND root, Menu& m, int index, bool byKeyboard) {
    if (!m.items || index < 0 || size_t(index) >= m.items->size()) return;
    MenuNode& item = (*m.items)[size_t(index)];
    if (!item.Selectable()) return;
    Select(root, m, index);
    // Something to open wins over the command, so the item's id is posted only when PullDownOf has
    // nothing. The highlight on the first entry is for the keyboard; the mouse starts without one.
    if (PullDownOf(root, m, index)) {
        OpenPullDown(root, m, index, byKeyboard);
        return;
    }
    Choose(root, m, item);
}

// Menu mode: the menu has the keyboard until a choice, Esc or a press elsewhere.
void TakeFocus(HWND root, Menu& m) {
    // A second call must not get further, or the menu would record itself as the focus holder and
    // the window to return to would be lost.
    if (m.menuMode) return;
    m.menuMode = true;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    m.focusBefore = focus != root ? focus : NULLHANDLE;
    WinSetFocus(HWND_DESKTOP, root);
}

void StartMenuMode(HWND root, Menu& m) {
    if (m.menuMode || !m.items) return;
    // A menu without a selectable item does not enter menu mode, so the focus stays put. Callers
    // can tell by menuMode still being false.
    int first = NextSelectable(*m.items, -1, 1);
    if (first < 0) return;
    TakeFocus(root, m);
    Select(root, m, first);
    // A title button has nothing to walk along: its pull-down opens at once.
    if (IsTitleButton(root)) OpenPullDown(root, m, first, true);
}

// Keys while the root is in menu mode (or an open pull-down is shown).
bool MenuModeKey(HWND root, Menu& m, const KeyInfo& key) {
    // Holding the shared pointer keeps the pull-down's state usable below, even after
    // ClosePullDown or Choose has destroyed its window.
    const auto pull = m.pullDown ? menus.Get(m.pullDown) : nullptr;
    std::vector<MenuNode>* pullItems = pull ? pull->items : nullptr;
    switch (key.vk) {
    case VK_ESC:
        // On an action bar the first Esc closes the pull-down and keeps menu mode, and the next
        // one ends it. A title button has no such middle state and ends at once.
        if (m.pullDown && !IsTitleButton(root)) ClosePullDown(m);
        else EndMenuMode(root, m, true);
        return true;
    case VK_LEFT:
    case VK_RIGHT: {
        if (!m.items || IsTitleButton(root)) return true;
        // Noted before anything closes: if a pull-down was open, the neighbour's opens in its
        // place. A neighbour that is a plain command opens nothing, and later arrow presses then
        // just move the highlight.
        bool reopen = m.pullDown != NULLHANDLE;
        int next = NextSelectable(*m.items, m.selected, key.vk == VK_RIGHT ? 1 : -1);
        if (next >= 0) Select(root, m, next);
        if (reopen) {
            ClosePullDown(m);
            if (next >= 0) OpenPullDown(root, m, next, true);
        }
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        if (pull && pullItems) {
            Select(m.pullDown, *pull, NextSelectable(*pullItems, pull->selected, key.vk == VK_DOWN ? 1 : -1));
        } else if (key.vk == VK_DOWN && PullDownOf(root, m, m.selected)) {
            OpenPullDown(root, m, m.selected, true);
        }
        return true;
    case VK_ENTER:
    case VK_NEWLINE:
        if (pull && pullItems) {
            // Enter on nothing, or on an item that cannot be chosen, leaves the pull-down open;
            // the key still counts as used.
            if (pull->selected >= 0 && (*pullItems)[size_t(pull->selected)].Selectable())
                Choose(root, m, (*pullItems)[size_t(pull->selected)]);
        } else {
            Activate(root, m, m.selected, true);
        }
        return true;
    default:
        break;
    }
    // While a pull-down is open its items alone are searched, not the bar's. A character that
    // matches nothing is swallowed too, so typing does not reach the owner during menu mode.
    if (key.ch && !key.ctrl) {
        if (pull && pullItems) {
            int hit = ItemWithMnemonic(*pullItems, char(key.ch));
            if (hit >= 0) Choose(root, m, (*pullItems)[size_t(hit)]);
        } else if (m.items) {
            int hit = ItemWithMnemonic(*m.items, char(key.ch));
            if (hit >= 0) Activate(root, m, hit, true);
        }
        return true;
    }
    return key.vk != 0;  // other keys are swallowed while the menu has the focus
}

// Answers nonzero when the menu used the key. On zero MenuProc passes it to the owner if the menu
// has the focus, so an unused key must not be reported as used.
MRESULT RootKey(HWND root, Menu& m, MPARAM mp1, MPARAM mp2) {
    KeyInfo key = ReadKey(mp1, mp2);
    // Releases do nothing, but in menu mode they are kept from the owner, like the presses.
    if (key.up) return MRFROMLONG(m.menuMode);
    if (m.menuMode) {
        // Alt by itself leaves menu mode. Alt together with a character goes on to MenuModeKey and
        // works as a mnemonic there.
        if (key.vk == VK_F10 || (key.vk == VK_ALT && !key.ch)) {
            EndMenuMode(root, m, true);
            return MRFROMLONG(TRUE);
        }
        return MRFROMLONG(MenuModeKey(root, m, key));
    }
    if (key.vk == VK_F10 && IsActionBar(root)) {
        StartMenuMode(root, m);
        return MRFROMLONG(TRUE);
    }
    if (key.alt && key.ch && m.items && IsActionBar(root)) {
        int hit = ItemWithMnemonic(*m.items, char(key.ch));
        // Tested before menu mode starts, so an Alt combination that names no item here leaves the
        // focus alone and stays available to others.
        if (hit < 0) return MRFROMLONG(FALSE);
        StartMenuMode(root, m);
        Activate(root, m, hit, true);
        return MRFROMLONG(TRUE);
    }
    return MRFROMLONG(FALSE);
}

// ---- painting --------------------------------------------------------------------

void CheckMark(HPS hps, LONG x, LONG yMid, LONG rgb) {
    GpiSetColor(hps, rgb);
    // Two equal strokes one pel row apart make the mark two pels thick.
    for (LONG d = 0; d < 2; ++d) {
        POINTL a{x, yMid + d}, b{x + 2, yMid - 2 + d}, c{x + 7, yMid + 3 + d};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        GpiLine(hps, &c);
    }
}

void PaintItem(HPS hps, const MenuNode& item, const RECTL& r, bool selected, bool inPullDown) {
    // The left margin includes the check column, and the mark is drawn back into it. In a
    // pull-down the text starts at 6 + 12 = 18 and the mark at 18 - 12 + 1 = 7, reaching to 14.
    LONG padLeft = inPullDown ? kPullPadX + kCheckWidth : kBarPadX + ((item.attr & MIA_CHECKED) ? kCheckWidth : 0);
    LONG padRight = inPullDown ? kPullPadX + 12 : kBarPadX;
    if (item.style & MIS_SEPARATOR) {
        // A dark row directly above a light one looks engraved. For a rectangle from 20 to 26, y
        // is 23: row 23 is dark and row 22 light.
        LONG y = (r.yBottom + r.yTop) / 2;
        look::Fill(hps, RECTL{r.xLeft + 2, y, r.xRight - 2, y + 1}, look::kShadow);
        look::Fill(hps, RECTL{r.xLeft + 2, y - 1, r.xRight - 2, y}, look::kLight);
        return;
    }
    bool enabled = !(item.attr & MIA_DISABLED);
    // A disabled item can be the selected one, but it is drawn grey and without the highlight.
    bool hilite = selected && enabled;
    if (hilite) look::Fill(hps, r, look::kSelection);
    LONG fore = !enabled ? look::kGreyText : hilite ? look::kSelectionText : look::kText;
    RECTL text{r.xLeft + padLeft, r.yBottom, r.xRight - padRight, r.yTop};
    if (item.attr & MIA_CHECKED) {
        CheckMark(hps, r.xLeft + padLeft - kCheckWidth + 1, (r.yBottom + r.yTop) / 2, fore);
    }
    look::Text(hps, item.text, text, fore, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if ((item.style & MIS_SUBMENU) && inPullDown) {  // a pull-down inside a pull-down: an arrow
        LONG x = r.xRight - 8, y = (r.yBottom + r.yTop) / 2;
        GpiSetColor(hps, fore);
        // Four upright lines, 7, 5, 3 and 1 pels high from left to right, form a filled triangle
        // pointing right.
        for (LONG i = 0; i < 4; ++i) {
            POINTL a{x + i, y - 3 + i}, b{x + i, y + 3 - i};
            GpiMove(hps, &a);
            GpiLine(hps, &b);
        }
    }
}

// The glyph of a title button: a bar for a system menu, a small square for
// minimise, a frame for maximise, both for restore.
void PaintTitleButton(HPS hps, HWND hwnd, const Menu& m) {
    RECTL r = look::WindowRect(hwnd);
    // The button looks pushed in while the mouse button is held or its pull-down is open; being
    // selected is not enough.
    bool pressed = m.selected >= 0 && (m.tracking || m.pullDown);
    look::Fill(hps, r, look::kFace);
    look::Bevel(hps, r, !pressed, 1);
    LONG w = r.xRight, h = r.yTop;
    // A single item decides the glyph by its id. With several items or none, the button is drawn
    // as a system menu and is not greyed.
    USHORT id = m.items && m.items->size() == 1 ? (*m.items)[0].id : USHORT(SC_SYSMENU);
    bool enabled = !(m.items && m.items->size() == 1 && ((*m.items)[0].attr & MIA_DISABLED));
    LONG ink = enabled ? look::kText : look::kGreyText;
    // A pressed glyph moves one pel right and one down; down is minus because y grows upwards.
    LONG off = pressed ? 1 : 0;
    switch (id) {
    case SC_MINIMIZE:
        look::Fill(hps, RECTL{w / 2 - 2 + off, h / 2 - 2 - off, w / 2 + 2 + off, h / 2 + 2 - off}, ink);
        break;
    case SC_MAXIMIZE:
        look::Outline(hps, RECTL{w / 4 + off, h / 4 - off, w - w / 4 + off, h - h / 4 - off}, ink);
        look::Fill(hps, RECTL{w / 4 + off, h - h / 4 - 2 - off, w - w / 4 + off, h - h / 4 - off}, ink);
        break;
    case SC_RESTORE:
        // Two overlapping frames: on a button 24 pels square the first spans 6 to 16 and the
        // second 8 to 18, in both directions.
        look::Outline(hps, RECTL{w / 4 + off, h / 4 - off, w - w / 3 + off, h - h / 3 - off}, ink);
        look::Outline(hps, RECTL{w / 3 + off, h / 3 - off, w - w / 4 + off, h - h / 4 - off}, ink);
        break;
    default: {  // the system menu: a raised bar across the middle
        RECTL bar{w / 5 + off, h / 2 - 2 - off, w - w / 5 + off, h / 2 + 1 - off};
        look::Fill(hps, bar, look::kLight);
        look::Outline(hps, RECTL{bar.xLeft - 1, bar.yBottom - 1, bar.xRight + 1, bar.yTop + 1}, ink);
        break;
    }
    }
}

void Paint(HWND hwnd, const Menu& m) {
    RECTL dirty;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
    if (!hps) return;
    look::UseRgb(hps);
    RECTL w = look::WindowRect(hwnd);
    if (IsTitleButton(hwnd)) {
        PaintTitleButton(hps, hwnd, m);
    } else {
        look::Fill(hps, w, look::kFace);
        bool bar = IsActionBar(hwnd);
        if (bar) {
            look::Fill(hps, RECTL{w.xLeft, w.yBottom, w.xRight, w.yBottom + 1}, look::kShadow);
        } else {
            look::Outline(hps, w, look::kDark);
            look::Bevel(hps, Inset(w, 1), true, 1);
        }
        std::vector<RECTL> rects = Layout(hwnd, m);
        // Layout returns no rectangles when items is null, so the list is not touched in that
        // case.
        for (size_t i = 0; i < rects.size(); ++i) PaintItem(hps, (*m.items)[i], rects[i], int(i) == m.selected, !bar);
    }
    WinEndPaint(hps);
}

// ---- the mouse -------------------------------------------------------------------
// While a pull-down is open the menu that opened it holds the pointer, so
// pull-downs never take activation from the frame, and a press anywhere else
// ends the menu.

bool Selectable(const std::vector<MenuNode>* items, int i) {
    // Takes any index, including the -1 of a missed hit, and a null list. Tests that index the
    // list themselves must come after this one.
    return items && i >= 0 && size_t(i) < items->size() && (*items)[size_t(i)].Selectable();
}

// The pointer over the open pull-down (p in its coordinates).
void PullDownPointer(HWND root, Menu& m, ULONG msg, POINTL p) {
    HWND pullHwnd = m.pullDown;
    // Kept for the whole call, because Choose destroys the pull-down's window while its state is
    // still referred to here.
    const auto pullKept = menus.Get(pullHwnd);
    Menu& pull = *pullKept;
    int hit = ItemAt(pullHwnd, pull, p.x, p.y);
    bool choosable = Selectable(pull.items, hit) && !((*pull.items)[size_t(hit)].style & MIS_SUBMENU);
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
        Select(pullHwnd, pull, Selectable(pull.items, hit) ? hit : -1);
        if (msg == WM_BUTTON1DOWN) m.tracking = true;
        break;
    case WM_BUTTON1UP:
        // A release on something that cannot be chosen leaves the pull-down open. As a press on
        // the bar also sets tracking, the user can press there, drag into the pull-down and let go
        // on an item.
        m.tracking = false;
        if (choosable) Choose(root, m, (*pull.items)[size_t(hit)]);
        break;
    default:
        break;
    }
}

// Takes the point in the root's coordinates, whichever menu window the message came to. With the
// capture set it may lie outside the root, even at negative positions.
MRESULT RootMouse(HWND root, Menu& m, ULONG msg, MPARAM mp1) {
    POINTL at = look::MousePoint(mp1);
    LONG x = at.x, y = at.y;
    // The pull-down is tried first, as it may lie over the root where the screen leaves no room
    // below.
    if (m.pullDown) {
        POINTL p{x, y};
        WinMapWindowPoints(root, m.pullDown, &p, 1);
        if (Contains(look::WindowRect(m.pullDown), p)) {
            PullDownPointer(root, m, msg, p);
            return MRFROMLONG(TRUE);
        }
    }
    // The window test matters for title buttons, where ItemAt answers 0 for any point and a
    // release beside the button would otherwise count as a hit.
    int hit = Contains(look::WindowRect(root), POINTL{x, y}) ? ItemAt(root, m, x, y) : -1;
    bool selectable = Selectable(m.items, hit);
    switch (msg) {
    case WM_BUTTON1DOWN:
        if (!selectable || (m.pullDown && hit == m.openIndex)) {  // elsewhere, or the open item again
            if (m.pullDown || m.menuMode || m.tracking) EndMenuMode(root, m, true);
            return MRFROMLONG(TRUE);
        }
        m.tracking = true;
        // The capture brings the release here even when the pointer has left the menu, so tracking
        // cannot stay set after it.
        WinSetCapture(HWND_DESKTOP, root);
        Select(root, m, hit);
        // Only an item with something to open takes the focus. A plain command is just highlighted
        // now and chosen on release, leaving the focus untouched.
        if (PullDownOf(root, m, hit)) {
            TakeFocus(root, m);
            OpenPullDown(root, m, hit, false);
        }
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        // The highlight moves only onto another selectable item, so dragging over a disabled one
        // or off the bar keeps the last. Title buttons are left out as they have nothing to move
        // between.
        if ((m.tracking || m.pullDown) && selectable && hit != m.selected && !IsTitleButton(root)) {
            Select(root, m, hit);
            if (m.pullDown) {
                ClosePullDown(m);
                OpenPullDown(root, m, hit, false);
            }
        }
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
        if (!m.tracking) return MRFROMLONG(TRUE);
        m.tracking = false;
        // A command is chosen if let go on the highlighted item. Letting go elsewhere with nothing
        // open cancels, which is how a press on a title button can be taken back by dragging off
        // it.
        if (selectable && hit == m.selected && !PullDownOf(root, m, hit)) {
            Choose(root, m, (*m.items)[size_t(hit)]);
        } else if (m.pullDown) {
            Invalidate(root);  // stays open for a click in it
        } else {
            EndMenuMode(root, m, true);
        }
        return MRFROMLONG(TRUE);
    default:
        return MRFROMLONG(FALSE);
    }
}

void Create(HWND hwnd, MPARAM mp1) {
    const auto mKept = menus.Create(hwnd);
    Menu& m = *mKept;
    // The style decides what mp1 points to, so it must be tested before the cast: PullDownData for
    // a pull-down, a menu template otherwise.
    if (look::Style(hwnd) & kPullDownStyle) {
        if (auto* data = static_cast<const PullDownData*>(PVOIDFROMMP(mp1))) {
            m.root = data->root;
            m.items = data->items;
        }
        return;
    }
    if (auto* tmpl = static_cast<const pm::res::MenuTemplate*>(PVOIDFROMMP(mp1))) m.model = MenuModel(tmpl->items);
    // Set after the model has its final content. The state lives on the heap and does not move, so
    // the pointer holds for the life of the window; without a template the list is empty.
    m.items = &m.model.Items();
}

// An open pull-down draws the root's own items, so a change to them has to repaint both windows.
void Changed(HWND hwnd, Menu& m) {
    Invalidate(hwnd);
    if (m.pullDown) Invalidate(m.pullDown);
}

// Reached by root menus alone, since MenuProc handles a pull-down's messages before this. The two
// values taken from mp1 fit most item messages; for the text query its upper half is read again,
// as the third argument of QueryText.
MRESULT MenuMessage(HWND hwnd, Menu& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
    USHORT id = SHORT1FROMMP(mp1);
    bool deep = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
    case MM_QUERYITEMATTR:
        return MRFROMSHORT(m.model.QueryAttr(id, deep, SHORT1FROMMP(mp2)));
    case MM_SETITEMATTR: {
        bool ok = m.model.SetAttr(id, deep, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        if (ok) {
            // An item just disabled must not stay highlighted. The field is set directly because
            // Changed repaints anyway.
            if (m.selected >= 0 && !(*m.items)[size_t(m.selected)].Selectable()) m.selected = -1;
            Changed(hwnd, m);
        }
        return MRFROMLONG(ok);
    }
    case MM_SETITEMTEXT: {
        // A null text pointer sets an empty text.
        bool ok = m.model.SetText(id, mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "");
        if (ok) Changed(hwnd, m);
        return MRFROMLONG(ok);
    }
    case MM_QUERYITEMTEXT:
        return MRFROMLONG(m.model.QueryText(id, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2))));
    case MM_QUERYITEMTEXTLENGTH: {
        MenuNode* node = m.model.Find(id, true);
        return MRFROMLONG(node ? node->text.size() : 0);
    }
    case MM_ITEMIDFROMPOSITION:
        return MRFROMSHORT(m.model.IdFromPosition(SHORT(id)));
    case MM_ITEMPOSITIONFROMID:
        return MRFROMSHORT(m.model.PositionFromId(id));
    case MM_QUERYITEMCOUNT:
        return MRFROMLONG(m.model.Items().size());
    case MM_ISITEMVALID: {
        MenuNode* node = m.model.Find(id, deep);
        return MRFROMLONG(node && node->Selectable());
    }
    case MM_STARTMENUMODE:
        StartMenuMode(hwnd, m);
        // Tells whether menu mode is really on; it stays off for a menu with nothing selectable.
        return MRFROMLONG(m.menuMode);
    case MM_ENDMENUMODE:
        EndMenuMode(hwnd, m, true);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Creation, destruction and painting are shared by both kinds of window. After that a pull-down
// sends its mouse and keys to its root, so the root's state alone decides what happens, and a root
// handles its own.
MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        Create(hwnd, mp1);
        return MRFROMLONG(FALSE);
    case WM_DESTROY: {
        // Find, not Get: Get would make a fresh state for a window that is going away.
        if (auto m = menus.Find(hwnd)) {
            if (m->root) {
                // A pull-down going away on its own: its root forgets it.
                if (auto root = menus.Find(m->root); root && root->pullDown == hwnd) {
                    root->pullDown = NULLHANDLE;
                    root->openIndex = -1;
                }
            } else {
                // The pull-down points into this menu's items, so it has to go before the state
                // that owns them.
                ClosePullDown(*m);
            }
        }
        menus.Destroy(hwnd);
        return 0;
    }
    case WM_PAINT:
        Paint(hwnd, *menus.Get(hwnd));
        return 0;
    default:
        break;
    }
    // Handlers below may end up destroying this window; the shared pointer keeps m valid until
    // they return.
    const auto mKept = menus.Get(hwnd);
    Menu& m = *mKept;
    if (m.root) {  // a pull-down
        switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE: {
            auto root = menus.Find(m.root);
            // With the root's state gone there is nothing to act on, and the message is swallowed.
            if (!root) return MRFROMLONG(TRUE);
            POINTL p = look::MousePoint(mp1);
            WinMapWindowPoints(hwnd, m.root, &p, 1);
            return RootMouse(m.root, *root, msg, MPFROM2SHORT(p.x, p.y));
        }
        case WM_CHAR:  // keys belong to the menu that opened it
            return WinSendMsg(m.root, WM_CHAR, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
    }
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
        if (msg == WM_MOUSEMOVE && !m.tracking) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        return RootMouse(hwnd, m, msg, mp1);
    case WM_CHAR: {
        MRESULT used = RootKey(hwnd, m, mp1, mp2);
        if (LONGFROMMR(used)) return used;
        // Keys the frame hands over for F10 and mnemonics go back unused, not round again.
        return WinQueryFocus(HWND_DESKTOP) == hwnd ? PassKeyToOwner(hwnd, mp1, mp2) : MRFROMLONG(FALSE);
    }
    case WM_SETFOCUS:
        // A zero low half of mp2 means the focus is being lost. The new holder is already chosen,
        // so menu mode ends without giving the focus back.
        if (!SHORT1FROMMP(mp2) && m.menuMode) EndMenuMode(hwnd, m, false);
        return 0;
    default:
        return MenuMessage(hwnd, m, msg, mp1, mp2);
    }
}

}  // namespace pm::win
