#pragma once
// A site's store for the store benchmarks: a database file with its Data folder, filled once per
// run straight with SQL with the logs of many instruments, and what a store added to it (rows and
// sample files) read back, compared and taken away again, so that every timed store starts from
// the same store.
#include "core/Database.h"
#include "core/OleDate.h"
#include "core/modMain.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

namespace storebench {

// The tables a download writes, and per table the columns that hold the time of the store (they
// differ from one store to the next and are left out when two stores are compared).
inline const std::vector<std::pair<QString, QStringList>>& Tables()
{
    static const std::vector<std::pair<QString, QStringList>> tables{
        {"Log_head", {"Dates"}},       {"Interval_Event", {}}, {"Interval_Data", {}},
        {"Alarm_Event", {}},           {"Trouble_Event", {}},  {"Power_Event", {}},
        {"cHistory", {"WriteDates"}},  {"Bump", {"WriteDates"}}, {"Setting_Event", {"Dates"}}};
    return tables;
}

// The types whose head row's Dates is the time of the store.
inline bool HeadDatesIsStoreTime(int64_t types) { return types != 1 && types != 2 && types != 9; }

struct Site {
    QTemporaryDir dir;
    QString db, data, image;
    int logs = 0;
    std::map<QString, int64_t> maxSeq;  // each table's largest SeqNo before a store

    // Makes the current database and data folder the site's.
    void Enter() const
    {
        modMain::DatabasePath = db;
        modMain::DataFolder = data;
    }
};

inline int64_t MaxSeq(db::Connection& conn, const QString& table)
{
    db::Statement q = conn.Prepare("SELECT COALESCE(MAX(SeqNo), 0) FROM " + table);
    return q.Step() ? q.ColumnInt64(0) : 0;
}

// The detail rows of an instrument's event, history and setting-change heads, written straight
// with SQL and numbered on from each table's largest SeqNo.
class DetailRows {
public:
    struct Ids {
        QString user, station, serial;
    };

