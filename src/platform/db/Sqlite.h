// The database layer: a thin RAII wrapper over SQLite's C API, the only way the program
// reaches ZL4.mdb.
//
// Rules every caller follows:
//  * Values never become SQL text. Every value is bound to a "?" (or ":name") parameter of a
//    prepared statement. Table and column names in SQL come only from the program's code.
//  * Opening never creates a file. Connection::Open refuses a missing file and a file that is
//    not an SQLite database (the file is left untouched). Only Connection::Create makes a new
//    file, and it refuses to touch a file that already exists.
//  * One stored log (its Log_Head row and all its detail rows) is written inside one
//    Transaction: Commit() makes it permanent; leaving the scope without Commit() rolls back.
//  * Every failure throws db::Error with a readable text (file, SQLite's message, the SQL).
//
// Values and types as the tables declare them:
//  * text columns are TEXT COLLATE NOCASE (comparisons ignore ASCII letter case);
//  * whole numbers INTEGER (bind int64_t), decimals REAL (bind double; BindSingle for a
//    single-precision value, stored as the double nearest its shortest decimal text);
//  * Yes/No columns INTEGER, -1 true and 0 false (BindBool); read back as non-zero = true;
//  * dates TEXT 'YYYY-MM-DD HH:MM:SS' (BindDateTime / ColumnDateTime here, or the OleDate
//    helpers of core/OleDate.h: OleDateToDbText / OleDateFromDbText);
//  * a text longer than its column's size is cut by the writer: BindText(index, text, size).
//
// Typical use:
//     db::Connection conn = db::Connection::Open(path);
//     db::Transaction tx(conn);
//     db::Statement ins = conn.Prepare("INSERT INTO Power_Event (SeqNo, RelNo, Dates) VALUES (?, ?, ?)");
//     ins.Bind(1, seqNo).Bind(2, relNo).BindDateTime(3, when);
//     ins.Run();
//     tx.Commit();
//
//     db::Statement q = conn.Prepare("SELECT Dates FROM Power_Event WHERE RelNo = ? ORDER BY Dates");
//     q.Bind(1, relNo);
//     while (q.Step()) { if (!q.IsNull(0)) use(q.ColumnDateTime(0)); }
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A failure of the database layer. what() is UTF-8; Text() the same as a QString. The text of a
// failed statement ends with the statement in brackets ("... [SELECT ...]").
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text, int code = 0);
    QString Text() const { return QString::fromUtf8(what()); }
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_CONSTRAINT ...), 0 when none applies.
    int Code() const { return code_; }

private:
    int code_;
};

// The statement at the end of an error's text is useful in the communication log and noise on
// the screen: the text without it, for every line the user reads.
QString WithoutStatement(const QString& errorText);

// One value for a parameter: Null, whole number, decimal or text.
using Value = std::variant<std::monostate, int64_t, double, QString>;

// The date form stored in Date columns: 'YYYY-MM-DD HH:MM:SS'.
QString DateTimeToText(const QDateTime& when);
// Reads that form back (local time); an invalid QDateTime when the text is not in that form.
QDateTime DateTimeFromText(const QString& text);
// The double nearest the shortest decimal text of a float (12.3f -> 12.3).
double SingleToStored(float value);
// Cuts text to at most maxChars characters (0 or less: no limit). Never splits a surrogate pair.
QString CutText(const QString& text, int maxChars);

// True when the file at path begins with SQLite's file header.
bool LooksLikeSqliteFile(const QString& path);

// Removes what earlier runs left beside the database at databasePath when they were killed while
// asking the system whether a file could be made there: an empty file named
// "<database's name>.zl4-probe-<process number>-<count>". Only an empty regular file of exactly that shape
// whose process has ended goes (platform/files/Leftovers.h); anything else stays.
void RemoveProbeLeftovers(const QString& databasePath);

class Statement;

class Connection {
public:
    // Opens an existing database file for reading and writing. Throws when the file is
    // missing, is not an SQLite database, or cannot be opened. The file is never changed by
    // a failed Open.
    static Connection Open(const QString& path);
    // Creates a new, empty database file. Throws when anything exists at path already.
    static Connection Create(const QString& path);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Prepares one statement (SQL text from code, values as parameters).
    Statement Prepare(const QString& sql);
    // Runs SQL text from code that takes no parameters (DDL, PRAGMA); may hold several statements.
    void Execute(const QString& sql);

