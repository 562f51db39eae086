/*
 * Tests OleDate conversions between date and time parts, the stored "yyyy-MM-dd hh:mm:ss" text,
 * whole seconds and QDateTime. Each case builds a value one way and checks it comes back unchanged
 * another way. Bad parts or text give kNoDate, and kNoDate gives empty text or an invalid
 * QDateTime. The last test changes TZ for the whole process and puts it back.
 */
#include "core/OleDate.h"

#include "QtPrinters.h"
#include <gtest/gtest.h>
#include <ctime>

TEST(OleDate, PartsAndDbTextRoundTrip)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double value;
        const char* text;
    };
    // Day 0.0 is 1899-12-30, so 1900-01-01 is 2.0. For -1.25 the whole part -1 picks 1899-12-29
    // and the .25 still adds six hours forward. 23:59:59 adds 86399/86400 of a day.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, "1899-12-30 00:00:00"},
        {1900, 1, 1, 0, 0, 0, 2.0, "1900-01-01 00:00:00"},
        {1899, 12, 29, 6, 0, 0, -1.25, "1899-12-29 06:00:00"},
        {2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400.0, "2024-02-29 23:59:59"},
    };
    for (const Case& c : cases) {
        const OleDate v = OleDateFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        EXPECT_EQ(OleDateToDbText(v), c.text);
        // Comparing whole seconds instead of doubles lets the text round trip differ below one
        // second.
        EXPECT_EQ(OleDateToSeconds(OleDateFromDbText(c.text)), OleDateToSeconds(v)) << c.text;
    }
}

TEST(OleDate, InvalidInputGivesNoDate)
{
    EXPECT_EQ(OleDateFromParts(2023, 2, 29), kNoDate);
    EXPECT_EQ(OleDateFromParts(2023, 13, 1), kNoDate);
    EXPECT_EQ(OleDateFromParts(2023, 1, 1, 24, 0, 0), kNoDate);
    EXPECT_EQ(OleDateFromDbText("garbage"), kNoDate);
    EXPECT_EQ(OleDateFromDbText("2023-02-30 00:00:00"), kNoDate);
    EXPECT_EQ(OleDateFromDbText(""), kNoDate);
    // The stored form with a part out of range or not a number.
    for (const char* text : {"2023-01-01 24:00:00", "2023-01-01 10:60:00", "2023-01-01 10:00:60", "2023-00-01 10:00:00",
                             "2023-01-0a 10:00:00", "2023-01-01 1a:00:00"})
        EXPECT_EQ(OleDateFromDbText(text), kNoDate) << text;
    // Blanks around it and a lone digit still read as before.
    EXPECT_EQ(OleDateFromDbText(" 2023-01-01 10:00:00"), OleDateFromParts(2023, 1, 1, 10, 0, 0));
    // A seconds field of one digit, "5", still reads as 5 seconds.
    EXPECT_EQ(OleDateFromDbText("2023-01-01 10:00:5"), OleDateFromParts(2023, 1, 1, 10, 0, 5));
    EXPECT_EQ(OleDateToDbText(kNoDate), "");
    EXPECT_FALSE(OleDateToQDateTime(kNoDate).isValid());
    EXPECT_EQ(OleDateFromQDateTime(QDateTime()), kNoDate);
}

TEST(OleDate, SecondsSurviveFloatingPointAndQDateTime)
{
    // Every second of a day must come back as itself (no 23:59:59.999 drifting to the wrong second).
    for (int s = 0; s < 86400; s += 7) {
        // For example, s = 3661 gives 01:01:01. Stepping by 7 reaches every remainder of the
        // minute and the hour.
        const OleDate v = OleDateFromParts(2020, 6, 15, s / 3600, s / 60 % 60, s % 60);
        const QDateTime dt = OleDateToQDateTime(v);
        EXPECT_EQ(dt.time().msecsSinceStartOfDay(), s * 1000);
        EXPECT_EQ(OleDateFromQDateTime(dt), v);
    }
    EXPECT_EQ(OleDateFromDbText("2020-06-15T12:30"), OleDateFromParts(2020, 6, 15, 12, 30, 0));
}

TEST(OleDate, NowIsToTheSecond)
{
    const OleDate now = OleNow();
    EXPECT_GT(now, 40000.0);
    // OleNow must already be whole seconds, or this round trip through seconds would change it.
    EXPECT_EQ(OleDateFromSeconds(OleDateToSeconds(now)), now);
}

TEST(OleDate, WallTimeInADaylightSavingGapIsKept)
{
    // 02:30 does not exist in New York on 2021-03-14; a logged time must still be stored as read.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // tzset makes the C library read the new TZ before the conversions below.
    tzset();
    const OleDate v = OleDateFromParts(2021, 3, 14, 2, 30, 0);
    EXPECT_EQ(OleDateToDbText(v), "2021-03-14 02:30:00");
    EXPECT_EQ(OleDateFromDbText("2021-03-14 02:30:00"), v);
    QDate d;
    QTime t;
    ASSERT_TRUE(OleDateToParts(v, d, t));
    EXPECT_EQ(t, QTime(2, 30));
    // isNull tells an unset TZ from an empty one, so the old state comes back exactly.
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}
