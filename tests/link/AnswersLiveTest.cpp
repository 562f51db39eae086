// Answers of live readings, analog values, commands and gas descriptions.
#include "AnswerTestSupport.h"

#include "link/AnswerRules.h"

using I = const clsInstrument&;
using L = const uclZmif&;
using C = clsInstrument&;

namespace {
// Builds a 33-character gas record: "001", the name padded to 10, the full scale and step
// right-aligned in 8 each, and the unit padded to 4 (3+10+8+8+4 = 33).
QString Record(const char* name, const char* fullScale, const char* step, const char* unit)
{
    return QStringLiteral("001") + QString::fromLatin1(name).leftJustified(10)
           + QString::fromLatin1(fullScale).rightJustified(8) + QString::fromLatin1(step).rightJustified(8)
           + QString::fromLatin1(unit).leftJustified(4);
}
// Thirty-three stars, the same width as a Record, stand for an unfitted channel.
const QString kEmpty(33, QLatin1Char('*'));
} // namespace

TEST_F(AnswerTest, LiveReadingsRaiseDenstyInOrder)
{
    // Records the arguments of every Densty emission, so the five values it carried can be checked
    // one by one.
    SignalRecorder densty(&link, &uclZmif::Densty);
    EXPECT_TRUE(Answer("DN,R,+20.9,0.0,********,FAIL,1.5"));
    ASSERT_EQ(densty.count(), 1);
    // The star field and the word FAIL both become -101, and a leading plus sign is accepted.
    const float expected[] = {20.9f, 0.0f, -101.0f, -101.0f, 1.5f};
    for (int i = 0; i < 5; ++i) {
        // The values carried by the signal and the ones stored as limit values must agree position
        // by position.
        EXPECT_FLOAT_EQ(densty.at(0).at(i).toFloat(), expected[i]);
        EXPECT_FLOAT_EQ(inst.LimitValue(i), expected[i]);
    }
    // Four fields instead of five are refused and raise no second Densty. LimitValue(3) still
    // becomes 4, so fields parsed before the refusal stay stored.
    EXPECT_FALSE(Answer("DN,R,1,2,3,4"));
    EXPECT_EQ(densty.count(), 1);
    EXPECT_FLOAT_EQ(inst.LimitValue(3), 4.0f);
}

