// The tables of calibration and bump-test histories, event logs, sensor-change history, setting
// changes, snapshots, leak checks and benzene-select snapshots, with their summaries.
#include "DataViewFixture.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "logs/snapshot/SnapShotStore.h"
#include "mainwindow/dataview/CodeColor.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

namespace {

// Each test stores a log in the fixture's database, either through the program's own store calls
// or by direct SQL inserts. It then points browse_ at that log with Browse, calls Show, and checks
// table_ and summary_ cell by cell. HeadOf finds the key a store has just made by taking the
// highest SeqNo of a type, so it has to be called before another log of the same type is stored.
// HeadRow writes only the Log_Head row, and the tests insert the event or setting rows with RelNo
// set to that key. All stored times come from kDay and Second, and expected dates are built with
// the same helpers rather than written as text.
const OleDate kDay = OleDateFromParts(2021, 6, 1, 8, 0, 0);

class LogTables : public DataViewFixture {
protected:
    // Keys grow with each store, so the highest SeqNo of a type is the log stored last. When Step
    // yields no row the result is 0.
    int64_t HeadOf(int types)
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare("SELECT MAX(SeqNo) FROM Log_Head WHERE Types = ?");
        q.Bind(1, int64_t{types});
        return q.Step() ? q.ColumnInt64(0) : 0;
    }

    // SeqNo is narrowed to 32 bits, so a key such as 40000, which is above 16 bits, still passes
    // through unchanged. SetModelName has to match the Model of the head row, and the last part of
    // PowerEventsAndSensorHistory changes it to see what an unmatched head does.
    void Browse(int types, int64_t seqNo)
    {
        browse_.Types = types;
        browse_.SeqNo = static_cast<int32_t>(seqNo);
        browse_.SetModelName(QStringLiteral("ZL-4"));
    }

    // A history of two sets (the older first in time), stored and reloaded into the holder.
    void History(bool bump)
    {
        // The sets are written through the program's own store path rather than by SQL, so the
        // reload below reads them back in the form the table expects.
        clsHistory r;
        HistoryHead& h = r.Head();
        h.Names = QStringLiteral("hist");
        h.SerialNo = QStringLiteral("SN1");
        h.StationID = QStringLiteral("ST1");
        h.UserID = QStringLiteral("U1");
        h.Dates = kDay + 1;
        h.FolderID = MonthOf(kDay);
        // The same flag decides the type the log is stored under: the lookup below uses Types 10
        // for a bump test and 3 for a calibration.
        h.Sampling = bump ? 1 : 0;
        h.Gas[0].Name = QStringLiteral("CH4");
        h.Gas[1].Name = QStringLiteral("CO");
        // There is one call per channel and time: both channels at kDay and both at kDay + 1 make
        // the two data sets that DataCount must report after the reload.
        r.AddHistory(0, kDay, 1.0f, 50.0f, QString(), 0);
        r.AddHistory(1, kDay, 0.0f, 25.0f, QString(), 0);
        r.AddHistory(0, kDay + 1, 2.0f, 51.0f, QString(), 0);
        r.AddHistory(1, kDay + 1, 0.0f, 24.0f, QString(), 0);
        r.SetModelName(QStringLiteral("ZL-4"));
        db::Connection conn = Open();
        r.HistoryUpdate(conn);
        // An ASSERT returns only from this helper, so callers wrap History in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_FALSE(r.Error()) << r.FailLine().toStdString();
        const int types = bump ? 10 : 3;
        Browse(types, HeadOf(types));
        // The holder in browse_ is cleared and reloaded by key and model, so the table is built
        // from what the database holds and not from the object r.
        clsHistory& loaded = browse_.History.Get();
        loaded.ClearDatas();
        loaded.SetSeqNo(browse_.SeqNo);
        loaded.SetModelName(QStringLiteral("ZL-4"));
        ASSERT_TRUE(loaded.ReLoad()) << loaded.FailLine().toStdString();
        ASSERT_EQ(loaded.DataCount(), 2);
    }

    // A Log_Head row of its own key, for the logs the tables read from the database.
    void HeadRow(int64_t seqNo, int types)
    {
        // The caller picks the key, so the tests can use values such as 40000. Dates is set to
        // kDay, which the summary later shows as its Last Download.
        Open().Prepare("INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, SerialNo, StationID, UserID) "
                       "VALUES (?, 'ZL-4', ?, 'log', ?, 'SN1', 'ST1', 'U1')")
            .Bind(1, seqNo).Bind(2, int64_t{types}).Bind(3, OleDateToDbText(kDay)).Run();
    }

