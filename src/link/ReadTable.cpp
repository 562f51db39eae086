/*
 * Builds the read-request table once and hands out its non-empty slots in slot order. Build fills
 * the fixed slots, then the two 128-entry list ranges. Slots keeps the result in a static built on
 * the first call. Requests filters a slot range of it.
 */
#include "link/ReadTable.h"

#include <QStringList>

namespace ReadTable {

namespace {

struct FixedSlot {
    int slot;
    const char* text;
};

constexpr FixedSlot kFixed[] = {
    {2, "IN,R,"},    {3, "U2,R,"},    {4, "HN,R,"},    {5, "XS,R,**"},  {6, "XZ,R,**"},
    {7, "HC,R,"},    {8, "A1,R,"},    {9, "A2,R,"},    {10, "AS,R,"},   {11, "AW,R,"},
    {12, "SA,R,"},   {13, "AP,R,"},   {14, "A3,R,"},   {17, "SC,R,"},   {18, "XP,R,"},
    {21, "XW,R,"},   {24, "VP,R,"},   {25, "VS,R,"},   {26, "HA,R,"},   {29, "OI,R,"},
    {31, "GJ,R,"},   {39, "BK,R,"},   {43, "B9,R,0"},  {44, "B9,R,1"},  {48, "B8,R,0"},
    {49, "B8,R,1"},  {50, "BS,R,"},   {56, "B7,R,0"},  {57, "B7,R,1"},  {60, "S4,R,0"},
    {61, "S4,R,1"},  {67, "AM,R,"},
};

std::array<QString, kSlots> Build()
{
    std::array<QString, kSlots> table;
    for (const FixedSlot& f : kFixed)
        table[size_t(f.slot)] = QString::fromLatin1(f.text);
    for (int n = 0; n < 128; ++n) {
        // Two uppercase hex digits: n = 10 gives "0A", so slot 94 holds "XS,R,0A" and slot 222
        // holds "XZ,R,0A".
        const QString entry = QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
        table[size_t(kStationListSlot + n)] = QStringLiteral("XS,R,") + entry;
        table[size_t(kUserListSlot + n)] = QStringLiteral("XZ,R,") + entry;
    }
    return table;
}

} // namespace

const std::array<QString, kSlots>& Slots()
{
    static const std::array<QString, kSlots> table = Build();
    return table;
}

QStringList Requests(int from, int to)
{
    QStringList out;
    // A `to` past the table is clipped at kSlots, and `from` greater than `to` gives an empty
    // list.
    for (int i = from; i <= to && i < kSlots; ++i)
        if (!Slots()[size_t(i)].isEmpty())
            out.append(Slots()[size_t(i)]);
    return out;
}

} // namespace ReadTable
