// The data behind menus, spin buttons and dialog keys, without windows.
#include <gtest/gtest.h>

#include "win/controls/menu_model.h"
#include "win/controls/spin_model.h"
#include "win/dialog/navigation.h"
#include "win/dialog/units.h"

using namespace pm::win;

namespace {

const pm::res::MenuItem kFileItems[] = {
    {10, "~Open", MIS_TEXT, 0, {}},
    {11, "", MIS_SEPARATOR, 0, {}},
    {12, "~Save", MIS_TEXT, MIA_DISABLED, {}},
};
const pm::res::MenuItem kBar[] = {
    {1, "~File", MIS_TEXT | MIS_SUBMENU, 0, kFileItems},
    {2, "~Edit", MIS_TEXT, MIA_CHECKED, {}},
    {3, "He~lp", MIS_TEXT, MIA_DISABLED, {}},
};

TEST(MenuModel, AttributesAnswerWithinTheMaskAndOnlyForKnownItems) {
    MenuModel menu(kBar);
    EXPECT_EQ(menu.QueryAttr(2, false, MIA_CHECKED | MIA_DISABLED), MIA_CHECKED);
    EXPECT_EQ(menu.QueryAttr(2, false, MIA_DISABLED), 0);
    EXPECT_EQ(menu.QueryAttr(1003, true, 0xFFFF), 0);  // unknown id
    // Items of submenus only when asked to search them.
    EXPECT_EQ(menu.QueryAttr(12, false, MIA_DISABLED), 0);
    EXPECT_EQ(menu.QueryAttr(12, true, MIA_DISABLED), MIA_DISABLED);

    EXPECT_TRUE(menu.SetAttr(12, true, MIA_DISABLED, 0));
    EXPECT_EQ(menu.QueryAttr(12, true, MIA_DISABLED), 0);
    // Bits outside the mask stay as they were.
    EXPECT_TRUE(menu.SetAttr(2, false, MIA_DISABLED, MIA_DISABLED | MIA_HILITED));
    EXPECT_EQ(menu.QueryAttr(2, false, 0xFFFF), MIA_DISABLED | MIA_CHECKED);
    EXPECT_FALSE(menu.SetAttr(1003, true, MIA_DISABLED, MIA_DISABLED));
}

TEST(MenuModel, PositionsTextsAndMnemonics) {
    MenuModel menu(kBar);
    EXPECT_EQ(menu.IdFromPosition(0), 1);
    EXPECT_EQ(menu.IdFromPosition(2), 3);
    EXPECT_EQ(menu.IdFromPosition(3), MIT_ERROR);
    EXPECT_EQ(menu.IdFromPosition(-1), MIT_ERROR);
    EXPECT_EQ(menu.PositionFromId(2), 1);
    EXPECT_EQ(menu.PositionFromId(99), MIT_NONE);

    EXPECT_TRUE(menu.SetText(10, "~Load"));
    char buffer[4];
    EXPECT_EQ(menu.QueryText(10, sizeof buffer, buffer), 3);
    EXPECT_STREQ(buffer, "~Lo");
    EXPECT_FALSE(menu.SetText(99, "x"));

    EXPECT_EQ(menu.Items()[2].Mnemonic(), 'l');
    MenuNode tilde{0, "a~~b~C", MIS_TEXT, 0, {}};
    EXPECT_EQ(tilde.Mnemonic(), 'c');
    EXPECT_EQ(ItemWithMnemonic(menu.Items(), 'E'), 1);
    EXPECT_EQ(ItemWithMnemonic(menu.Items(), 'l'), -1);  // Help is greyed
}

TEST(MenuModel, KeyboardSkipsGreyedItemsAndSeparators) {
    MenuModel menu(kBar);
    const auto& bar = menu.Items();
    EXPECT_EQ(NextSelectable(bar, -1, 1), 0);
    EXPECT_EQ(NextSelectable(bar, 1, 1), 0);   // past the greyed Help, wrapping
    EXPECT_EQ(NextSelectable(bar, 0, -1), 1);  // backwards past Help too
    const auto& file = bar[0].submenu;
    EXPECT_EQ(NextSelectable(file, 0, 1), 0);  // the separator and Save are skipped: Open again
    std::vector<MenuNode> none{MenuNode{5, "x", MIS_TEXT, MIA_DISABLED, {}}};
    EXPECT_EQ(NextSelectable(none, -1, 1), -1);
}

TEST(SpinModel, ArrowsWrapAndValuesOutsideAreRefused) {
    const char* names[] = {"Black", "White", "Red", "Green", "Blue"};
    SpinModel spin;
    spin.SetArray(names, 5);
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.Text(), "Black");
    spin.Spin(-1);
    EXPECT_EQ(spin.Value(), 4);
    spin.Spin(1);
    EXPECT_EQ(spin.Value(), 0);
    spin.Spin(12);  // more than once round
    EXPECT_EQ(spin.Text(), "Red");
    EXPECT_FALSE(spin.SetValue(5));
    EXPECT_FALSE(spin.SetValue(-1));
    EXPECT_EQ(spin.Value(), 2);
    EXPECT_TRUE(spin.SetValue(4));
    EXPECT_EQ(spin.Text(), "Blue");

