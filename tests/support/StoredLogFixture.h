#pragma once
// A data folder with stored logs of every type for the Data page's tests: trend logs (with their
// sample files), snapshots, benzene-select snapshots, leak checks, calibration and bump-test
// histories and alarm, trouble and power events go in through their record classes' own stores;
// setting changes and sensor-change history (a SensorHistory table made on first use) are
// written as their rows. Each Add returns the log's Log_Head.SeqNo.
//
// The event store keeps one head row per instrument and type, dated with the moment of the
// download and in the month "-----"; the fixture then dates it as the test names, so that a
// test places an event log in a month as a stored trend log is.
#include "core/OleDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/events/EventRecord.h"
#include "logs/history/clsHistory.h"
#include "logs/snapshot/SnapShotStore.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsInterval.h"
#include "core/DatabaseQuery.h"
#include "support/TrendFixture.h"

#include <QFile>

#include <array>
#include <map>
#include <optional>

struct StoredLog {
    int types = 1;
    QString model = QStringLiteral("ZL-4");
    QString serial = QStringLiteral("A1");
    QString station = QStringLiteral("ST1");
    QString user = QStringLiteral("U1");
    OleDate dates = OleDateFromParts(2020, 3, 5, 10, 0, 0);
    QString names = {};          // empty: made from the type and the date
    int sampling = 0;            // trend logs
    std::optional<QString> folderId = std::nullopt;  // none: "mm/yy" of the date
    // Snapshots and leak checks: the gas of each slot and the reading's values and status bytes
    // (by default no gas named and nothing read); the reading's date is the log's.
    std::array<snapshot::SnapGas, 6> gases = {};
    snapshot::SnapRow reading = {};
};

class StoredLogFixture : public TrendFixture {
protected:
    // The texts of the page (folder names, headers, messages) in English.
    void SetUp() override
    {
        TrendFixture::SetUp();
        modMain::SetMessageLanguageOverride("EN");
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride("");
        TrendFixture::TearDown();
    }

    db::Connection Open() { return db::Connection::Open(dbPath_); }

    static QString MonthOf(OleDate when)
    {
        QDate d;
        QTime t;
        OleDateToParts(when, d, t);
        return QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    }

    int64_t Add(const StoredLog& log)
    {
        db::Connection conn = Open();
        const QString folder = log.folderId.value_or(MonthOf(log.dates));
        const QString names = log.names.isEmpty()
                                  ? QStringLiteral("T%1_%2").arg(log.types).arg(OleDateToSeconds(log.dates))
                                  : log.names;
        switch (log.types) {
        case 1:
        case 2:
        case 9: return AddTrend(conn, log, folder, names);
        case 3:
        case 10: return AddHistory(conn, log, folder, names);
        case 11:
        case 13:
        case 16: return AddReading(conn, log, folder, names);
        case 5:
        case 6:
        case 7: return AddEvents(conn, log, folder, {{log.dates, true}});
        default: return AddRows(conn, log, folder, names);
        }
    }

    // A power-event log of the instrument with its events: (date, power on).
    int64_t AddPowerEvents(const QString& model, const QString& serial, const std::vector<std::pair<OleDate, bool>>& events,
                           const QString& station = QStringLiteral("ST1"), const QString& user = QStringLiteral("U1"))
    {
        StoredLog log;
        log.types = 7;
        log.model = model;
        log.serial = serial;
        log.station = station;
        log.user = user;
        log.dates = events.empty() ? log.dates : events.front().first;
        db::Connection conn = Open();
        return AddEvents(conn, log, MonthOf(log.dates), events);
    }

