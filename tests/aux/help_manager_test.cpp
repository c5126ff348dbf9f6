// The help manager's own checks: the init record, help tables in resources
// and in memory, libraries, associations.
#include <cstring>

#include "help/help.h"
#include "help_fixture.h"
#include "pmres.h"

namespace {

// Writes a word as two bytes, low byte first: 300 is 0x012C and becomes 0x2C, 0x01. It expands to
// two list elements, so it fits only inside an initialiser.
#define LE16(v) BYTE((v) & 0xFF), BYTE((v) >> 8)

constexpr HMODULE kModule = 0x4D;

// Entries of three words, window, subtable and extended help panel, ended by a zero word. Window
// 200 thus leads to subtable 300 and panel 900.
const BYTE kTable[] = {LE16(200), LE16(300), LE16(900), LE16(201), LE16(301), LE16(901), LE16(0)};
// A subtable starts with its item size in words and ends with a zero word; this one has no items.
const BYTE kSub300[] = {LE16(2), LE16(0)};
const BYTE kSub301[] = {LE16(3), LE16(7), LE16(70), LE16(1), LE16(0)};  // one item of three words
// A complete entry with no zero word after it, so a reader that trusts the terminator would run
// past the end.
const BYTE kNoEnd[] = {LE16(200), LE16(300), LE16(900)};
// Subtable 399 is not among the resources below, although the table itself is well formed.
const BYTE kMissingSub[] = {LE16(200), LE16(399), LE16(900), LE16(0)};
const BYTE kBadSubRef[] = {LE16(200), LE16(302), LE16(900), LE16(0)};
const BYTE kSub302[] = {LE16(1), LE16(5), LE16(0)};  // item size below two words
const BYTE kOddTail[] = {LE16(200), LE16(300), LE16(900), 0};  // no whole terminator
const BYTE kCutSubRef[] = {LE16(200), LE16(303), LE16(900), LE16(0)};
const BYTE kSub303[] = {LE16(2), LE16(7)};  // an item cut short

// Table 1 is the sound one and tables 2 to 6 each carry a single defect. Tables 4 and 6 are well
// formed themselves and fail only through subtables 302 and 303.
const pm::res::BinaryResource kBinaries[] = {
    {RT_HELPTABLE, 1, kTable},        {RT_HELPSUBTABLE, 300, kSub300}, {RT_HELPSUBTABLE, 301, kSub301},
    {RT_HELPTABLE, 2, kNoEnd},        {RT_HELPTABLE, 3, kMissingSub},  {RT_HELPTABLE, 4, kBadSubRef},
    {RT_HELPSUBTABLE, 302, kSub302},  {RT_HELPTABLE, 5, kOddTail},     {RT_HELPTABLE, 6, kCutSubRef},
    {RT_HELPSUBTABLE, 303, kSub303},
};
const pm::res::ModuleResources kResources = {{}, {}, kBinaries};

class HelpManager : public HelpFixture {
protected:
    // Fills a record that succeeds as it stands, so that a test changes just the field it is
    // about. The library name points into library_, which must therefore stay unchanged while
    // init_ is in use.
    void SetUp() override {
        HelpFixture::SetUp();
        pm::res::RegisterModule(kModule, &kResources);
        init_ = {};
        init_.cb = HELPINIT_LEGACY_SIZE;
        init_.phtHelpTable = PHELPTABLE_FROM_ID(1);
        init_.hmodHelpTableModule = kModule;
        init_.pszHelpLibraryName = library_.data();
    }
    HELPINIT init_{};
};

TEST_F(HelpManager, ReadsTableAndSubtablesFromResources) {
    HWND instance = WinCreateHelpInstance(record_.hab, &init_);
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(init_.ulReturnCode, 0u);
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 200), 900);
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 201), 901);
    // Window 202 has no entry in the table, and the answer for it is 0 rather than an error.
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 202), 0);
    EXPECT_TRUE(WinDestroyHelpInstance(instance));
    EXPECT_FALSE(pm::help::IsHelpInstance(instance));
    // The handle is no longer an instance after the first call, so ending it again must report
    // FALSE.
    EXPECT_FALSE(WinDestroyHelpInstance(instance));
}

TEST_F(HelpManager, MissingOrMalformedTablesGiveNoInstance) {
    // Id 9 has no resource at all, and the others are the malformed tables. Absent and malformed
    // give the same error code.
    for (USHORT id : {9, 2, 3, 4, 5, 6}) {
        init_.phtHelpTable = PHELPTABLE_FROM_ID(id);
        EXPECT_EQ(WinCreateHelpInstance(record_.hab, &init_), NULLHANDLE) << id;
        EXPECT_EQ(init_.ulReturnCode, (ULONG)HMERR_HELPTABLE_UNDEFINE) << id;
    }
    // the table id names a resource of the given module only
    init_.phtHelpTable = PHELPTABLE_FROM_ID(1);
    init_.hmodHelpTableModule = NULLHANDLE;
    EXPECT_EQ(WinCreateHelpInstance(record_.hab, &init_), NULLHANDLE);
}

