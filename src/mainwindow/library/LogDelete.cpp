#include "mainwindow/library/LogDelete.h"

#include "core/DatabaseQuery.h"
#include "logs/FileJournal.h"
#include "logs/FilesLeft.h"
#include "logs/StatementCache.h"
#include "logs/modTrendFile.h"
#include "logs/snapshot/PowerOnSpan.h"
#include "mainwindow/library/LogTypes.h"
#include "platform/files/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <map>

namespace library {

const QStringList& StoreTables()
{
    static const QStringList tables{"Log_Head",      "Interval_Data", "Interval_Event", "Alarm_Data",
                                    "cHistory",      "Alarm_Event",   "Trouble_Event",  "Power_Event",
                                    "Setting_Event", "Bump",          "SnapShot",       "Leak"};
    return tables;
}

QString OwnSampleFile(const QString& dataFolder, const QString& folderId, const QString& names)
{
    if (dataFolder.isEmpty())
        return {};
    const QString root = QDir::cleanPath(QDir(dataFolder).absolutePath()) + u'/';
    const QString path = QDir::cleanPath(QFileInfo(modTrendFile::SampleFilePath(dataFolder, folderId, names)).absoluteFilePath());
    return path.startsWith(root) ? path : QString();
}

namespace {

// Adds each selected row of the query (SeqNo, Types, FolderID, Names) with every detail table.
void AddLogs(db::Statement& q, DeletePlan& plan, const QString& dataFolder)
{
    const int cSeq = q.ColumnIndex("SeqNo"), cTypes = q.ColumnIndex("Types"), cFolder = q.ColumnIndex("FolderID"),
              cNames = q.ColumnIndex("Names");
    while (q.Step()) {
        const int64_t seqNo = q.ColumnInt64(cSeq);
        plan.heads.push_back(seqNo);
        for (const QString& table : FolderDeleteTables())
            plan.detailByRelNo.emplace_back(table, seqNo);
        if (modTrendFile::HasSampleFile(q.ColumnInt64(cTypes))) {
            const QString file = OwnSampleFile(dataFolder, q.ColumnText(cFolder), q.ColumnText(cNames));
            if (!file.isEmpty())
                plan.files << file;
        }
    }
}

void PlanOneLog(db::Connection& conn, const DeleteTarget& target, DeletePlan& plan, const QString& dataFolder)
{
    const LogType* type = TypeByCode(target.types);
    if (!type)
        return;
    const logs::LogCondition own{{logs::LogColumn::Types, int64_t{target.types}},
                                 {logs::LogColumn::SeqNo, target.seqNo}};
    db::Statement head = logs::OpenLogHeadQuery(conn, target.model, own);
    if (!head.Step())
        return;  // gone already (deleted through another log of its span)
    if (type->family != Family::Span) {
        plan.heads.push_back(target.seqNo);
        for (const QString& table : DetailTables(*type))
            if (table != QLatin1String("SensorHistory") || conn.HasTable(table))
                plan.detailByRelNo.emplace_back(table, target.seqNo);
        if (type->family == Family::Trend) {
            const QString file = OwnSampleFile(dataFolder, head.ColumnText(head.ColumnIndex("FolderID")),
                                               head.ColumnText(head.ColumnIndex("Names")));
            if (!file.isEmpty())
                plan.files << file;
        }
        return;
    }
    // A span: the readings of the instrument inside the power-on span around the log's date,
    // taken through their own Log_Head rows of this model and type.
    const QString serial = head.ColumnText(head.ColumnIndex("SerialNo"));
    const OleDate dates = OleDateFromDbText(head.ColumnText(head.ColumnIndex("Dates")));
    const auto [start, end] = snapshot::FindPowerOnSpan(conn, target.model, serial, dates);
    const QString table = DetailTables(*type).front();
    db::Statement rows = conn.Prepare(
        QStringLiteral("SELECT s.SeqNo, s.RelNo FROM %1 s JOIN Log_Head h ON h.SeqNo = s.RelNo "
                       "WHERE h.Model = ? AND h.Types = ? AND s.SerialNo = ? AND s.Dates >= ? AND s.Dates <= ? "
                       "ORDER BY s.Dates")
            .arg(table));
    rows.Bind(1, target.model).Bind(2, int64_t{target.types}).Bind(3, serial);
    rows.Bind(4, OleDateToDbText(start)).Bind(5, OleDateToDbText(end));
    bool ownRow = false;
    while (rows.Step()) {
        plan.rowsBySeqNo.emplace_back(table, rows.ColumnInt64(0));
        const int64_t relNo = rows.ColumnInt64(1);
        if (std::find(plan.heads.begin(), plan.heads.end(), relNo) == plan.heads.end())
            plan.heads.push_back(relNo);
        ownRow = ownRow || relNo == target.seqNo;
    }
    if (!ownRow) {
        plan.heads.push_back(target.seqNo);
        plan.detailByRelNo.emplace_back(table, target.seqNo);
    }
}

}  // namespace

DeletePlan MakeDeletePlan(db::Connection& conn, const DeleteTarget& target, const QString& dataFolder)
{
    DeletePlan plan;
    switch (target.kind) {
    case DeleteKind::Root: {
        // Decided by the models stored now: another model's logs may have come in since the tree
        // was built.
        db::Statement others =
            conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE Model IS NOT NULL AND Model <> ?"));
        others.Bind(1, target.model);
        if (others.Step() && others.ColumnInt64(0) == 0) {
            plan.wholeStore = true;
            // Emptying the data folder takes every file of the store's own; the rows' names are
            // looked at once more after it, so that what stands at one of them and is no file of
            // the store's (a link, a FIFO, a folder) is named as every delete names it.
            db::Statement rows = conn.Prepare(QStringLiteral("SELECT Types, FolderID, Names FROM Log_Head"));
            while (rows.Step()) {
                if (!modTrendFile::HasSampleFile(rows.ColumnInt64(0)))
                    continue;
                if (const QString file = OwnSampleFile(dataFolder, rows.ColumnText(1), rows.ColumnText(2));
                    !file.isEmpty())
                    plan.files << file;
            }
            return plan;
        }
        db::Statement q = logs::OpenLogHeadQuery(conn, target.model, {});
        AddLogs(q, plan, dataFolder);
        return plan;
    }
    case DeleteKind::Folder: {
        db::Statement q = logs::OpenLogHeadQuery(conn, target.model, target.condition);
        AddLogs(q, plan, dataFolder);
        return plan;
    }
    case DeleteKind::Log:
        PlanOneLog(conn, target, plan, dataFolder);
        return plan;
    }
    return plan;
}

namespace {

// Deletes the rows (table, key) by the key column, one statement per table.
void DeleteEach(db::Connection& conn, const QString& column, const std::vector<std::pair<QString, int64_t>>& rows)
{
    std::map<QString, std::vector<int64_t>> byTable;
    for (const auto& [table, key] : rows)
        byTable[table].push_back(key);
    for (const auto& [table, keys] : byTable) {
        db::Statement statement = conn.Prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column));
        for (int64_t key : keys) {
            statement.Reset();
            statement.Bind(1, key).Run();
        }
    }
}

