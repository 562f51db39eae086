// Small stored logs of every type for the export tests: records filled in memory (trends), or
// stored and reloaded through their record classes (histories, snapshots, leak checks), and the
// event rows and Data View grids that the other layouts read.
#pragma once

#include "core/OleDate.h"
#include "logs/history/clsHistory.h"
#include "logs/snapshot/SnapShotStore.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "mainwindow/export/ExportLines.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <cmath>
#include <vector>

namespace exporttest {

inline OleDate At(int hour, int minute, int second = 0, int day = 5)
{
    return OleDateFromParts(2020, 3, day, hour, minute, second);
}

// Runs one statement with its values bound; returns the new row's key.
inline int64_t RunSql(const QString& databasePath, const QString& sql, const std::vector<db::Value>& values)
{
    db::Connection conn = db::Connection::Open(databasePath);
    db::Statement q = conn.Prepare(sql);
    for (size_t i = 0; i < values.size(); ++i)
        q.Bind(static_cast<int>(i) + 1, values[i]);
    q.Run();
    return conn.LastInsertRowId();
}

// The browsed log of a stored log of the model "ZL-4".
inline void Browse(BrowseDatasType& browse, int types, int64_t seqNo)
{
    browse.Types = types;
    browse.SeqNo = static_cast<int32_t>(seqNo);
    browse.SetModelName("ZL-4");
}

// The text a build gives, collected piece by piece.
struct Collected {
    QString text;
    int pieces = 0;
    exporttext::TextSink Sink()
    {
        return [this](QStringView piece) {
            text += piece;
            ++pieces;
            return true;
        };
    }
};

inline void SetGas(LogGas& g, const QString& name, float full, int16_t point, const QString& unit)
{
    g.Name = name;
    g.Full = full;
    g.Point = point;
    g.Unit = unit;
    g.Enable = true;
}

// Methane in %LEL with a low range in ppm, oxygen in vol%, and the temperature channel.
template <class Record>
void TrendGases(Record& r)
{
    TrendHead& h = r.Head();
    SetGas(h.Gas[0], "CH4", 100, 0, "%LEL");
    h.Gas[0].Avr = 5;
    h.Gas[0].Max = 12;
    h.Gas[0].Min = 0;
    h.Gas[0].MaxDate = At(10, 0, 10);
    h.Gas[0].MinDate = At(10, 0, 0);
    h.Gas[0].Warning = 10;
    h.Gas[0].Alarm = 20;
    h.Gas[0].Third = 40;
    h.Gas[0].Stel = -101;
    h.Gas[0].Twa = -101;
    h.Gas[0].Full_l = 500;
    h.Gas[0].Point_l = 0;
    h.Gas[0].Unit_l = "ppm";
    h.Gas[0].Factor = 0.5f;       // a reading in the normal range is divided by it
    h.Gas[0].LoFlag = 1;          // the warning level is in the low range
    h.Gas[0].UpperLimit = 100;
    SetGas(h.Gas[1], "O2", 25, 1, "vol%");
    h.Gas[1].Avr = 20.9f;
    h.Gas[1].Max = 20.9f;
    h.Gas[1].Min = 19.2f;
    h.Gas[1].MaxDate = At(10, 0, 0);
    h.Gas[1].MinDate = At(10, 0, 20);
    h.Gas[1].Warning = 19.5f;
    h.Gas[1].Alarm = 18;
    h.Gas[1].Third = -101;
    h.Gas[1].Stel = 30;           // above the full scale: "OVER"
    h.Gas[1].Twa = -101;
    SetGas(h.Gas[2], "Temp", 100, 0, "C");
    h.Gas[2].Max = -121;
    h.Gas[2].Min = -121;
    h.Gas[2].Avr = -121;
}

struct IntervalShape {
    bool lunchBreak = true;
    bool endDate = true;
};

// An interval trend of four samples and five events: an alarm at a sample's second, a range
// change alone, a range change with a warning, a station change and a state word; a gap (-101),
// a blank marker (65535) and a NaN reading among the samples.
inline void FillInterval(clsInterval& r, const IntervalShape& shape = {})
{
    TrendHead& h = r.Head();
    h.Names = "I200305A";
    h.Dates = At(10, 0, 0);
    h.Last = shape.endDate ? At(10, 0, 30) : 2.0;
    h.SerialNo = "SN0001";
    h.StationID = "STATION-1";
    h.UserID = "USER-1";
    h.Interval = 10;
    h.LunchBreak = shape.lunchBreak ? 1 : 0;
    h.AH1 = 0;
    TrendGases(r);
    const float values[4][3] = {{0, 20.9f, 23}, {6, 20.5f, 23}, {-101, 19.2f, std::nanf("")}, {65535, 20.9f, 24}};
    r.SetDataCount(4);
    for (int n = 0; n < 4; ++n) {
        r.SetDateTimes(n, At(10, 0, 10 * n));
        for (int g = 0; g < 3; ++g)
            r.SetGasValue(g, n, logs::TagSingle(values[n][g]));
    }
    struct Event {
        OleDate at;
        float codes[3];
        const char* text;
    };
    const Event events[] = {
        {At(10, 0, 10), {-104, -101, -101}, ""},
        {At(10, 0, 12), {-173, -101, -101}, ""},
        {At(10, 0, 15), {-174, -103, -101}, ""},
        {At(10, 0, 20), {-182, -182, -182}, "  NEW-ST  "},
        {At(10, 0, 25), {-170, -170, -101}, ""},
    };
    r.SetEventCount(5);
    for (int k = 0; k < 5; ++k) {
        r.SetEventDateTimes(k, events[k].at);
        for (int g = 0; g < 3; ++g)
            r.SetGasEvent(g, k, logs::TagSingle(events[k].codes[g]));
        r.SetComEvent(k, QString::fromLatin1(events[k].text));
    }
}

// An alarm trend of `samples` samples, one second apart, the alarm at sample 180.
inline void FillAlarm(clsAlarm& r, int samples = clsAlarm::kSamples)
{
    TrendHead& h = r.Head();
    h.Names = "A200305A";
    h.Dates = At(11, 3, 0);
    h.SerialNo = "SN0001";
    h.StationID = "STATION-1";
    h.UserID = "USER-1";
    h.Interval = 1;
    h.AH1 = 1;
    TrendGases(r);
    r.SetDataCount(static_cast<int16_t>(samples));
    for (int n = 0; n < samples; ++n) {
        r.SetDateTimes(n, At(11, 0, 0) + n / 86400.0);
        r.SetValue(0, n, n < 180 ? static_cast<float>(n % 7) : 25.0f + static_cast<float>(n % 3));
        r.SetValue(1, n, 20.9f - static_cast<float>(n % 4) / 10);
        r.SetValue(2, n, n == 200 ? -121.0f : 22.0f);
    }
}

// A calibration (types 3) or bump-test (types 10) history of two date sets, stored and reloaded.
inline void StoreHistory(db::Connection& conn, clsHistory& out, int types, const QString& model = "ZL-4")
{
    clsHistory r;
    HistoryHead& h = r.Head();
    h.Names = "H";
    h.Dates = At(12, 0, 0);
    h.SerialNo = "SN0001";
    h.StationID = "STATION-1";
    h.UserID = "USER-1";
    h.FolderID = "03/20";
    h.Sampling = types == clsHistory::kTypeBump ? 1 : 0;
    SetGas(h.Gas[0], "CH4", 100, 0, "%LEL");
    h.Gas[0].Full_l = 500;
    h.Gas[0].Point_l = 0;
    h.Gas[0].Unit_l = "ppm";
    SetGas(h.Gas[1], "O2", 25, 1, "vol%");
    r.AddHistory(0, At(9, 0, 0, 4), 48, 50, QString(), 0);
    r.AddHistory(1, At(9, 0, 0, 4), 20.1f, 20.9f, QString(), 1);
    r.AddHistory(0, At(9, 30, 0), 120, 300, QString(), 0);  // Before in the low range, After above its scale
    r.AddHistory(1, At(9, 30, 0), -101, 20.9f, QString(), 1);
    r.Reading(0, 1).LoFlag = 1;
    r.Reading(0, 1).Judge = 2;
    r.Reading(1, 1).Judge = 1;
    r.Reading(0, 0).Judge = 0;
    r.Reading(1, 0).Judge = 2;
    r.SetModelName(model);
    r.HistoryUpdate(conn);
    const int64_t seqNo = [&] {
        db::Statement q = conn.Prepare("SELECT MAX(SeqNo) FROM Log_Head");
        return q.Step() ? q.ColumnInt64(0) : 0;
    }();
    // The store dates the head row with the moment of the download; the test's own date instead.
    conn.Prepare("UPDATE Log_Head SET Dates = ? WHERE SeqNo = ?").Bind(1, OleDateToDbText(At(12, 0, 0))).Bind(2, seqNo).Run();
    out.SetSeqNo(seqNo);
    out.SetModelName(model);
    out.SetDatabasePath(conn.Path());
}

// The grids the Data View fills for a setting-change log.
inline void FillSettingGrids(grid::GridModel& summary, grid::GridModel& table)
{
    summary.SetCols(2);
    summary.SetRows(5);
    const char* cells[5][2] = {{"Property", "Value"}, {"Serial No.", "SN0001"}, {"Station ID", "STATION-1"},
                               {"User ID", "USER-1"}, {"Last Download", "3/5/2020 12:00:00 PM"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            summary.SetTextMatrix(r, c, QString::fromLatin1(cells[r][c]));
    table.SetCols(4);
    table.SetRows(3);
    const char* rows[3][4] = {{"No", "Date/Time", "Setting", "Value"},
                              {"1", "3/5/2020 10:15:00 AM", "CH4 Alarm", "20 %LEL"},
                              {"2", "3/5/2020 10:15:00 AM", "Backlight", "On"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            table.SetTextMatrix(r, c, QString::fromLatin1(rows[r][c]));
}

}  // namespace exporttest
