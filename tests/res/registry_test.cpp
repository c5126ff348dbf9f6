/*
 * Checks that a registered set is searched by module, resource type and id, and that registering
 * again replaces the earlier set instead of adding to it. Successful lookups are compared by
 * address with the constant tables below, so returning a copy of an entry would fail.
 */
#include <gtest/gtest.h>

#include "pmres.h"

namespace {

using namespace pm::res;

const HMODULE kModule = 0x7001;

const MenuItem kItems[] = {{1, "One", MIS_TEXT, 0, {}}};
const MenuTemplate kMenus[] = {{10, kItems}, {11, {}}};
const DialogTemplate kDialogs[] = {{20, "Dlg", 0, 0, 0, 0, 10, 10, {}}};
const BYTE kData[] = {1, 2, 3};
// Id 30 appears under two types, so a lookup that ignored the type would return the wrong entry
// for one of them.
const BinaryResource kBinaries[] = {{RT_BITMAP, 30, kData}, {RT_POINTER, 30, {}}};
const ModuleResources kSet = {kMenus, kDialogs, kBinaries};

TEST(Registry, FindsByModuleTypeAndId) {
    RegisterModule(kModule, &kSet);
    EXPECT_EQ(FindMenu(kModule, 11), &kMenus[1]);
    EXPECT_EQ(FindDialog(kModule, 20), &kDialogs[0]);
    EXPECT_EQ(FindBinary(kModule, RT_BITMAP, 30), &kBinaries[0]);
    EXPECT_EQ(FindBinary(kModule, RT_POINTER, 30), &kBinaries[1]);

    EXPECT_EQ(FindMenu(kModule, 20), nullptr);  // a dialog's id is no menu
    EXPECT_EQ(FindBinary(kModule, RT_HELPTABLE, 30), nullptr);
    EXPECT_EQ(FindMenu(kModule + 1, 10), nullptr);
}

TEST(Registry, RegisteringAgainReplacesTheSet) {
    const ModuleResources other = {{}, kDialogs, {}};
    RegisterModule(kModule, &kSet);
    RegisterModule(kModule, &other);
    EXPECT_EQ(FindMenu(kModule, 10), nullptr);
    EXPECT_EQ(FindDialog(kModule, 20), &kDialogs[0]);
    // A null set unregisters the module, so the lookup after it finds nothing.
    RegisterModule(kModule, nullptr);
    EXPECT_EQ(FindDialog(kModule, 20), nullptr);
}

}  // namespace