    // The sample file of a stored trend log, from its Log_Head row.
    QString SampleFileOf(int64_t seqNo)
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare("SELECT FolderID, Names FROM Log_Head WHERE SeqNo = ?");
        q.Bind(1, seqNo);
        return q.Step() ? modTrendFile::SampleFilePath(dataFolder_, q.ColumnText(0), q.ColumnText(1)) : QString();
    }

    // An alarm trend of `n` samples a minute apart from `start` with its three channels (CH4, CO,
    // TMP) enabled; channel values run 0..49 over and over.
    int64_t AddAlarmTrend(OleDate start, int n)
    {
        const int64_t seqNo = Add({.types = 2, .dates = start});
        Open()
            .Prepare("UPDATE Log_Head SET Interval = 60, Gas1Name = 'CH4', Gas1Full = 100, Gas1Point = 0, "
                     "Gas1Unit = '%LEL', Gas1Enable = -1, Gas2Name = 'CO', Gas2Full = 500, Gas2Point = 0, "
                     "Gas2Unit = 'ppm', Gas2Enable = -1, Gas3Name = 'TMP', Gas3Full = 100, Gas3Point = 0, "
                     "Gas3Unit = 'C', Gas3Enable = -1 WHERE SeqNo = ?")
            .Bind(1, seqNo)
            .Run();
        modTrendFile::SampleBuffer buffer;
        for (int i = 0; i < n; ++i)
            for (int channel = 1; channel <= 3; ++channel)
                buffer.Put(i + 1, channel, static_cast<float>(i % 50), start + i / 1440.0);
        QFile f(SampleFileOf(seqNo));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(buffer.Bytes());
        return seqNo;
    }

    // A trend of the type (1 or 2) stored with 360 samples from `start` (an interval trend's
    // count holds its one event as well), its sample file then cut to `bytes` bytes (1,010: 50
    // whole samples and half of one).
    int64_t AddTrendCutTo(int types, OleDate start, qint64 bytes)
    {
        const int64_t seqNo = types == 2 ? AddAlarmTrend(start, 360) : Add({.types = 1, .dates = start});
        Open().Prepare("UPDATE Log_Head SET Dcount = ? WHERE SeqNo = ?").Bind(1, int64_t{types == 2 ? 360 : 361}).Bind(2, seqNo).Run();
        if (types == 1) {
            modTrendFile::SampleBuffer buffer;
            for (int i = 0; i < 360; ++i)
                for (int channel = 1; channel <= 3; ++channel)
                    buffer.Put(i + 1, channel, static_cast<float>(i % 7), start + i / 8640.0);
            QFile f(SampleFileOf(seqNo));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(buffer.Bytes());
        }
        EXPECT_TRUE(QFile(SampleFileOf(seqNo)).resize(bytes));
        return seqNo;
    }

    // What the program says of a sample file cut to 50 of the 360 samples its log was stored
    // with (AddTrendCutTo's 1,010 bytes), in the language of the texts in use.
    static QString CutShortNotice(const QString& file)
    {
        return modMain::MessageLanguage() == QLatin1String("JP")
                   ? "サンプルファイル " + file + " には、このログを保存したときの 360\u00A0件のうち 50\u00A0件のサンプルしかありません。"
                                                "ファイルが途中で切れています。"
                   : "The sample file " + file + " holds only 50 of the 360\u00A0samples its log was stored with: the file was cut short.";
    }

    // Every table's rows as "table:SeqNo" (detail rows as "table:RelNo"), for exact comparisons.
    std::map<QString, std::vector<int64_t>> Rows()
    {
        db::Connection conn = Open();
        std::map<QString, std::vector<int64_t>> rows;
        for (const char* table : {"Log_Head", "Interval_Data", "Interval_Event", "Alarm_Data", "cHistory", "Alarm_Event",
                                  "Trouble_Event", "Power_Event", "Setting_Event", "Bump", "SnapShot", "Leak",
                                  "SensorHistory"}) {
            if (!conn.HasTable(table))
                continue;
            const bool head = QLatin1String(table) == QLatin1String("Log_Head");
            db::Statement q = conn.Prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(head ? "SeqNo" : "RelNo", table));
            auto& list = rows[QString::fromLatin1(table)];
            while (q.Step())
                list.push_back(q.ColumnInt64(0));
        }
        return rows;
    }

