// The search of the alarm trend recorded at an event: the window around the event, the nearest
// match, the ten-minute limit, the shown log itself left out, and IDs holding an apostrophe.
#include "mainwindow/dataview/FindAlarmTrend.h"
#include "support/StoredLogFixture.h"

#include <gtest/gtest.h>

using namespace dataview;

namespace {

// Every trend is placed relative to this event time, so each case's offset is its distance from
// the event.
const OleDate kEvent = OleDateFromParts(2020, 3, 5, 10, 0, 0);
// Offsets go through whole seconds; for example, After(-30) gives 09:59:30 on the event day.
OleDate After(int seconds) { return OleDateFromSeconds(OleDateToSeconds(kEvent) + seconds); }

class FindAlarmTrendTest : public StoredLogFixture {
protected:
    // Type 2 is the kind the search takes; the test of other types shows type 1 is left out.
    int64_t Trend(int seconds, const QString& serial = "A1", const QString& model = "ZL-4")
    {
        return Add({.types = 2, .model = model, .serial = serial, .dates = After(seconds)});
    }
    int64_t Find(const QString& serial = "A1", const QString& model = "ZL-4", TrendWindow window = {}, int64_t shown = 0)
    {
        db::Connection conn = Open();
        return FindAlarmTrend(conn, shown, serial, kEvent, model, window);
    }
};

TEST_F(FindAlarmTrendTest, TheWindowReachesFromThirtyBeforeToFortyFiveAfter)
{
    struct Case {
        int seconds;
        bool found;
    };
    // Each side is checked at its last included second and one past it. The table is emptied on
    // each pass so only that case's row exists.
    for (const Case& c : {Case{45, true}, Case{46, false}, Case{-30, true}, Case{-31, false}, Case{0, true}}) {
        Open().Execute("DELETE FROM Log_Head");
        const int64_t seqNo = Trend(c.seconds);
        EXPECT_EQ(Find(), c.found ? seqNo : -1) << c.seconds << " s";
    }
}

TEST_F(FindAlarmTrendTest, TheNearestWinsAndTheEarliestOfEquals)
{
    Trend(-10);
    const int64_t near = Trend(5);
    Trend(20);
    EXPECT_EQ(Find(), near);
    Open().Execute("DELETE FROM Log_Head");
    // -7 and +7 are equally near the event, so the tie goes to the earlier row.
    const int64_t earlier = Trend(-7);
    Trend(7);
    EXPECT_EQ(Find(), earlier);
}

TEST_F(FindAlarmTrendTest, OnlyRowsUnderTenMinutesAwayAreTaken)
{
    // Exactly 600 s away is excluded even though the wider {-900, 900} window covers it.
    Trend(-600);
    Trend(700);
    EXPECT_EQ(Find("A1", "ZL-4", {-900, 900}), -1);
    const int64_t inside = Trend(599);
    EXPECT_EQ(Find("A1", "ZL-4", {-900, 900}), inside);
}

TEST_F(FindAlarmTrendTest, OtherInstrumentsTypesAndTheShownLogAreLeftOut)
{
    Trend(5, "B2");
    Trend(5, "A1", "ZL-5");
    Add({.types = 1, .dates = After(3)});
    EXPECT_EQ(Find(), -1);
    const int64_t own = Trend(2);
    // Passing the row's own sequence number as the shown log excludes it.
    EXPECT_EQ(Find("A1", "ZL-4", {}, own), -1);
    EXPECT_EQ(Find(), own);
}

TEST_F(FindAlarmTrendTest, AnApostropheInSerialNumberAndModelIsText)
{
    const int64_t seqNo = Trend(10, "O'Neil 7", "ZL-4'X");
    Trend(11, "O'Neil 8", "ZL-4'X");
    EXPECT_EQ(Find("O'Neil 7", "ZL-4'X"), seqNo);
    // This text matches no row, so the serial is compared as plain text.
    EXPECT_EQ(Find("O' OR '1'='1", "ZL-4'X"), -1);
}

}  // namespace
