/*
 * Pins the layout of PRGDATA: a field moved across its neighbour in one of the pairs below, or a
 * base type of another width, fails here. Only relative order is compared, so a field added
 * between two others passes.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "core/prgdata.h"

TEST(PrgData, FieldsKeepTheRecordOrder) {
    // height before width, y before x, and the two settings last
    EXPECT_LT(offsetof(PRGDATA, szAppName), offsetof(PRGDATA, hab));
    EXPECT_LT(offsetof(PRGDATA, hwndNotify), offsetof(PRGDATA, cyScreen));
    EXPECT_LT(offsetof(PRGDATA, cyScreen), offsetof(PRGDATA, cxScreen));
    EXPECT_LT(offsetof(PRGDATA, yClient), offsetof(PRGDATA, xClient));
    EXPECT_LT(offsetof(PRGDATA, sBitCount), offsetof(PRGDATA, lBackground));
    EXPECT_LT(offsetof(PRGDATA, lBackground), offsetof(PRGDATA, lPattern));
    EXPECT_EQ(sizeof(PRGDATA{}.szAppName), 12u);
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(SHORT), 2u);
    EXPECT_EQ(sizeof(HWND), 4u);
}
