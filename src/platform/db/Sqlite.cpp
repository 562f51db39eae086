/*
 * Wraps the SQLite C library in owning types that turn every failure into a db::Error carrying the
 * file path, a reason text, SQLite's message and the statement, with only the primary result code.
 * Connection owns one sqlite3 handle, got from Open for an existing SQLite file or Create for a
 * file made new; both go through OpenHandle, which also sets the busy time-out. Statement owns one
 * prepared statement and keeps its connection's raw handle; Transaction holds a connection while a
 * BEGIN IMMEDIATE is open. Execute and Step record a rollback note when a statement fails inside a
 * transaction, and RolledBackBy reports it once the transaction has ended.
 */
#include "platform/db/Sqlite.h"

#include "platform/db/SqliteErrors.h"
#include "platform/db/SqliteFiles.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"
#include "platform/files/Shown.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <string>

#include <unistd.h>

namespace db {

using errors::ErrorText;
using errors::SqliteMessage;

namespace {

// Milliseconds SQLite keeps retrying a locked database before a statement fails with SQLITE_BUSY;
// SetBusyTimeout can change it per connection.
constexpr int kDefaultBusyTimeoutMs = 5000;

// Adds SQLITE_OPEN_NOFOLLOW to the caller's flags, so SQLite refuses a path that is a symbolic
// link. sqlite3_open_v2 may hand back a handle even when it fails, so that handle is closed before
// the Error is thrown.
sqlite3* OpenHandle(const QString& path, int flags)
{
    files::CheckOpens();
    files::ForgetFailedOpens();
    sqlite3* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = SQLITE_OK;
    {
        const files::OpeningDatabase opening;
        rc = sqlite3_open_v2(file.constData(), &handle, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString message = SqliteMessage(handle, rc);
        sqlite3_close_v2(handle);
        // The mask keeps the primary code in the low byte: SQLITE_CANTOPEN_ISDIR, 526, becomes 526
        // & 0xff = 14, SQLITE_CANTOPEN.
        throw Error(ErrorText(path, reasons::Say(reasons::kTextCannotOpenDatabase), message, {}), rc & 0xff);
    }
    files::NoteDatabase(files::DatabaseName(handle));
    // Later codes from this handle are primary ones; the rc & 0xff masks elsewhere still cover any
    // extended code.
    sqlite3_extended_result_codes(handle, 0);
    sqlite3_busy_timeout(handle, kDefaultBusyTimeoutMs);
    return handle;
}

}  // namespace

// Fixed 19-character zero-padded form, so stored date-times sort as text in time order.
QString DateTimeToText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Any other length gives an invalid QDateTime, as does a 19-character text that does not parse.
QDateTime DateTimeFromText(const QString& text)
{
    if (text.size() != 19)
        return {};
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// std::to_chars writes the fewest digits that read back as the same float, and strtod reads them
// as a double. So 0.1f, which widens directly to 0.100000001490116..., is stored as 0.1. NaN and
// infinities skip the text round and widen unchanged; one buffer byte is kept for the terminator.
double SingleToStored(float value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

// A limit of zero or below means the text is bound whole.
QString CutText(const QString& text, int maxChars)
{
    return maxChars <= 0 ? text : shown::Cut(text, maxChars);
}

// ---------------------------------------------------------------- Connection

Connection::Connection(sqlite3* handle, QString path) : db_(handle), path_(std::move(path)) {}

// Never creates a database: a missing path, a non-file and a file LooksLikeSqliteFile rejects each
// throw before SQLite opens anything. The flags lack SQLITE_OPEN_CREATE, so SQLite does not create
// the file either if it vanished meanwhile.
Connection Connection::Open(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(ErrorText(path, reasons::Say(reasons::kTextNoDatabaseFile), {}, {}), SQLITE_CANTOPEN);
    if (!info.isFile())
        throw Error(ErrorText(path, reasons::Say(reasons::kTextNotADatabaseFile), {}, {}), SQLITE_NOTADB);
    // SQLite would take an empty file for a new database and write into it: check the header
    // before letting SQLite near the file, so that a file of another kind is never changed.
    if (!LooksLikeSqliteFile(path))
        throw Error(ErrorText(path, reasons::Say(reasons::kTextNotSqliteLeftUnchanged), {}, {}),
                    SQLITE_NOTADB);
    // Should the schema read below throw, conn's destructor closes the handle as the exception
    // leaves.
    Connection conn(OpenHandle(path, SQLITE_OPEN_READWRITE), path);
    // Reading the schema makes SQLite check the whole header now rather than at first use.
    conn.Execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return conn;
}

// The file is made empty and its descriptor closed at once; SQLite then opens it without
// SQLITE_OPEN_CREATE.
Connection Connection::Create(const QString& path)
{
    // O_EXCL: an existing file (of whatever kind) is never taken over or overwritten.
    const QByteArray file = QFile::encodeName(path);
    const int fd = ownfiles::MakeNew(file, 0666);
    if (fd < 0)
        throw Error(ErrorText(path, reasons::Say(reasons::kTextCannotCreateDatabase), ownfiles::ErrnoText(), {}),
                    SQLITE_CANTOPEN);
    ::close(fd);
    try {
        Connection conn(OpenHandle(path, SQLITE_OPEN_READWRITE), path);
        // Writes the header at once so that the new file is recognisable as a database.
        conn.Execute(QStringLiteral("PRAGMA user_version = 0"));
        return conn;
    } catch (...) {
        // What was made goes by the rule for files of the program's own: what was put at the name
        // meanwhile (a link, a FIFO) stays, and is the reason told.
        const QString left = files::RemoveMadeFile(path);
        // An empty result rethrows the original exception unchanged; otherwise that text becomes
        // the reason.
        if (left.isEmpty())
            throw;
        throw Error(ErrorText(path, reasons::Say(reasons::kTextCannotCreateDatabase), left, {}), SQLITE_CANTOPEN);
    }
}

// The source is left with a null handle, so its destructor does nothing.
Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_))
{
}

// The target's own handle is closed before it takes the other's; a self-move changes nothing.
Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Connection::~Connection() { Close(); }

// Idempotent: after the first call db_ is null. The name is read while the handle is still open.
void Connection::Close() noexcept
{
    if (db_) {
        errors::ForgetRollback(db_);
        // close_v2 defers the close until statements still alive are finalised.
        const std::string name = files::DatabaseName(db_);
        sqlite3_close_v2(db_);
        files::ForgetDatabase(name);
        db_ = nullptr;
    }
}

// Always throws; callers rely on it never returning.
void Connection::Fail(const QString& what, int rc, const QString& sql) const
{
    throw Error(ErrorText(path_, what, SqliteMessage(db_, rc), sql), rc & 0xff);
}

// Compiles exactly one statement. Text holding only whitespace or comments yields a null stmt with
// SQLITE_OK and throws. Anything after the first statement other than whitespace and semicolons
// throws too, so "SELECT 1; SELECT 2" fails. result is built first so that a throw in the tail
// check finalises the compiled statement.
Statement Connection::Prepare(const QString& sql)
{
    if (!db_)
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextDatabaseNotOpen), {}, sql));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    files::ForgetFailedOpens();
    const int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        Fail(reasons::Say(reasons::kTextCannotPrepare), rc, sql);
    if (!stmt)
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextEmptyStatement), {}, sql));
    Statement result(db_, stmt, path_);
    for (; tail && *tail; ++tail) {
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            throw Error(ErrorText(path_, reasons::Say(reasons::kTextOneStatementExpected), {}, sql));
    }
    return result;
}