void RunPlan(db::Connection& conn, const DeletePlan& plan)
{
    if (plan.wholeStore) {
        for (const QString& table : StoreTables())
            conn.Prepare(QStringLiteral("DELETE FROM %1").arg(table)).Run();
        return;
    }
    DeleteEach(conn, QStringLiteral("SeqNo"), plan.rowsBySeqNo);
    DeleteEach(conn, QStringLiteral("RelNo"), plan.detailByRelNo);
    std::vector<std::pair<QString, int64_t>> heads;
    for (int64_t seqNo : plan.heads)
        heads.emplace_back(QStringLiteral("Log_Head"), seqNo);
    DeleteEach(conn, QStringLiteral("SeqNo"), heads);
}

}  // namespace

DeleteResult RunDelete(db::Connection& conn, const DeleteTarget& target, const QString& dataFolder)
{
    DeleteResult result;
    // The files go only after the commit: the journal lets the next start remove those a crash
    // left behind the rows that are gone, and keep those whose rows stayed.
    logs::FileJournal journal(conn);
    try {
        db::Transaction tx(conn);
        result.plan = MakeDeletePlan(conn, target, dataFolder);
        RunPlan(conn, result.plan);
        // A file that a row left standing still names stays with that row: two names of one
        // month could make one file name ("A/B" and "A:B"), and stores made before each log got
        // a file of its own hold such pairs. Asked as the start's settle asks, with the delete's
        // rows gone.
        // (A whole-store delete leaves no row.)
        if (!result.plan.wholeStore) {
            const StatementCache statements(conn);  // one lookup statement for all the files
            QStringList files;
            QSet<QString> seen;
            for (const QString& file : result.plan.files) {
                if (seen.contains(file))
                    continue;
                seen.insert(file);
                if (!logs::SampleFileOwned(conn, dataFolder, file, false))
                    files << file;
            }
            result.plan.files = files;
        }
        std::vector<logs::FileJournal::Entry> notes;
        if (result.plan.wholeStore && !dataFolder.isEmpty())
            notes.emplace_back(logs::FileJournal::Kind::Emptied, dataFolder);
        // A whole-store delete's files are the folder's: the rows' names come after it only to be told.
        if (!result.plan.wholeStore)
            for (const QString& file : result.plan.files)
                notes.emplace_back(logs::FileJournal::Kind::Removed, file);
        QString why;
        if (!journal.Note(notes, &why) || !journal.Sync(&why))
            throw db::Error(why);
        tx.Commit();
        journal.Committed();
    } catch (const db::Error& e) {
        journal.Finish();
        result.error = e.Text();
        return result;
    }
    logs::FilesLeft left;
    if (result.plan.wholeStore && !dataFolder.isEmpty()) {
        // Only what the store wrote there: a file anyone else put into the folder stays.
        left = modTrendFile::RemoveSampleFiles(dataFolder);
        QDir().mkpath(dataFolder);
    }
    // Only a file of the store's own goes (ownfiles::RemoveOwnFile): a link, a FIFO, a folder or
    // a socket at a row's name stays, and is named with the files that could not go. A file with
    // another name as well goes: its other name keeps it.
    const QSet<QString> named(left.Paths().begin(), left.Paths().end());
    for (const QString& file : result.plan.files) {
        if (named.contains(file))
            continue;
        if (const QString why = ownfiles::RemovalFailure(file, modTrendFile::kSampleFile); !why.isEmpty())
            left.Add(file, why);
    }
    result.filesLeft = left.Paths();
    result.filesLeftLine = left.Line();
    // A file that could not go stays in the journal, for the next start to try again.
    if (result.filesLeft.isEmpty())
        journal.Finish();
    return result;
}

}  // namespace library