TEST_F(HelpManager, AcceptsBothRecordSizesOnly) {
    for (ULONG cb : {ULONG(HELPINIT_LEGACY_SIZE), ULONG(sizeof(HELPINIT))}) {
        init_.cb = cb;
        HWND instance = WinCreateHelpInstance(record_.hab, &init_);
        EXPECT_NE(instance, NULLHANDLE) << cb;
        WinDestroyHelpInstance(instance);
    }
    for (ULONG cb : {0u, 40u, 48u}) {
        init_.cb = cb;
        // The marker 77 shows whether the call wrote to the record. With an unknown size the
        // manager cannot know where the fields end, so it must leave them alone.
        init_.ulReturnCode = 77;
        EXPECT_EQ(WinCreateHelpInstance(record_.hab, &init_), NULLHANDLE) << cb;
        EXPECT_EQ(init_.ulReturnCode, 77u) << "a record of unknown size is not written";
    }
    EXPECT_EQ(WinCreateHelpInstance(record_.hab, nullptr), NULLHANDLE);
}

TEST_F(HelpManager, TableInMemory) {
    // Item size of two words, one item (10, 110), then the terminator.
    USHORT sub[] = {2, 10, 110, 0};
    // A table in memory holds a pointer to each subtable instead of an id, and null is accepted
    // there, unlike an id without a resource. The row with window 0 ends the table.
    HELPTABLE table[] = {{300, sub, 555}, {301, nullptr, 556}, {0, nullptr, 0}};
    init_.phtHelpTable = table;
    HWND instance = WinCreateHelpInstance(record_.hab, &init_);
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 300), 555);
    EXPECT_EQ(pm::help::ExtendedHelpPanel(instance, 301), 556);
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, UnopenableLibraryStillGivesAnInstanceWithAnErrorCode) {
    std::string cases[] = {Missing(), dir_.string(), ""};
    for (std::string& name : cases) {
        init_.pszHelpLibraryName = name.data();
        // Cleared on each pass so that the error code found afterwards comes from this call. A
        // non-null handle alone does not mean that the library was opened, so a caller has to look
        // at both.
        init_.ulReturnCode = 0;
        HWND instance = WinCreateHelpInstance(record_.hab, &init_);
        EXPECT_NE(instance, NULLHANDLE) << name;
        EXPECT_EQ(init_.ulReturnCode, (ULONG)HMERR_OPEN_LIB_FILE) << name;
        EXPECT_EQ(pm::help::HelpLibraryPath(instance), "") << name;
        WinDestroyHelpInstance(instance);
    }
}

TEST_F(HelpManager, LibraryByBareNameInTheCurrentDirectory) {
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    char name[] = "kaldovir.hlp";
    init_.pszHelpLibraryName = name;
    HWND instance = WinCreateHelpInstance(record_.hab, &init_);
    // Restored before the first ASSERT, which would leave the test at once and keep the process in
    // a directory that TearDown removes.
    std::filesystem::current_path(cwd);
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(init_.ulReturnCode, 0u);
    // The full path is reported although only a bare name was given and the current directory has
    // changed back since.
    EXPECT_EQ(pm::help::HelpLibraryPath(instance), library_);
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, Associations) {
    HWND a = WinCreateHelpInstance(record_.hab, &init_);
    HWND b = WinCreateHelpInstance(record_.hab, &init_);
    ASSERT_NE(a, NULLHANDLE);
    ASSERT_NE(b, NULLHANDLE);
    EXPECT_TRUE(WinAssociateHelpInstance(a, app_));
    EXPECT_EQ(pm::help::AssociatedInstance(app_), a);
    EXPECT_TRUE(WinAssociateHelpInstance(b, app_));  // the later one counts
    EXPECT_EQ(pm::help::AssociatedInstance(app_), b);
    // A null instance is valid here and removes the association; an invalid handle, as tried
    // below, is refused.
    EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, app_));
    EXPECT_EQ(pm::help::AssociatedInstance(app_), NULLHANDLE);

    EXPECT_FALSE(WinAssociateHelpInstance(app_, app_)) << "not an instance";
    EXPECT_FALSE(WinAssociateHelpInstance(a, 0x13000999)) << "no such window";

    EXPECT_TRUE(WinAssociateHelpInstance(a, app_));
    WinDestroyHelpInstance(a);
    EXPECT_EQ(pm::help::AssociatedInstance(app_), NULLHANDLE) << "an ended instance serves no window";
    WinDestroyHelpInstance(b);
}

TEST_F(HelpManager, InstanceEndsWithItsWindow) {
    HWND instance = WinCreateHelpInstance(record_.hab, &init_);
    ASSERT_NE(instance, NULLHANDLE);
    // Destroyed as an ordinary window, without WinDestroyHelpInstance, yet the manager must forget
    // the instance all the same.
    WinDestroyWindow(instance);
    EXPECT_FALSE(pm::help::IsHelpInstance(instance));
}

}  // namespace
