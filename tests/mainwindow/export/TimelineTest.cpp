// The Time page: the timeline of one serial number from every stored log, its order within one
// second, the texts and colours of its cells, the page's controls, and Time.csv.
#include "ExportFixtures.h"

#include "core/CommandLine.h"
#include "core/VbDate.h"
#include "mainwindow/export/TimePageCommands.h"
#include "mainwindow/export/Timeline.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"

#include <QFile>

using namespace exporttest;
using namespace exporttext;

namespace {

// A fixture that inserts raw rows into the stored-log tables at dbPath_. Each test then reads them
// back through BuildTimeline and FillTimeline on a new connection.
class Timeline : public StoredLogFixture {
protected:
    // Runs one statement on the fixture's database file. The values bind to the ? markers in
    // order.
    int64_t Exec(const QString& sql, const std::vector<db::Value>& values) { return RunSql(dbPath_, sql, values); }
    // Dates are stored as the database text form of an OleDate, so every date bound below passes
    // through here.
    static db::Value D(OleDate d) { return OleDateToDbText(d); }

    // Inserts one Log_Head row for SN1 at ST1 dated 9:00 unless told otherwise. It returns what
    // RunSql returns, which the tests pass as the RelNo of that head row's events. Last defaults
    // to a default-constructed db::Value.
    int64_t Head(int64_t types, const QString& serial = "SN1", const QString& station = "ST1", OleDate dates = At(9, 0, 0),
                 const db::Value& last = db::Value{})
    {
        // Gas 2's name is two spaces, so codes on gas 2 test a blank name. Gases 1 and 3 read
        // CH4(%LEL) and O2(vol%) in the expected texts.
        return Exec("INSERT INTO Log_Head (Model, Types, SerialNo, StationID, UserID, Dates, Last, Gas1Name, Gas1Unit, "
                    "Gas2Name, Gas2Unit, Gas3Name, Gas3Unit) VALUES ('ZL-4', ?, ?, ?, 'U1', ?, ?, 'CH4', '%LEL', '  ', "
                    "'ppm', 'O2', 'vol%')",
                    {types, serial, station, D(dates), last});
    }
    // Power_Type is bound as -1 for on and 0 for off; the tests expect the texts ON and OFF for
    // these rows. LogCnt is always 1.
    void Power(int64_t head, OleDate at, bool on)
    {
        Exec("INSERT INTO Power_Event (RelNo, LogCnt, Dates, Power_Type) VALUES (?, 1, ?, ?)", {head, D(at), int64_t{on ? -1 : 0}});
    }
    // One helper serves Alarm_Event and Trouble_Event, which share these five columns. The table
    // name is pasted into the SQL text, so it must be a literal table name.
    void GasEvent(const char* table, int64_t head, OleDate at, int64_t gasNo, const QString& name, int64_t code)
    {
        Exec(QStringLiteral("INSERT INTO %1 (RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?)").arg(table),
             {head, gasNo, name, code, D(at)});
    }
    // One Interval_Event row with one code per gas slot: codes[0] goes to Gas1Event and so on up
    // to codes[4] for Gas5Event.
    void IntervalEvent(int64_t head, OleDate at, std::array<int64_t, 5> codes)
    {
        Exec("INSERT INTO Interval_Event (RelNo, Datetimes, Gas1Event, Gas2Event, Gas3Event, Gas4Event, Gas5Event) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {head, D(at), codes[0], codes[1], codes[2], codes[3], codes[4]});
    }

    // A new connection on each call, so the timeline sees every row inserted so far.
    std::vector<TimelineRow> Build(const QString& serial = "SN1")
    {
        db::Connection conn = Open();
        return BuildTimeline(conn, serial);
    }

    // "date|column|text" of every grid row after the fill.
    static QStringList Lines(const grid::GridModel& g)
    {
        QStringList out;
        // Row 0 is the header, so data rows start at 1. Empty cells add nothing, so a row whose
        // only text is its date ends at the date.
        for (int r = 1; r < g.Rows(); ++r) {
            QString line = g.TextMatrix(r, kColNo) + '|' + g.TextMatrix(r, kColDate);
            for (int c = kColPower; c < kTimelineCols; ++c) {
                if (!g.TextMatrix(r, c).isEmpty())
                    line += QStringLiteral("|%1:%2").arg(c).arg(g.TextMatrix(r, c));
            }
            out << line;
        }
        return out;
    }
    // Expected date texts come from the same general-date formatter the grid uses, so the
    // expectations hold under any locale.
    static QString T(OleDate d) { return vb::GeneralDateText(d); }
};

// Four rows fall at 10:00:00. The trend's Start in the interval column comes first. The others
// follow by power text: the setting change's empty text comes before OFF, and OFF before ON,
// although ON was added first.
TEST_F(Timeline, RowsOfOneSecondComeIntervalFirstThenByPowerTextThenAsAdded)
{
    // The 9:00 ON is added last yet is expected as row 1, so rows are ordered by date and not by
    // insertion.
    const int64_t power = Head(7);
    Power(power, At(10, 0, 0), true);
    Power(power, At(10, 0, 0), false);
    Power(power, At(9, 0, 0), true);
    const int64_t setting = Head(14);
    // Placed by its change date, not its later download date.
    Exec("INSERT INTO Setting_Event (RelNo, ChangeDate, Dates) VALUES (?, ?, ?)", {setting, D(At(10, 0, 0)), D(At(23, 0, 0))});
    // A trend head row gives a Start at its Dates and, when Last holds a date, an End at Last,
    // both in column 4.
    Head(1, "SN1", "ST1", At(10, 0, 0), D(At(11, 0, 0)));   // start at the power-on's second
    Head(1, "SN1", "ST1", At(12, 0, 0), D(At(12, 0, 0)));   // start and end of one second
    Head(1, "SN1", "ST1", At(13, 0, 0), D(2.0));           // no end
    Head(1, "SN1", "ST1", At(14, 0, 0));                    // a missing end
    grid::GridModel g;
    FillTimeline(g, Build());
    // Row 8 shows that a start and an end in one second stay in Start, End order.
    EXPECT_EQ(Lines(g), (QStringList{
                            "1|" + T(At(9, 0, 0)) + "|2:ON",
                            "2|" + T(At(10, 0, 0)) + "|4:Start",
                            "3|" + T(At(10, 0, 0)) + "|9:Change",
                            "4|" + T(At(10, 0, 0)) + "|2:OFF",
                            "5|" + T(At(10, 0, 0)) + "|2:ON",
                            "6|" + T(At(11, 0, 0)) + "|4:End",
                            "7|" + T(At(12, 0, 0)) + "|4:Start",
                            "8|" + T(At(12, 0, 0)) + "|4:End",
                            "9|" + T(At(13, 0, 0)) + "|4:Start",
                            "10|" + T(At(14, 0, 0)) + "|4:Start",
                        }));
    // A power-on row is green from the date on; the off row and No are not.
    for (int c = kColDate; c < kTimelineCols; ++c)
        EXPECT_EQ(g.CellBackColor(5, c), QColor(0, 255, 0)) << c;
    // Row 5 is the 10:00 ON: every cell from the date on is green, but the No cell and the OFF row
    // in row 4 keep no colour.
    EXPECT_FALSE(g.CellBackColor(5, kColNo).isValid());
    EXPECT_FALSE(g.CellBackColor(4, kColPower).isValid());
    // The date column is typed as dates, and the No and date columns are the two fixed columns.
    EXPECT_EQ(g.ColDataType(kColDate), grid::ColType::Date);
    EXPECT_EQ(g.FixedCols(), 2);
}

// SN1's rows from both stations merge into one timeline sorted by date, with SN2 left out.
TEST_F(Timeline, EveryHeadRowOfTheSerialNumberCountsAndNoOtherSerialNumber)
{
    // The instrument's events stored under two station IDs: one head row each.
    Power(Head(7, "SN1", "ST1"), At(9, 0, 0), true);
    Power(Head(7, "SN1", "ST2"), At(9, 30, 0), false);
    GasEvent("Alarm_Event", Head(5, "SN1", "ST1"), At(9, 10, 0), 1, "CH4", -104);
    GasEvent("Alarm_Event", Head(5, "SN1", "ST2"), At(9, 20, 0), 1, "CH4", -103);
    // SN2's 9:15 ON must not appear between SN1's rows.
    Power(Head(7, "SN2", "ST1"), At(9, 15, 0), true);
    grid::GridModel g;
    FillTimeline(g, Build());
    // Codes -104 and -103 are expected to read ALARM and WARNING after the gas name, coloured red
    // and orange in the checks below.
    EXPECT_EQ(Lines(g), (QStringList{"1|" + T(At(9, 0, 0)) + "|2:ON", "2|" + T(At(9, 10, 0)) + "|5:CH4 ALARM",
                                     "3|" + T(At(9, 20, 0)) + "|5:CH4 WARNING", "4|" + T(At(9, 30, 0)) + "|2:OFF"}));
    EXPECT_EQ(g.CellBackColor(2, kColAlarmEvent), QColor(255, 0, 0));
    EXPECT_EQ(g.CellBackColor(3, kColAlarmEvent), QColor(255, 128, 0));
}

TEST_F(Timeline, CellTextsAndColoursOfEachKind)
{
    struct Case {
        const char* name;
        std::array<int64_t, 5> codes;
        const char* text;
        QColor color;
    };
    // Gas 1 CH4(%LEL), gas 2 blank, gas 3 O2(vol%) in the log's head row.
    const Case cases[] = {
        {"two gases", {-104, -101, -103, -101, -101}, "CH4(%LEL) ALARM;O2(vol%) WARNING", QColor(255, 128, 0)},
        {"an instrument event alone", {-104, -101, -170, -101, -101}, "CALON", QColor()},
        {"a blank name takes no part", {-101, -104, -101, -101, -101}, "", QColor()},
        {"no code", {-101, -101, -101, -101, -101}, "", QColor()},
        {"a station change has no word", {-182, -101, -104, -101, -101}, "", QColor()},
        {"an acknowledgement gets no colour of its own", {-164, -101, -101, -101, -101}, "OK(ACC)", QColor()},
    };
    // Each case empties Log_Head and Interval_Event, so only an 8:00 Start row and the 8:30
    // interval row remain. That makes three grid rows with the header, and the interval row is row
    // 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Log_Head", {});
        Exec("DELETE FROM Interval_Event", {});
        const int64_t log = Head(1, "SN1", "ST1", At(8, 0, 0));
        IntervalEvent(log, At(8, 30, 0), c.codes);
        grid::GridModel g;
        FillTimeline(g, Build());
        ASSERT_EQ(g.Rows(), 3);
        // With an ALARM and a WARNING in one row, as in the "two gases" case, the expected colour
        // is orange (255,128,0), not red. QColor() means no colour was set.
        EXPECT_EQ(g.TextMatrix(2, kColInterval), QString::fromUtf8(c.text));
        EXPECT_EQ(g.CellBackColor(2, kColInterval), c.color);
    }

