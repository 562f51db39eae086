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
}
