#include "core/Database.h"

#include "core/DatabaseLock.h"
#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace modMain {

namespace {

bool g_available = false;
DatabaseLock g_lock;

// The folder and the name with one separator between them (none added when the folder ends in one).
QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

bool EnsureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    return !info.exists() && QDir().mkdir(folder);
}

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The name under which a new database is built, in the same folder as the database.
QString BuildingPath(const QString& path) { return path + QStringLiteral(".new"); }

// A regular file of 0 bytes: what a crash between creating a database file and writing its first
// page left behind. Nothing was ever stored in it (SQLite itself reads it as an empty database),
// so it counts as no database; any file with content stays untouched.
bool IsEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.size() == 0;
}

const ownfiles::Kind kBuildingFile{"database", "the program", std::numeric_limits<qint64>::max(),
                                   reasons::kTextDatabaseWord, reasons::kTextTheProgram};
const ownfiles::Kind kBuildingJournal{"journal", "the program", std::numeric_limits<qint64>::max(),
                                      reasons::kTextJournal, reasons::kTextTheProgram};

// A database left half-built by a creation that did not end, with the journal SQLite keeps
// beside it: nobody's data, and a stale journal must not meet the next file of that name. They go
// by the removal rule: a regular file goes, whatever its other names; anything else at those
// names (a link, a FIFO, a folder) stays as it is. Returns why each one that stays is there
// ("<path>: cannot be removed: it is a link, ..."), empty when both names are free.
QStringList RemoveCreationLeftovers(const QString& path)
{
    const QString building = BuildingPath(path);
    QStringList stays;
    for (const auto& [leftover, kind] : {std::pair{building, &kBuildingFile},
                                         std::pair{building + QStringLiteral("-journal"), &kBuildingJournal}}) {
        QString why;
        if (!ownfiles::RemoveOwnFile(leftover, *kind, &why))
            stays << why;
    }
    return stays;
}

// Renames the finished database to its own name; a file that holds anything at that name is
// never replaced. The folder is synced so that the new name survives a power loss. Returns the
// error text, empty on success.
QString MoveIntoPlace(const QString& building, const QString& path)
{
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(path);
    const auto failure = [&path](int text, int err) {
        return LoadReason(text, {QDir::toNativeSeparators(path), reasons::SystemReason(err)});
    };
    if (IsEmptyFile(path)) {
        if (const QString why = ownfiles::RemovalFailure(path, kBuildingFile); !why.isEmpty())
            return LoadReason(kTextLeftoverNotRemoved, {QDir::toNativeSeparators(path), why});
    }
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link fails just as surely on an existing name.
        rc = ::link(from.constData(), to.constData());
        if (rc == 0)
            ownfiles::RemovalFailure(building, kBuildingFile);  // the building name; the database has its own now
    }
    if (rc != 0)
        return failure(kTextNotPutInPlace, errno);
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

void BindFill(db::Statement& stmt, const ColumnDef& column, const QString& fill)
{
    if (column.type == ColumnType::Varchar || column.type == ColumnType::Memo || column.type == ColumnType::Date)
        stmt.Bind(1, fill);
    else
        stmt.Bind(1, static_cast<int64_t>(fill.toLongLong()));
}

void UpgradeTable(db::Connection& conn, const TableDef& table)
{
    if (!conn.HasTable(table.name)) {
        db::Transaction tx(conn);
        conn.Execute(CreateTableSql(table, true));
        tx.Commit();
        return;
    }
    const QStringList existing = conn.Columns(table.name);
    std::vector<const ColumnDef*> missing;
    for (const ColumnDef& column : table.columns) {
        if (!existing.contains(column.name, Qt::CaseInsensitive))
            missing.push_back(&column);
    }
    if (missing.empty())
        return;
    db::Transaction tx(conn);
    for (const ColumnDef* column : missing) {
        conn.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                         .arg(Quoted(table.name), Quoted(column->name), SqlTypeOf(column->type)));
    }
    for (const ColumnDef* column : missing) {
        if (!column->upgradeFill)
            continue;
        db::Statement fill =
            conn.Prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(Quoted(table.name), Quoted(column->name)));
        BindFill(fill, *column, *column->upgradeFill);
        fill.Run();
    }
    tx.Commit();
}

bool HasIndex(db::Connection& conn, const QString& name)
{
    db::Statement q = conn.Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
    q.Bind(1, name);
    return q.Step();
}