    // The conversion goes through whole seconds, so Second(60) is exactly one minute after kDay
    // with no day-fraction rounding.
    static OleDate Second(int64_t s) { return OleDateFromSeconds(OleDateToSeconds(kDay) + s); }
};

}  // namespace

// The blocks others read: three rows per calibration with the cHistory key in hidden column 9,
// four per bump test with the judgements; the "Gas" rows shaded.
TEST_F(LogTables, CalibrationAndBumpTestBlocks)
{
    // Each pass stores a further history, and HeadOf picks the one just stored.
    for (const bool bump : {false, true}) {
        SCOPED_TRACE(bump ? "bump test" : "calibration");
        ASSERT_NO_FATAL_FAILURE(History(bump));
        if (bump) {
            // The first set's two channels get 2 and 1, which row 4 (the Judge row of set 0) shows
            // as PASS and FAIL. Set 1 gets no judgement, so its Judge row 8 shows dashes.
            browse_.History->SetJudge(0, 0, 2);
            browse_.History->SetJudge(1, 0, 1);
        }
        // A calibration has 3 rows per set and a bump test 4 with its Judge row. Two sets plus the
        // header give 7 or 9 rows.
        const int per = bump ? 4 : 3;
        Show();
        ASSERT_EQ(table_.Cols(), bump ? 8 : 10);
        ASSERT_EQ(table_.Rows(), 2 * per + 1);
        EXPECT_EQ(RowTexts(table_, 0).mid(0, 5), (QStringList{"No", "Date/Time", "", "Ch1", "Ch2"}));
        const clsHistory& h = *browse_.History;
        for (int d = 0; d < 2; ++d) {
            // Set 0 starts at row 1 and set 1 at row 1 + per, which is row 4 for a calibration and
            // row 5 for a bump test.
            const int r = per * d + 1;
            EXPECT_EQ(table_.TextMatrix(r, 0), QString::number(d + 1));
            EXPECT_EQ(table_.TextMatrix(r + 1, 0), "");
            EXPECT_EQ(table_.TextMatrix(r, 1), vb::GeneralDateText(h.Dates(d)));
            EXPECT_EQ(table_.TextMatrix(r, 2), "Gas");
            EXPECT_EQ(table_.TextMatrix(r, 3), h.gasName(0, d));
            EXPECT_EQ(table_.TextMatrix(r + 1, 2), bump ? "Test Result" : "Before");
            EXPECT_EQ(table_.TextMatrix(r + 2, 2), bump ? "Concentration" : "After");
            // Only the set's Gas row is shaded, from column 1 on. Column 0, which holds the set
            // number, has no colour, as checked just after the loop.
            for (int c = 1; c < table_.Cols(); ++c) {
                EXPECT_EQ(table_.CellBackColor(r, c), QColor(240, 240, 240)) << r << "," << c;
                EXPECT_EQ(table_.CellBackColor(r + 1, c), QColor()) << r + 1 << "," << c;
            }
            EXPECT_EQ(table_.CellBackColor(r, 0), QColor());
            // For a calibration every row of a set carries its RealSeqNo in column 9. For a bump
            // test the loop condition is false from the start.
            for (int k = 0; k < per && !bump; ++k)
                EXPECT_EQ(table_.TextMatrix(r + k, 9), QString::number(h.RealSeqNo(d)));
        }
        // The calibration table has 10 columns with columns 5 and up hidden, including key column
        // 9. All 8 columns of the bump table show.
        for (int c = 0; c < table_.Cols(); ++c)
            EXPECT_EQ(table_.ColHidden(c), !bump && c >= 5) << c;
        if (!bump) {
            // This rules out a key of 0, which would also pass the equality checks above if
            // RealSeqNo were 0.
            EXPECT_NE(table_.TextMatrix(1, 9).toLongLong(), 0);
            EXPECT_EQ(RowTexts(summary_, 1), (QStringList{"Serial No.", "SN1"}));
            EXPECT_EQ(summary_.TextMatrix(4, 0), "Last Download");
            continue;
        }
        EXPECT_EQ(RowTexts(table_, 4).mid(2, 3), (QStringList{"Judge", "PASS", "FAIL"}));
        EXPECT_EQ(table_.CellAlignment(4, 3), grid::Align::Left);
        EXPECT_EQ(table_.CellAlignment(8, 3), grid::Align::Center);  // "-----" keeps the column's
        EXPECT_EQ(table_.TextMatrix(8, 3), "-----");
    }
}

