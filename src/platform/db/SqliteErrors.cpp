#include "platform/db/SqliteErrors.h"

#include "platform/db/Sqlite.h"
#include "platform/db/SqliteFiles.h"
#include "platform/files/Reasons.h"

#include <QDir>

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace db {

namespace errors {

namespace {

// Why SQLite rolled a connection's transaction back by itself, by connection. Statements know
// their connection's handle only, so the note is kept here rather than in the Connection.
std::mutex g_rollbackMutex;
std::unordered_map<sqlite3*, QString> g_rolledBackBy;

QString FileLabel(const QString& path)
{
    return path.isEmpty() ? reasons::Say(reasons::kTextDatabaseWord) : QDir::toNativeSeparators(path);
}

static_assert(reasons::kSqlitePerm == SQLITE_PERM && reasons::kSqliteBusy == SQLITE_BUSY
              && reasons::kSqliteLocked == SQLITE_LOCKED && reasons::kSqliteReadOnly == SQLITE_READONLY
              && reasons::kSqliteIoErr == SQLITE_IOERR && reasons::kSqliteCorrupt == SQLITE_CORRUPT
              && reasons::kSqliteFull == SQLITE_FULL && reasons::kSqliteCantOpen == SQLITE_CANTOPEN
              && reasons::kSqliteNotADb == SQLITE_NOTADB);

}  // namespace

QString ErrorText(const QString& path, const QString& what, const QString& message, const QString& sql)
{
    QString text = FileLabel(path) + QStringLiteral(": ") + what;
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    if (!sql.isEmpty())
        text += QStringLiteral(" [") + sql.simplified() + QStringLiteral("]");
    return text;
}

QString SqliteMessage(sqlite3* db, int rc, const char* message)
{
    // SQLite's code names the case of its own words; the system's reason, told after them, names
    // its own.
    const int text = reasons::SystemTextNumber(0, rc & 0xff);
    if (!db)
        return reasons::WithCaseText(text, QString::fromUtf8(sqlite3_errstr(rc)));
    return reasons::WithCaseText(text, QString::fromUtf8(message ? message : sqlite3_errmsg(db)))
           + files::SystemReason(db, rc);
}

void NoteRollback(sqlite3* db, bool wasInTransaction, const QString& reason)
{
    if (!wasInTransaction || sqlite3_get_autocommit(db) == 0)
        return;
    const std::lock_guard<std::mutex> lock(g_rollbackMutex);
    QString& note = g_rolledBackBy[db];
    if (note.isEmpty())
        note = reason;
}

void ForgetRollback(sqlite3* db)
{
    const std::lock_guard<std::mutex> lock(g_rollbackMutex);
    g_rolledBackBy.erase(db);
}

QString RollbackNote(sqlite3* db)
{
    const std::lock_guard<std::mutex> lock(g_rollbackMutex);
    const auto it = g_rolledBackBy.find(db);
    return it == g_rolledBackBy.end() ? QString() : it->second;
}

}  // namespace errors

Error::Error(const QString& text, int code) : std::runtime_error(text.toUtf8().toStdString()), code_(code) {}

QString WithoutStatement(const QString& errorText)
{
    // ErrorText puts the statement last, after " [".
    const qsizetype open = errorText.lastIndexOf(QStringLiteral(" ["));
    return open > 0 && errorText.endsWith(QLatin1Char(']')) ? errorText.left(open) : errorText;
}

}  // namespace db
