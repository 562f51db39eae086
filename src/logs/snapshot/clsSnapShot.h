#pragma once
// One snapshot block of the instrument (the readings of its gases at one moment, in one of six
// modes: normal operation, leak check peak or base, benzene select concentration or STEL) or,
// after a reload, the stored snapshots of one instrument's power-on span.
//
// Parse road: SetHeader and SetData on a 160-byte block fill the header, the six gas slots and
// row 0; Update stores the reading by its mode (a snapshot, a leak check or a benzene-select
// snapshot). View road: ClearDatas, SeqNo and ModelName, then ReLoad fills the header, the span
// and one row per stored snapshot of the span, oldest first.
#include "core/CommandLine.h"
#include "logs/modBinaryDump.h"
#include "logs/snapshot/SnapShotRecord.h"
#include "logs/snapshot/SnapShotStore.h"

#include <QString>
#include <QVariant>

#include <array>

namespace db {
class Connection;
}
namespace logs {
class StoreBatch;
}

class clsSnapShot : public snapshot::RecordBase<6, snapshot::SnapRow> {
public:
    static constexpr int kTemperatureSlot = 5;
    // Intervals a snapshot header may carry; any other refuses the block.
    static constexpr std::array<int, 7> kIntervals{10, 20, 30, 60, 180, 300, 600};
    static constexpr qint64 kDataSize = 18;  // six entries of a value word and a status byte

    clsSnapShot();
    // The record empty again; AH1, the power-on span, ModelName and Instrument stay.
    void ClearDatas();

    // Reads the header of a snapshot block whose marker is at cursor. Refused (false, the cursor
    // moved on by 96, no gas read, FailLine says why) when the serial number is no ID text, the
    // interval is none of kIntervals or the header runs past the block. Accepted: the cursor
    // stands on the byte after AH1 and slot 5 holds the temperature channel.
    bool SetHeader(modBinaryDump::Bytes block, qint64& cursor);
    // Reads the readings at cursor into row 0 by the mode and moves the cursor on by 18 (a mode
    // outside 0..5 reads nothing and leaves it). False, with FailLine, when the readings run past
    // the block or no slot is named for a benzene-select reading; the cursor is left then.
    bool SetData(modBinaryDump::Bytes block, qint64& cursor, int fileNumber = 0);

    // Stores the parsed reading by its mode (0, 1 as type 11, 4, 5 as type 16, 2, 3 as a leak
    // check, type 13); another mode stores nothing. A reading stored already is left alone.
    // Error() and FailLine() tell of a failure; the reading is then not stored at all.
    void Update();                         // over a connection of its own
    void Update(db::Connection& conn);     // in a transaction of its own
    void Update(logs::StoreBatch& batch);  // as one log of the caller's batch

    // Loads the stored log SeqNo of ModelName and the snapshots of its power-on span. Nothing
    // happens without a database file. False with FailLine when the database fails.
    bool ReLoad();
    bool ReLoad(db::Connection& conn);

    // Rows: those a reload loaded (or row 0 of a parse). A row or slot outside gives the
    // cleared values (-101, the cleared date, empty texts).
    int SnapCount() const { return snapCount_; }
    int16_t LunchBreak(int row) const;
    QString StationID(int row) const;
    QString UserID(int row) const;
    OleDate GasDate(int row) const;
    float GasValue(int slot, int row) const;
    QVariant GasEvent(int slot, int row) const;
    void SetGasEvent(int slot, int row, const QVariant& value);

private:
    int snapCount_ = 0;
    bool headerValid_ = false;
};
