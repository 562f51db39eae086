// The read table: 488 slots, 288 requests, the lists where they belong.
#include "link/ReadTable.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ReadTable, SlotsAndOrder)
{
    // The trailing underscore keeps the name clear of Qt's slots keyword macro.
    const auto& slots_ = ReadTable::Slots();
    EXPECT_EQ(slots_[2], "IN,R,");
    EXPECT_EQ(slots_[8], "A1,R,");
    EXPECT_EQ(slots_[43], "B9,R,0");
    EXPECT_EQ(slots_[84], "XS,R,00");
    // The station list fills slots 84 to 211: entry 0x1F at 115, entry 0x7F at 211.
    EXPECT_EQ(slots_[84 + 31], "XS,R,1F");
    EXPECT_EQ(slots_[211], "XS,R,7F");
    EXPECT_EQ(slots_[212], "XZ,R,00");
    // The user list follows straight on: 212 + 0x7F = 339.
    EXPECT_EQ(slots_[339], "XZ,R,7F");
    for (int empty : {0, 1, 15, 30, 68, 83, 340, 486, 487})
        EXPECT_TRUE(slots_[size_t(empty)].isEmpty()) << empty;

    const QStringList all = ReadTable::Requests();
    // 32 fixed commands plus 128 station and 128 user entries make 288; empty slots add nothing.
    EXPECT_EQ(all.size(), 288);
    EXPECT_EQ(all.first(), "IN,R,");
    EXPECT_EQ(all.at(31), "AM,R,");
    EXPECT_EQ(all.last(), "XZ,R,7F");
    // Empty slots 0 and 1 fall in this range yet give no request, so only three come back.
    EXPECT_EQ(ReadTable::Requests(0, 4), (QStringList{"IN,R,", "U2,R,", "HN,R,"}));

    // The fixed commands in slot order, then entry n of the station list, then of the user list.
    const QStringList fixed{"IN,R,",  "U2,R,",  "HN,R,",  "XS,R,**", "XZ,R,**", "HC,R,",  "A1,R,",
                            "A2,R,",  "AS,R,",  "AW,R,",  "SA,R,",   "AP,R,",   "A3,R,",  "SC,R,",
                            "XP,R,",  "XW,R,",  "VP,R,",  "VS,R,",   "HA,R,",   "OI,R,",  "GJ,R,",
                            "BK,R,",  "B9,R,0", "B9,R,1", "B8,R,0",  "B8,R,1",  "BS,R,",  "B7,R,0",
                            "B7,R,1", "S4,R,0", "S4,R,1", "AM,R,"};
    EXPECT_EQ(all.mid(0, 32), fixed);
    for (int n = 0; n < 128; ++n) {
        // Two upper-case hex digits, zero-padded: n = 10 gives "0A", n = 127 gives "7F".
        const QString entry = QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(all.at(32 + n), QStringLiteral("XS,R,") + entry);
        // The user list starts at 32 + 128 = 160.
        EXPECT_EQ(all.at(160 + n), QStringLiteral("XZ,R,") + entry);
    }
}
