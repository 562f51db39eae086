// The read table: 488 slots, 288 requests, the lists where they belong.
#include "link/ReadTable.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ReadTable, SlotsAndOrder)
{
    const auto& slots_ = ReadTable::Slots();
    EXPECT_EQ(slots_[2], "IN,R,");
    EXPECT_EQ(slots_[8], "A1,R,");
    EXPECT_EQ(slots_[43], "B9,R,0");
    EXPECT_EQ(slots_[84], "XS,R,00");
    EXPECT_EQ(slots_[84 + 31], "XS,R,1F");
    EXPECT_EQ(slots_[211], "XS,R,7F");
    EXPECT_EQ(slots_[212], "XZ,R,00");
    EXPECT_EQ(slots_[339], "XZ,R,7F");
    for (int empty : {0, 1, 15, 30, 68, 83, 340, 486, 487})
        EXPECT_TRUE(slots_[size_t(empty)].isEmpty()) << empty;

    const QStringList all = ReadTable::Requests();
    EXPECT_EQ(all.size(), 288);
    EXPECT_EQ(all.first(), "IN,R,");
    EXPECT_EQ(all.at(31), "AM,R,");
    EXPECT_EQ(all.last(), "XZ,R,7F");
    EXPECT_EQ(ReadTable::Requests(0, 4), (QStringList{"IN,R,", "U2,R,", "HN,R,"}));
}