// An index only speeds lookups up: one that cannot be added (a read-only database) changes no
// result, so its failure is not reported; the next start tries again.
void AddMissingIndexes(db::Connection& conn)
{
    for (const IndexDef& index : DatabaseIndexes()) {
        try {
            if (conn.HasTable(index.table) && !HasIndex(conn, index.name))
                conn.Execute(CreateIndexSql(index));
        } catch (const db::Error&) {
        }
    }
}

// A file that holds tables but none of the program's is somebody else's SQLite database under the
// program's name: adding our tables to it would mix two stores. SQLite's own tables do not count;
// a file without any table is an empty database and gets every table.
bool IsForeignDatabase(db::Connection& conn)
{
    db::Statement q = conn.Prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    bool anyTable = false;
    while (q.Step()) {
        if (FindTable(q.ColumnText(0)))
            return false;
        anyTable = true;
    }
    return anyTable;
}

QString ForeignDatabaseMessage(const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    try {
        return LoadMessage(kTextForeignDatabase, {file});
    } catch (const MissingText&) {
        return QStringLiteral("%1 is not a database of this program. It was left unchanged; no logs can be stored in "
                              "this run.")
            .arg(file);
    }
}

QString HeldByOtherMessage(const QString& computer, const QString& user)
{
    try {
        return LoadMessage(kTextDatabaseInUse, {computer, user});
    } catch (const MissingText&) {
        return QStringLiteral("A data base is being used for %1 on %2.").arg(user, computer);
    }
}

// A problem of the opening as the user reads it: the table's "Database error." text around it.
QString DatabaseProblem(const QString& detail)
{
    try {
        return LoadMessage(kTextDatabaseError, {detail});
    } catch (const MissingText&) {
        return detail;
    }
}

DatabaseOpening OpenAndLock(const QString& dataLocation);

}  // namespace

QString CreateDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path) && !IsEmptyFile(path))
        return {};
    // The database is built under another name and appears under its own only with every table
    // committed: a crash at any moment leaves either no ZL4.mdb or a whole one, never a file that
    // every later start refuses.
    const QString building = BuildingPath(path);
    // What stays at the building names would meet the new database: named instead of built over.
    if (const QStringList stays = RemoveCreationLeftovers(path); !stays.isEmpty())
        return stays.first();
    try {
        {
            db::Connection conn = db::Connection::Create(building);
            db::Transaction tx(conn);
            for (const TableDef& table : DatabaseTables())
                conn.Execute(CreateTableSql(table));
            for (const IndexDef& index : DatabaseIndexes())
                conn.Execute(CreateIndexSql(index));
            tx.Commit();
        }
        const QString error = MoveIntoPlace(building, path);
        if (!error.isEmpty()) {
            RemoveCreationLeftovers(path);
            return error;
        }
        return {};
    } catch (const db::Error& e) {
        RemoveCreationLeftovers(path);
        return e.Text();
    }
}

QStringList UpgradeDatabase(db::Connection& conn)
{
    QStringList problems;
    for (const TableDef& table : DatabaseTables()) {
        try {
            UpgradeTable(conn, table);
        } catch (const db::Error& e) {
            problems << e.Text();
        }
    }
    AddMissingIndexes(conn);
    return problems;
}

QString ReadOrCreateDatabaseGuid(db::Connection& conn, QString* error)
{
    try {
        db::Statement read = conn.Prepare(QStringLiteral("SELECT OBJECT FROM M_RIGHTUSE WHERE ADMIN = ?"));
        read.Bind(1, QStringLiteral("CERTIFICATE"));
        if (read.Step() && !read.ColumnText(0).isEmpty())
            return read.ColumnText(0);
        const QString guid = NewGuidText();
        if (guid.isEmpty()) {
            if (error)
                *error = LoadReason(kTextNoIdentityMade, {conn.Path()});
            return {};
        }
        db::Transaction tx(conn);
        conn.Prepare(QStringLiteral("INSERT INTO M_RIGHTUSE (OBJECT, ADMIN) VALUES (?, ?)"))
            .Bind(1, guid)
            .Bind(2, QStringLiteral("CERTIFICATE"))
            .Run();
        // A counter left from an earlier identity keeps its value: certificate numbers never repeat.
        conn.Prepare(QStringLiteral("INSERT OR IGNORE INTO M_RIGHTUSE (OBJECT, ADMIN) VALUES (?, ?)"))
            .Bind(1, QStringLiteral("CERTIFICATE_COUNT"))
            .Bind(2, QStringLiteral("0"))
            .Run();
        tx.Commit();
        return guid;
    } catch (const db::Error& e) {
        if (error)
            *error = LoadReason(kTextIdentityUnreadable, {e.Text()});
        return {};
    }
}

