/*
 * Tests BrowseDatasType's members as records made on first use. SetModelName creates only the
 * alarm record and copies the name into it. Reaching any other member through -> makes an empty
 * record, which exists from then on.
 */
#include "mainwindow/shell/BrowseDatasType.h"

#include <gtest/gtest.h>

TEST(BrowseDatasType, ModelNameMakesOnlyTheAlarmRecord)
{
    BrowseDatasType holder;
    EXPECT_FALSE(holder.Alarm.Exists());
    holder.SetModelName("ZL-4X");
    EXPECT_EQ(holder.ModelName(), "ZL-4X");
    ASSERT_TRUE(holder.Alarm.Exists());
    EXPECT_EQ(holder.Alarm->ModelName(), "ZL-4X");
    EXPECT_FALSE(holder.Interval.Exists());
    EXPECT_EQ(holder.Interval->SeqNo(), 0) << "reaching a member makes an empty record";
    EXPECT_TRUE(holder.Interval.Exists());
    EXPECT_FALSE(holder.History.Exists());
    EXPECT_EQ(holder.History->DataCount(), 0);
}

TEST(BrowseDatasType, SnapshotMembersAreMadeEmptyAndApart)
{
    BrowseDatasType holder;
    holder.SetModelName("ZL-4X");
    EXPECT_FALSE(holder.Snap.Exists());
    EXPECT_FALSE(holder.Leak.Exists());
    EXPECT_FALSE(holder.Benzene.Exists());
    EXPECT_EQ(holder.Snap->SnapCount(), 0);
    EXPECT_EQ(holder.Leak->LeakCount(), 0);
    EXPECT_EQ(holder.Benzene->ModelName(), "") << "the model name goes only to the alarm record";
    // Get returns different objects for the two members, so the two kinds of snapshot never share
    // one record.
    EXPECT_NE(&holder.Snap.Get(), &holder.Benzene.Get()) << "snapshots and benzene-select snapshots load apart";
}