// sqlite3_exec runs every statement in the text and discards rows. The transaction state is taken
// before running, so NoteRollback learns whether the failure came inside a transaction.
void Connection::Execute(const QString& sql)
{
    if (!db_)
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextDatabaseNotOpen), {}, sql));
    char* message = nullptr;
    const bool inTransaction = InTransaction();
    files::ForgetFailedOpens();
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = SqliteMessage(db_, rc, message);
        sqlite3_free(message);
        const Error error(ErrorText(path_, reasons::Say(reasons::kTextStatementFailed), text, sql), rc & 0xff);
        errors::NoteRollback(db_, inTransaction, error.Text());
        throw error;
    }
}

void Connection::SetBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

// Binding the name avoids quoting it; an unknown table gives an empty list, not an error.
QStringList Connection::Columns(const QString& table)
{
    Statement q = Prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    q.Bind(1, table);
    QStringList names;
    while (q.Step())
        names << q.ColumnText(0);
    return names;
}

// Matches only tables, not views or indexes, ignoring case.
bool Connection::HasTable(const QString& table)
{
    Statement q = Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.Bind(1, table);
    return q.Step();
}

// Also false when the table does not exist.
bool Connection::HasColumn(const QString& table, const QString& column)
{
    return Columns(table).contains(column, Qt::CaseInsensitive);
}

