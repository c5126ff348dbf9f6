// InitializeIPF against the help manager, with the message boxes recorded
// in place of shown (this executable's WinMessageBox stands in for the
// window system's).
#include <string>
#include <vector>

#include "auxiliary/auxiliary.h"
#include "help/help.h"
#include "help_fixture.h"
#include "resources/kaldovir.h"

namespace {

// One recorded call. The strings are copied, so they can be checked after the caller's buffers are
// gone.
struct Box {
    HWND parent, owner;
    std::string text, title;
    ULONG id, style;
};
// Kept outside the fixture because the free function below has to reach it; SetUp empties it so
// that no box carries over between tests.
std::vector<Box> boxes;

}  // namespace

// Returns as if OK had been pressed, without waiting for input, so a failure path runs through to
// its end within the test.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    boxes.push_back({hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle});
    return MBID_OK;
}

namespace {

class InitializeIPFTest : public HelpFixture {
protected:
    void SetUp() override {
        HelpFixture::SetUp();
        boxes.clear();
    }
    // Both strings are members rather than locals because hmiHelpData is inspected after this
    // returns, and its string fields must still point to live text then. The copies also supply
    // the writable buffers that InitializeIPF takes.
    HWND Initialize(const std::string& library, SHORT idTable = IDH_MAIN) {
        title_ = "Kaldovir Help";
        library_arg_ = library;
        return InitializeIPF(app_, idTable, library_arg_.data(), title_.data(), NULLHANDLE);
    }
    std::string title_, library_arg_;
};

TEST_F(InitializeIPFTest, CreatesAndAssociatesAnInstance) {
    HWND instance = Initialize(library_);
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(instance, hwndHelpInstance);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(pm::help::AssociatedInstance(app_), instance);
    EXPECT_EQ(pm::help::HelpLibraryPath(instance), library_);
    // the program's table 17000 reached the manager
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 100), 100);
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 102), 102);

    EXPECT_EQ(hmiHelpData.cb, 44u);
    EXPECT_EQ(hmiHelpData.ulReturnCode, 0u);
    EXPECT_EQ(hmiHelpData.pszTutorialName, nullptr);
    // The low half 0x4268 is 17000, the table id, and the high half 0xFFFF marks the value as an
    // id rather than an address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hmiHelpData.phtHelpTable), 0xFFFF4268u);
    EXPECT_EQ(hmiHelpData.hmodHelpTableModule, NULLHANDLE);
    EXPECT_EQ(hmiHelpData.hmodAccelActionBarModule, NULLHANDLE);
    EXPECT_EQ(hmiHelpData.idAccelTable, 0u);
    EXPECT_EQ(hmiHelpData.idActionBar, 0u);
    EXPECT_STREQ(hmiHelpData.pszHelpWindowTitle, "Kaldovir Help");
    EXPECT_EQ(hmiHelpData.fShowPanelId, (ULONG)CMIC_HIDE_PANEL_ID);
    EXPECT_STREQ(hmiHelpData.pszHelpLibraryName, library_.c_str());
    WinDestroyHelpInstance(instance);
}

TEST_F(InitializeIPFTest, EachFailureShowsExactlyOneBoxAndGivesNull) {
    struct Case {
        const char* what;
        // Selects between the fixture's real library file and a path where none exists, so each
        // case has exactly one thing wrong.
        bool libraryPresent;
        SHORT table;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"no such help table", true, 12345, "Cannot initialize Help", "KALDOVIR"},
        {"library cannot be opened", false, IDH_MAIN, "Help Terminated Due to Error", "Help Creation Error"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Set to a non-null value first, so that the null found afterwards proves the call cleared
        // the handle.
        hwndHelpInstance = 0x13000001;  // a stale value must not survive
        HWND result = Initialize(c.libraryPresent ? library_ : Missing(), c.table);
        EXPECT_EQ(result, NULLHANDLE) << c.what;
        EXPECT_EQ(hwndHelpInstance, NULLHANDLE) << c.what;
        // For a library that cannot be opened the help manager still hands out an instance, so
        // InitializeIPF has to turn that into null and leave the window without help.
        EXPECT_EQ(pm::help::AssociatedInstance(app_), NULLHANDLE) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].parent, HWND_DESKTOP);
        EXPECT_EQ(boxes[0].owner, HWND_DESKTOP);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].id, 1u);
        EXPECT_EQ(boxes[0].style, (ULONG)MB_MOVEABLE);
    }
    // The library case ran last, so its error code is the one still in the record.
    EXPECT_EQ(hmiHelpData.ulReturnCode, (ULONG)HMERR_OPEN_LIB_FILE);
}

TEST_F(InitializeIPFTest, EarlierErrorCodeNeverCountsForANewCall) {
    EXPECT_EQ(Initialize(Missing()), NULLHANDLE);
    // Makes sure that an error code really was left behind; otherwise the second call would prove
    // nothing.
    ASSERT_NE(hmiHelpData.ulReturnCode, 0u);
    boxes.clear();
    HWND instance = Initialize(library_);
    EXPECT_NE(instance, NULLHANDLE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(pm::help::AssociatedInstance(app_), instance);
    WinDestroyHelpInstance(instance);
}

TEST_F(InitializeIPFTest, ALaterCallReplacesTheInstanceWithoutEndingIt) {
    HWND first = Initialize(library_);
    HWND second = Initialize(library_);
    ASSERT_NE(first, NULLHANDLE);
    ASSERT_NE(second, NULLHANDLE);
    EXPECT_NE(first, second);
    EXPECT_EQ(hwndHelpInstance, second);
    // The global handle now names only the second instance. The first one lives on, so whoever
    // holds its handle has to end it, as is done below.
    EXPECT_TRUE(pm::help::IsHelpInstance(first));
    EXPECT_EQ(pm::help::AssociatedInstance(app_), second);
    WinDestroyHelpInstance(first);
    WinDestroyHelpInstance(second);
}

}  // namespace
