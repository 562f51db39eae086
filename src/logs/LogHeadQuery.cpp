/*
 * Builds the SELECT text over Log_Head from fixed pieces only and binds the model and the term
 * values into it. ConditionSql writes one placeholder for the model and then one per term, and
 * BindCondition binds in exactly that order, so the two must stay in step. Each Open function
 * prepares the text, binds from parameter 1 and returns the statement for the caller to step.
 */
#include "logs/LogHeadQuery.h"

#include "core/DatabaseSchema.h"

namespace logs {

QString ColumnName(LogColumn column)
{
    switch (column) {
    case LogColumn::SerialNo: return QStringLiteral("SerialNo");
    case LogColumn::StationID: return QStringLiteral("StationID");
    case LogColumn::UserID: return QStringLiteral("UserID");
    case LogColumn::FolderID: return QStringLiteral("FolderID");
    case LogColumn::Types: return QStringLiteral("Types");
    case LogColumn::SeqNo: return QStringLiteral("SeqNo");
    }
    // Reached only for a value outside the enum, such as a cast integer; the name is then empty.
    return {};
}

namespace {

// Terms compare the shown expression, not the raw column, so a trimmed or placeholder value in the
// log tree matches its rows. The alias goes into that expression as well.
QString Shown(LogColumn column, const QString& alias) { return modMain::LogHeadShownSql(ColumnName(column), alias); }

}  // namespace

QString ShownExpression(LogColumn column) { return Shown(column, {}); }

QString ConditionSql(const LogCondition& condition, const QString& alias)
{
    // The model placeholder comes first because BindCondition binds the model first. With two
    // terms, say Types and FolderID, the text has three "?" that take model, 5 and "03/20" in that
    // order.
    QString sql = alias + QStringLiteral("Model = ?");
    for (const LogTerm& term : condition)
        sql += QStringLiteral(" AND ") + Shown(term.column, alias) + QStringLiteral(" = ?");
    return sql;
}

namespace {

QString SelectSql(const QString& what, const LogCondition& condition, LogOrder order)
{
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM Log_Head WHERE ").arg(what);
    sql += ConditionSql(condition);
    // SeqNo orders rows that share the same Dates.
    if (order == LogOrder::Dates)
        sql += QStringLiteral(" ORDER BY Dates, SeqNo");
    return sql;
}

}  // namespace

QString LogHeadSql(const LogCondition& condition, LogOrder order, const LogColumn* column)
{
    // With no column every column is selected. With one column its shown expression is selected,
    // so DISTINCT yields each shown value once.
    return SelectSql(column ? ShownExpression(*column) : QStringLiteral("*"), condition, order);
}

QString LogHeadColumnsSql(const QStringList& columns, const LogCondition& condition, LogOrder order)
{
    return SelectSql(columns.join(QStringLiteral(", ")), condition, order);
}

int BindCondition(db::Statement& statement, int first, const QString& model, const LogCondition& condition)
{
    // Returns the next free index so a caller can bind further parameters after the condition.
    statement.Bind(first++, model);
    for (const LogTerm& term : condition)
        statement.Bind(first++, term.value);
    return first;
}

db::Statement OpenLogHeadQuery(db::Connection& conn, const QString& model, const LogCondition& condition,
                               LogOrder order)
{
    db::Statement q = conn.Prepare(LogHeadSql(condition, order));
    BindCondition(q, 1, model, condition);
    return q;
}

db::Statement OpenLogHeadColumns(db::Connection& conn, const QStringList& columns, const QString& model,
                                 const LogCondition& condition, LogOrder order)
{
    db::Statement q = conn.Prepare(LogHeadColumnsSql(columns, condition, order));
    BindCondition(q, 1, model, condition);
    return q;
}

db::Statement OpenLogHeadColumn(db::Connection& conn, LogColumn column, const QString& model,
                                const LogCondition& condition)
{
    db::Statement q = conn.Prepare(LogHeadSql(condition, LogOrder::None, &column));
    BindCondition(q, 1, model, condition);
    return q;
}

}  // namespace logs
