// The text-record import: the codes of each collection in check and in store mode, and the
// events the lines make.
#include "logs/events/EventCollections.h"
#include "support/LocaleGuard.h"

#include "core/modGasCommon.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A line of at least `width` characters: the given text, padded with blanks.
QString Line(const QString& text, int width = 24) { return text.leftJustified(width, QLatin1Char(' ')); }

// A 70-character alarm line that fills two gases. "100.0" sits at characters 46 to 50 and is read
// back as gas 0's value in field 1. Cutting the line to 68 characters or putting letters in that
// field makes the import refuse it.
const QString kGasLine = QStringLiteral("01CCCH4") + QString(10, ' ') + QStringLiteral("   ") + QString(10, ' ')
                         + QStringLiteral("   ") + QString(10, ' ') + QStringLiteral("   ") + QStringLiteral("100.0")
                         + QStringLiteral("  0.1") + QStringLiteral("CO  ") + QStringLiteral("  500")
                         + QStringLiteral("    1");

// Each test runs with a LocaleGuard set to the C locale, so decimals such as 100.0 are read
// without regard to the host's locale.
class EventImport : public ::testing::Test {
protected:
    LocaleGuard locale_{QLocale::c()};
};

// Every case runs in both check and store mode, and the answer must match in both.
TEST_F(EventImport, CodesInBothModesTable)
{
    struct Case {
        const char* name;
        EventKind kind;
        QString line;
        bool accepted;
    };
    // Line pads to 24 characters by default, but an alarm event line needs 25: "01C102" padded to
    // 24 is refused. The digit after C must not be 0. Codes the importer does not know, such as C5
    // or Z, are still accepted. A date line with a bad time is accepted too.
    const Case cases[] = {
        {"20 characters", EventKind::Alarm, QString(20, '1'), false},
        {"no record number", EventKind::Alarm, Line("xxCD190605110000"), false},
        {"alarm date", EventKind::Alarm, Line("01CD190605110000"), true},
        {"alarm event", EventKind::Alarm, Line("01C102", 25), true},
        {"alarm event one short", EventKind::Alarm, Line("01C102", 24), false},
        {"alarm gas digit 0", EventKind::Alarm, Line("01C002", 25), false},
        {"alarm C5 is no code of alarms", EventKind::Alarm, Line("01C502", 25), true},
        {"alarm gas line", EventKind::Alarm, kGasLine, true},
        {"alarm gas line short", EventKind::Alarm, kGasLine.left(68), false},
        {"alarm gas line, letters for numbers", EventKind::Alarm, QString(kGasLine).replace(46, 5, "ab.cd"), false},
        {"alarm serial", EventKind::Alarm, Line("01CBSN12345     0003"), true},
        {"alarm serial, no count", EventKind::Alarm, Line("01CBSN12345     xxxx"), false},
        {"alarm IDs", EventKind::Alarm, Line("01CAUSER1     STATION1  "), true},
        {"unknown code", EventKind::Alarm, Line("01CZ"), true},
        {"trouble D5", EventKind::Trouble, Line("01D550"), true},
        {"trouble D0", EventKind::Trouble, Line("01D050"), false},
        {"trouble date, bad time", EventKind::Trouble, Line("01DD190605256100"), true},
        {"power", EventKind::Power, Line("01FD1906050800001111"), true},
        {"power, a trouble code", EventKind::Power, Line("01DD190605080000"), true},
        {"control characters go first", EventKind::Alarm, QStringLiteral("01\tCD\x01") + Line("190605110000"), true},
    };
    for (const bool testOnly : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (testOnly ? " (check)" : " (store)"));
            // Fresh collections for each case, so no record left by an earlier line changes the
            // answer.
            clsAlarmEvents alarms;
            clsTroubleEvents troubles;
            clsPowerEvents powers;
            bool answer = false;
            // Stays empty when the line is accepted; the check below relies on that.
            QString failLine;
            switch (c.kind) {
            case EventKind::Alarm: answer = alarms.SetDatas(c.line, testOnly); failLine = alarms.FailLine(); break;
            case EventKind::Trouble:
                answer = troubles.SetDatas(c.line, testOnly);
                failLine = troubles.FailLine();
                break;
            case EventKind::Power: answer = powers.SetDatas(c.line, testOnly); failLine = powers.FailLine(); break;
            }
            EXPECT_EQ(answer, c.accepted);
            // Only check mode keeps refused lines: a line break and the cleaned line.
            EXPECT_EQ(failLine.startsWith('\n'), testOnly && !c.accepted) << failLine.toStdString();
        }
    }
}

