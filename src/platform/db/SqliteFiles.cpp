#include "platform/db/SqliteFiles.h"

#include "platform/db/Sqlite.h"
#include "platform/files/Leftovers.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

// The database and SQLite's files beside it: no bound on what they hold.
const ownfiles::Kind kSqliteFile{"file", "SQLite", std::numeric_limits<qint64>::max(), reasons::kTextFile};

}  // namespace

namespace files {

namespace {

// The system's error of the first open of a file that failed in SQLite's work on this thread
// since the last ForgetFailedOpens(), or 0. SQLite keeps only the error of its last system call,
// and an open of a journal that fails read-write is retried read-only: a journal not made on a
// full disk would read "No such file or directory", the retry's error, instead of the full disk.
// Asking the system again afterwards would not do either: by then the disk may have room again.
thread_local int t_firstFailedOpen = 0;

// Why the first open refused on this thread since the last ForgetFailedOpens() was refused (see
// NotingOpen), or "": it names the thing SQLite met and what to do, so it is the reason told.
thread_local QString t_refusedOpen;

// Set while sqlite3_open_v2 runs on this thread: the database's name once its first open named it.
struct Opening {
    bool active = false;
    std::string name;
};
thread_local Opening t_opening;

// The names of the databases open in the process, each with the number of connections to it.
std::mutex g_namesMutex;
std::map<std::string, int, std::less<>> g_databases;

ownfiles::SystemOpen g_systemOpen = nullptr;

// What SQLite keeps beside a database: its name and one of these.
constexpr std::string_view kSideSuffixes[] = {"-journal", "-wal", "-shm"};

enum class Name { Database, Beside, Other };

// What path is to the databases open (or being opened on this thread). A name that is a side
// file of one database and the database of another is taken for the side file, the stricter.
Name NameOf(std::string_view path)
{
    std::string_view database;
    for (const std::string_view suffix : kSideSuffixes) {
        if (path.size() > suffix.size() && path.substr(path.size() - suffix.size()) == suffix)
            database = path.substr(0, path.size() - suffix.size());
    }
    if (t_opening.active) {
        if (t_opening.name.empty())
            t_opening.name = path;  // the first open of sqlite3_open_v2 is the database's
        if (!database.empty() && database == t_opening.name)
            return Name::Beside;
        if (path == t_opening.name)
            return Name::Database;
    }
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    if (!database.empty() && g_databases.find(database) != g_databases.end())
        return Name::Beside;
    return g_databases.find(path) != g_databases.end() ? Name::Database : Name::Other;
}

void NoteFailure(int err)
{
    if (t_firstFailedOpen == 0)
        t_firstFailedOpen = err;
}

// SQLite's own open: the database's names by the rule for each (see SqliteFiles.h), anything
// else as the system opens it.
int NotingOpen(const char* path, int flags, int mode)
{
    const Name name = NameOf(path);
    if (name == Name::Other) {
        const int fd = g_systemOpen(path, flags, mode);
        if (fd < 0)
            NoteFailure(errno);
        return fd;
    }
    const bool database = name == Name::Database;
    QString why;
    bool refused = false;
    // The database is opened with SQLite's own flags, and SQLite opens every file with O_NOFOLLOW
    // (a link at the database's name it refuses before, as SQLITE_OPEN_NOFOLLOW asks): a link put
    // there meanwhile fails with the system's error. A side file is never opened through a link
    // either, and a link there is refused with what to do.
    const int fd = ownfiles::Open(QByteArray(path), flags, static_cast<mode_t>(mode), kSqliteFile,
                                  database ? ownfiles::Use::AsFound : ownfiles::Use::WriteInPlace, &why,
                                  database ? ownfiles::Links::Follow : ownfiles::Links::Refuse, g_systemOpen,
                                  &refused);
    if (fd < 0) {
        const int err = errno;
        if (refused && t_refusedOpen.isEmpty()) {
            t_refusedOpen = reasons::Say(reasons::kTextRemoveFromBesideDatabase,
                                         {QDir::toNativeSeparators(QFile::decodeName(path)), why});
        }
        NoteFailure(err);
        errno = err;
    }
    return fd;
}

}  // namespace

void CheckOpens()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        const auto current = reinterpret_cast<ownfiles::SystemOpen>(vfs->xGetSystemCall(vfs, "open"));
        if (!current)
            return;
        g_systemOpen = current;
        if (vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&NotingOpen)) != SQLITE_OK)
            g_systemOpen = nullptr;
    });
}