DatabaseOpening OpenDatabaseAndLock(const QString& dataLocation)
{
    DatabaseOpening result = OpenAndLock(dataLocation);
    if (result.outcome != DatabaseOpening::Outcome::Opened) {
        // Nothing of this run may land in the database's folder: no sample file without its log,
        // and none under a lock that another copy holds or that could not be taken.
        DataFolder.clear();
        DatabasePath.clear();
        DatabaseGuid.clear();
    }
    // Red lines of the start, read as the store's are: without the statement that failed.
    for (QString& problem : result.problems)
        problem = DatabaseProblem(db::WithoutStatement(problem));
    return result;
}

namespace {

DatabaseOpening OpenAndLock(const QString& dataLocation)
{
    CloseDatabase();
    DatabaseOpening result;

    QString base = CmdLineDataPath.isEmpty() ? dataLocation : CmdLineDataPath;
    if (base.isEmpty())
        base = QDir::currentPath();
    if (!EnsureFolder(base)) {
        result.problems << LoadReason(kTextNoDatabaseFolder, {QDir::toNativeSeparators(base)});
        return result;
    }
    const QString dataFolder = JoinPath(base, QStringLiteral("Data"));
    if (!EnsureFolder(dataFolder)) {
        result.problems << LoadReason(kTextNoDataFolder, {QDir::toNativeSeparators(dataFolder)});
        return result;
    }
    DataFolder = dataFolder;
    const QString path = JoinPath(base, QStringLiteral("ZL4.mdb"));

    // The lock comes before any change to the database, so two copies never create or upgrade it
    // at the same time.
    switch (g_lock.Acquire(DatabaseLock::LockPathFor(path), DatabaseLock::ComputerName(), DatabaseLock::UserName())) {
    case DatabaseLock::Result::Held:
        break;
    case DatabaseLock::Result::HeldByOther:
        result.outcome = DatabaseOpening::Outcome::HeldByOther;
        result.message = HeldByOtherMessage(g_lock.HolderComputer(), g_lock.HolderUser());
        return result;
    case DatabaseLock::Result::Failed:
        result.problems << LoadReason(kTextLockFailedNoDatabase, {g_lock.ErrorText()});
        return result;
    }
    DatabasePath = path;

    // What stays at the building names is told at every start, and no database is built over it.
    const QStringList stays = RemoveCreationLeftovers(path);
    result.problems << stays;
    db::RemoveProbeLeftovers(path);
    if ((!QFileInfo::exists(path) || IsEmptyFile(path)) && stays.isEmpty()) {
        const QString error = CreateDatabaseFile(path);
        if (!error.isEmpty())
            result.problems << error;
    }
    try {
        db::Connection conn = db::Connection::Open(path);
        if (IsForeignDatabase(conn)) {
            result.problems << ForeignDatabaseMessage(path);
            return result;
        }
        result.problems << UpgradeDatabase(conn);
        QString guidError;
        DatabaseGuid = ReadOrCreateDatabaseGuid(conn, &guidError);
        if (!guidError.isEmpty())
            result.problems << guidError;
        if (conn.IsReadOnly())
            result.problems << LoadReason(kTextDatabaseReadOnly, {QDir::toNativeSeparators(path)});
    } catch (const db::Error& e) {
        result.problems << e.Text();
        return result;
    }
    g_available = true;
    result.outcome = DatabaseOpening::Outcome::Opened;
    return result;
}

}  // namespace

bool DatabaseAvailable() { return g_available; }

db::Connection OpenDatabase()
{
    if (!g_available) {
        throw db::Error(LoadReason(kTextNoDatabaseOpen));
    }
    return db::Connection::Open(DatabasePath);
}

void CloseDatabase()
{
    g_available = false;
    g_lock.Release();
    DataFolder.clear();
    DatabasePath.clear();
    DatabaseGuid.clear();
}

QString LockFilePath() { return g_lock.IsHeld() ? g_lock.Path() : QString(); }

}  // namespace modMain
