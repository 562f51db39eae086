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
#include <vector>

class clsInstrument;
namespace db {
class Connection;
}
namespace logs {
class StoreBatch;
}

class clsSnapShot : public modGasCommon::GasColumnSource {
public:
    static constexpr int kSlots = 6;
    static constexpr int kTemperatureSlot = 5;
    // Intervals a snapshot header may carry; any other refuses the block.
    static constexpr std::array<int, 7> kIntervals{10, 20, 30, 60, 180, 300, 600};
    static constexpr qint64 kDataSize = 18;  // six entries of a value word and a status byte

    clsSnapShot();
    // The record empty again; AH1, the power-on span, ModelName and Instrument stay.
    void ClearDatas();

    QString Key() const { return key_; }
    void SetKey(const QString& key) { key_ = key; }
    int64_t SeqNo() const { return seqNo_; }
    void SetSeqNo(int64_t seqNo) { seqNo_ = seqNo; }
    QString ModelName() const { return modelName_; }
    void SetModelName(const QString& name) { modelName_ = name; }
    clsInstrument* Instrument() const { return instrument_; }
    void SetInstrument(clsInstrument* instrument) { instrument_ = instrument; }
    bool Duplicate() const { return duplicate_; }
    void SetDuplicate(bool value) { duplicate_ = value; }
    bool Error() const { return error_; }
    void SetError(bool value) { error_ = value; }
    // Why the last SetHeader, SetData, Update or ReLoad failed (empty when none did).
    QString FailLine() const { return failLine_; }
    OleDate BaseDate() const { return baseDate_; }
    void SetBaseDate(OleDate date) { baseDate_ = date; }
    // The database the record stores into and reloads from (modMain::DatabasePath when cleared).
    QString DatabasePath() const { return databasePath_; }
    void SetDatabasePath(const QString& path) { databasePath_ = path; }

    QVariant GasBaseInfo(int index) const { return snapshot::HeadInfo(head_, index); }
    void SetGasBaseInfo(int index, const QVariant& value) { snapshot::SetHeadInfo(head_, index, value); }
    // Slots 0..5; another slot reads Empty and is not set.
    QVariant GasListInfo(int slot, int index) const;
    void SetGasListInfo(int slot, int index, const QVariant& value);
    modGasCommon::GasColumnInfo GasColumn(int16_t slot) const override { return snapshot::GasColumnOf(gases_, slot); }

    const snapshot::SnapHead& Head() const { return head_; }
    const std::array<snapshot::SnapGas, kSlots>& Gases() const { return gases_; }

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
    const snapshot::SnapRow* RowAt(int row) const;

    snapshot::SnapHead head_;
    std::array<snapshot::SnapGas, kSlots> gases_;
    std::vector<snapshot::SnapRow> rows_;
    int snapCount_ = 0;
    QString key_;
    int64_t seqNo_ = 0;
    QString modelName_;
    clsInstrument* instrument_ = nullptr;
    QString databasePath_;
    OleDate baseDate_ = 0;
    bool duplicate_ = false;
    bool error_ = false;
    bool headerValid_ = false;
    QString failLine_;
};
