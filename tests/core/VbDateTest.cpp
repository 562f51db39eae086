/*
 * Checks how the vb layer turns one fixed moment, 7 March 2024 at 14:05:09, into text and back: by
 * pattern, as a general date, as an elapsed time and through CDate. Each test whose expected text
 * depends on the locale sets the locale first through a LocaleGuard, so the separators and the
 * order of fields it expects do not depend on where the run starts. kNoDate gives an empty text,
 * and CDate gives kNoDate for a text it cannot read.
 */
#include "core/VbDate.h"

#include "QtPrinters.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

namespace {
// Every field of this moment differs from the others (month 3, day 7, hour 14, minute 5, second
// 9), so a pattern that swaps two fields, or shows 2 instead of 14, shows up in the text.
const OleDate kMoment = OleDateFromParts(2024, 3, 7, 14, 5, 9);
}

TEST(VbDate, Patterns)
{
    // The US locale fixes '/' and ':' as the separators the expected texts use.
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy/mm/dd hh:nn:ss", "2024/03/07 14:05:09"},
        {"mm/dd hh:nn:ss", "03/07 14:05:09"},
        {"hh:mm:ss", "14:05:09"},  // "mm" after an hour means minutes
        {"mm/yy", "03/24"},
        {"ddhhnnss", "07140509"},
        {"yyyymmdd_hhnnss", "20240307_140509"},
        {"d.m.yyyy", "7.3.2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::FormatDate(kMoment, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(vb::FormatDate(kNoDate, "yyyy"), "");
}

TEST(VbDate, SeparatorsFollowTheLocaleUnlessInvariant)
{
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    // Under German, the '/' written in a pattern becomes the locale's date separator '.', while
    // the invariant form keeps it as written.
    EXPECT_EQ(vb::FormatDate(kMoment, "yyyy/mm/dd hh:nn:ss"), "2024.03.07 14:05:09");
    EXPECT_EQ(vb::FormatDateInvariant(kMoment, "yyyy/mm/dd hh:nn:ss"), "2024/03/07 14:05:09");
}

TEST(VbDate, GeneralDate)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(vb::GeneralDateText(kMoment), "3/7/2024 2:05:09 PM");
    // Midnight leaves out the time, and day 0 (30 December 1899) leaves out the date.
    EXPECT_EQ(vb::GeneralDateText(OleDateFromParts(2024, 3, 7)), "3/7/2024");
    EXPECT_EQ(vb::GeneralDateText(OleDateFromParts(1899, 12, 30, 6, 0, 0)), "6:00:00 AM");
    EXPECT_EQ(vb::GeneralDateText(kNoDate), "");
    LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_EQ(vb::GeneralDateText(kMoment), "07.03.2024 14:05:09");
}

// One maker for a whole column: a day's or a time's text made for one value is the right one for
// every other value that shares it, and none is taken for another day or time.
TEST(VbDate, GeneralDatesOfAColumnMadeOnce)
{
    LocaleGuard point(QLocale::English, QLocale::UnitedStates);
    const struct {
        OleDate value;
        const char* text;
    } cases[] = {
        {kMoment, "3/7/2024 2:05:09 PM"},
        {OleDateFromParts(2024, 3, 7, 14, 5, 10), "3/7/2024 2:05:10 PM"},  // the same day, another second
        {OleDateFromParts(2024, 3, 8, 14, 5, 9), "3/8/2024 2:05:09 PM"},   // the same time, another day
        {OleDateFromParts(2024, 3, 7), "3/7/2024"},                        // midnight: the day alone
        {OleDateFromParts(1899, 12, 30, 14, 5, 9), "2:05:09 PM"},          // day 0: the time alone
        {OleDateFromParts(1899, 12, 30), "12:00:00 AM"},
        {kNoDate, ""},
        {kMoment, "3/7/2024 2:05:09 PM"},
    };
    // One maker serves every case, and kMoment comes again at the end, so a text it kept for an
    // earlier value must still equal what GeneralDateText makes fresh.
    vb::GeneralDateTexts texts;
    for (const auto& c : cases) {
        EXPECT_EQ(texts.Text(c.value), c.text) << c.text;
        EXPECT_EQ(vb::GeneralDateText(c.value), c.text) << c.text;
    }
}

TEST(VbDate, ElapsedTime)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},        {61, "00:01:01"}, {3661, "01:01:01"},
        {86399, "23:59:59"}, {360000, "100:00:00"},  // hours go on past 99
        {-5, "00:00:00"},                              // the clock was set back meanwhile
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::ElapsedText(c.seconds), c.text) << c.seconds;
}

TEST(VbDate, CDateReadsWhatWeWrite)
{
    for (auto language : {QLocale::English, QLocale::German, QLocale::Japanese}) {
        // Each language gets its own territory, so the general and short texts follow that
        // country's order and separators.
        const QLocale::Territory territory = language == QLocale::German ? QLocale::Germany
                                             : language == QLocale::Japanese ? QLocale::Japan
                                                                              : QLocale::UnitedStates;
        LocaleGuard guard(language, territory);
        EXPECT_EQ(vb::CDate(vb::GeneralDateText(kMoment)), kMoment) << vb::GeneralDateText(kMoment).toStdString();
        // The short text has no time, so it reads back as midnight of the same day.
        EXPECT_EQ(vb::CDate(vb::ShortDateText(kMoment)), OleDateFromParts(2024, 3, 7));
        EXPECT_EQ(vb::CDate("2024/03/07 14:05:09"), kMoment);
        EXPECT_EQ(vb::CDate("2024-03-07 14:05:09"), kMoment);
        EXPECT_EQ(vb::CDate("not a date"), kNoDate);
        EXPECT_EQ(vb::CDate(""), kNoDate);
    }
}
