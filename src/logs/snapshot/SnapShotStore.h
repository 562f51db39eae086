#pragma once
// The database side of snapshots and leak checks. Each reading is one stored log: a Log_head row
// of its own (type 11, 13 or 16) and one SnapShot or Leak row that points to it by RelNo, written
// with bound values inside the caller's log scope (logs/LogStore.h), so a reading is stored whole
// or not at all. A reading already stored (same date, IDs, type and model) is not stored again.
//
// A reload reads a log's Log_head row and then every SnapShot (or Leak) row of the instrument's
// serial number inside the power-on span around the log's date, oldest first.
#include "logs/snapshot/SnapShotRecord.h"
#include "platform/db/Sqlite.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace snapshot {

// One reading of a SnapShot row: its mode is that of the row's Log_head row.
struct SnapRow {
    int64_t SeqNo = 0;
    OleDate GasDate = kClearedDate;
    QString StationID, UserID;
    int32_t LunchBreak = 0;
    std::array<float, 6> GasValue{-101, -101, -101, -101, -101, -101};
    std::array<float, 6> GasEvent{-101, -101, -101, -101, -101, -101};
};

// One Leak row; slots 0 and 3 hold the leak check's gases 1 and 4.
struct LeakSlot {
    float FullScale = -101;
    float Desit = -101;
    int16_t Point = -101;
    QString Unit;
    float Value = -101;
    int16_t Event = -101;
};
struct LeakRow {
    int64_t SeqNo = 0;
    OleDate GasDate = kClearedDate;
    QString GasMode, StationID, UserID;
    std::array<LeakSlot, 4> Slots{};
};

// What one reading stores.
struct Reading {
    const SnapHead& head;
    const std::array<SnapGas, 6>& gases;
    const SnapRow& row;      // the reading: GasValue and GasEvent of each slot
    QString model;
    std::optional<int32_t> romNum;  // Null when the record has no instrument
};

enum class Outcome { Stored, Duplicate };

// True when Log_head holds a log of this type with the reading's date, user ID, serial number,
// station ID and model.
bool FindSnapHead(db::Connection& conn, const SnapHead& head, int types, const QString& model);
// Writes the reading's Log_head row and its SnapShot row (types 11 and 16) or Leak row (type 13,
// Mode "PEAK" for mode 2, "BASE" otherwise) unless it is stored already. The caller holds the
// log scope. Throws db::Error.
Outcome StoreReading(db::Connection& conn, const Reading& reading, int types);

// Reads the Log_head row SeqNo of the model into head and gases; columns of gas n go to
// gases[slotOfGas[n - 1]] (-1: not read). Null columns take the reload's defaults. False (head
// and gases untouched) when there is no such row.
struct HeadColumns {
    std::array<int, 6> slotOfGas{0, 1, 2, 3, 4, 5};
    bool ah1 = false;    // the leak-check reader reads AH1 as well
    bool third = true;   // the snapshot record reads the gases' Third
};
bool LoadHead(db::Connection& conn, int64_t seqNo, const QString& model, SnapHead& head, std::span<SnapGas> gases,
              const HeadColumns& columns);

// The SnapShot rows (with the mode of their Log_head row) and the Leak rows of a serial number
// from `from` to `to`, both included, oldest first.
std::vector<SnapRow> LoadSnapRows(db::Connection& conn, const QString& serialNo, OleDate from, OleDate to);
std::vector<LeakRow> LoadLeakRows(db::Connection& conn, const QString& serialNo, OleDate from, OleDate to);

// The power-on span around the log's date of the instrument (serial number and model), from the
// stored power events (logs/snapshot/PowerOnSpan.h): head.PowerOnDate and head.PowerOffDate.
void FindSpan(db::Connection& conn, const QString& model, SnapHead& head);

}  // namespace snapshot
