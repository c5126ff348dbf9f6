/*
 * Checks the menu helpers by the messages they send and the replies they return. RecordingMenu
 * notes four kinds of menu message in sent and answers attribute queries from itemAttr, so a test
 * sets itemAttr, calls a helper and compares what was recorded. The fixture points the global
 * pPrgData at its own record, whose hwndMenu is the recording window. sent is a shared global and
 * has to be cleared before each part that counts messages.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/prgdata.h"
#include "ui/ui.h"

namespace {

// A stand-in menu that records what it is sent and answers queries from one
// attribute word, as a menu holding a single item would.
struct Sent {
    ULONG msg;
    ULONG mp1, mp2;
};
std::vector<Sent> sent;
USHORT itemAttr = 0;
const char* lastText = nullptr;

MRESULT EXPENTRY RecordingMenu(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case MM_QUERYITEMATTR:
    case MM_SETITEMATTR:
    case MM_ITEMIDFROMPOSITION:
    case MM_SETITEMTEXT:
        // For MM_SETITEMTEXT mp2 is a pointer, so 0 is recorded here and the pointer goes to
        // lastText below.
        sent.push_back({msg, LONGFROMMP(mp1), msg == MM_SETITEMTEXT ? 0 : LONGFROMMP(mp2)});
        break;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
    case MM_QUERYITEMATTR: return MRFROMSHORT(itemAttr & SHORT1FROMMP(mp2));
    case MM_SETITEMATTR: {
        USHORT mask = SHORT1FROMMP(mp2);
        // Only bits in the mask change: the low word of mp2 is the mask, the high word the new
        // values. MIA_CHECKED with 0 in the high word clears the check mark and keeps the other
        // bits.
        itemAttr = USHORT((itemAttr & ~mask) | (SHORT2FROMMP(mp2) & mask));
        return MRFROMLONG(TRUE);
    }
    // The offset makes the answer differ from the question: position 1 gives id 1001.
    case MM_ITEMIDFROMPOSITION: return MRFROMSHORT(1000 + SHORT1FROMMP(mp1));
    default:
        lastText = static_cast<const char*>(PVOIDFROMMP(mp2));
        return MRFROMLONG(TRUE);
    }
}

class MenuItems : public ::testing::Test {
protected:
    void SetUp() override {
        // The attribute helpers take only an item id, so they depend on this global to find the
        // menu.
        pPrgData = &record_;
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "RecordingMenu", RecordingMenu, 0, 0);
        record_.hwndMenu = WinCreateWindow(HWND_OBJECT, "RecordingMenu", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM,
                                           FID_MENU, nullptr, nullptr);
        ASSERT_NE(record_.hwndMenu, NULLHANDLE);
        sent.clear();
        itemAttr = 0;
    }
    void TearDown() override {
        // Taken down in reverse order of creation; pPrgData is cleared because record_ goes away
        // with the fixture.
        WinDestroyWindow(record_.hwndMenu);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        pPrgData = nullptr;
    }
    PRGDATA record_ = {};
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
};

const ULONG kItem = MAKEULONG(1001, TRUE);  // id 1001, submenus searched

}  // namespace

TEST_F(MenuItems, ChangeAnAttributeOnlyWhenItIsNotAsWanted) {
    struct Case {
        // Each helper is tried with its attribute both clear and set, and only one of the two
        // needs a change. setMp2 is compared only where sets is true.
        MRESULT (*helper)(USHORT);
        USHORT before, mask;
        bool sets;
        ULONG setMp2;
    } cases[] = {
        {EnableTheOption, 0, MIA_DISABLED, false, 0},
        {EnableTheOption, MIA_DISABLED, MIA_DISABLED, true, MAKEULONG(MIA_DISABLED, 0)},
        {DisableTheOption, 0, MIA_DISABLED, true, MAKEULONG(MIA_DISABLED, MIA_DISABLED)},
        {DisableTheOption, MIA_DISABLED, MIA_DISABLED, false, 0},
        {SelectTheOption, 0, MIA_CHECKED, true, MAKEULONG(MIA_CHECKED, MIA_CHECKED)},
        {SelectTheOption, MIA_CHECKED, MIA_CHECKED, false, 0},
        {DeselectTheOption, MIA_CHECKED, MIA_CHECKED, true, MAKEULONG(MIA_CHECKED, 0)},
        {DeselectTheOption, 0, MIA_CHECKED, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " before " << c.before);
        sent.clear();
        itemAttr = c.before;
        MRESULT reply = c.helper(1001);
        ASSERT_GE(sent.size(), 1u);
        EXPECT_EQ(sent[0].msg, ULONG(MM_QUERYITEMATTR));
        EXPECT_EQ(sent[0].mp1, kItem);
        EXPECT_EQ(sent[0].mp2, ULONG(c.mask));
        if (c.sets) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1].msg, ULONG(MM_SETITEMATTR));
            EXPECT_EQ(sent[1].mp1, kItem);
            EXPECT_EQ(sent[1].mp2, c.setMp2);
            // The helper hands back the reply to its last message: TRUE after a change, otherwise
            // the masked attribute from the query.
            EXPECT_EQ(reply, MRFROMLONG(TRUE)) << "the reply of the set";
        } else {
            EXPECT_EQ(sent.size(), 1u) << "only the query";
            EXPECT_EQ(reply, MRFROMSHORT(c.before)) << "the reply of the query";
        }
    }
}

TEST_F(MenuItems, SetMenuItemTextByIdOrPosition) {
    char text[] = "~Quit";
    EXPECT_EQ(SetMenuItemText(record_.hwndMenu, 1000, text, FALSE), MRFROMLONG(TRUE));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].msg, ULONG(MM_SETITEMTEXT));
    EXPECT_EQ(sent[0].mp1, 1000u);
    EXPECT_EQ(lastText, text);

    sent.clear();
    // MM_ITEMIDFROMPOSITION as the last argument makes the second one a position, which a first
    // message turns into an id.
    SetMenuItemText(record_.hwndMenu, 1, text, MM_ITEMIDFROMPOSITION);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].msg, ULONG(MM_ITEMIDFROMPOSITION));
    EXPECT_EQ(sent[0].mp1, 1u);
    EXPECT_EQ(sent[1].msg, ULONG(MM_SETITEMTEXT));
    EXPECT_EQ(sent[1].mp1, 1001u) << "the id the position gave";
}