// Event logs keyed above 32767 with more than 32767 events: every event has its row, newest
// first, events of one time by their key.
TEST_F(LogTables, EventTablesBeyondSixteenBits)
{
    // The head key of 40000 and the event keys from 50000 up are above 32767, and so is the count
    // of 33000 events, so a 16-bit key or counter would wrap.
    const int64_t seqNo = 40000;
    HeadRow(seqNo, 5);
    const int events = 33000;
    {
        db::Connection conn = Open();
        // All 33000 inserts share one transaction and one prepared statement, and Reset clears the
        // previous step before the new binds.
        db::Transaction tx(conn);
        db::Statement s = conn.Prepare("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < events; ++i) {
            s.Reset();
            // The last two share their time.
            const int64_t second = std::min(i, events - 2);
            // Even events get GasNo 0 and code -104, odd ones GasNo 15 and code -103. Every
            // event's time is its index in seconds, except that 32999 is pulled back to 32998.
            s.Bind(1, int64_t{50000} + i).Bind(2, seqNo).Bind(3, int64_t{i % 2 == 0 ? 0 : 15});
            s.Bind(4, QStringLiteral("CH4")).Bind(5, int64_t{i % 2 == 0 ? -104 : -103}).Bind(6, OleDateToDbText(Second(second)));
            s.Run();
        }
        tx.Commit();
    }
    Browse(5, seqNo);
    // The event holder takes its own key and model before ReLoad reads the Alarm_Event rows whose
    // RelNo is 40000.
    browse_.AlarmEvent->SetSeqNo(seqNo);
    browse_.AlarmEvent->SetModelName(QStringLiteral("ZL-4"));
    ASSERT_TRUE(browse_.AlarmEvent->ReLoad());
    const dataview::TableResult result = Show();
    EXPECT_EQ(result.error, "");
    // There is one row per event plus the header, which makes 33001.
    ASSERT_EQ(table_.Rows(), events + 1);
    EXPECT_EQ(RowTexts(table_, 0), (QStringList{"No", "Date/Time", "Ch", "Gas", "Event"}));
    EXPECT_TRUE(table_.ColHidden(2));
    // The newest time holds events 32998 (GasNo 0) and 32999 (GasNo 15): the higher key first.
    EXPECT_EQ(RowTexts(table_, 1), (QStringList{"1", vb::GeneralDateText(Second(events - 2)), "-", "CH4",
                                                modGasCommon::StatusCodeText(-103)}));
    // Row 2 is event 32998 with GasNo 0, shown in the channel column as 1, while row 1's GasNo 15
    // shows as a dash.
    EXPECT_EQ(table_.TextMatrix(2, 2), "1");
    // The last row is the oldest event, number 33000, which is stored at second 0, that is at kDay
    // itself.
    EXPECT_EQ(table_.TextMatrix(events, 0), QString::number(events));
    EXPECT_EQ(table_.TextMatrix(events, 1), vb::GeneralDateText(kDay));
    EXPECT_EQ(RowTexts(summary_, 1), (QStringList{"Serial No.", "SN1"}));
    EXPECT_EQ(table_.CellAlignment(5, 3), grid::Align::Left);
    EXPECT_EQ(table_.CellAlignment(5, 0), grid::Align::Center);
}