    SpinModel empty;
    empty.SetArray(nullptr, 0);
    EXPECT_FALSE(empty.Spin(1));
    EXPECT_EQ(empty.Text(), "");
}

TEST(SpinModel, NumericRangeWraps) {
    SpinModel spin;
    spin.SetLimits(3, -2);
    EXPECT_EQ(spin.Value(), 0);  // already inside
    spin.Spin(-3);
    EXPECT_EQ(spin.Value(), 3);
    EXPECT_EQ(spin.Text(), "3");
    EXPECT_FALSE(spin.SetValue(4));
}

// The controls of the settings dialog, in template order.
std::vector<NavItem> ConfigDialog() {
    const ULONG v = WS_VISIBLE;
    return {
        {v | WS_TABSTOP, DLGC_BUTTON | DLGC_PUSHBUTTON},    // 0 OK
        {v | WS_TABSTOP | WS_GROUP, DLGC_ENTRYFIELD},       // 1 spin
        {v | WS_GROUP, DLGC_STATIC},                        // 2 label
        {v | WS_GROUP, DLGC_STATIC},                        // 3 label
        {v | WS_TABSTOP | WS_GROUP, DLGC_ENTRYFIELD},       // 4 spin
        {v | WS_GROUP, DLGC_STATIC},                        // 5 label
    };
}

TEST(DialogNavigation, TabCyclesTheTabStopsInTemplateOrder) {
    auto items = ConfigDialog();
    EXPECT_EQ(FirstTabStop(items), 0);
    EXPECT_EQ(NextTabStop(items, 0, true), 1);
    EXPECT_EQ(NextTabStop(items, 1, true), 4);
    EXPECT_EQ(NextTabStop(items, 4, true), 0);
    EXPECT_EQ(NextTabStop(items, 0, false), 4);
    items[1].style |= WS_DISABLED;
    items[4].style &= ~WS_VISIBLE;
    EXPECT_EQ(NextTabStop(items, 0, true), 0);  // the only one left
}

TEST(DialogNavigation, ArrowsStayInTheGroup) {
    const ULONG v = WS_VISIBLE;
    std::vector<NavItem> items{
        {v | WS_TABSTOP | WS_GROUP, DLGC_BUTTON},  // group A: 0, 1, 2
        {v, DLGC_BUTTON},
        {v | WS_DISABLED, DLGC_BUTTON},
        {v | WS_TABSTOP | WS_GROUP, DLGC_BUTTON},  // group B: 3, 4
        {v, DLGC_BUTTON},
    };
    EXPECT_EQ(NextInGroup(items, 0, true), 1);
    EXPECT_EQ(NextInGroup(items, 1, true), 0);  // the disabled one is passed over
    EXPECT_EQ(NextInGroup(items, 0, false), 1);
    EXPECT_EQ(NextInGroup(items, 4, true), 3);
    EXPECT_EQ(NextInGroup(ConfigDialog(), 1, true), 1);  // a group of one
}

TEST(DialogUnits, EqualSizesInUnitsAreEqualInPels) {
    DialogUnits du{7, 15};  // a quarter of 7 and an eighth of 15 are not whole pels
    EXPECT_EQ(du.X(4), 7);
    EXPECT_EQ(du.Y(8), 15);
    EXPECT_EQ(du.X(3), 5);   // 5.25
    EXPECT_EQ(du.X(-3), -6); // rounded down on both sides of 0
    // The two bitmap controls of the About dialog: same size, different places.
    RECTL left = du.Rect(20, 6, 18, 15), right = du.Rect(146, 6, 18, 15);
    EXPECT_EQ(left.xRight - left.xLeft, right.xRight - right.xLeft);
    EXPECT_EQ(left.xRight - left.xLeft, du.X(18));
    EXPECT_EQ(left.yTop - left.yBottom, du.Y(15));
}

}  // namespace