TEST_F(AnswerTest, LiveReadingsReadThePointUnderACommaLocale)
{
    // German formatting uses a comma as the decimal separator. The answer still reads "20.9" with
    // a point, so parsing does not follow the current locale.
    const LocaleGuard comma(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(Answer("DN,R,20.9,0,0,0,0"));
    EXPECT_FLOAT_EQ(inst.LimitValue(0), 20.9f);
}

TEST(AnswersLive, Table)
{
    // Rows built with AnswerTest::WithFirst pair a code with a ZmFrame ACK or NAK. For XC and UX
    // that byte alone sets completionAck, and a NAK to RO,W is refused and logged as a response
    // error.
    RunAnswerCases({
        {"live state keeps its texts as sent", nullptr, "DH,R, 0 , 1 ,3.9,1,2,3,4,5", true,
         [](I i, L) {
             // Status and alarm number keep their surrounding blanks, while the numeric fields are
             // converted.
             EXPECT_EQ(i.Status(), " 0 ");
             EXPECT_EQ(i.AlarmNo(), " 1 ");
             EXPECT_FLOAT_EQ(i.Volt(), 3.9f);
             EXPECT_FLOAT_EQ(i.LimitValue(4), 5.0f);
         }},
        {"analog value 5 not hexadecimal is kept", [](C i) { i.SetAnalogValue(5, 77); },
         "HA,R,1,2,3,4,5,XX,7,8,9,A,B,C,D,E,F,10", true,
         [](I i, L) {
             // The sixth field "XX" is not hexadecimal, so slot 5 keeps its set-up value of 77 and
             // the answer is still accepted. The last field "10" is read as hexadecimal and gives
             // 16.
             EXPECT_EQ(i.AnalogValue(5), 77);
             EXPECT_EQ(i.AnalogValue(15), 16);
         }},
        {"data clear poll with NAK", nullptr, AnswerTest::WithFirst("XC,C,", ZmFrame::NAK), true,
         [](I, L l) { EXPECT_FALSE(l.Engine().Results().completionAck); }},
        {"defaults poll with ACK", nullptr, AnswerTest::WithFirst("UX,C,", ZmFrame::ACK), true,
         [](I, L l) { EXPECT_TRUE(l.Engine().Results().completionAck); }},
        {"switch-off refused", nullptr, AnswerTest::WithFirst("RO,W,", ZmFrame::NAK), false,
         [](I, L l) { EXPECT_TRUE(LogEntries(l).contains("<<< Response error >>>")); }},
        {"gas info with an empty second channel raises no flag", nullptr,
         QStringLiteral("GJ,R,") + Record("CO", "500", "0.05", "ppm") + QLatin1Char(',') + kEmpty, true,
         [](I i, L) {
             // From the step "0.05" the display point comes out as 2 decimals.
             EXPECT_EQ(i.gasName(0), "CO");
             EXPECT_FLOAT_EQ(i.GasFullScale(0), 500.0f);
             EXPECT_EQ(i.GasPoint(0), 2);
             EXPECT_TRUE(i.GasEnabled(0));
             // The star record leaves channel 1 disabled, with its warning at -101.
             EXPECT_FALSE(i.GasEnabled(1));
             EXPECT_FLOAT_EQ(i.Warning(1), -101.0f);
             // The gas info answer lowers no enable, level or auto-calibration flag on either
             // channel.
             for (int g = 0; g < 2; ++g) {
                 EXPECT_FALSE(i.Change_GasEnable(g));
                 EXPECT_FALSE(i.Change_Warn(g));
                 EXPECT_FALSE(i.Change_Alarm(g));
                 EXPECT_FALSE(i.Change_Stel(g));
                 EXPECT_FALSE(i.Change_Twa(g));
                 EXPECT_FALSE(i.Change_AutoCal(g));
             }
         }},
        {"gas info keeps an edit of a fitted channel's level flagged",
         [](C i) { i.SetWarning(0, 12.0f); },
         QStringLiteral("GJ,R,") + Record("CO", "500", "1", "ppm") + QLatin1Char(',') + kEmpty, true,
         [](I i, L) {
             // The record carries no alarm levels, so the warning edited in the set-up on the
             // fitted channel 0 survives with its flag raised, and channel 1's flag stays down.
             EXPECT_FLOAT_EQ(i.Warning(0), 12.0f);
             EXPECT_TRUE(i.Change_Warn(0));
             EXPECT_FALSE(i.Change_Warn(1));
         }},
        {"gas info one character short", nullptr,
         QStringLiteral("GJ,R,") + Record("CO", "500", "1", "ppm") + QLatin1Char(',') + kEmpty.left(32),
         false, [](I i, L) { EXPECT_EQ(i.gasName(0), ""); }},
        {"library row 0A", nullptr, "LI,R,0,A,CO,CO ,500,0.5,ppm", true,
         [](I i, L) {
             // The row is library 0, entry "A" read as hexadecimal 10. The step 0.5 gives a
             // display point of 1.
             EXPECT_EQ(i.LI_Name(0, 10), "CO");
             EXPECT_FLOAT_EQ(i.LI_Digit(0, 10), 0.5f);
             EXPECT_EQ(i.LI_Point(0, 10), 1);
             EXPECT_EQ(i.LI_Unit(0, 10), "ppm");
         }},
        {"library row beyond the table: accepted, nothing stored", nullptr, "LI,R,5,0,X,X,1,1,u", true,
         nullptr},
        {"table number echo read as hexadecimal", [](C i) { i.SetHcTableNo(16); }, "LP,W,10", true, nullptr},
    });
}

// A row beyond the library table and a hexadecimal LP echo ("10" for 16) are both accepted; this
// test checks the rule table itself.
TEST(AnswerRuleTable, HoldsEveryCodeKeyOfTheProtocol)
{
    const AnswerRuleTable& table = AnswerRuleTable::Instance();
    // 184 is the number of code and direction pairs in the protocol list below.
    EXPECT_EQ(table.Count(), 184);
    // Keys are exact: a lower-case key and the codes without a rule find nothing.
    EXPECT_EQ(table.Find(QStringLiteral("xs,r")), nullptr);
    // These codes have rules in other directions, yet these exact keys must find nothing.
    for (const char* key : {"SN,W", "SQ,W", "BP,W", "LR,W", "LR,C"})
        EXPECT_EQ(table.Find(QLatin1String(key)), nullptr) << key;

    // Every code of the protocol with each of its directions has a rule, and no other key does.
    const char* const protocol[] = {
        "U2:R",  "SZ:RWC", "S1:RDW", "S2:WC", "IN:RW", "HN:RW", "WG:R",  "LQ:RW", "XS:RW", "XZ:RW",
        "HC:RW", "B9:RW",  "H1:R",   "H3:R",  "B8:RW", "B7:RW", "S4:RW", "A1:RW", "A2:RW", "A3:RW",
        "AS:RW", "AW:RW",  "SA:RW",  "AP:RW", "SC:RW", "XP:RW", "SD:RW", "SM:RW", "AB:RW", "XW:RW",
        "XT:RW", "GT:RW",  "LJ:RW",  "AM:RW", "B0:RW", "U0:RW", "U7:RW", "U5:RW", "DH:R",  "DN:R",
        "VP:R",  "VS:R",   "VQ:R",   "VT:R",  "IV:R",  "FQ:R",  "HA:R",  "XC:WC", "XY:WC", "RO:W",
        "UX:WC", "AT:RW",  "RC:R",   "SO:R",  "GJ:RW", "DW:WC", "EF:R",  "SJ:RW", "SG:RW", "MP:RW",
        "PG:RW", "UJ:RW",  "BJ:RW",  "BK:RW", "BL:RW", "BO:R",  "BU:RW", "OI:RW", "XB:RW", "XH:W",
        "PN:RW", "PM:RW",  "PS:RW",  "W9:RW", "BS:RW", "RA:RW", "AF:RW", "XL:RW", "U8:RW", "XI:RW",
        "BW:RW", "SW:RW",  "CP:RW",  "MR:RW", "UL:RW", "UZ:RW", "US:RW", "MO:RW", "KL:RW", "XD:RW",
        "JZ:RW", "AN:RW",  "UW:RW",  "HF:RW", "HB:R",  "EJ:RW", "UO:RW", "FB:RW", "LP:RW", "U6:RW",
        "VN:R",  "LI:R",
    };
    int keys = 0;
    // Each row is "CC:dirs": the first two characters are the code, and the characters from index
    // 3 on are its directions. For example, "SZ:RWC" yields SZ,R, SZ,W and SZ,C.
    for (const char* row : protocol) {
        const QString code = QString::fromLatin1(row).left(2);
        for (const QChar direction : QString::fromLatin1(row).mid(3)) {
            const QString key = code + QLatin1Char(',') + direction;
            EXPECT_NE(table.Find(key), nullptr) << key.toStdString();
            ++keys;
        }
        // Every direction of R, W, C and D missing from the row must have no rule. For "S2:WC",
        // S2,R and S2,D must find nothing.
        for (const char direction : {'R', 'W', 'C', 'D'}) {
            const QString key = code + QLatin1Char(',') + QLatin1Char(direction);
            if (!QString::fromLatin1(row).mid(3).contains(QLatin1Char(direction))) {
                EXPECT_EQ(table.Find(key), nullptr) << key.toStdString();
            }
        }
    }
    // The list holds 184 keys, each one found, and the table's count is also 184, so the table
    // holds no key outside the list.
    EXPECT_EQ(keys, 184);
}
