#include "logs/LogHeadQuery.h"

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
    return {};
}

namespace {

QString Shown(LogColumn column, const QString& alias)
{
    const QString name = alias + ColumnName(column);
    QString placeholder;
    switch (column) {
    case LogColumn::SerialNo: placeholder = QString(20, u'-'); break;
    case LogColumn::StationID:
    case LogColumn::UserID: placeholder = QString(16, u'-'); break;
    case LogColumn::FolderID: placeholder = QStringLiteral("*"); break;
    default: return name;
    }
    // Compared without the column's NOCASE collation, so a folder selects exactly the rows whose
    // shown text it has (the tree groups by the same text).
    return QStringLiteral("COALESCE(NULLIF(TRIM(CAST(%1 AS TEXT)), ''), '%2')").arg(name, placeholder);
}

}  // namespace

QString ShownExpression(LogColumn column) { return Shown(column, {}); }

QString ConditionSql(const LogCondition& condition, const QString& alias)
{
    QString sql = alias + QStringLiteral("Model = ?");
    for (const LogTerm& term : condition)
        sql += QStringLiteral(" AND ") + Shown(term.column, alias) + QStringLiteral(" = ?");
    return sql;
}

QString LogHeadSql(const LogCondition& condition, LogOrder order, const LogColumn* column)
{
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM Log_Head WHERE ")
                      .arg(column ? ShownExpression(*column) : QStringLiteral("*"));
    sql += ConditionSql(condition);
    if (order == LogOrder::Dates)
        sql += QStringLiteral(" ORDER BY Dates, SeqNo");
    return sql;
}

int BindCondition(db::Statement& statement, int first, const QString& model, const LogCondition& condition)
{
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

db::Statement OpenLogHeadColumn(db::Connection& conn, LogColumn column, const QString& model,
                                const LogCondition& condition)
{
    db::Statement q = conn.Prepare(LogHeadSql(condition, LogOrder::None, &column));
    BindCondition(q, 1, model, condition);
    return q;
}

}  // namespace logs
