#pragma once
// The Data View's table tests: a database with stored logs (StoredLogFixture), interval trends
// stored with a sample file of any length, and the browse holder and the two grids that the
// table fill writes.
#include "logs/trend/TrendStore.h"
#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/grid/GridModel.h"
#include "support/StoredLogFixture.h"

#include <vector>

class DataViewFixture : public StoredLogFixture {
protected:
    // A trend head with CH4 (%LEL, no decimals, full scale 100), CO (ppm, full scale 500) and
    // the temperature channel.
    static TrendHead Head(OleDate start, OleDate last)
    {
        TrendHead h;
        h.Names = QStringLiteral("iv%1").arg(OleDateToSeconds(start));
        h.Dates = start;
        h.Last = last;
        h.SerialNo = QStringLiteral("SN1");
        h.StationID = QStringLiteral("ST1");
        h.UserID = QStringLiteral("U1");
        h.FolderID = MonthOf(start);
        h.Interval = 10;
        const char* names[] = {"CH4", "CO", "TEMP"};
        const char* units[] = {"%LEL", "ppm", "C"};
        const float fulls[] = {100, 500, 60};
        for (size_t g = 0; g < 3; ++g) {
            TrendGas& gas = h.Gas[g];
            gas.Name = names[g];
            gas.Unit = units[g];
            gas.Unit_l = units[g];
            gas.Full = fulls[g];
            gas.Point = 0;
            gas.Enable = true;
            gas.Max = 10;
            gas.Min = 0;
            gas.Avr = 5;
        }
        return h;
    }

    // Stores an interval trend: its Log_Head and event rows, and a sample file of the samples.
    int64_t StoreInterval(const TrendHead& h, const std::vector<modTrendFile::SampleRecord>& samples,
                          const std::vector<IntervalEventRow>& events = {})
    {
        db::Connection conn = Open();
        TrendStore::LogRows rows;
        rows.types = 1;
        rows.model = QStringLiteral("ZL-4");
        rows.dcount = static_cast<int32_t>(samples.size() + events.size());
        rows.events = &events;
        rows.eventCount = static_cast<int32_t>(events.size());
        TrendStore::StoredAs stored;
        db::Transaction tx(conn);
        EXPECT_EQ(TrendStore::StoreLog(conn, h, rows, &stored), TrendStore::Outcome::Stored);
        tx.Commit();
        modTrendFile::SampleBuffer buffer;
        for (size_t i = 0; i < samples.size(); ++i)
            for (int c = 0; c < 3; ++c)
                buffer.Put(static_cast<qint64>(i) + 1, c + 1, samples[i].values[static_cast<size_t>(c)], samples[i].time);
        const QString path = modTrendFile::SampleFilePath(dataFolder_, h.FolderID, stored.names);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(buffer.Bytes());
        return stored.seqNo;
    }

    // Samples every 10 s from start: value i % period on channel 0, 20 on channel 1, 25 on 2.
    static std::vector<modTrendFile::SampleRecord> Samples(OleDate start, int count, int period = 1000)
    {
        std::vector<modTrendFile::SampleRecord> s(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            s[static_cast<size_t>(i)].time = OleDateFromSeconds(OleDateToSeconds(start) + 10 * int64_t{i});
            s[static_cast<size_t>(i)].values = {static_cast<float>(i % period), 20, 25};
        }
        return s;
    }

    // Reloads the stored interval trend into the browse holder.
    void LoadInterval(int64_t seqNo, bool condensed = false)
    {
        browse_.Types = 1;
        browse_.SeqNo = static_cast<int32_t>(seqNo);
        browse_.SetModelName(QStringLiteral("ZL-4"));
        clsInterval& r = browse_.Interval.Get();
        r.ClearDatas();
        r.SetSeqNo(seqNo);
        r.SetModelName(QStringLiteral("ZL-4"));
        IntervalReloadOptions o;
        o.condensed = condensed;
        ASSERT_TRUE(r.ReLoad(o)) << r.FailLine().toStdString();
    }

    dataview::TableResult Show(const dataview::TableState& state = {})
    {
        dataview::TableState s = state;
        s.databasePath = dbPath_;
        return dataview::ShowDataTable(browse_, s, summary_, table_);
    }

    // Every text of a grid row.
    static QStringList RowTexts(const grid::GridModel& g, int row)
    {
        QStringList texts;
        for (int c = 0; c < g.Cols(); ++c)
            texts << g.TextMatrix(row, c);
        return texts;
    }

    BrowseDatasType browse_;
    grid::GridModel summary_;
    grid::GridModel table_;
};