TEST_F(EventImport, EachEventLineAddsAnEventDatedWithTheRecord)
{
    clsAlarmEvents alarms;
    // The first six lines all belong to record 01, and the last one opens record 02. The adjacent
    // literals "01C4" "13" join into "01C413".
    for (const QString& line : {Line("01C102", 25), Line("01C4" "13", 25), Line("01CD190605110000"),
                                Line("01CBSN12345     0009"), Line("01CAUSER1     STATION1  "), kGasLine,
                                Line("02C101", 25)})
        ASSERT_TRUE(alarms.SetDatas(line, false)) << line.toStdString();
    // One record for 01 and one for 02.
    ASSERT_EQ(alarms.Count(), 2);
    // Record 01 is looked up here by a text key; the power test below looks its record up by
    // number.
    const auto r = alarms.Item(QStringLiteral("01 L"));
    ASSERT_TRUE(r);
    // Two events, whatever count the serial line gives; both dated with the record's date.
    ASSERT_EQ(r->DataCount(), 2);
    // The date line "01CD190605110000" gives 2019-06-05 11:00:00.
    const OleDate date = OleDateFromParts(2019, 6, 5, 11, 0, 0);
    EXPECT_EQ(r->GasNo(0), 0);
    EXPECT_EQ(r->Events(0), -104);
    // The digit after C picks the gas, minus one: "01C102" gives gas 0 and "01C413" gives gas 3.
    EXPECT_EQ(r->GasNo(1), 3);
    EXPECT_EQ(OleDateToSeconds(r->Dates(0)), OleDateToSeconds(date));
    EXPECT_EQ(OleDateToSeconds(r->Dates(1)), OleDateToSeconds(date));
    EXPECT_EQ(r->GasBaseInfo(0).toString(), QStringLiteral("ae05110000"));
    EXPECT_EQ(r->GasBaseInfo(8).toString(), QStringLiteral("SN12345"));
    // The IDs and serial lines are stored without their trailing blanks, so "USER1     " becomes
    // USER1.
    EXPECT_EQ(r->GasBaseInfo(6).toString(), QStringLiteral("USER1"));
    EXPECT_EQ(r->GasBaseInfo(7).toString(), QStringLiteral("STATION1"));
    // The gas line fills gases 0 and 1.
    EXPECT_EQ(r->GasListInfo(0, 0).toString(), QStringLiteral("CH4"));
    EXPECT_FLOAT_EQ(r->GasListInfo(0, 1).value<float>(), 100.0f);
    EXPECT_EQ(r->GasListInfo(0, 3).value<qint16>(), 1);
    EXPECT_EQ(r->GasListInfo(1, 0).toString(), QStringLiteral("CO"));
    EXPECT_FLOAT_EQ(r->GasListInfo(1, 1).value<float>(), 500.0f);
    EXPECT_TRUE(r->GasListInfo(1, 10).toBool());
    // No flag is raised, since every date and time in these lines was valid.
    EXPECT_FALSE(r->Error());
}

TEST_F(EventImport, PowerLinesAddEventsUpToTheRecordsRoom)
{
    clsPowerEvents powers;
    ASSERT_TRUE(powers.SetDatas(Line("01FD1906050800001111"), false));
    ASSERT_TRUE(powers.SetDatas(Line("01FD190605170000 0  "), false));
    // Both power lines come from record 01, which this collection keeps at index 1.
    const auto r = powers.Item(1);
    ASSERT_EQ(r->DataCount(), 2);
    // The flag field "1111" is stored as -1 and " 0  " as 0.
    EXPECT_EQ(r->Flags(0), -1);
    EXPECT_EQ(r->Flags(1), 0);
    // The second line's "190605170000" is stored as 17:00 on the same day.
    EXPECT_EQ(OleDateToDbText(r->Dates(1)), QStringLiteral("2019-06-05 17:00:00"));
    EXPECT_FALSE(r->Error());

    // A valid date with an invalid time: the zero date, Error, and a line that says so.
    ASSERT_TRUE(powers.SetDatas(Line("01FD1906052500001111"), false));
    // The line still adds an event; only its date is lost.
    EXPECT_EQ(r->DataCount(), 3);
    EXPECT_TRUE(r->Error());
    EXPECT_EQ(OleDateToSeconds(r->DateTimes(2)), 0);
    // Even in store mode an accepted line with a bad date leaves a note. The note is the marker
    // text followed by the first 16 characters of the line.
    EXPECT_TRUE(powers.FailLine().contains(QStringLiteral("<<< improper date in SetDataF0() >>> 01FD190605250000")));

    // Once a record holds kEntries events, the next line for it is refused and the count stays at
    // kEntries.
    clsPowerEvents full;
    for (int k = 0; k < clsEventRecord::kEntries; ++k)
        ASSERT_TRUE(full.SetDatas(Line("01FD1906050800001111"), false)) << k;
    EXPECT_FALSE(full.SetDatas(Line("01FD1906050800001111"), false));
    EXPECT_EQ(full.Item(1)->DataCount(), clsEventRecord::kEntries);
}

}  // namespace
