// Answers of zero and span calibration, span data, groups and the latest results.
#include "AnswerTestSupport.h"

#include "core/OleDate.h"

using I = const clsInstrument&;
using L = const uclZmif&;

// Each row runs in a fresh AnswerTest, so no row sees state left by another.
TEST(AnswersCalibration, Table)
{
    RunAnswerCases({
        {"zero result with blanks", nullptr, "SZ,C, 01 ", true,
         [](I, L l) {
             // Blanks around the result are trimmed; "01" sets ZeroStatus true for gas 0 and false
             // for gas 1.
             EXPECT_EQ(l.Engine().Results().zeroResult, "01");
             EXPECT_TRUE(l.ZeroStatus(0));
             EXPECT_FALSE(l.ZeroStatus(1));
         }},
        {"zero still busy (SUB)", nullptr, AnswerTest::WithFirst("SZ,C,", ZmFrame::SUB), true,
         [](I, L l) { EXPECT_EQ(l.Engine().Results().zeroResult, ""); }},
        {"zero poll with neither", nullptr, "SZ,C,1", false,
         [](I, L l) { EXPECT_TRUE(LogEntries(l).contains("<<< Response error >>>")); }},
        {"zero start without ACK", nullptr, AnswerTest::WithFirst("SZ,W,", ZmFrame::NAK), false, nullptr},
        {"span data as hex singles", nullptr, "S1,R,3F8CCCCD,40490FDB", true,
         [](I i, L) {
             // As the expected values show, each token is read as the bit pattern of a
             // single-precision float.
             EXPECT_FLOAT_EQ(i.SpanData(0), 1.1f);
             EXPECT_FLOAT_EQ(i.SpanData(1), 3.1415927f);
             // Values read from the instrument are not flagged as changes.
             EXPECT_FALSE(i.Change_SpanData(0));
         }},
        {"span data with three tokens", nullptr, "S1,R,3F8CCCCD,40490FDB,0", false,
         [](I i, L l) {
             // An extra token rejects the whole answer, so nothing is stored and the format error
             // is logged.
             EXPECT_FLOAT_EQ(i.SpanData(0), -101.0f);
             EXPECT_TRUE(LogEntries(l).contains("<<< Format error >>>"));
         }},
        {"span result of three characters", nullptr, "S1,W,123", true,
         [](I, L l) {
             // A three-character result is accepted but not stored.
             EXPECT_EQ(l.Engine().Results().spanResult, "");
             EXPECT_FALSE(l.SpanStatus(0));
         }},
        {"calibration groups", nullptr, "LQ,R,01,02,03,04,1F", true,
         [](I i, L) {
             // The fifth token "1F" is hexadecimal: 31.
             EXPECT_EQ(i.CalGroup(4), 31);
             EXPECT_FALSE(i.Change_CalGroup());
         }},
        {"auto-calibration: stars and a number", nullptr, "SA,R,********,20.9", true,
         [](I i, L) {
             // Stars leave gas 0 at -101, while the number fills gas 1.
             EXPECT_FLOAT_EQ(i.AutoCalib(0), -101.0f);
             EXPECT_FLOAT_EQ(i.AutoCalib(1), 20.9f);
             EXPECT_FALSE(i.Change_AutoCal(1));
         }},
        {"auto-calibration: a word for gas 0", nullptr, "SA,R,ABC,20.9", false,
         [](I i, L) {
             // The answer is refused, but gas 1 is still stored.
             EXPECT_FLOAT_EQ(i.AutoCalib(0), -101.0f);
             EXPECT_FLOAT_EQ(i.AutoCalib(1), 20.9f);
         }},
        {"calibration-limit display echo 1 for 5", [](clsInstrument& i) { i.SetDispCalLimit(5); },
         "SD,W,1", true, nullptr},
        {"calibration limit hexadecimal", nullptr, "SC,R,1E", true,
         [](I i, L) { EXPECT_EQ(i.CalLimit(), 30); }},
        {"calibration range, lower", nullptr, "S4,R,0,10,15.0", true,
         [](I i, L) {
             // The selector "0" chooses the lower limits.
             EXPECT_FLOAT_EQ(i.CalLoLimit(0), 10.0f);
             EXPECT_FLOAT_EQ(i.CalLoLimit(1), 15.0f);
         }},
        {"calibration range selector not a number: accepted, nothing stored", nullptr, "S4,R,X,10,15",
         true, [](I i, L) { EXPECT_FLOAT_EQ(i.CalHiLimit(0), 0.0f); }},
        {"station serials untrimmed", nullptr, "H1,R, Q1,Q2 ", true,
         [](I i, L) {
             // Blanks inside the serials are kept.
             EXPECT_EQ(i.QDKCalSno(0), " Q1");
             EXPECT_EQ(i.QDKCalSno(1), "Q2 ");
         }},
        {"latest calibration", nullptr, "SO,R,190315140530,12.5,50.0", true,
         [](I i, L) {
             // The date is YYMMDDhhmmss: 190315140530 becomes 2019-03-15 14:05:30.
             EXPECT_DOUBLE_EQ(i.CalibDate(0), OleDateFromParts(2019, 3, 15, 14, 5, 30));
             EXPECT_FLOAT_EQ(i.CalibBefore(0), 12.5f);
             EXPECT_FLOAT_EQ(i.CalibAfter(0), 50.0f);
             // With only one group in the answer, gas 1 keeps kNoDate and -101.
             EXPECT_DOUBLE_EQ(i.CalibDate(1), kNoDate);
             EXPECT_FLOAT_EQ(i.CalibBefore(1), -101.0f);
         }},
        {"latest calibration of dashes and a negative reading", nullptr,
         "SO,R,------------,-1.5,----,190315140530,1,2", true,
         [](I i, L) {
             // Dashes give kNoDate and -101, and this case expects the reading -1.5 to be stored
             // as -101 as well.
             EXPECT_DOUBLE_EQ(i.CalibDate(0), kNoDate);
             EXPECT_FLOAT_EQ(i.CalibBefore(0), -101.0f);
             EXPECT_FLOAT_EQ(i.CalibAfter(0), -101.0f);
             EXPECT_FLOAT_EQ(i.CalibAfter(1), 2.0f);
         }},
        {"a time without a valid date is not added to the stale date",
         [](clsInstrument& i) { i.SetCalibDate(0, OleDateFromParts(2018, 1, 1)); },
         "SO,R,xxxxxx140530,1,2", true,
         [](I i, L) { EXPECT_DOUBLE_EQ(i.CalibDate(0), OleDateFromParts(2018, 1, 1)); }},
        {"latest bump test", nullptr, "BO,R,200116123456,1,50.0", true,
         [](I i, L) {
             // The bump answer uses the same date layout: 200116123456 becomes 2020-01-16
             // 12:34:56.
             EXPECT_DOUBLE_EQ(i.BumpDates(0), OleDateFromParts(2020, 1, 16, 12, 34, 56));
             EXPECT_FLOAT_EQ(i.BumpConcentration(0), 50.0f);
         }},
    });
}

TEST_F(AnswerTest, CalibrationResultReadingsFollowTheDecimalComma)
{
    // Under a decimal-comma locale, "12.5" is still read as twelve and a half.
    const LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(Answer("SO,R,190315140530,12.5,1"));
    EXPECT_FLOAT_EQ(inst.CalibBefore(0), 12.5f);
}