    explicit DetailRows(db::Connection& conn)
        : conn_(conn),
          event_(conn.Prepare("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                              "VALUES (?, ?, 0, 'CH4(100%LEL)', -104, ?)")),
          trouble_(conn.Prepare("INSERT INTO Trouble_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                                "VALUES (?, ?, 15, 'Body', -121, ?)")),
          power_(conn.Prepare("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, ?, ?, ?, -1)")),
          calibration_(conn.Prepare(
              "INSERT INTO cHistory (SeqNo, RelNo, UserID, StationID, SerialNo, WriteDates, Dates, Gas1Name, "
              "Gas1Before, Gas1After) VALUES (?, ?, ?, ?, ?, '2020-01-01 00:00:00', ?, 'CH4', 48, 50)")),
          bump_(conn.Prepare(
              "INSERT INTO Bump (SeqNo, RelNo, UserID, StationID, SerialNo, WriteDates, Dates, Gas1Name, Gas1Before, "
              "Gas1After, Gas1Judge) VALUES (?, ?, ?, ?, ?, '2020-01-01 00:00:00', ?, 'CH4', 48, 50, 1)")),
          setting_(conn.Prepare("INSERT INTO Setting_Event (SeqNo, RelNo, ChangeDate, Pno, Dates, SettingData) "
                                "VALUES (?, ?, ?, '1', '2020-01-01 00:00:00', ?)")),
          settingData_(304, QLatin1Char('A'))
    {
    }

    // One row under the head relNo of `types` (5 alarm, 6 trouble, 7 power events, 3 calibrations,
    // 10 bump tests, 14 setting changes) at `date`; `count` is a power event's log count, the IDs
    // those a history row repeats.
    void Add(int64_t types, int64_t relNo, const QString& date, int64_t count, const Ids& ids)
    {
        switch (types) {
        case 5: Numbered(event_, "Alarm_Event").Bind(2, relNo).Bind(3, date).Run(); break;
        case 6: Numbered(trouble_, "Trouble_Event").Bind(2, relNo).Bind(3, date).Run(); break;
        case 7: Numbered(power_, "Power_Event").Bind(2, relNo).Bind(3, count).Bind(4, date).Run(); break;
        case 14: Numbered(setting_, "Setting_Event").Bind(2, relNo).Bind(3, date).Bind(4, settingData_).Run(); break;
        case 3:
        case 10:
            Numbered(types == 3 ? calibration_ : bump_, types == 3 ? "cHistory" : "Bump")
                .Bind(2, relNo).Bind(3, ids.user).Bind(4, ids.station).Bind(5, ids.serial).Bind(6, date).Run();
            break;
        default: break;
        }
    }

private:
    // The statement reset with the table's next SeqNo bound.
    db::Statement& Numbered(db::Statement& s, const char* table)
    {
        const QString name = QString::fromLatin1(table);
        auto next = next_.find(name);
        if (next == next_.end())
            next = next_.emplace(name, MaxSeq(conn_, name)).first;
        s.Reset();
        return s.Bind(1, ++next->second);
    }

    db::Connection& conn_;
    db::Statement event_, trouble_, power_, calibration_, bump_, setting_;
    const QString settingData_;
    std::map<QString, int64_t> next_;
};

// The two events of an interval trend, a minute and two after its start, numbered on from the
// table's largest SeqNo.
class TrendEvents {
public:
    explicit TrendEvents(db::Connection& conn)
        : insert_(conn.Prepare("INSERT INTO Interval_Event (SeqNo, RelNo, Datetimes, BaseDate, Gas1Event, Gas2Event, "
                               "Gas3Event, CommonData) VALUES (?, ?, ?, ?, -104, 0, 0, '')")),
          next_(MaxSeq(conn, QStringLiteral("Interval_Event")))
    {
    }
    void Add(int64_t relNo, OleDate start)
    {
        for (int e = 0; e < 2; ++e) {
            insert_.Reset();
            insert_.Bind(1, ++next_).Bind(2, relNo).Bind(3, OleDateToDbText(start + (e + 1) / 1440.0))
                .Bind(4, OleDateToDbText(start));
            insert_.Run();
        }
    }

private:
    db::Statement insert_;
    int64_t next_;
};

// A new site of `logs` logs as a fleet leaves it: per instrument (one for every
// `logsPerInstrument` logs, at least ten) its event, history and setting-change heads with their
// detail rows, then the instruments' downloads day by day (each day one log of every instrument,
// interleaved in that order, four in five an interval trend with two events, the fifth an alarm
// trend), over at most two years.
inline std::unique_ptr<Site> MakeSite(int logs, const QByteArray& image, int logsPerInstrument = 100)
{
    auto site = std::make_unique<Site>();
    site->logs = logs;
    site->db = site->dir.filePath("ZL4.mdb");
    site->data = site->dir.filePath("Data");
    site->image = site->dir.filePath("ZL4.DAT");
    QDir().mkpath(site->data);
    QFile imageFile(site->image);
    if (!imageFile.open(QIODevice::WriteOnly) || imageFile.write(image) != image.size())
        return nullptr;
    imageFile.close();
    modMain::CreateDatabaseFile(site->db);
    db::Connection conn = db::Connection::Open(site->db);
    modMain::UpgradeDatabase(conn);
    if (logs > 0) {
        db::Transaction tx(conn);
        db::Statement head = conn.Prepare(
            "INSERT INTO Log_head (SeqNo, Names, Dates, Last, LogNo, UserID, StationID, SerialNo, Types, RomNum, "
            "Interval, Sampling, FolderID, Dcount, LunchBreak, Gas1Name, Gas1Full, Gas1Unit, Gas1Max, Gas1Min, "
            "Gas1Avr, Gas2Name, Gas2Full, Gas2Unit, Gas2Max, Gas2Min, Gas2Avr, Model) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "?, ?, 120, 60, 0, ?, 30, 0, 'CH4', 100, '%LEL', 12.5, 0, 3.25, 'CO', 500, 'ppm', 40, 0, 6.5, 'ZL-4')");
        TrendEvents intervalEvents(conn);
        DetailRows details(conn);
        std::map<QString, int64_t> next;
        auto seq = [&next](const char* table) { return ++next[QString::fromLatin1(table)]; };
        const OleDate first = OleDateFromParts(2018, 1, 1);
        auto when = [&](int64_t n) { return OleDateToDbText(first + static_cast<double>(n % 730) + (n % 1440) / 1440.0); };
        const int instruments = std::max(10, logs / logsPerInstrument);
        auto ids = [](int instrument) {
            return DetailRows::Ids{QStringLiteral("USER%1").arg(instrument), QStringLiteral("STATION%1").arg(instrument % 7),
                                   QStringLiteral("SITE%1").arg(instrument, 6, 10, QLatin1Char('0'))};
        };
        auto bindHead = [&](int64_t seqNo, const QString& names, const QString& dates, int instrument, int types,
                            const QString& folder) {
            const DetailRows::Ids id = ids(instrument);
            head.Reset();
            head.Bind(1, seqNo).Bind(2, names).Bind(3, dates).Bind(4, dates).Bind(5, int64_t(seqNo % 100 + 1))
                .Bind(6, id.user).Bind(7, id.station).Bind(8, id.serial).Bind(9, int64_t(types)).Bind(10, folder);
            head.Run();
        };
        int64_t made = 0;
        for (int i = 0; i < instruments && made < logs; ++i) {
            const struct {
                int types;
                const char* names;
                int rows;
            } heads[] = {{5, "Alarm Events", 10},          {6, "Trouble Events", 5}, {7, "Power Events", 10},
                         {3, "Calibration Histories", 3}, {10, "Bump Test", 2},     {14, "Setting Events", 5}};
            for (const auto& h : heads) {
                if (made >= logs)
                    break;
                const int64_t relNo = seq("Log_head");
                bindHead(relNo, h.names, when(relNo), i, h.types, QStringLiteral("-----"));
                ++made;
                for (int r = 0; r < h.rows; ++r)
                    details.Add(h.types, relNo, when(relNo * 16 + r), r, ids(i));
            }
        }
        for (int64_t k = 0; made < logs; ++k, ++made) {
            const int instrument = static_cast<int>(k % instruments);
            const bool alarm = k % 5 == 4;
            const OleDate start = first + static_cast<double>(k / instruments % 730) + (k % 48) / 48.0;
            const QString dates = OleDateToDbText(start);
            const QString folder = dates.mid(5, 2) + QLatin1Char('/') + dates.mid(2, 2);
            const QString names = QStringLiteral("%1%2%3%4%5_SITE%6")
                                      .arg(alarm ? "al" : "iv", dates.mid(8, 2), dates.mid(11, 2), dates.mid(14, 2),
                                           dates.mid(17, 2))
                                      .arg(instrument, 6, 10, QLatin1Char('0'));
            const int64_t relNo = seq("Log_head");
            bindHead(relNo, names, dates, instrument, alarm ? 2 : 1, folder);
            if (!alarm)
                intervalEvents.Add(relNo, start);
        }
        tx.Commit();
    }
    for (const auto& [table, _] : Tables())
        site->maxSeq[table] = MaxSeq(conn, table);
    return site;
}

// What a store added to the site: its rows in SeqNo order, every value as text (the time of the
// store left out), then every file under the data folder with its bytes. Unnumbered, SeqNo is left
// out and a RelNo names its head by type and name, so that stores into different sites compare;
// the heads of events, histories and setting changes are then listed whether the store added or
// found them (a store into a site that holds them must use them, not add others).
inline QByteArray Added(const Site& site, bool numbered = true)
{
    QByteArray all;
    db::Connection conn = db::Connection::Open(site.db);
    std::map<int64_t, QByteArray> heads;
    for (db::Statement q = conn.Prepare("SELECT SeqNo, Types, Names FROM Log_head"); !numbered && q.Step();)
        heads[q.ColumnInt64(0)] = q.ColumnText(1).toUtf8() + '/' + q.ColumnText(2).toUtf8();
    for (const auto& [table, storeTime] : Tables()) {
        const bool allHeads = !numbered && table == QLatin1String("Log_head");
        db::Statement q = conn.Prepare("SELECT * FROM " + table + (allHeads ? "" : " WHERE SeqNo > ?") + " ORDER BY SeqNo");
        if (!allHeads)
            q.Bind(1, site.maxSeq.at(table));
        QByteArray foundHeads;  // after the heads of trends, whose numbers come first in an empty site
        while (q.Step()) {
            const bool headOfStore =
                table == QLatin1String("Log_head") && HeadDatesIsStoreTime(q.ColumnInt64(q.ColumnIndex("Types")));
            if (allHeads && !headOfStore && q.ColumnInt64(q.ColumnIndex("SeqNo")) <= site.maxSeq.at(table))
                continue;
            QByteArray& row = allHeads && headOfStore ? foundHeads : all;
            row += table.toUtf8() + ':';
            for (int c = 0; c < q.ColumnCount(); ++c) {
                const QString name = q.ColumnName(c);
                if (!numbered && name == QLatin1String("SeqNo"))
                    continue;
                const bool skip = storeTime.contains(name, Qt::CaseInsensitive)
                                  && (table != QLatin1String("Log_head") || headOfStore);
                if (!numbered && name == QLatin1String("RelNo") && !q.IsNull(c))
                    row += heads[q.ColumnInt64(c)];
                else
                    row += skip ? QByteArray("<now>") : q.IsNull(c) ? QByteArray("<null>") : q.ColumnText(c).toUtf8();
                row += '|';
            }
            row += '\n';
        }
        all += foundHeads;
    }
    QStringList files;
    for (QDirIterator it(site.data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        all += QDir(site.data).relativeFilePath(path).toUtf8() + ':' + f.readAll().toHex() + '\n';
    }
    return all;
}

// Deletes from each table the rows `where` picks (its parameter the table's number in `seqNos`)
// and every file under the data folder.
inline void DeleteRows(const Site& site, const QString& where, const std::map<QString, int64_t>& seqNos)
{
    {
        db::Connection conn = db::Connection::Open(site.db);
        db::Transaction tx(conn);
        for (const auto& [table, _] : Tables()) {
            db::Statement d = conn.Prepare("DELETE FROM " + table + " WHERE " + where);
            d.Bind(1, seqNos.at(table));
            d.Run();
        }
        tx.Commit();
    }
    QDir(site.data).removeRecursively();
    QDir().mkpath(site.data);
}

// Takes away what a store added: the rows above each table's largest SeqNo before it and the
// files. A site holds none of the image's instruments, so a store changes no row it had.
inline void TakeBack(const Site& site) { DeleteRows(site, QStringLiteral("SeqNo > ?"), site.maxSeq); }

// Rows a year of an instrument's daily downloads add under its head of a type: alarm, trouble and
// power events, calibrations, bump tests, setting changes.
inline int RowsAYear(int64_t types)
{
    switch (types) {
    case 5: return 500;
    case 6: return 200;
    case 7: return 1500;
    case 3: case 10: case 14: return 365;
    default: return 0;
    }
}

// An instrument downloaded daily: an interval trend a day (with its two events) over the `years`
// before `end`, each begun at another time of the morning, its head a copy of the instrument's
// first interval trend head but for its start, end, log number, name and month folder. Rows
// only: the store's checks read no sample file.
inline void AddDailyTrends(db::Connection& conn, int years, OleDate end)
{
    db::Statement first = conn.Prepare("SELECT SeqNo, SerialNo, FolderID FROM Log_head WHERE Types = 1 ORDER BY SeqNo");
    if (years <= 0 || !first.Step())
        return;
    const int64_t pattern = first.ColumnInt64(0);
    const QString serial = first.ColumnText(1);
    const QString separator = first.ColumnText(2).mid(2, 1);
    QStringList copied = conn.Columns("Log_head");
    for (const char* own : {"SeqNo", "Names", "Dates", "Last", "LogNo", "FolderID"})
        copied.removeAll(QString::fromLatin1(own));
    const QString columns = copied.join(", ");
    db::Statement head = conn.Prepare("INSERT INTO Log_head (SeqNo, Names, Dates, Last, LogNo, FolderID, " + columns
                                      + ") SELECT ?, ?, ?, ?, ?, ?, " + columns + " FROM Log_head WHERE SeqNo = ?");
    TrendEvents events(conn);
    int64_t seqNo = MaxSeq(conn, "Log_head");
    const int days = years * 365;
    for (int d = 0; d < days; ++d) {
        const OleDate start = std::floor(end) - days + d + (7 * 60 + d * 37 % 180) / 1440.0 + d * 13 % 60 / 86400.0;
        const QString dates = OleDateToDbText(start);
        const QString names = QStringLiteral("iv%1%2%3%4_%5")
                                  .arg(dates.mid(8, 2), dates.mid(11, 2), dates.mid(14, 2), dates.mid(17, 2), serial);
        head.Reset();
        head.Bind(1, ++seqNo).Bind(2, names).Bind(3, dates).Bind(4, OleDateToDbText(start + 8 / 24.0))
            .Bind(5, int64_t(d % 100 + 1)).Bind(6, dates.mid(5, 2) + separator + dates.mid(2, 2)).Bind(7, pattern);
        head.Run();
        events.Add(seqNo, start);
    }
}

// Makes the site one whose instrument has `years` of history: under every event, history and
// setting-change head it holds, RowsAYear rows a year straight with SQL, spread evenly over the
// years before `end`, and its daily interval trends of those years (AddDailyTrends); then the rows
// numbered up to `stored` (what a store of the image left) but those heads, and the files, are
// taken away again, so that a store finds the heads with years of rows under them, the years of
// trends, and every entry of the image new.
inline void MakeHistory(Site& site, int years, OleDate end, const std::map<QString, int64_t>& stored)
{
    {
        db::Connection conn = db::Connection::Open(site.db);
        db::Transaction tx(conn);
        struct Head {
            int64_t seqNo, types;
            DetailRows::Ids ids;
        };
        std::vector<Head> heads;
        for (db::Statement q = conn.Prepare("SELECT SeqNo, Types, UserID, StationID, SerialNo FROM Log_head"); q.Step();)
            heads.push_back({q.ColumnInt64(0), q.ColumnInt64(1), {q.ColumnText(2), q.ColumnText(3), q.ColumnText(4)}});
        DetailRows rows(conn);
        for (const Head& h : heads) {
            const int n = RowsAYear(h.types) * years;
            for (int k = 0; k < n; ++k)
                rows.Add(h.types, h.seqNo, OleDateToDbText(end - years * 365.0 * (n - k) / n), k, h.ids);
            // Kept out of the numbers the deletes below pick, for a moment.
            if (HeadDatesIsStoreTime(h.types)) {
                db::Statement keep = conn.Prepare("UPDATE Log_head SET SeqNo = -SeqNo WHERE SeqNo = ?");
                keep.Bind(1, h.seqNo);
                keep.Run();
            }
        }
        AddDailyTrends(conn, years, end);
        tx.Commit();
    }
    DeleteRows(site, QStringLiteral("SeqNo BETWEEN 1 AND ?"), stored);
    db::Connection conn = db::Connection::Open(site.db);
    conn.Execute(QStringLiteral("UPDATE Log_head SET SeqNo = -SeqNo WHERE SeqNo < 0"));
    for (const auto& [table, _] : Tables())
        site.maxSeq[table] = MaxSeq(conn, table);
}

// Peak memory of the process since the last ResetPeak, and the memory in use now (kB).
inline long StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}
// Bytes the process has written through write calls so far (database, its journal, sample files).
inline long long WrittenBytes()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}
inline void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

}  // namespace storebench