private:
    static int64_t NewestHead(db::Connection& conn)
    {
        db::Statement q = conn.Prepare("SELECT MAX(SeqNo) FROM Log_Head");
        return q.Step() ? q.ColumnInt64(0) : 0;
    }

    // The identity, date, month and name of a record's header (the header kinds share the names).
    template <class Head>
    static void Identify(Head& h, const StoredLog& log, const QString& folder, const QString& names)
    {
        h.Names = names;
        h.Dates = log.dates;
        h.UserID = log.user;
        h.StationID = log.station;
        h.SerialNo = log.serial;
        h.FolderID = folder;
    }

    int64_t AddTrend(db::Connection& conn, const StoredLog& log, const QString& folder, const QString& names)
    {
        TrendHead h;
        Identify(h, log, folder, names);
        h.Last = log.dates + 1.0 / 24;
        h.Sampling = static_cast<int16_t>(log.sampling);
        std::vector<IntervalSampleRow> samples(1);
        samples[0].time = log.dates;
        std::vector<IntervalEventRow> events(1);
        events[0].time = log.dates;
        TrendStore::LogRows rows;
        rows.types = log.types;
        rows.model = log.model;
        rows.samples = &samples;
        rows.sampleCount = log.types == 2 ? 0 : 1;
        rows.events = &events;
        rows.eventCount = log.types == 2 ? 0 : 1;
        TrendStore::StoredAs stored;
        db::Transaction tx(conn);
        EXPECT_EQ(TrendStore::StoreLog(conn, h, rows, &stored), TrendStore::Outcome::Stored);
        if (log.types == 2)  // the alarm moment's rows
            conn.Prepare("INSERT INTO Alarm_Data (SeqNo, RelNo) VALUES ((SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM Alarm_Data), ?)")
                .Bind(1, stored.seqNo).Run();
        tx.Commit();
        const QString path = modTrendFile::SampleFilePath(dataFolder_, folder, stored.names);
        if (path.startsWith(dataFolder_ + "/") && !path.contains("/../")) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(modTrendFile::kRecordSize, '\0'));
        }
        return stored.seqNo;
    }

    int64_t AddHistory(db::Connection& conn, const StoredLog& log, const QString& folder, const QString& names)
    {
        clsHistory r;
        HistoryHead& h = r.Head();
        Identify(h, log, folder, names);
        h.Sampling = log.types == clsHistory::kTypeBump ? 1 : 0;
        h.Gas[0].Name = QStringLiteral("CH4");
        r.AddHistory(0, log.dates, 1.0f, 2.0f, QString(), 1);
        r.SetModelName(log.model);
        r.HistoryUpdate(conn);
        EXPECT_FALSE(r.Error()) << r.FailLine().toStdString();
        return NewestHead(conn);
    }

    int64_t AddReading(db::Connection& conn, const StoredLog& log, const QString& folder, const QString& names)
    {
        snapshot::SnapHead h;
        Identify(h, log, folder, names);
        h.LunchBreak = static_cast<int16_t>(log.types == 13 ? 2 : log.types == 16 ? 4 : 0);
        snapshot::SnapRow row = log.reading;
        row.GasDate = log.dates;
        db::Transaction tx(conn);
        EXPECT_EQ(snapshot::StoreReading(conn, snapshot::Reading{h, log.gases, row, log.model, std::nullopt}, log.types),
                  snapshot::Outcome::Stored);
        tx.Commit();
        return NewestHead(conn);
    }

    // The record's protected header, which a memory image's block header fills.
    struct EventRecord : clsEventRecord {
        explicit EventRecord(EventKind kind) : clsEventRecord(kind) {}
        using clsEventRecord::head_;
    };

    // Alarm and trouble events (one event each at its moment) and power events (on or off).
    int64_t AddEvents(db::Connection& conn, const StoredLog& log, const QString& folder,
                      const std::vector<std::pair<OleDate, bool>>& events)
    {
        const EventKind kind = log.types == 5 ? EventKind::Alarm : log.types == 6 ? EventKind::Trouble : EventKind::Power;
        EventRecord r(kind);
        clsInstrument instrument;
        instrument.SetSerialNo(log.serial);
        instrument.SetStationID(log.station);
        instrument.SetUserID(log.user);
        r.head_.SerialNo = log.serial;
        r.head_.StationID = log.station;
        r.head_.UserID = log.user;
        r.SetInstrument(&instrument);
        r.SetModelName(log.model);
        r.SetDataCount(static_cast<int16_t>(events.size()));
        for (size_t i = 0; i < events.size(); ++i) {
            const int n = static_cast<int>(i);
            r.SetDates(n, events[i].first);
            r.SetGasNo(n, 1);
            r.SetEvents(n, 4);
            r.SetLogCnt(n, n + 1);
            r.SetFlags(n, events[i].second ? -1 : 0);
        }
        r.Update(conn);
        EXPECT_FALSE(r.Error()) << r.FailLine().toStdString();
        db::Statement q = conn.Prepare("SELECT SeqNo FROM Log_Head WHERE Types = ? AND Model = ? AND SerialNo = ? "
                                       "AND StationID = ? AND UserID = ?");
        q.Bind(1, int64_t{log.types}).Bind(2, log.model).Bind(3, modMain::EmptyIdPlaceholder(log.serial, 2));
        q.Bind(4, modMain::IdForStorage(log.station, 1)).Bind(5, modMain::IdForStorage(log.user, 0));
        const int64_t seqNo = q.Step() ? q.ColumnInt64(0) : 0;
        conn.Prepare("UPDATE Log_Head SET Dates = ?, FolderID = ? WHERE SeqNo = ?")
            .Bind(1, OleDateToDbText(log.dates)).Bind(2, folder).Bind(3, seqNo).Run();
        return seqNo;
    }

    // Setting changes and sensor-change history: the head row and one detail row.
    int64_t AddRows(db::Connection& conn, const StoredLog& log, const QString& folder, const QString& names)
    {
        const int64_t seqNo = NewestHead(conn) + 1;
        conn.Prepare("INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID, "
                     "Sampling) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
            .Bind(1, seqNo).Bind(2, log.model).Bind(3, int64_t{log.types}).Bind(4, names)
            .Bind(5, OleDateToDbText(log.dates)).Bind(6, folder).Bind(7, log.serial).Bind(8, log.station)
            .Bind(9, log.user).Run();
        const std::map<int, QString> detail{{14, "Setting_Event"}, {8, "SensorHistory"}};
        if (log.types == 8 && !conn.HasTable("SensorHistory"))
            conn.Execute("CREATE TABLE SensorHistory (SeqNo INTEGER, RelNo INTEGER, Dates TEXT, SensorNo INTEGER, "
                         "gasName TEXT, FullScale REAL)");
        if (auto t = detail.find(log.types); t != detail.end())
            conn.Prepare(QStringLiteral("INSERT INTO %1 (SeqNo, RelNo, Dates) VALUES "
                                        "((SELECT COALESCE(MAX(SeqNo), 0) + 1 FROM %1), ?, ?)").arg(t->second))
                .Bind(1, seqNo).Bind(2, OleDateToDbText(log.dates)).Run();
        return seqNo;
    }
};