    // Waits up to ms milliseconds for another process's lock before failing with SQLITE_BUSY.
    void SetBusyTimeout(int ms);

    bool HasTable(const QString& table);
    bool HasColumn(const QString& table, const QString& column);
    // Column names of a table in their declared order (empty when the table is missing).
    QStringList Columns(const QString& table);

    int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t Changes() const;
    // True when SQLite opened the file read-only (the file or its folder is not writable).
    bool IsReadOnly() const;
    bool InTransaction() const;
    // The error after which SQLite rolled this connection's transaction back by itself (a full
    // disk, an I/O error, a trigger's RAISE(ROLLBACK)): the real reason behind the errors that
    // follow ("no such savepoint", "cannot commit - no transaction is active"). Empty when the
    // transaction begun last is still open or was ended by the program.
    QString RolledBackBy() const;
    QString Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

private:
    Connection(sqlite3* handle, QString path);
    void Close() noexcept;
    [[noreturn]] void Fail(const QString& what, int rc, const QString& sql = {}) const;

    sqlite3* db_ = nullptr;
    QString path_;

    friend class Statement;
};

// A prepared statement; its Connection must outlive it. Parameters are numbered from 1 (as in SQL's "?"), result columns
// from 0. Bind* return the statement so calls can be chained.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    // A Yes/No value must be stored as -1/0: use BindBool (a bool would otherwise bind as 1).
    Statement& Bind(int index, bool value) = delete;
    Statement& Bind(int index, const QString& text);
    Statement& Bind(int index, const char* text) { return Bind(index, QString::fromUtf8(text)); }
    Statement& Bind(int index, const Value& value);
    Statement& BindNull(int index);
    // Text cut to maxChars characters (the column's declared size); 0 or less: no limit.
    Statement& BindText(int index, const QString& text, int maxChars);
    // -1 for true, 0 for false, as Yes/No columns store them.
    Statement& BindBool(int index, bool value);
    Statement& BindSingle(int index, float value);
    // 'YYYY-MM-DD HH:MM:SS'; an invalid QDateTime binds Null.
    Statement& BindDateTime(int index, const QDateTime& when);
    // Index of a named parameter (":name", "@name"); throws when the statement has none.
    int ParameterIndex(const QString& name) const;
    int ParameterCount() const;

    // Runs one step. True: a result row is available; false: the statement has finished.
    bool Step();
    // Runs a statement that returns no rows to its end (throws if it returns a row).
    void Run();
    // Makes the statement ready to run again; bindings stay unless ClearBindings is called.
    void Reset();
    void ClearBindings();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    // Result column index by name, without regard to case; throws when there is none.
    int ColumnIndex(const QString& name) const;
    bool IsNull(int column) const;
    int64_t ColumnInt64(int column) const;   // Null reads as 0
    double ColumnDouble(int column) const;   // Null reads as 0.0
    QString ColumnText(int column) const;    // Null reads as ""
    bool ColumnBool(int column) const;       // non-zero is true
    QDateTime ColumnDateTime(int column) const; // Null or another form: invalid QDateTime
    Value ColumnValue(int column) const;

    QString Sql() const;

private:
    Statement(sqlite3* db, sqlite3_stmt* stmt, QString path);
    [[noreturn]] void Fail(const QString& what, int rc) const;
    void CheckBind(int rc, int index);
    void CheckColumn(int column) const;

    sqlite3* db_ = nullptr;   // owned by the Connection, which must outlive the statement
    sqlite3_stmt* stmt_ = nullptr;
    QString path_;

    friend class Connection;
};

// BEGIN IMMEDIATE on construction (so a competing writer waits or fails at once, not halfway);
// ROLLBACK in the destructor unless Commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void Commit();
    void Rollback();
    bool Active() const { return active_; }

private:
    Connection& conn_;
    bool active_ = false;
};

}  // namespace db