TEST_F(LogTables, PowerEventsAndSensorHistory)
{
    // Each pair is a time and whether the power went on. The table lists them newest first, so the
    // OFF at 60 s comes before the ON at kDay.
    const int64_t power = AddPowerEvents("ZL-4", "SN1", {{kDay, true}, {Second(60), false}});
    Browse(7, power);
    Show();
    ASSERT_EQ(table_.Cols(), 3);
    EXPECT_EQ(RowTexts(table_, 1), (QStringList{"1", vb::GeneralDateText(Second(60)), "OFF"}));
    EXPECT_EQ(RowTexts(table_, 2), (QStringList{"2", vb::GeneralDateText(kDay), "ON"}));

    // No part of the program makes the sensor-change table: without it, the header row alone.
    HeadRow(7000, 8);
    Browse(8, 7000);
    dataview::TableResult result = Show();
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(table_.Rows(), 1);
    EXPECT_EQ(RowTexts(table_, 0), (QStringList{"No", "Date/Time", "SensorNO", "Gas", "FullScale"}));
    EXPECT_EQ(RowTexts(summary_, 1), (QStringList{"Serial No.", "SN1"}));
    // The Last Download text comes from the Dates value that HeadRow wrote.
    EXPECT_EQ(RowTexts(summary_, 3), (QStringList{"Last Download", vb::GeneralDateText(kDay)}));

    // Add stores the log through the fixture. The table then has a single data row dated
    // sensors.dates, and the summary shows serial SN2 instead of SN1.
    StoredLog sensors;
    sensors.types = 8;
    sensors.serial = "SN2";
    const int64_t withRows = Add(sensors);
    Browse(8, withRows);
    Show();
    EXPECT_EQ(table_.Rows(), 2);
    EXPECT_EQ(table_.TextMatrix(1, 1), vb::GeneralDateText(sensors.dates));
    EXPECT_EQ(summary_.TextMatrix(1, 1), "SN2");

    // A log whose head row is not there (another model): no rows, and no identity to show.
    browse_.SetModelName(QStringLiteral("OTHER"));
    Show();
    EXPECT_EQ(table_.Rows(), 1);
    EXPECT_EQ(RowTexts(summary_, 1), (QStringList{"Serial No.", "-----"}));
    EXPECT_EQ(RowTexts(summary_, 3), (QStringList{"Last Download", "-----"}));
}

// Setting changes newest first by their date, also across a year in a day/month locale whose
// date texts do not sort by date; the lines of one change in the decoder's order.
TEST_F(LogTables, SettingChangesNewestFirstAcrossAYear)
{
    // The UK locale puts the day first in date texts, so sorting those texts would not follow the
    // dates. The expected order can only come from the stored date values.
    LocaleGuard british(QLocale::English, QLocale::UnitedKingdom);
    // The builder's default setting image has the 7 bytes at offset 68 overwritten with the given
    // text. The result is stored as upper-case hex in SettingData, and the rows below show that
    // text as the SEP No.
    auto image = [](const char* sep) {
        QByteArray bytes = imagetest::ImageBuilder::DefaultSettingImage();
        bytes.replace(68, 7, QByteArray(sep));
        return QString::fromLatin1(bytes.toHex()).toUpper();
    };
    const int64_t seqNo = 300;
    HeadRow(seqNo, 14);
    struct Stored {
        OleDate when;
        QString image;
    };
    // The changes are stored as 31 Dec, 2 Jan, 1 Jan, so neither the insert order nor the key
    // order matches the expected order of 2 Jan, 1 Jan, 31 Dec.
    const std::vector<Stored> stored{{OleDateFromParts(2020, 12, 31, 23, 0, 0), image("SEP0001")},
                                     {OleDateFromParts(2021, 1, 2, 9, 0, 0), image("SEP0003")},
                                     {OleDateFromParts(2021, 1, 1, 1, 0, 0), image("SEP0002")}};
    for (size_t i = 0; i < stored.size(); ++i)
        Open().Prepare("INSERT INTO Setting_Event (SeqNo, RelNo, ChangeDate, Pno, Dates, SettingData) VALUES (?, ?, ?, '1', ?, ?)")
            .Bind(1, int64_t(i) + 1).Bind(2, seqNo).Bind(3, OleDateToDbText(stored[i].when))
            .Bind(4, OleDateToDbText(kDay)).Bind(5, stored[i].image).Run();
    Browse(14, seqNo);
    Show();
    QStringList first;
    int16_t count = 0;
    // The oldest change has no earlier image. Its expected lines are therefore taken from
    // getChangeData against a before-image of the same length filled with 'F', and only the first
    // count of those lines are used.
    ASSERT_TRUE(browse_.Setting->getChangeData(QString(stored[0].image.size(), 'F'), stored[0].image, first, count));
    first = first.mid(0, count);
    ASSERT_GT(count, 1);
    // The table has the header, one SEP No line for each of the two newer changes (each differs
    // from the change before it only there), and count lines for the oldest change.
    ASSERT_EQ(table_.Rows(), 3 + count);
    EXPECT_EQ(RowTexts(table_, 0), (QStringList{"No", "Date/Time", "Setting", "Value"}));
    EXPECT_EQ(RowTexts(table_, 1), (QStringList{"1", vb::GeneralDateText(stored[1].when), "SEP No", "SEP0003   "}));
    EXPECT_EQ(RowTexts(table_, 2), (QStringList{"2", vb::GeneralDateText(stored[2].when), "SEP No", "SEP0002   "}));
    for (int i = 0; i < count; ++i) {
        const int row = 3 + i;
        const QString line = first.at(i);
        // Each decoder line is a setting name and a value separated by a tab. Row numbers keep
        // counting from 3 through the oldest change's lines.
        EXPECT_EQ(RowTexts(table_, row), (QStringList{QString::number(row), vb::GeneralDateText(stored[0].when),
                                                      line.section('\t', 0, 0), line.section('\t', 1)}));
    }
}