    // Only Log_Head is cleared here, so the last case's Interval_Event row remains. With no head
    // row, it takes no part in the expected lines.
    Exec("DELETE FROM Log_Head", {});
    const int64_t trouble = Head(6);
    // Gas number 15 with an empty name is expected to read Body. Gas 2 reads O2, and code -101
    // leaves only the name and a trailing space.
    GasEvent("Trouble_Event", trouble, At(9, 0, 0), 15, "", -132);
    GasEvent("Trouble_Event", trouble, At(9, 1, 0), 2, "O2", -132);
    GasEvent("Trouble_Event", trouble, At(9, 2, 0), 2, "O2", -101);
    const int64_t cal = Head(3);
    // Gas 2's before value -101 drops CO from the calibration cell, which is expected to read
    // CH4(%LEL);O2(vol%) in column 7.
    Exec("INSERT INTO cHistory (RelNo, Dates, Gas1Name, Gas1Unit, Gas1Before, Gas2Name, Gas2Unit, Gas2Before, Gas3Name, "
         "Gas3Unit, Gas3Before) VALUES (?, ?, 'CH4', '%LEL', 50, 'CO', 'ppm', -101, 'O2', 'vol%', 20.9)",
         {cal, D(At(9, 3, 0))});
    // A bump row yields a row with a date and no cell text, so its line ends at the date.
    Exec("INSERT INTO Bump (RelNo, Dates) VALUES (?, ?)", {Head(10), D(At(9, 4, 0))});
    // A head row of type 2 at 9:05 is expected to show Trend in column 6.
    Head(2, "SN1", "ST1", At(9, 5, 0));
    grid::GridModel g;
    FillTimeline(g, Build());
    EXPECT_EQ(Lines(g), (QStringList{"1|" + T(At(9, 0, 0)) + "|3:Body Fail(Sens.)", "2|" + T(At(9, 1, 0)) + "|3:O2 Fail(Sens.)",
                                     "3|" + T(At(9, 2, 0)) + "|3:O2 ", "4|" + T(At(9, 3, 0)) + "|7:CH4(%LEL);O2(vol%)",
                                     "5|" + T(At(9, 4, 0)), "6|" + T(At(9, 5, 0)) + "|6:Trend"}));
    // The -132 trouble row is grey (128,128,128).
    EXPECT_EQ(g.CellBackColor(1, kColTrouble), QColor(128, 128, 128));
    EXPECT_FALSE(g.CellBackColor(3, kColTrouble).isValid());  // -101: no colour of its own
}

// O'BRIEN-1 must be matched as a whole value, quote included, while another serial O exists.
TEST_F(Timeline, ASerialNumberWithAnApostropheIsFoundAndOnlyItself)
{
    Power(Head(7, "O'BRIEN-1"), At(9, 0, 0), true);
    Power(Head(7, "O"), At(9, 1, 0), true);
    db::Connection conn = Open();
    // TimelineSerials is expected to list O'BRIEN-1 before O, the order in which their head rows
    // were added.
    EXPECT_EQ(TimelineSerials(conn), (QStringList{"O'BRIEN-1", "O"}));
    // One row, O'BRIEN-1's ON. An unknown serial gives an empty vector and no error.
    EXPECT_EQ(BuildTimeline(conn, "O'BRIEN-1").size(), 1u);
    EXPECT_TRUE(BuildTimeline(conn, "NOBODY").empty());
}

// Adds a main window and the Time page commands built on it. ui_ captures messages and answers
// file-name requests while scoped_ installs it.
class TimePage : public Timeline {
protected:
    void SetUp() override
    {
        Timeline::SetUp();
        w = std::make_unique<frmMain>();
        commands = std::make_unique<TimePageCommands>(*w);
    }
    void TearDown() override
    {
        // The commands are built on the window, so they go first, and the window goes before the
        // database fixture tears down.
        commands.reset();
        w.reset();
        Timeline::TearDown();
    }
    // The grid model behind the page's vfgTimeSummary, which the commands fill.
    grid::GridModel& Grid() { return w->Time()->vfgTimeSummary->Model(); }

