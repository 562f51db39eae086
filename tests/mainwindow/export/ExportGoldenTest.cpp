// The export text of every log type, byte for byte, against golden files: one small log per
// layout, each with "," (a point locale), ";" (a decimal-comma locale) and TAB, the trend
// layouts also in the unit-separated form. ZL4_UPDATE_GOLDEN=1 writes the files anew (review
// the difference before committing it).
#include "ExportFixtures.h"

#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/MakeExportText.h"
#include "mainwindow/export/TrendExport.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "support/StoredLogFixture.h"

#include <QDir>
#include <QFile>

using namespace exporttest;
using namespace exporttext;

namespace {

struct SeparatorCase {
    const char* suffix;
    const char* separator;
    QLocale locale;
};

const SeparatorCase kSeparators[] = {
    {"comma", ",", QLocale(QLocale::English, QLocale::UnitedStates)},
    {"semicolon", ";", QLocale(QLocale::German, QLocale::Germany)},
    {"tab", "\t", QLocale(QLocale::English, QLocale::UnitedStates)},
};

QString GoldenPath(const QString& name)
{
    // ZL4_SOURCE_DIR is joined to the literals at compile time, so golden files are read from and
    // written to the source tree, not the build directory. For example, "alarm_comma_units"
    // becomes …/tests/mainwindow/export/golden/alarm_comma_units.txt.
    return QStringLiteral(ZL4_SOURCE_DIR "/tests/mainwindow/export/golden/") + name + QStringLiteral(".txt");
}

void ExpectGolden(const QString& name, const QString& text)
{
    // The comparison is on UTF-8 bytes, so encoding, line endings and a final line break all
    // count.
    const QByteArray bytes = text.toUtf8();
    const QString path = GoldenPath(name);
    // With the variable set, the file is written and nothing is compared, so every golden test
    // passes whatever text it built.
    if (qEnvironmentVariableIsSet("ZL4_UPDATE_GOLDEN")) {
        // Creates the golden directory on the first update, when it may not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return;
    }
    QFile in(path);
    // A missing golden file stops this case with its path printed. ASSERT returns from
    // ExpectGolden only, so the remaining forms still run.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    // Compared as std::string so a failure prints both whole texts with the golden file's name.
    EXPECT_EQ(in.readAll().toStdString(), bytes.toStdString()) << name.toStdString();
}

// Each test writes its logs into the fixture's database at dbPath_ or fills records in memory,
// then checks every export form against its golden files.
class ExportGolden : public StoredLogFixture {
protected:
    // The text the Data View's export gives for the browsed log (a copy: no file).
    QString Export(BrowseDatasType& browse, const ExportOptions& options, const grid::GridModel* summary = nullptr,
                   const grid::GridModel* table = nullptr)
    {
        // summary and table stay null for every layout except the setting-change one, whose text
        // comes from the Data View's grids.
        dataview::ExportRequest request;
        request.browse = &browse;
        request.summary = summary;
        request.table = table;
        request.separator = options.separator;
        request.unitSeparated = options.unitSeparated;
        Collected out;
        // The database path goes with the request, so logs stored only as rows, such as the event
        // logs, are read from the same file the test wrote.
        BuildExportText(request, ExportEnvironment{options.debugControls, dbPath_}, out.Sink());
        return out.text;
    }

    // Runs build once per separator (and unit-separated form when asked), comparing each text.
    void ForEachForm(const QString& name, bool unitForms, const std::function<QString(const ExportOptions&)>& build)
    {
        for (const SeparatorCase& s : kSeparators) {
            // Names the separator in a failure, since one test body checks many golden files.
            SCOPED_TRACE(s.suffix);
            LocaleGuard locale(s.locale);
            for (const bool unit : {false, true}) {
                // The unit-separated form is skipped for TAB and for layouts that don't ask for
                // it. A trend therefore gives five files: comma, comma_units, semicolon,
                // semicolon_units, tab. Other layouts give three.
                if (unit && (!unitForms || QLatin1String(s.suffix) == QLatin1String("tab")))
                    continue;
                ExportOptions options;
                options.separator = QString::fromLatin1(s.separator);
                options.unitSeparated = unit;
                // For example, "interval", ";" and the unit form give the file name
                // "interval_semicolon_units".
                ExpectGolden(name + '_' + s.suffix + (unit ? "_units" : ""), build(options));
            }
        }
    }

    // RunSql opens its own connection for each statement and returns the inserted row's key.
    int64_t Insert(const QString& sql, const std::vector<db::Value>& values) { return RunSql(dbPath_, sql, values); }

    int64_t AddHead(int types, const QString& model = "ZL-4", const QString& serial = "SN0001")
    {
        // The head row gets the test's fixed date and the name "E" plus its type. Its key is used
        // below as RelNo of the event rows and as the browsed SeqNo.
        return Insert("INSERT INTO Log_Head (Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID) "
                      "VALUES (?, ?, ?, ?, '03/20', ?, 'STATION-1', 'USER-1')",
                      {model, int64_t{types}, QStringLiteral("E%1").arg(types), OleDateToDbText(At(12, 0, 0)), serial});
    }
};

}  // namespace