TEST_F(LogTables, SnapShotLeakCheckAndBenzeneSelect)
{
    // This makes a power-on span from kDay to one hour later. Every snapshot below is stored
    // between 60 and about 510 seconds, inside that span.
    AddPowerEvents("ZL-4", "SN1", {{kDay, true}, {Second(3600), false}});
    // Stores one reading with the given type and mode, the mode being written to both LunchBreak
    // fields. Only the listed slots are named, each with ppm, full scale 100 and no decimals. The
    // lambda returns the newest key of that type.
    auto store = [&](int types, int mode, int64_t second, std::array<float, 6> values, std::array<float, 6> status,
                     const std::vector<std::pair<int, QString>>& named) {
        snapshot::SnapHead h;
        h.Names = QStringLiteral("snap");
        h.SerialNo = QStringLiteral("SN1");
        h.StationID = QStringLiteral("ST1");
        h.UserID = QStringLiteral("U1");
        h.Dates = Second(second);
        h.FolderID = MonthOf(kDay);
        h.LunchBreak = static_cast<int16_t>(mode);
        std::array<snapshot::SnapGas, 6> gases{};
        for (const auto& [slot, name] : named) {
            gases[static_cast<size_t>(slot)].Name = name;
            gases[static_cast<size_t>(slot)].Unit = QStringLiteral("ppm");
            gases[static_cast<size_t>(slot)].Full = 100;
            gases[static_cast<size_t>(slot)].Point = 0;
            gases[static_cast<size_t>(slot)].Enable = true;
        }
        snapshot::SnapRow row;
        row.GasDate = Second(second);
        row.LunchBreak = mode;
        row.GasValue = values;
        row.GasEvent = status;
        db::Connection conn = Open();
        db::Transaction tx(conn);
        // Each call commits its own transaction. An outcome other than Stored fails the test, but
        // the lambda still returns a key.
        EXPECT_EQ(snapshot::StoreReading(conn, snapshot::Reading{h, gases, row, QStringLiteral("ZL-4"), std::nullopt}, types),
                  snapshot::Outcome::Stored);
        tx.Commit();
        return HeadOf(types);
    };
    // Slots 0, 1 and 3 are named, so slots 2, 4 and 5 appear as '----(---)' in the snapshot
    // header.
    const std::vector<std::pair<int, QString>> gases{{0, "CH4"}, {1, "CO"}, {3, "H2S"}};

    // The first snapshot's statuses are 2 on slot 0 and 0x40 on slot 3. The second snapshot has
    // none.
    const int64_t snap = store(11, 0, 60, {50, 20, -101, 5, -101, 25}, {2, 0, 0, 0x40, 0, 0}, gases);
    store(11, 0, 120, {51, 21, -101, 6, -101, 25}, {0, 0, 0, 0, 0, 0}, gases);
    Browse(11, snap);
    browse_.Snap->SetSeqNo(snap);
    browse_.Snap->SetModelName("ZL-4");
    ASSERT_TRUE(browse_.Snap->ReLoad());
    ASSERT_EQ(browse_.Snap->SnapCount(), 2);
    Show();
    // Each snapshot takes two rows, its readings and then an unnumbered status row, so two
    // snapshots plus the header give 5 rows.
    ASSERT_EQ(table_.Rows(), 5);
    EXPECT_EQ(RowTexts(table_, 0).mid(3), (QStringList{"Date/Time", "CH4(100ppm)", "CO(100ppm)", "----(---)", "H2S(100ppm)",
                                                      "----(---)", "----(---)"}));
    EXPECT_EQ(RowTexts(table_, 1).mid(0, 4), (QStringList{"1", "U1", "ST1", vb::GeneralDateText(Second(60))}));
    EXPECT_EQ(table_.TextMatrix(1, 4), "50 ppm");
    // Column 6 is the unnamed slot 2, so its reading of -101 shows as dashes.
    EXPECT_EQ(table_.TextMatrix(1, 6), "-----");
    EXPECT_EQ(table_.TextMatrix(3, 0), "2");
    EXPECT_EQ(table_.TextMatrix(2, 0), "");
    // Status 2 on slot 0 becomes a code through FlagsToCode. The status row under the first
    // reading shows that code's text and colour.
    const int16_t alarm = modGasCommon::FlagsToCode(2);
    EXPECT_EQ(table_.TextMatrix(2, 4), modGasCommon::StatusText(alarm, 0));
    const int32_t colour = dataview::GetCodeColor(alarm, 0);
    // GetCodeColor packs red in the low byte, then green, then blue, so it is unpacked byte by
    // byte into a QColor.
    EXPECT_EQ(table_.CellBackColor(2, 4), QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    EXPECT_EQ(RowTexts(summary_, 2), (QStringList{"Serial No.", "SN1"}));
    EXPECT_TRUE(summary_.TextMatrix(1, 1).contains(" - "));

    // Mode 2 and mode 3 readings come out as the PEAK and BASE rows. The key of the first one
    // stored is browsed.
    const int64_t peak = store(13, 2, 200, {10, -101, -101, 3, -101, -101}, {}, gases);
    store(13, 3, 260, {0, -101, -101, 0, -101, -101}, {}, gases);
    Browse(13, peak);
    browse_.Leak->SetSeqNo(peak);
    browse_.Leak->SetModelName("ZL-4");
    ASSERT_TRUE(browse_.Leak->ReLoad());
    Show();
    // There is a seventh column only when the store left slot 3 enabled.
    ASSERT_EQ(table_.Cols(), browse_.Leak->Gases()[3].Enable ? 7 : 6);
    ASSERT_EQ(table_.Rows(), 3);
    EXPECT_EQ(table_.TextMatrix(0, 3), "");
    EXPECT_EQ(table_.TextMatrix(1, 3), "PEAK");
    EXPECT_EQ(table_.TextMatrix(2, 3), "BASE");
    for (int c = 0; c < table_.Cols(); ++c) {
        // Only the BASE row is shaded yellow, across every column.
        EXPECT_EQ(table_.CellBackColor(2, c), QColor(255, 255, 0)) << c;
        EXPECT_EQ(table_.CellBackColor(1, c), QColor()) << c;
    }

    struct Case {
        const char* what;
        std::vector<std::pair<int, QString>> named;
        QString title;
        QString value;
    };
    // With slots 2 and 4 named, the first named slot (2, C6H6) supplies the reading of 7. With no
    // slot named, both the title and the value are dashes.
    const Case cases[] = {
        {"the first named slot", {{2, "C6H6"}, {4, "CO"}}, "C6H6(100ppm)", "7 ppm"},
        {"no named slot", {}, "-----", "-----"},
    };
    // Each case stores its pair 100 s after the previous one, still inside the power-on hour.
    int64_t second = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode 4 and mode 5 readings of a case end the table as its Concentration and STEL
        // rows, and both rows show the same slot's value.
        const int64_t benzene = store(16, 4, second, {1, 2, 7, 8, 9, 10}, {}, c.named);
        store(16, 5, second + 10, {1, 2, 7, 8, 9, 10}, {}, c.named);
        second += 100;
        Browse(16, benzene);
        browse_.Benzene->SetSeqNo(benzene);
        browse_.Benzene->SetModelName("ZL-4");
        ASSERT_TRUE(browse_.Benzene->ReLoad());
        Show();
        // The power-on span holds the readings of the cases before too; this case's are the last.
        const int last = table_.Rows() - 1;
        ASSERT_GE(last, 2);
        EXPECT_EQ(RowTexts(table_, 0).mid(4), (QStringList{"Data", c.title}));
        EXPECT_EQ(RowTexts(table_, last - 1).mid(4), (QStringList{"Concentration", c.value}));
        EXPECT_EQ(RowTexts(table_, last).mid(4), (QStringList{"STEL", c.value}));
    }
}