int64_t Connection::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int64_t Connection::Changes() const { return sqlite3_changes64(db_); }
// Both are false without a handle; sqlite3_db_readonly gives -1 for an unknown schema, so only 1
// counts.
bool Connection::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }
bool Connection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// Empty while a transaction is still open or there is no handle.
QString Connection::RolledBackBy() const
{
    if (!db_ || InTransaction())
        return {};
    return errors::RollbackNote(db_);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, QString path) : db_(db), stmt_(stmt), path_(std::move(path)) {}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)), path_(std::move(other.path_))
{
}

// sqlite3_finalize on a null statement is a no-op, so moved-from statements are destroyed without
// effect.
Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

QString Statement::Sql() const { return stmt_ ? QString::fromUtf8(sqlite3_sql(stmt_)) : QString(); }

void Statement::Fail(const QString& what, int rc) const
{
    throw Error(ErrorText(path_, what, SqliteMessage(db_, rc), Sql()), rc & 0xff);
}

void Statement::CheckBind(int rc, int index)
{
    if (rc == SQLITE_OK)
        return;
    // A bind opens no file: an open refused to an earlier statement is none of its reason.
    files::ForgetFailedOpens();
    Fail(reasons::Say(reasons::kTextCannotBind, {QString::number(index)}), rc);
}

// Each Bind returns *this, so calls chain: q.Bind(1, a).Bind(2, b).
Statement& Statement::Bind(int index, int64_t value)
{
    CheckBind(sqlite3_bind_int64(stmt_, index, value), index);
    return *this;
}

Statement& Statement::Bind(int index, double value)
{
    CheckBind(sqlite3_bind_double(stmt_, index, value), index);
    return *this;
}

Statement& Statement::Bind(int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since bytes is destroyed at return.
    CheckBind(sqlite3_bind_text64(stmt_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8),
              index);
    return *this;
}

// monostate binds NULL; int64_t, double and QString go to their own overloads, the same kinds
// ColumnValue returns.
Statement& Statement::Bind(int index, const Value& value)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                BindNull(index);
            else
                Bind(index, v);
        },
        value);
    return *this;
}

Statement& Statement::BindNull(int index)
{
    CheckBind(sqlite3_bind_null(stmt_, index), index);
    return *this;
}

Statement& Statement::BindText(int index, const QString& text, int maxChars)
{
    return Bind(index, CutText(text, maxChars));
}

// True is stored as -1; ColumnBool reads any non-zero value as true, so 1 and -1 both read back
// true.
Statement& Statement::BindBool(int index, bool value) { return Bind(index, static_cast<int64_t>(value ? -1 : 0)); }

Statement& Statement::BindSingle(int index, float value) { return Bind(index, SingleToStored(value)); }

// An invalid QDateTime is stored as NULL, and ColumnDateTime turns NULL back into an invalid one.
Statement& Statement::BindDateTime(int index, const QDateTime& when)
{
    if (!when.isValid())
        return BindNull(index);
    return Bind(index, DateTimeToText(when));
}

// SQLite returns 0 when no parameter has the name; the name must include its prefix, as in ":id".
int Statement::ParameterIndex(const QString& name) const
{
    const int index = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
    if (index == 0)
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextNoParameterNamed, {name}), {}, Sql()));
    return index;
}

int Statement::ParameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

