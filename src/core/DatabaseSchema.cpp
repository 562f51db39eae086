/*
 * Describes the sixteen tables and the indexes as data, each built once into a static vector, and
 * turns them into SQL text. A local builder appends column definitions in call order, so a table's
 * column order is exactly the order of its builder calls, and helper functions add the column
 * groups several tables share. Lookups by table or column name ignore case. CreateTableSql,
 * CreateIndexSql and InsertSql write names in double quotes; InsertSql takes each name's spelling
 * from the schema.
 */
#include "core/DatabaseSchema.h"

#include <stdexcept>

namespace modMain {

namespace {

using T = ColumnType;

// Each adding method returns the builder itself so calls chain; every entry fills ColumnDef's
// fields in order: name, type, size, primaryKey, addedByUpgrade, upgradeFill.
class TableBuilder {
public:
    explicit TableBuilder(const QString& name) { table_.name = name; }

    // Each table here calls Key exactly once, so each gets one primary-key column, Integer unless
    // a type is given.
    TableBuilder& Key(const QString& name, T type = T::Integer, int size = 0)
    {
        table_.columns.push_back({name, type, size, true, false, std::nullopt});
        return *this;
    }
    TableBuilder& Col(const QString& name, T type, int size = 0)
    {
        table_.columns.push_back({name, type, size, false, false, std::nullopt});
        return *this;
    }
    TableBuilder& Text(const QString& name, int size) { return Col(name, T::Varchar, size); }
    // A column the upgrade adds to older databases, filled in existing rows when fill is given.
    TableBuilder& Added(const QString& name, T type, int size, std::optional<QString> fill)
    {
        // Marked as added by the upgrade, so CreateTableSql leaves it out of a new table unless
        // asked for upgrade columns.
        table_.columns.push_back({name, type, size, false, true, std::move(fill)});
        return *this;
    }
    // A column of the creating statement that older databases lack: the upgrade adds and fills it.
    TableBuilder& Upgraded(const QString& name, T type, int size, const QString& fill)
    {
        // Unlike Added, the column is part of the creating statement, yet it still carries a fill
        // for an older database that lacks it.
        table_.columns.push_back({name, type, size, false, false, fill});
        return *this;
    }
    // The definition is moved out, so a builder is built only once.
    TableDef Build() { return std::move(table_); }

private:
    TableDef table_;
};

// Gas(3, "Full") gives "Gas3Full"; every per-gas column name is made this way.
QString Gas(int n, const char* suffix) { return QStringLiteral("Gas%1%2").arg(n).arg(QLatin1String(suffix)); }

// UserID, StationID, SerialNo: the instrument's identity columns.
void Identity(TableBuilder& t)
{
    t.Text("UserID", 20).Text("StationID", 20).Text("SerialNo", 20);
}

// Name, full scale, resolution, decimals and unit of a gas, the head of several per-gas groups.
void GasHead(TableBuilder& t, int n, bool enableBeforePoint)
{
    // Columns come in the order Name, Full, Desit, [Enable], Point, Unit; without
    // enableBeforePoint a caller may add Enable elsewhere, as SnapShotGases does after Unit.
    t.Text(Gas(n, "Name"), 20).Col(Gas(n, "Full"), T::Float).Col(Gas(n, "Desit"), T::Float);
    if (enableBeforePoint)
        t.Col(Gas(n, "Enable"), T::YesNo);
    t.Col(Gas(n, "Point"), T::Integer).Text(Gas(n, "Unit"), 5);
}

TableDef LogHead()
{
    TableBuilder t("Log_head");
    t.Key("SeqNo").Text("Names", 40);
    Identity(t);
    t.Col("RomNum", T::Integer).Col("Types", T::Integer).Col("LogNo", T::Integer).Col("Dcount", T::Integer)
        .Text("FolderID", 10).Col("Dates", T::Date).Col("Last", T::Date).Col("Interval", T::Integer)
        .Col("Sampling", T::Integer).Col("LunchBreak", T::Integer);
    // Seven Integer columns, in this order, after LunchBreak.
    for (const char* name : {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi", "AH1"})
        t.Col(name, T::Integer);
    for (int n = 1; n <= 6; ++n) {
        GasHead(t, n, true);
        // LoFlag sits in the middle of each gas group as an Upgraded column: a new table has it in
        // place, an older one gets it added and filled with "0".
        t.Col(Gas(n, "Avr"), T::Float).Col(Gas(n, "Max"), T::Float).Col(Gas(n, "Min"), T::Float)
            .Col(Gas(n, "Warning"), T::Float).Col(Gas(n, "Alarm"), T::Float).Col(Gas(n, "TWA"), T::Float)
            .Col(Gas(n, "STEL"), T::Float).Col(Gas(n, "MaxDate"), T::Date).Col(Gas(n, "MinDate"), T::Date)
            .Col(Gas(n, "Ratio"), T::Float).Col(Gas(n, "Full_l"), T::Float).Col(Gas(n, "Desit_l"), T::Float)
            .Col(Gas(n, "Point_l"), T::Integer).Text(Gas(n, "Unit_l"), 5).Col(Gas(n, "Change"), T::Float)
            .Col(Gas(n, "Factor"), T::Float).Upgraded(Gas(n, "LoFlag"), T::Integer, 0, "0")
            .Col(Gas(n, "Third"), T::Float);
    }
    // Model follows all six gas groups; each UpperLimit after it is Added with no fill, so
    // existing rows keep Null and a new table lacks it by default.
    t.Text("Model", 20);
    for (int n = 1; n <= 6; ++n)
        t.Added(Gas(n, "UpperLimit"), T::Float, 0, std::nullopt);
    return t.Build();
}

TableDef IntervalData()
{
    TableBuilder t("Interval_Data");
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("Datetimes", T::Date).Col("EvtTime", T::Date);
    // Value and cnt alternate per gas: Gas1Value, Gas1cnt, Gas2Value, and so on.
    for (int n = 1; n <= 6; ++n)
        t.Col(Gas(n, "Value"), T::Float).Col(Gas(n, "cnt"), T::Integer);
    return t.Build();
}

TableDef IntervalEvent()
{
    TableBuilder t("Interval_Event");
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("Datetimes", T::Date).Col("BaseDate", T::Date);
    for (int n = 1; n <= 6; ++n)
        t.Col(Gas(n, "Event"), T::Integer);
    t.Text("CommonData", 20);
    return t.Build();
}

TableDef AlarmData()
{
    TableBuilder t("Alarm_Data");
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("Datetimes", T::Date);
    for (int n = 1; n <= 6; ++n)
        t.Col(Gas(n, "Value"), T::Float);
    return t.Build();
}

void SnapShotGases(TableBuilder& t)
{
    for (int n = 1; n <= 6; ++n) {
        GasHead(t, n, false);
        // Here Enable comes after Unit, then the gas's val and sts.
        t.Col(Gas(n, "Enable"), T::YesNo).Col(Gas(n, "val"), T::Float).Col(Gas(n, "sts"), T::Integer);
    }
}

TableDef SnapShot()
{
    TableBuilder t("SnapShot");
    t.Key("SeqNo").Col("RelNo", T::Integer);
    Identity(t);
    t.Col("WriteDates", T::Date).Col("Dates", T::Date);
    SnapShotGases(t);
    return t.Build();
}

TableDef Leak()
{
    TableBuilder t("Leak");
    t.Key("SeqNo").Col("RelNo", T::Integer);
    Identity(t);
    // Leak is SnapShot's layout with FolderID and Mode inserted before the two dates.
    t.Text("FolderID", 10).Text("Mode", 5).Col("WriteDates", T::Date).Col("Dates", T::Date);
    SnapShotGases(t);
    return t.Build();
}

// Bump (with the judgement column) and cHistory (without it).
TableDef History(const QString& name, bool withJudge)
{
    TableBuilder t(name);
    t.Key("SeqNo").Col("RelNo", T::Integer);
    Identity(t);
    t.Col("WriteDates", T::Date).Col("Dates", T::Date).Col("LunchBreak", T::Integer).Text("QDKSerialNo", 20);
    for (int n = 1; n <= 6; ++n) {
        GasHead(t, n, false);
        t.Col(Gas(n, "Ratio"), T::Float).Col(Gas(n, "Enable"), T::YesNo).Col(Gas(n, "Before"), T::Float)
            .Col(Gas(n, "After"), T::Float);
        // The Judge column, between After and LoFlag, is the only difference between Bump and
        // cHistory.
        if (withJudge)
            t.Col(Gas(n, "Judge"), T::Integer);
        t.Col(Gas(n, "LoFlag"), T::Integer).Col(Gas(n, "Full_l"), T::Float).Col(Gas(n, "Desit_l"), T::Float)
            .Col(Gas(n, "Point_l"), T::Integer).Text(Gas(n, "Unit_l"), 5).Col(Gas(n, "Change"), T::Float)
            .Col(Gas(n, "Factor"), T::Float);
    }
    return t.Build();
}

TableDef LatestHist()
{
    TableBuilder t("cLatestHist");
    t.Key("SeqNo");
    Identity(t);
    t.Col("WriteDates", T::Date).Col("CalLimit", T::Integer).Text("QDKSerialNo", 20);
    for (int n = 1; n <= 6; ++n) {
        GasHead(t, n, false);
        t.Col(Gas(n, "Ratio"), T::Float).Col(Gas(n, "Enable"), T::YesNo).Col(Gas(n, "AutoCal"), T::Float)
            .Col(Gas(n, "CalDate"), T::Date).Col(Gas(n, "Before"), T::Float).Col(Gas(n, "After"), T::Float)
            .Text(Gas(n, "BeforeUnit"), 5).Text(Gas(n, "AfterUnit"), 5);
        // Only gases 5 and 6 carry these Upgraded columns; gases 1 to 4 have none of them.
        if (n >= 5) {
            t.Upgraded(Gas(n, "AutoCalisLo"), T::YesNo, 0, "0").Upgraded(Gas(n, "BeforeLoFlag"), T::YesNo, 0, "0")
                .Upgraded(Gas(n, "AfterLoFlag"), T::YesNo, 0, "0").Upgraded(Gas(n, "Point_l"), T::Integer, 0, "0")
                .Upgraded(Gas(n, "Unit_l"), T::Varchar, 5, "");
        }
    }
    return t.Build();
}

TableDef LatestBumpHist()
{
    TableBuilder t("cLatestBumpHist");
    t.Key("SeqNo");
    Identity(t);
    t.Col("WriteDates", T::Date).Col("BumpLimit", T::Integer).Text("QDKSerialNo", 20);
    for (int n = 1; n <= 6; ++n) {
        GasHead(t, n, false);
        t.Col(Gas(n, "Ratio"), T::Float).Col(Gas(n, "Enable"), T::YesNo).Col(Gas(n, "Concentration"), T::Float)
            .Col(Gas(n, "BumpDate"), T::Date).Col(Gas(n, "Result"), T::Float).Text(Gas(n, "BeforeUnit"), 5)
            .Text(Gas(n, "AfterUnit"), 5);
        if (n >= 5) {
            t.Upgraded(Gas(n, "ConcentrationLoFlag"), T::YesNo, 0, "0")
                .Upgraded(Gas(n, "ResultLoFlag"), T::YesNo, 0, "0")
                .Upgraded(Gas(n, "Point_l"), T::Integer, 0, "0").Upgraded(Gas(n, "Unit_l"), T::Varchar, 5, "");
        }
    }
    return t.Build();
}

TableDef GasEvent(const QString& name)
{
    TableBuilder t(name);
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("GasNo", T::Integer).Text("GasName", 20)
        .Col("Alarm_Type", T::Integer).Col("Dates", T::Date);
    return t.Build();
}

TableDef PowerEvent()
{
    TableBuilder t("Power_Event");
    // Power_Type is YesNo, stored -1 or 0; FindPowerEventDates treats any nonzero value as
    // power-on and 0 as power-off.
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("LogCnt", T::Long).Col("Dates", T::Date).Col("Power_Type", T::YesNo);
    return t.Build();
}

TableDef SettingEvent()
{
    TableBuilder t("Setting_Event");
    t.Key("SeqNo").Col("RelNo", T::Integer).Col("ChangeDate", T::Date).Text("Pno", 5).Col("Dates", T::Date)
        .Col("SettingData", T::Memo);
    return t.Build();
}

TableDef Certificate()
{
    TableBuilder t("T_CERTIFICATE");
    // Here the key is C_NUMBER; SeqNo and RelNo are plain Integer columns.
    t.Key("C_NUMBER").Text("CERTIFICATE", 50).Col("SeqNo", T::Integer).Col("RelNo", T::Integer);
    for (const char* name : {"LABO_NAME", "LABO_ADDRESS", "STANDARD", "TRACEABILITY", "ENVIRONMENTAL", "OBSERVATIONS"})
        t.Col(name, T::Memo);
    t.Text("EXECUTOR", 40);
    // The calibration a report was issued for, beyond its RelNo and SeqNo (which deletes give out
    // again): an older database gets them added, Null in its existing reports.
    t.Text("SerialNo", 20).Col("CalDate", T::Date);
    return t.Build();
}

TableDef RightUse()
{
    TableBuilder t("M_RIGHTUSE");
    // The key is Varchar(50), so ColumnSize gives 50 for OBJECT as for any text column.
    t.Key("OBJECT", T::Varchar, 50).Text("ADMIN", 12);
    return t.Build();
}

std::vector<TableDef> BuildTables()
{
    // This order is the order tables are created in and the order DatabaseTables returns.
    return {LogHead(),       IntervalData(),   IntervalEvent(),          AlarmData(),         SnapShot(),
            Leak(),          History("Bump", true), History("cHistory", false), LatestHist(), LatestBumpHist(),
            GasEvent("Alarm_Event"), GasEvent("Trouble_Event"), PowerEvent(), SettingEvent(), Certificate(),
            RightUse()};
}

// Every table, column and index name goes through here, so each is read as an identifier even
// where it matches an SQL keyword.
QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

const std::vector<TableDef>& DatabaseTables()
{
    // Built on the first call only; pointers returned by FindTable and FindColumn point into this
    // vector and stay valid for the program's life.
    static const std::vector<TableDef> tables = BuildTables();
    return tables;
}

const TableDef* FindTable(const QString& table)
{
    for (const TableDef& t : DatabaseTables()) {
        // A linear scan; the first table matching without regard to case is returned.
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const ColumnDef* FindColumn(const QString& table, const QString& column)
{
    // An unknown table gives nullptr just as an unknown column does.
    const TableDef* t = FindTable(table);
    if (!t)
        return nullptr;
    for (const ColumnDef& c : t->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

int ColumnSize(const QString& table, const QString& column)
{
    const ColumnDef* c = FindColumn(table, column);
    // Only Varchar reports its size: ColumnSize("Log_head", "Gas1Unit") is 5, "Dates" (Date) or
    // "SettingData" (Memo) give 0.
    return c && c->type == ColumnType::Varchar ? c->size : 0;
}

const std::vector<IndexDef>& DatabaseIndexes()
{
    // The lambda runs once, on the first call, and fills the list in the order below.
    static const std::vector<IndexDef> indexes = [] {
        std::vector<IndexDef> list{{QStringLiteral("Log_head_Dates"), QStringLiteral("Log_head"), {QStringLiteral("Dates")}},
                                   {QStringLiteral("Log_head_Names"), QStringLiteral("Log_head"), {QStringLiteral("Names")}},
                                   {QStringLiteral("Log_head_Model_Types"), QStringLiteral("Log_head"),
                                    {QStringLiteral("Model"), QStringLiteral("Types")}},
                                   // A download's store finds an instrument's head row of a type (and
                                   // whether a log is stored) by its serial number, not among every
                                   // head of the type. Only a statement comparing SerialNo itself can
                                   // use it, so the statements of the log tree and lists keep their
                                   // plans and the order of their rows.
                                   {QStringLiteral("Log_head_Model_SerialNo_Types"), QStringLiteral("Log_head"),
                                    {QStringLiteral("Model"), QStringLiteral("SerialNo"), QStringLiteral("Types")},
                                    QStringLiteral("SerialNo IS NOT NULL")},
                                   // Whether a trend or snapshot log is stored already is found by
                                   // its instrument, type and start: an instrument downloaded daily
                                   // gathers a log a day, and without the start every check read
                                   // all of them. The head look-ups above keep their own index,
                                   // which gives their rows in SeqNo order.
                                   {QStringLiteral("Log_head_Model_SerialNo_Types_Dates"), QStringLiteral("Log_head"),
                                    {QStringLiteral("Model"), QStringLiteral("SerialNo"), QStringLiteral("Types"),
                                     QStringLiteral("Dates")},
                                    QStringLiteral("SerialNo IS NOT NULL")},
                                   // The log tree reads the distinct shown IDs, months and types of a
                                   // model from this index alone, in its order, instead of every head
                                   // row. Its first key is the model as only the tree's statement
                                   // writes it, so no other statement's plan or row order changes.
                                   {QStringLiteral("Log_head_Tree"), QStringLiteral("Log_head"),
                                    {LogHeadTreeModelSql() + QStringLiteral(" COLLATE NOCASE"),
                                     LogHeadShownSql(QStringLiteral("SerialNo")), LogHeadShownSql(QStringLiteral("StationID")),
                                     LogHeadShownSql(QStringLiteral("UserID")), LogHeadShownSql(QStringLiteral("FolderID")),
                                     QStringLiteral("Types")}}};
        // Gives Interval_Event_RelNo, SnapShot_RelNo and Leak_RelNo, each on RelNo alone.
        for (const char* table : {"Interval_Event", "SnapShot", "Leak"}) {
            const QString name = QString::fromLatin1(table);
            list.push_back({name + QStringLiteral("_RelNo"), name, {QStringLiteral("RelNo")}});
        }
        // An instrument keeps one head a type for its events, histories and setting changes, so
        // its rows under that head grow with every download; whether an entry is stored already
        // is found by its head and date, not by reading every row of the head.
        struct Dated {
            const char* table;
            const char* date;
        };
        // Each index is named table, "_RelNo_", date column: Setting_Event is keyed by ChangeDate,
        // giving Setting_Event_RelNo_ChangeDate, the rest by Dates.
        for (const auto& [table, date] : {Dated{"Bump", "Dates"}, Dated{"cHistory", "Dates"}, Dated{"Alarm_Event", "Dates"},
                                          Dated{"Trouble_Event", "Dates"}, Dated{"Power_Event", "Dates"},
                                          Dated{"Setting_Event", "ChangeDate"}}) {
            const QString name = QString::fromLatin1(table);
            const QString column = QString::fromLatin1(date);
            list.push_back({name + QStringLiteral("_RelNo_") + column, name, {QStringLiteral("RelNo"), column}});
        }
        // Gives SnapShot_SerialNo_Dates and Leak_SerialNo_Dates.
        for (const char* table : {"SnapShot", "Leak"}) {
            const QString name = QString::fromLatin1(table);
            list.push_back({name + QStringLiteral("_SerialNo_Dates"), name, {QStringLiteral("SerialNo"), QStringLiteral("Dates")}});
        }
        return list;
    }();
    return indexes;
}

QString CreateIndexSql(const IndexDef& index)
{
    QStringList keys;
    for (const QString& column : index.columns)
        keys << (FindColumn(index.table, column) ? Quoted(column) : column);  // else an expression
    const QString columns = keys.join(QStringLiteral(", "));
    // For Log_head_Model_Types this gives CREATE INDEX "Log_head_Model_Types" ON "Log_head"
    // ("Model", "Types").
    QString sql = QStringLiteral("CREATE INDEX ") + Quoted(index.name) + QStringLiteral(" ON ") + Quoted(index.table) +
                  QStringLiteral(" (") + columns + QStringLiteral(")");
    // Only the partial indexes have a condition, appended as " WHERE SerialNo IS NOT NULL".
    if (!index.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + index.where;
    return sql;
}

QString LogHeadShownSql(const QString& column, const QString& alias)
{
    QString placeholder;
    if (column == QLatin1String("SerialNo"))
        placeholder = QString(20, u'-');
    else if (column == QLatin1String("StationID") || column == QLatin1String("UserID"))
        placeholder = QString(16, u'-');
    else if (column == QLatin1String("FolderID"))
        placeholder = QStringLiteral("*");
    else
        return alias + column;
    // For ("SerialNo", "h.") this gives COALESCE(NULLIF(TRIM(CAST(h.SerialNo AS TEXT)), ''), ''
    // followed by twenty "-" and ''); a Null passes through as Null and a blank trims to '', which
    // NULLIF turns into Null, so both end as the placeholder, the same texts EmptyIdPlaceholder
    // uses for kinds 2, 0/1 and other.
    return QStringLiteral("COALESCE(NULLIF(TRIM(CAST(%1 AS TEXT)), ''), '%2')").arg(alias + column, placeholder);
}

// As an expression rather than a column name, CreateIndexSql writes it unquoted into
// Log_head_Tree; a statement must use this same text to match that index key.
QString LogHeadTreeModelSql() { return QStringLiteral("CAST(Model AS TEXT)"); }

QString SqlTypeOf(ColumnType type)
{
    // Every enumerator has a case; the final return is reached only by a value outside the enum.
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::YesNo:
        return QStringLiteral("INTEGER");
    case ColumnType::Float:
        return QStringLiteral("REAL");
    case ColumnType::Date:
        return QStringLiteral("TEXT");
    case ColumnType::Varchar:
    case ColumnType::Memo:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
    return QStringLiteral("TEXT");
}

QString CreateTableSql(const TableDef& table, bool withUpgradeColumns)
{
    QStringList defs;
    for (const ColumnDef& c : table.columns) {
        // Only Added columns are skipped; Upgraded ones are always in the creating statement.
        if (c.addedByUpgrade && !withUpgradeColumns)
            continue;
        QString def = Quoted(c.name) + QLatin1Char(' ') + SqlTypeOf(c.type);
        if (c.primaryKey)
            def += QStringLiteral(" PRIMARY KEY");
        defs << def;
    }
    // For M_RIGHTUSE this gives CREATE TABLE "M_RIGHTUSE" ("OBJECT" TEXT COLLATE NOCASE PRIMARY
    // KEY, "ADMIN" TEXT COLLATE NOCASE).
    return QStringLiteral("CREATE TABLE ") + Quoted(table.name) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}

QString InsertSql(const QString& table, const QStringList& columns)
{
    const TableDef* t = FindTable(table);
    // An unknown table throws before any column is checked; an unknown column throws at the first
    // one met.
    if (!t)
        throw std::invalid_argument(("no table " + table).toStdString());
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        const ColumnDef* c = FindColumn(table, column);
        if (!c)
            throw std::invalid_argument(("no column " + column + " in " + table).toStdString());
        // Names are written in the schema's spelling, so InsertSql("log_head", {"userid"})
        // produces "Log_head" and "UserID", with one "?" per listed column in the same order.
        names << Quoted(c->name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + Quoted(t->name) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

}  // namespace modMain
