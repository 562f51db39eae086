#pragma once
// The tables of ZL4.mdb as data: the creator, the upgrade and every writer read them from here,
// so a column's type and size are written down once.
//
// A writer cuts a text to its column's size with ColumnSize():
//     stmt.BindText(3, userId, modMain::ColumnSize("Log_head", "UserID"));
// or builds its INSERT with modMain::InsertSql and binds the values in the same order.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace modMain {

// The type words of the tables. Stored as: Integer/Long/YesNo INTEGER (YesNo -1 true, 0 false),
// Float REAL, Date TEXT 'YYYY-MM-DD HH:MM:SS', Varchar/Memo TEXT COLLATE NOCASE.
enum class ColumnType { Integer, Long, Float, YesNo, Date, Varchar, Memo };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Integer;
    int size = 0;                 // characters for Varchar; 0 otherwise
    bool primaryKey = false;
    bool addedByUpgrade = false;  // not in the creating statement; the opening adds it
    // The value the opening writes into existing rows when it has to add the column
    // (none: the added column stays Null there).
    std::optional<QString> upgradeFill;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
};

// The sixteen tables in the order they are created, every column in order.
const std::vector<TableDef>& DatabaseTables();
// The table by name (without regard to case); nullptr when there is none.
const TableDef* FindTable(const QString& table);
// The column by name (without regard to case); nullptr when there is none.
const ColumnDef* FindColumn(const QString& table, const QString& column);
// Size in characters of a text column; 0 (no limit) for memo, other types and unknown names.
int ColumnSize(const QString& table, const QString& column);

// Indexes that speed up the lookups the stores and readers make: the duplicate check of a log by
// its date in Log_head, the logs of one type of a model (a type folder of the Data page, the power
// events of an instrument), the detail rows of a log by RelNo, and the snapshot and leak-check
// rows of an instrument's power-on span by serial number and date. They change no table, column or
// result; the creation adds them to a new database and the opening to an older one.
struct IndexDef {
    QString name;
    QString table;
    QStringList columns;  // the key columns in order, each a column name or an SQL expression
    QString where = {};   // a partial index's condition (SQL text from code only)
};
const std::vector<IndexDef>& DatabaseIndexes();
QString CreateIndexSql(const IndexDef& index);

// The text the log tree shows for an identity or month column of Log_head, as an SQL expression
// (`alias` such as "h." before the name): the trimmed text or, when blank or Null, 20 "-"
// (SerialNo), 16 "-" (StationID, UserID) or "*" (FolderID); any other column as it stands.
// Compared without the columns' NOCASE collation, so that a folder selects exactly the rows whose
// shown text it has.
QString LogHeadShownSql(const QString& column, const QString& alias = {});
// The model of a Log_head row as the log tree's statement compares it ("CAST(Model AS TEXT)",
// the column's collation kept): only that statement names it, so only it reads the tree's index.
QString LogHeadTreeModelSql();

// "TEXT COLLATE NOCASE", "INTEGER", "REAL" or "TEXT" (dates).
QString SqlTypeOf(ColumnType type);
// The CREATE TABLE statement of a table (columns added by the upgrade left out unless asked).
QString CreateTableSql(const TableDef& table, bool withUpgradeColumns = false);
// "INSERT INTO table (c1, c2, ...) VALUES (?, ?, ...)" for the given columns, checked against the
// schema (throws std::invalid_argument for a column the table does not have).
QString InsertSql(const QString& table, const QStringList& columns);

}  // namespace modMain
