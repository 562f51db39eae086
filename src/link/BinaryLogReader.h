#pragma once
// What ImageTransfer::ReadBinDump needs of a log collection: which kind of log it holds and its
// reader of the memory-image file. The collections live above the link (in logs/), so they are
// named here by forward declaration only and reached through BinaryLogOf at the caller, which
// sees their full types; the link itself never depends on them.
#include <QString>

#include <concepts>
#include <functional>

class clsIntervals;
class clsAlarms;
class clsSnapShots;
class clsAlarmEvents;
class clsTroubleEvents;
class clsHistorys;
class clsPowerEvents;
class clsSettingEvents;

// The log kinds in the order ReadBinDump tests them; Other is handed to no reader.
enum class BinaryLogKind {
    Intervals,
    Alarms,
    SnapShots,
    AlarmEvents,
    TroubleEvents,
    Historys,
    PowerEvents,
    SettingEvents,
    Other,
};

template <class Collection>
inline constexpr BinaryLogKind kBinaryLogKindOf = BinaryLogKind::Other;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsIntervals> = BinaryLogKind::Intervals;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsAlarms> = BinaryLogKind::Alarms;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsSnapShots> = BinaryLogKind::SnapShots;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsAlarmEvents> = BinaryLogKind::AlarmEvents;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsTroubleEvents> = BinaryLogKind::TroubleEvents;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsHistorys> = BinaryLogKind::Historys;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsPowerEvents> = BinaryLogKind::PowerEvents;
template <> inline constexpr BinaryLogKind kBinaryLogKindOf<clsSettingEvents> = BinaryLogKind::SettingEvents;

// A collection's reader, type-erased.
struct BinaryLogReader {
    BinaryLogKind kind = BinaryLogKind::Other;
    // Reads the image file into the collection; the result is the reader's own.
    std::function<bool(const QString& path)> read;
    // The collection's problem lines after reading (may be empty).
    std::function<QString()> failLine;
};

template <class Collection>
BinaryLogReader BinaryLogOf(Collection& collection)
{
    BinaryLogReader reader;
    reader.kind = kBinaryLogKindOf<Collection>;
    if constexpr (requires(Collection& c, const QString& p) {
                      { c.ReadBinaryLog(p) } -> std::convertible_to<bool>;
                  })
        reader.read = [&collection](const QString& path) { return bool(collection.ReadBinaryLog(path)); };
    if constexpr (requires(const Collection& c) {
                      { c.FailLine() } -> std::convertible_to<QString>;
                  })
        reader.failLine = [&collection] { return QString(collection.FailLine()); };
    return reader;
}
