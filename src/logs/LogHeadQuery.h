#pragma once
// The one way Log_Head rows of a model are fetched for the Data page, the detail view, the Data
// View and the export: a typed query of a column choice, a condition made of (column, value)
// terms over a fixed set of columns, and an order. The SQL text comes from code only; every value
// is bound, so an ID or a model name holding an apostrophe, "%", "_" or "*" is compared as text.
//
// An ID or month term compares the text the log tree shows for the column (LogHeadQuery::Shown):
// trimmed, and the placeholder of its kind when blank or Null, so that the folder of blank IDs
// also selects the rows stored with a Null there.
//
//     logs::LogCondition c{{logs::LogColumn::Types, int64_t{5}}, {logs::LogColumn::FolderID, "03/20"}};
//     db::Statement q = logs::OpenLogHeadQuery(conn, "ZL-4", c);   // SELECT DISTINCT * ...
//     while (q.Step()) { ... q.ColumnIndex("Names") ... }
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace logs {

enum class LogColumn { SerialNo, StationID, UserID, FolderID, Types, SeqNo };

struct LogTerm {
    LogColumn column;
    db::Value value;
    bool operator==(const LogTerm&) const = default;
};

using LogCondition = std::vector<LogTerm>;

enum class LogOrder { None, Dates };

// The column's name in Log_Head.
QString ColumnName(LogColumn column);
// The SQL expression of what the log tree shows for the column: for the three IDs and the month
// the trimmed text or, when blank or Null, 20 "-" (serial number), 16 "-" (station and user
// IDs) or "*" (month); the column itself for Types and SeqNo.
QString ShownExpression(LogColumn column);

// The statement text (for tests and messages): "SELECT DISTINCT <what> FROM Log_Head WHERE
// Model = ? AND (<term> = ? AND ...) [ORDER BY Dates]", where <what> is "*" or the shown
// expression of one column.
QString LogHeadSql(const LogCondition& condition, LogOrder order, const LogColumn* column = nullptr);
// The same with <what> the named columns, joined by ", ".
QString LogHeadColumnsSql(const QStringList& columns, const LogCondition& condition, LogOrder order);

// Prepares and binds the query of every column ("*") of the model's rows under the condition.
// Throws db::Error.
db::Statement OpenLogHeadQuery(db::Connection& conn, const QString& model, const LogCondition& condition,
                               LogOrder order = LogOrder::None);
// The same rows in the same order, each holding only the named columns (SeqNo among them, so that
// no two rows are alike): a reader of a few columns need not have every column decoded.
db::Statement OpenLogHeadColumns(db::Connection& conn, const QStringList& columns, const QString& model,
                                 const LogCondition& condition, LogOrder order = LogOrder::None);
// The distinct shown values of one column under the condition.
db::Statement OpenLogHeadColumn(db::Connection& conn, LogColumn column, const QString& model,
                                const LogCondition& condition);
// Binds the model and the condition's values from parameter `first` on; returns the next index.
int BindCondition(db::Statement& statement, int first, const QString& model, const LogCondition& condition);
// "Model = ? AND <terms>" for a WHERE clause over Log_Head (alias prefix such as "h." allowed).
QString ConditionSql(const LogCondition& condition, const QString& alias = {});

}  // namespace logs