    // ui_ is declared before scoped_, so it exists when scoped_ installs it and is destroyed after
    // scoped_.
    ui::RecordingUi ui_;
    ui::ScopedUi scoped_{ui_};
    std::unique_ptr<frmMain> w;
    std::unique_ptr<TimePageCommands> commands;
};

TEST_F(TimePage, ThePageButtonFillsTheListAndTheFirstSerialNumbersTimeline)
{
    Power(Head(7, "SN1"), At(9, 0, 0), true);
    Power(Head(7, "SN2"), At(9, 1, 0), false);
    // Button 6 is expected to fill the serial list with both serials, select SN1 and build SN1's
    // timeline.
    w->cmdInst_Click(6);
    EXPECT_EQ(w->Time()->cmbSerial->count(), 2);
    EXPECT_EQ(w->Time()->cmbSerial->currentText(), "SN1");
    EXPECT_EQ(Lines(Grid()), QStringList{"1|" + T(At(9, 0, 0)) + "|2:ON"});
    EXPECT_GT(Grid().ColWidth(kColDate), 0);  // fitted to its texts
    // Check box 0 belongs to the Setting column.
    EXPECT_EQ(w->Time()->chkItem[0]->text(), "Setting");
    w->Time()->cmbSerial->setCurrentIndex(1);
    // The test calls the click handler itself after setting the index, then expects SN2's OFF row
    // alone.
    commands->cmbSerial_Click();
    EXPECT_EQ(Lines(Grid()), QStringList{"1|" + T(At(9, 1, 0)) + "|2:OFF"});
}

TEST_F(TimePage, AHiddenColumnStaysHiddenAcrossRebuildsAndIsStillExported)
{
    Power(Head(7, "SN1"), At(9, 0, 0), true);
    Exec("INSERT INTO Setting_Event (RelNo, ChangeDate, Dates) VALUES (?, ?, ?)", {Head(14, "SN1"), D(At(9, 5, 0)), D(At(9, 5, 0))});
    commands->FillSerialList();
    // Unchecking box 0 hides the Setting column at once, and a second FillSerialList keeps it
    // hidden.
    w->Time()->chkItem[0]->setChecked(false);
    EXPECT_TRUE(Grid().ColHidden(kColSetting));
    commands->FillSerialList();
    EXPECT_TRUE(Grid().ColHidden(kColSetting));

    const QString path = dir_.filePath("Time.csv");
    // The recording UI answers the save dialog with this path. The name the dialog proposes,
    // checked below, is Time.csv in the application folder.
    ui_.fileNames.push_back(path);
    commands->cmdSave_Click();
    ASSERT_EQ(ui_.saveRequests.size(), 1);
    EXPECT_EQ(ui_.saveRequests[0].fileName, QDir(w->AppFolder()).filePath("Time.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds every column, the hidden Setting column included, with CRLF line ends. Dates
    // go through QuoteField with a comma separator, so the expectation matches any locale's date
    // text.
    const QByteArray expected = "No,Date Time,Power Event,Trouble Event,Interval Trend,Alarm Event,Alarm Trend,Calibration,"
                                "Bump Test,Setting Event\r\n1," + QuoteField(T(At(9, 0, 0)), u',').toUtf8()
                                + ",ON,,,,,,,\r\n2," + QuoteField(T(At(9, 5, 0)), u',').toUtf8() + ",,,,,,,,Change\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // Checking the box again shows the column.
    w->Time()->chkItem[0]->setChecked(true);
    EXPECT_FALSE(Grid().ColHidden(kColSetting));
}

TEST_F(TimePage, ATimeCsvThatCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    Power(Head(7, "SN1"), At(9, 0, 0), true);
    commands->FillSerialList();
    // A folder at the target name makes the write fail. SaveData returns false, one message is
    // shown, and the folder is left as it was.
    QDir(dir_.path()).mkdir("Time.csv");
    EXPECT_FALSE(commands->SaveData(dir_.filePath("Time.csv")));
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.startsWith("The file could not be written."));
    EXPECT_TRUE(QFileInfo(dir_.filePath("Time.csv")).isDir());
}

TEST_F(TimePage, ADateTextHoldingACommaIsOneField)
{
    // A locale whose general date holds a comma would add fields to every line unquoted.
    grid::GridModel g;
    // One ON row is built directly, with no database involved.
    FillTimeline(g, {TimelineRow{At(9, 0, 0), kColPower, "ON", 0, true}});
    // The date text is overwritten after the fill, so the test does not depend on the locale.
    // TimeCsvBytes must wrap it in double quotes.
    g.SetTextMatrix(1, kColDate, "Mar 5, 2020 9:00:00");
    EXPECT_TRUE(TimeCsvBytes(g).endsWith("\r\n1,\"Mar 5, 2020 9:00:00\",ON,,,,,,,\r\n"));
}

}  // namespace