void ForgetFailedOpens()
{
    t_firstFailedOpen = 0;
    t_refusedOpen.clear();
}

QString SystemReason(sqlite3* db, int rc)
{
    // A refused open is why whatever SQLite did next failed (it takes a journal it cannot open
    // for one to play back, and then fails to open it again).
    if (!t_refusedOpen.isEmpty())
        return QStringLiteral(": ") + t_refusedOpen;
    const int primary = rc & 0xff;
    if (!db || (primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR))
        return QString();
    const int system =
        primary == SQLITE_CANTOPEN && t_firstFailedOpen != 0 ? t_firstFailedOpen : sqlite3_system_errno(db);
    return system == 0 ? QString() : QStringLiteral(": ") + ownfiles::ErrnoText(system);
}

OpeningDatabase::OpeningDatabase() { t_opening = Opening{true, {}}; }

OpeningDatabase::~OpeningDatabase() { t_opening = Opening{}; }

std::string DatabaseName(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? std::string(name) : std::string();
}

void NoteDatabase(const std::string& name)
{
    if (name.empty())
        return;
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    ++g_databases[name];
}

void ForgetDatabase(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_namesMutex);
    const auto it = g_databases.find(name);
    if (it != g_databases.end() && --it->second <= 0)
        g_databases.erase(it);
}

QString RemoveMadeFile(const QString& path)
{
    const QString failure = ownfiles::RemovalFailure(path, kSqliteFile);
    if (failure.isEmpty())
        return QString();
    return reasons::Say(reasons::kTextRemoveFromBesideDatabase, {QDir::toNativeSeparators(path), failure});
}

}  // namespace files

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
constexpr int kSqliteHeaderSize = 100;

// The count in a probe's name as the counter wrote it: digits, no leading zero but in "0".
bool IsProbeCount(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 10 || (text[0] == '0' && text.size() > 1))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool LooksLikeSqliteFile(const QString& path)
{
    // Only a look at the header, read through a link at the name: the open that follows refuses
    // the link (SQLITE_OPEN_NOFOLLOW). Read only when it is a regular file (never waited on: a FIFO
    // at its name would hold the start).
    const int fd = ownfiles::Open(QFile::encodeName(path), O_RDONLY, 0, kSqliteFile, ownfiles::Use::Read, nullptr,
                                  ownfiles::Links::Follow);
    if (fd < 0)
        return false;
    QByteArray head(kSqliteHeaderSize, '\0');
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, static_cast<size_t>(head.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == kSqliteHeaderSize && head.startsWith(QByteArray(kSqliteMagic, sizeof kSqliteMagic));
}

void RemoveProbeLeftovers(const QString& databasePath)
{
    const QFileInfo database(databasePath);
    if (database.fileName().isEmpty())
        return;
    const QByteArray prefix = QFile::encodeName(database.fileName()) + ".zl4-probe-";
    ownfiles::RemoveLeftoversOfEndedProcesses(QFile::encodeName(database.path()), [&prefix](const QByteArray& name) {
        const QByteArray rest = name.startsWith(prefix) ? name.mid(prefix.size()) : QByteArray();  // "<pid>-<count>"
        const qsizetype dash = rest.indexOf('-');
        return dash > 0 && IsProbeCount(rest.mid(dash + 1)) ? ownfiles::ProcessNumber(rest.left(dash)) : pid_t(0);
    }, ownfiles::LeftContent::Nothing);  // a probe is made and removed, never written
}

}  // namespace db
