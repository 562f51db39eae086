#pragma once
// What SQLite does for a statement, and which statements a piece of code runs: for the tests that
// keep look-ups on large tables going through an index.
//
//     StatementLog log;                       // every connection opened from now on
//     RunTheStore();
//     for (const QString& sql : log.Statements())
//         EXPECT_FALSE(QueryPlan(conn, sql).contains("SCAN"));
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

// The steps of the statement's query plan, joined by "; " (such as "SEARCH Log_head USING INDEX
// Log_head_Model_Types (Model=? AND Types=?)").
inline QString QueryPlan(db::Connection& conn, const QString& sql)
{
    db::Statement plan = conn.Prepare("EXPLAIN QUERY PLAN " + sql);
    QStringList steps;
    while (plan.Step())
        steps << plan.ColumnText(plan.ColumnIndex("detail"));
    return steps.join("; ");
}

// Records the text of every statement run, on one connection or on every connection opened while
// the log lives (one such log at a time).
class StatementLog {
public:
    explicit StatementLog(db::Connection& conn) : handle_(conn.Handle()) { Trace(handle_, this); }
    StatementLog()
    {
        current_ = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~StatementLog()
    {
        if (handle_) {
            sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
        } else {
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
            current_ = nullptr;
        }
    }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const QStringList& Statements() const { return statements_; }
    void Clear() { statements_.clear(); }

private:
    static void Trace(sqlite3* db, StatementLog* log)
    {
        sqlite3_trace_v2(
            db, SQLITE_TRACE_PROFILE,
            [](unsigned, void* context, void* statement, void*) {
                // A connection that outlives a log of every connection records nothing after it.
                if (auto* into = context ? static_cast<StatementLog*>(context) : current_)
                    into->statements_.append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
                return 0;
            },
            log);
    }
    static int OnOpen(sqlite3* db, const char**, const void*)
    {
        Trace(db, nullptr);
        return SQLITE_OK;
    }

    sqlite3* handle_ = nullptr;
    QStringList statements_;
    static inline StatementLog* current_ = nullptr;
};