// True for each row, false when done. Any other result resets the statement and throws; autocommit
// is read before the step so the rollback note knows whether a transaction was open.
bool Statement::Step()
{
    const bool inTransaction = sqlite3_get_autocommit(db_) == 0;
    files::ForgetFailedOpens();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset so that the statement can be run again after the caller handled the error.
    sqlite3_reset(stmt_);
    const Error error(ErrorText(path_, reasons::Say(reasons::kTextStatementFailed), SqliteMessage(db_, rc), Sql()), rc & 0xff);
    errors::NoteRollback(db_, inTransaction, error.Text());
    throw error;
}

// For statements that must yield no rows; a row resets the statement and throws.
void Statement::Run()
{
    if (Step()) {
        sqlite3_reset(stmt_);
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextUnexpectedRows), {}, Sql()));
    }
}

void Statement::Reset() { sqlite3_reset(stmt_); }

void Statement::ClearBindings() { sqlite3_clear_bindings(stmt_); }

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

// Checks the column against the statement's column count only, not whether a row is current.
void Statement::CheckColumn(int column) const
{
    if (column < 0 || column >= sqlite3_column_count(stmt_))
        throw Error(ErrorText(path_, reasons::Say(reasons::kTextNoResultColumn, {QString::number(column)}), {}, Sql()));
}

QString Statement::ColumnName(int column) const
{
    CheckColumn(column);
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

// Case-insensitive, first match wins: with two columns named id, "ID" gives the lower index.
int Statement::ColumnIndex(const QString& name) const
{
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt_, i)), Qt::CaseInsensitive) == 0)
            return i;
    }
    throw Error(ErrorText(path_, reasons::Say(reasons::kTextNoResultColumnNamed, {name}), {}, Sql()));
}

bool Statement::IsNull(int column) const
{
    CheckColumn(column);
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::ColumnInt64(int column) const
{
    CheckColumn(column);
    return sqlite3_column_int64(stmt_, column);
}

double Statement::ColumnDouble(int column) const
{
    CheckColumn(column);
    return sqlite3_column_double(stmt_, column);
}

QString Statement::ColumnText(int column) const
{
    CheckColumn(column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text)
        return QString();
    // Uses the byte count, so embedded zero bytes are kept; a NULL column gives a null QString.
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

// Reals are compared as doubles so 0.5 reads true; sqlite3_column_int64 would truncate it to 0.
bool Statement::ColumnBool(int column) const
{
    CheckColumn(column);
    if (sqlite3_column_type(stmt_, column) == SQLITE_FLOAT)
        return sqlite3_column_double(stmt_, column) != 0.0;
    return sqlite3_column_int64(stmt_, column) != 0;
}

QDateTime Statement::ColumnDateTime(int column) const
{
    if (IsNull(column))
        return {};
    return DateTimeFromText(ColumnText(column));
}

// TEXT and BLOB columns both come back as text through the default branch.
Value Statement::ColumnValue(int column) const
{
    CheckColumn(column);
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    default:
        return ColumnText(column);
    }
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& conn) : conn_(conn)
{
    // The old rollback note is cleared first, so RolledBackBy speaks only of this transaction.
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy time-out; if it throws,
    // the constructor fails and active_ is never set.
    errors::ForgetRollback(conn_.Handle());
    conn_.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    active_ = true;
}

// An uncommitted transaction is rolled back; errors are swallowed because a destructor must not
// throw.
Transaction::~Transaction()
{
    if (active_) {
        try {
            Rollback();
        } catch (...) {
            // A failed rollback leaves SQLite to roll back when the connection closes.
        }
    }
}

// If COMMIT throws, active_ stays true and the destructor rolls back.
void Transaction::Commit()
{
    if (!active_)
        throw Error(ErrorText(conn_.Path(), reasons::Say(reasons::kTextNoTransaction), {}, {}));
    conn_.Execute(QStringLiteral("COMMIT"));
    active_ = false;
}

void Transaction::Rollback()
{
    if (!active_)
        return;
    // Cleared before ROLLBACK, so a failing ROLLBACK is not tried again by the destructor.
    active_ = false;
    // An error inside SQLite (disk full, I/O) may already have rolled the transaction back.
    if (conn_.InTransaction())
        conn_.Execute(QStringLiteral("ROLLBACK"));
}

}  // namespace db
