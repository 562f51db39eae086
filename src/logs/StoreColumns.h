#pragma once
// The column work every log store shares: values in the form the columns hold them, the next key
// of a table, an INSERT of named columns through the batch's statements, and a reader of a row's
// columns by name with the default a reload gives a Null (or missing) column.
//
//     logs::ColumnValues v{{"SeqNo", logs::Whole(seqNo)}, {"Names", logs::BlankIfEmpty(table, "Names", name)}};
//     logs::InsertRow(conn, table, v);
//
//     const logs::ColumnReader r{q};                 // q stands on a row of SELECT * ...
//     h.Names = r.Text("Names", QStringLiteral("Name None"));
#include "core/OleDate.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace logs {

using ColumnValues = std::vector<std::pair<QString, db::Value>>;

// "Gas2Unit_l": the column of gas n (1-based) of a per-gas column group.
inline QString GasColumn(int n, const char* field) { return QStringLiteral("Gas%1%2").arg(n).arg(QLatin1String(field)); }

// The declared size of a text column (looked up once per column; 0: no limit).
int ColumnSizeOf(const QString& table, const QString& column);
// A text cut to its column's size; an empty text as one blank for BlankIfEmpty.
db::Value Text(const QString& table, const QString& column, const QString& text);
db::Value BlankIfEmpty(const QString& table, const QString& column, const QString& text);
// A single as the double nearest its shortest decimal text.
inline db::Value Single(float v) { return db::SingleToStored(v); }
inline db::Value Whole(int64_t v) { return v; }
// The date text; Null for a value that is no date.
db::Value Date(OleDate d);

// The largest SeqNo of the table plus one, 1 in an empty table.
int64_t NextSeqNo(db::Connection& conn, const QString& table);
// "INSERT INTO table (...) VALUES (?, ...)" of the columns, checked against the schema once.
QString InsertText(const QString& table, const QStringList& columns);
// Inserts the values under their columns (through the batch's statements when one is open).
void InsertRow(db::Connection& conn, const QString& table, const ColumnValues& values);

struct ColumnReader {
    db::Statement& q;
    // The result column of that name; -1 when the row has none (an older database).
    int Index(const QString& name) const;
    bool Null(const QString& name) const;
    QString Text(const QString& name, const QString& dflt) const;
    float Single(const QString& name, float dflt) const;
    int64_t Whole(const QString& name, int64_t dflt) const;
    bool Flag(const QString& name, bool dflt) const;
    // A text that is no date gives the default too.
    OleDate Date(const QString& name, OleDate dflt) const;
};

}  // namespace logs
