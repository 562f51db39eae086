// Filling the certificate from the view's table and the browsed history record.
#include "CertificateFixture.h"

#include "printing/certificate/PrepareCertificate.h"
#include "support/LocaleGuard.h"

#include <cmath>
#include <limits>

using namespace certificate;

TEST_F(CertificateFixture, SlotsComeFromTheTableDateAndIdentityFromTheRecord)
{
    // Pins the locale so that ShortDateText has a known form; the guard restores the previous
    // locale when the test ends.
    LocaleGuard locale(QLocale::English, QLocale::UnitedStates);
    const OleDate when = OleDateFromParts(2019, 12, 31, 10, 20, 30);
    StoreHistory({{when, 1, 50, 20.1f, 20.9f}});
    const Preparation p = PrepareFields(table, BeforeRow(0), *browse.History, browse.SeqNo);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const CertificateFields& f = p.fields;
    EXPECT_EQ(f.date, vb::ShortDateText(when));
    EXPECT_EQ(f.serial, QStringLiteral("SN-1"));
    EXPECT_EQ(f.station, QStringLiteral("STATION-B"));
    EXPECT_EQ(f.user, QStringLiteral("USER-A"));
    EXPECT_EQ(f.manufacturer, QStringLiteral("VELNOR"));
    EXPECT_EQ(f.model, QStringLiteral("ZL-4"));
    // Checks the fixture first: this caption cell reads CH4(100%LEL), yet the expected slot below
    // names the gas CH4(%LEL), so the slot's gas is not this cell's text.
    ASSERT_EQ(table.TextMatrix(1, 3), QStringLiteral("CH4(100%LEL)"));
    // In column 3 of the table, the concentration and the after value are both row 3's text, and
    // the before value is row 2's text.
    const GasSlot ch4{QStringLiteral("CH4(%LEL)"), QStringLiteral("0-100%LEL"), table.TextMatrix(3, 3),
                      table.TextMatrix(2, 3),      table.TextMatrix(3, 3),      kPass};
    EXPECT_EQ(f.gases[0], ch4);
    EXPECT_EQ(f.gases[1].gas, QStringLiteral("O2(vol%)"));
    EXPECT_EQ(f.gases[1].range, QStringLiteral("0-25.0vol%"));
    EXPECT_EQ(f.gases[1].result, kPass);
    // The record has two gases, so every slot from index 2 on stays default-constructed.
    for (int i = 2; i < kGasSlots; ++i)
        EXPECT_EQ(f.gases[size_t(i)], GasSlot{}) << i;
    EXPECT_EQ(p.key.relNo, browse.SeqNo);
    EXPECT_EQ(p.key.seqNo, browse.History->RealSeqNo(0));
    EXPECT_EQ(p.key.serial, QStringLiteral("SN-1"));
    EXPECT_EQ(p.key.calDate, QStringLiteral("2019-12-31 10:20:30"));
}

TEST_F(CertificateFixture, TheDateIsTheCalibrationsWholeDateWhereTheShortDateHoldsBlanks)
{
    // In the Korean locale the short date of this calibration holds blanks, as the assert makes
    // sure; the printed date must still equal that short date and carry its month 12 and day 31.
    LocaleGuard locale(QLocale::Korean, QLocale::SouthKorea);
    const OleDate when = OleDateFromParts(2019, 12, 31, 10, 20, 30);
    StoreHistory({{when, 1, 50, 20.1f, 20.9f}});
    ASSERT_TRUE(vb::ShortDateText(when).contains(QLatin1Char(' '))) << vb::ShortDateText(when).toStdString();
    const Preparation p = PrepareFields(table, BeforeRow(0), *browse.History, browse.SeqNo);
    EXPECT_EQ(p.fields.date, vb::ShortDateText(when));
    EXPECT_TRUE(p.fields.date.contains(QStringLiteral("12"))) << p.fields.date.toStdString();
    EXPECT_TRUE(p.fields.date.contains(QStringLiteral("31"))) << p.fields.date.toStdString();
}

// A stored after reading of -101 shows as "-----" in row 3, column 4. The first gas still passes,
// and the second gas's slot is left wholly empty rather than failed.
TEST_F(CertificateFixture, AMissingAfterReadingLeavesItsSlotBlank)
{
    StoreHistory({{OleDateFromParts(2026, 1, 5, 8, 0, 0), 1, 50, 20.1f, -101}});
    ASSERT_EQ(table.TextMatrix(3, 4), QStringLiteral("-----"));
    const Preparation p = PrepareFields(table, BeforeRow(0), *browse.History, browse.SeqNo);
    EXPECT_EQ(p.fields.gases[0].result, kPass);
    EXPECT_EQ(p.fields.gases[1], GasSlot{});
}

// CalibrationResult judges one reading from its After value and its LoFlag. In these cases, After
// values from -0.4 to 100 with LoFlag 0 give PASS, while 150, the negative codes, the large
// values, NaN and LoFlag 2 all give FAIL.
TEST(CalibrationResult, PassOnlyForAReading)
{
    struct Case {
        float after;
        int16_t loFlag;
        const char* result;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        {50, 0, "PASS"},      {0, 0, "PASS"},        {-0.4f, 0, "PASS"},   {100, 0, "PASS"},
        {150, 0, "FAIL"},     // shown as OVER
        {12, 2, "FAIL"},      // over the low range: "over"
        {-107, 0, "FAIL"},    // over range code
        {-132, 0, "FAIL"},    // sensor failure
        {-121, 0, "FAIL"},    // "*****"
        {-101, 0, "FAIL"},    {-118, 0, "FAIL"}, {65535, 0, "FAIL"}, {56797, 0, "FAIL"}, {nan, 0, "FAIL"},
    };
    for (const Case& c : cases) {
        // Every case shares a full scale of 100 and a low scale of 10, so only After and LoFlag
        // change between cases.
        HistoryReading g;
        g.FullScale = 100;
        g.Points = 0;
        g.unit = QStringLiteral("%LEL");
        g.FullScale_l = 10;
        g.Point_l = 1;
        g.unit_l = QStringLiteral("%LEL");
        g.LoFlag = c.loFlag;
        g.After = c.after;
        EXPECT_EQ(CalibrationResult(g), QString::fromLatin1(c.result)) << c.after << " " << c.loFlag;
    }
}

TEST_F(CertificateFixture, AMarkerAfterCalibrationFailsInTheTable)
{
    // With -107 and 150 among the stored readings, both gases come out FAIL, while gas 0's after
    // cell still holds a text.
    StoreHistory({{OleDateFromParts(2026, 1, 5, 8, 0, 0), 1, -107, 20.1f, 150}});
    const Preparation p = PrepareFields(table, BeforeRow(0), *browse.History, browse.SeqNo);
    // The table shows the over-range code as a number; the judgement reads the value.
    EXPECT_FALSE(p.fields.gases[0].after.isEmpty());
    EXPECT_EQ(p.fields.gases[0].result, kFail);
    EXPECT_EQ(p.fields.gases[1].result, kFail);
}
