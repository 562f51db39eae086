/*
 * Turns record fields into column values and reads them back. Texts are cut to the declared column
 * size, and dates become database text or Null. Inserts and the SeqNo query go through
 * StatementCache, so a batch reuses them. Column sizes and INSERT texts are looked up once per key
 * and kept in function-local tables for the life of the program. ColumnReader looks each column up
 * by name on every call, so a row from a database without that column gives the caller's default
 * instead of failing.
 */
#include "logs/StoreColumns.h"

#include "core/DatabaseSchema.h"
#include "logs/StatementCache.h"

#include <QHash>

namespace logs {

int ColumnSizeOf(const QString& table, const QString& column)
{
    // The schema does not change while the program runs.
    static QHash<QString, int> sizes;
    // The key joins table and column with a dot, such as Log_head.Names, so each column is asked
    // of the schema at most once.
    const QString key = table + QLatin1Char('.') + column;
    auto it = sizes.constFind(key);
    if (it == sizes.constEnd())
        it = sizes.insert(key, modMain::ColumnSize(table, column));
    return it.value();
}

db::Value Text(const QString& table, const QString& column, const QString& text)
{
    return db::CutText(text, ColumnSizeOf(table, column));
}

db::Value BlankIfEmpty(const QString& table, const QString& column, const QString& text)
{
    // An empty text is stored as a single blank rather than as an empty string.
    return Text(table, column, text.isEmpty() ? QStringLiteral(" ") : text);
}

db::Value Date(OleDate d)
{
    const QString text = OleDateToDbText(d);
    // An empty date text means the value is no date, which is stored as Null through a default
    // db::Value.
    return text.isEmpty() ? db::Value{} : db::Value{text};
}

int64_t NextSeqNo(db::Connection& conn, const QString& table)
{
    StatementCache::Use q = StatementCache::Prepare(conn, QStringLiteral("SELECT MAX(SeqNo) FROM ") + table);
    // MAX over an empty table gives one NULL row, so the IsNull check yields 1; with 41 as the
    // largest SeqNo the result is 42.
    const int64_t next = q->Step() && !q->IsNull(0) ? q->ColumnInt64(0) + 1 : 1;
    // Reset releases the read, so a statement kept by a batch is not left in the middle of a step.
    q->Reset();
    return next;
}

QString InsertText(const QString& table, const QStringList& columns)
{
    static QHash<QString, QString> texts;
    // The key keeps the column list in its order, so the same columns in another order make a
    // separate INSERT text.
    const QString key = table + QLatin1Char(':') + columns.join(QLatin1Char(','));
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, modMain::InsertSql(table, columns));
    return it.value();
}

void InsertRow(db::Connection& conn, const QString& table, const ColumnValues& values)
{
    QStringList columns;
    // Columns follow the order of the values, and binding below uses the same index plus one
    // because parameters are 1-based.
    for (const auto& v : values)
        columns << v.first;
    StatementCache::Use s = StatementCache::Prepare(conn, InsertText(table, columns));
    for (size_t i = 0; i < values.size(); ++i)
        s->Bind(static_cast<int>(i + 1), values[i].second);
    s->Run();
}

int ColumnReader::Index(const QString& name) const
{
    try {
        // ColumnIndex throws for an unknown name; that becomes -1, so every getter falls back to
        // its default.
        return q.ColumnIndex(name);
    } catch (const db::Error&) {
        return -1;
    }
}

bool ColumnReader::Null(const QString& name) const
{
    const int i = Index(name);
    return i < 0 || q.IsNull(i);
}

QString ColumnReader::Text(const QString& name, const QString& dflt) const
{
    const int i = Index(name);
    return i < 0 || q.IsNull(i) ? dflt : q.ColumnText(i);
}

float ColumnReader::Single(const QString& name, float dflt) const
{
    const int i = Index(name);
    return i < 0 || q.IsNull(i) ? dflt : static_cast<float>(q.ColumnDouble(i));
}

int64_t ColumnReader::Whole(const QString& name, int64_t dflt) const
{
    const int i = Index(name);
    return i < 0 || q.IsNull(i) ? dflt : q.ColumnInt64(i);
}

bool ColumnReader::Flag(const QString& name, bool dflt) const
{
    const int i = Index(name);
    return i < 0 || q.IsNull(i) ? dflt : q.ColumnInt64(i) != 0;
}

OleDate ColumnReader::Date(const QString& name, OleDate dflt) const
{
    const int i = Index(name);
    if (i < 0 || q.IsNull(i))
        return dflt;
    const OleDate d = OleDateFromDbText(q.ColumnText(i));
    // A text that does not parse as a date (kNoDate) gives the default, just as a Null column
    // does.
    return d == kNoDate ? dflt : d;
}

}  // namespace logs