TEST_F(ExportGolden, IntervalTrend)
{
    struct Case {
        const char* name;
        IntervalShape shape;
        bool debug;
    };
    const Case cases[] = {
        {"interval", {}, false},
        {"interval_debug", {}, true},
        {"interval_noend", {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseDatasType browse;
        browse.Types = 1;
        FillInterval(*browse.Interval, c.shape);
        // The lambda takes the options by value, so it can set debugControls on its own copy for
        // the debug case.
        ForEachForm(c.name, true, [&](ExportOptions o) {
            o.debugControls = c.debug;
            return Export(browse, o);
        });
    }
}

TEST_F(ExportGolden, BarHoleTrend)
{
    BrowseDatasType browse;
    // Type 9 is filled through the same interval record and fill as type 1, but gets its own
    // golden files and no unit-separated form.
    browse.Types = 9;
    FillInterval(*browse.Interval);
    ForEachForm("barhole", false, [&](const ExportOptions& o) { return Export(browse, o); });
}

TEST_F(ExportGolden, AlarmTrend)
{
    BrowseDatasType browse;
    browse.Types = 2;
    // The alarm record is filled in memory with all clsAlarm::kSamples samples; nothing is stored
    // in the database.
    FillAlarm(*browse.Alarm);
    ForEachForm("alarm", true, [&](const ExportOptions& o) { return Export(browse, o); });
}

TEST_F(ExportGolden, Histories)
{
    for (const int types : {3, 10}) {
        SCOPED_TRACE(types);
        BrowseDatasType browse;
        browse.Types = types;
        {
            // The block closes this connection before ReLoad reads the stored history back from
            // the database path StoreHistory gave it.
            db::Connection conn = Open();
            StoreHistory(conn, *browse.History, types);
        }
        // On failure, the record's FailLine text is printed.
        ASSERT_TRUE(browse.History->ReLoad()) << browse.History->FailLine().toStdString();
        ForEachForm(types == 3 ? "calibration" : "bump", false, [&](const ExportOptions& o) { return Export(browse, o); });
    }
}

TEST_F(ExportGolden, EventLogs)
{
    // Alarm events: two of the same date come in descending SeqNo order; a code without a word.
    const int64_t alarm = AddHead(5);
    const QString sql = "INSERT INTO %1 (RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?)";
    Insert(sql.arg("Alarm_Event"), {alarm, 1, "CH4", -104, OleDateToDbText(At(10, 0, 0))});
    Insert(sql.arg("Alarm_Event"), {alarm, 2, "O2", -103, OleDateToDbText(At(10, 0, 0))});
    // -999 is a code with no word, stored at an earlier time than the two rows above.
    Insert(sql.arg("Alarm_Event"), {alarm, 1, "CH4", -999, OleDateToDbText(At(9, 0, 0))});
    const int64_t trouble = AddHead(6);
    // Gas number 15 with an empty gas name.
    Insert(sql.arg("Trouble_Event"), {trouble, 15, "", -132, OleDateToDbText(At(8, 0, 0))});
    Insert(sql.arg("Trouble_Event"), {trouble, 1, "CH4", -150, OleDateToDbText(At(11, 0, 0))});
    const int64_t power = AddHead(7);
    const QString powerSql = "INSERT INTO Power_Event (RelNo, LogCnt, Dates, Power_Type) VALUES (?, 1, ?, ?)";
    Insert(powerSql, {power, OleDateToDbText(At(7, 0, 0)), -1});
    Insert(powerSql, {power, OleDateToDbText(At(17, 0, 0)), 0});
    // The sensor log is stored through the fixture, then its SensorHistory row is overwritten with
    // a sensor number, gas name and fractional full scale.
    const int64_t sensor = Add(StoredLog{8, "ZL-4", "SN0001", "STATION-1", "USER-1", At(12, 0, 0)});
    {
        db::Connection conn = Open();
        conn.Prepare("UPDATE SensorHistory SET SensorNo = 3, gasName = 'H2S', FullScale = 30.5 WHERE RelNo = ?")
            .Bind(1, sensor).Run();
    }
    const std::pair<int, int64_t> logs[] = {{5, alarm}, {6, trouble}, {7, power}, {8, sensor}};
    // Each event log is browsed by type and SeqNo only, so its rows come from the database through
    // the request.
    for (const auto& [types, seqNo] : logs) {
        SCOPED_TRACE(types);
        BrowseDatasType browse;
        Browse(browse, types, seqNo);
        ForEachForm(QStringLiteral("events%1").arg(types), false, [&](const ExportOptions& o) { return Export(browse, o); });
    }
}

TEST_F(ExportGolden, SettingChanges)
{
    grid::GridModel summary;
    grid::GridModel table;
    FillSettingGrids(summary, table);
    BrowseDatasType browse;
    browse.Types = 14;
    // The browse carries only type 14; every cell of the text comes from the two grids.
    ForEachForm("settings", false, [&](const ExportOptions& o) { return Export(browse, o, &summary, &table); });
    // Names and values holding the separators, a quote and a line break: each stays one field.
    table.SetTextMatrix(1, 2, "CH4, low; \"A1\"");
    table.SetTextMatrix(2, 3, "line 1\r\nline\t2");
    ForEachForm("settings_quoted", false, [&](const ExportOptions& o) { return Export(browse, o, &summary, &table); });
}

TEST_F(ExportGolden, SnapshotsAndLeakChecks)
{
    // Power events are stored first, before any snapshot is stored.
    AddPowerEvents("ZL-4", "SN0001", {{At(8, 0, 0), true}, {At(16, 0, 0), false}}, "STATION-1", "USER-1");
    // Slots 2, 4 and 5 stay default-filled and are never enabled by the gas lambda below.
    std::array<snapshot::SnapGas, 6> gases{};
    auto gas = [&](int slot, const QString& name, float full, int16_t point, const QString& unit) {
        gases[slot].Name = name;
        gases[slot].Full = full;
        gases[slot].Point = point;
        gases[slot].Unit = unit;
        gases[slot].Enable = true;
        gases[slot].Full_l = 500;
        gases[slot].Point_l = 0;
        gases[slot].Unit_l = "ppm";
    };
    gas(0, "CH4", 100, 0, "%LEL");
    gas(1, "O2", 25, 1, "vol%");
    gas(3, "H2S", 30, 1, "ppm");
    // Each call stores one reading in its own connection and transaction, then returns the highest
    // SeqNo in Log_Head. The mode goes into LunchBreak.
    auto store = [&](int types, int mode, OleDate at, std::array<float, 6> values, std::array<float, 6> status) {
        snapshot::SnapHead h;
        h.Names = "S";
        h.Dates = at;
        h.UserID = "USER-1";
        h.StationID = "STATION-1";
        h.SerialNo = "SN0001";
        h.FolderID = "03/20";
        h.LunchBreak = static_cast<int16_t>(mode);
        snapshot::SnapRow row;
        row.GasDate = at;
        row.GasValue = values;
        row.GasEvent = status;
        db::Connection conn = Open();
        db::Transaction tx(conn);
        snapshot::StoreReading(conn, snapshot::Reading{h, gases, row, "ZL-4", std::nullopt}, types);
        tx.Commit();
        db::Statement q = conn.Prepare("SELECT MAX(SeqNo) FROM Log_Head");
        return q.Step() ? q.ColumnInt64(0) : 0;
    };
    // Status bytes: alarm and STEL (STEL wins), the low range alone, 255.
    const int64_t snap = store(11, 0, At(9, 0, 0), {12, 20.9f, -101, 3.5f, -101, 24}, {2 + 8, 64, 0, 1, 0, 0});
    store(11, 1, At(9, 5, 0), {150, 19, -101, 0, -101, 24}, {128, 255, 0, 0, 0, 0});
    gases[0].Enable = false;  // the benzene layout then shows gas 1
    const int64_t benzene = store(16, 4, At(10, 0, 0), {0, 1.25f, -101, 0, -101, 0}, {0, 0, 0, 0, 0, 0});
    store(16, 5, At(10, 1, 0), {0, 30, -101, 0, -101, 0}, {0, 64, 0, 0, 0, 0});
    // Gas 0 is enabled again before the leak checks are stored.
    gases[0].Enable = true;
    const int64_t leak = store(13, 3, At(11, 0, 0), {5, -101, -101, 2.5f, -101, -101}, {0, 0, 0, 0, 0, 0});
    store(13, 2, At(11, 0, 30), {250, -101, -101, 2.5f, -101, -101}, {64, 0, 0, 64, 0, 0});

    const std::pair<int, int64_t> logs[] = {{11, snap}, {16, benzene}, {13, leak}};
    for (const auto& [types, seqNo] : logs) {
        SCOPED_TRACE(types);
        BrowseDatasType browse;
        Browse(browse, types, seqNo);
        bool loaded = false;
        // Each type reloads a different member of browse from the stored SeqNo before it is
        // exported.
        if (types == 11) {
            browse.Snap->SetSeqNo(seqNo);
            browse.Snap->SetModelName("ZL-4");
            loaded = browse.Snap->ReLoad();
        } else if (types == 16) {
            browse.Benzene->SetSeqNo(seqNo);
            browse.Benzene->SetModelName("ZL-4");
            loaded = browse.Benzene->ReLoad();
        } else {
            browse.Leak->SetSeqNo(seqNo);
            browse.Leak->SetModelName("ZL-4");
            loaded = browse.Leak->ReLoad();
        }
        ASSERT_TRUE(loaded);
        const char* name = types == 11 ? "snapshot" : types == 16 ? "benzene" : "leak";
        ForEachForm(name, false, [&](const ExportOptions& o) { return Export(browse, o); });
    }
}
