/*
 * Holds the fixed table of log types and answers lookups on it by type code, list-item letter or
 * folder letter, each a linear scan that returns the first matching row or nullptr. LogTypeTable
 * hands out the rows in table order, so callers that walk it meet the types in that order.
 * DetailTables splits one row's joined table names, while FolderDeleteTables is a separate fixed
 * list that does not depend on any row.
 */
#include "mainwindow/library/LogTypes.h"

#include <array>

namespace library {

namespace {

// Codes are not ascending, for example 16 sits between 11 and 13. Only rows 7 and 14 are
// service-only. Rows 1 and 9 share their detail tables, as do 11 and 16.
constexpr std::array<LogType, 13> kTypes{{
    {1, u'G', u'I', 5624, "Interval0", Family::Trend, "Interval_Data|Interval_Event", false},
    {9, u'a', u'J', 5677, "Barhole", Family::Trend, "Interval_Data|Interval_Event", false},
    {10, u'b', u'N', 5678, "BumpTest", Family::Record, "Bump", false},
    {11, u'c', u'O', 5679, "SnapShot", Family::Span, "SnapShot", false},
    {16, u'e', u'f', 5689, "BenzeneMode", Family::Span, "SnapShot", false},
    {13, u'd', u'Y', 5720, "Leak", Family::Span, "Leak", false},
    {2, u'K', u'A', 5625, "Alarm0", Family::Trend, "Alarm_Data", false},
    {3, u'H', u'D', 5673, "History", Family::Record, "cHistory", false},
    {5, u'V', u'E', 5627, "AEvent", Family::Record, "Alarm_Event", false},
    {6, u'W', u'B', 5628, "TEvent", Family::Record, "Trouble_Event", false},
    {7, u'P', u'R', 5629, "PEvent", Family::Record, "Power_Event", true},
    {14, u'z', u'Z', 5688, "SEvent", Family::Record, "Setting_Event", true},
    {8, u'Q', u'X', 5630, "Change", Family::Record, "SensorHistory", false},
}};

}  // namespace

std::span<const LogType> LogTypeTable() { return kTypes; }

const LogType* TypeByCode(int32_t types)
{
    // Codes, item letters and folder letters are each distinct across the 13 rows, so any match is
    // the only one. Letters compare with case, so 'f' never finds 'F'.
    for (const LogType& t : kTypes)
        if (t.types == types)
            return &t;
    return nullptr;
}

const LogType* TypeByItemLetter(QChar letter)
{
    for (const LogType& t : kTypes)
        if (t.itemLetter == letter)
            return &t;
    return nullptr;
}

const LogType* TypeByFolderLetter(QChar letter)
{
    for (const LogType& t : kTypes)
        if (t.folderLetter == letter)
            return &t;
    return nullptr;
}

// For example, "Interval_Data|Interval_Event" gives two names, and "Bump" gives a one-item list.
QStringList DetailTables(const LogType& type) { return QString::fromLatin1(type.detailTables).split(u'|'); }

const QStringList& FolderDeleteTables()
{
    static const QStringList tables{"Interval_Data", "Alarm_Data",    "cHistory",      "Interval_Event",
                                    "Alarm_Event",   "Trouble_Event", "Power_Event",   "Setting_Event",
                                    "Bump",          "SnapShot",      "Leak"};
    return tables;
}

QChar LetterOf(const QString& key) { return key.isEmpty() ? QChar() : key.back(); }

}  // namespace library
