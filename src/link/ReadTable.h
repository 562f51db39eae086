#pragma once
// The requests that reading the whole instrument sends, as data: 488 slots, most of them empty,
// read in slot order. The fixed commands come first, then the 128 station-list entries
// (slots 84..211) and the 128 user-list entries (slots 212..339).
#include <QString>
#include <array>

namespace ReadTable {

constexpr int kSlots = 488;
constexpr int kLastSlot = 486; // the walk covers slots 0..486
constexpr int kLastIdentitySlot = 4; // slots 0..4: the serial numbers (GetRomNo)
constexpr int kStationListSlot = 84;
constexpr int kUserListSlot = 212;

// The command text of every slot ("" for an empty one).
const std::array<QString, kSlots>& Slots();
// The non-empty texts of slots from..to, in order.
QStringList Requests(int from = 0, int to = kLastSlot);

} // namespace ReadTable
