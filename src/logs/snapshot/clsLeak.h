#pragma once
// A stored leak-check log for viewing: the Log_head row of one leak-check reading (chosen by
// SeqNo and model) and, as its rows, every BASE and PEAK reading of the instrument's serial
// number inside the power-on span around the log's date, oldest first. A leak check reads the
// instrument's gases 1 and 4, held in slots 0 and 3; slots 1 and 2 stay cleared.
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

class clsLeak : public modGasCommon::GasColumnSource {
public:
    static constexpr int kSlots = 4;

    clsLeak();
    // The record empty again; LogNo, AH1 and the power-on span stay.
    void ClearDatas();

    QString Key() const { return key_; }
    void SetKey(const QString& key) { key_ = key; }
    int64_t SeqNo() const { return seqNo_; }
    void SetSeqNo(int64_t seqNo) { seqNo_ = seqNo; }
    void SetModelName(const QString& name) { modelName_ = name; }
    clsInstrument* Instrument() const { return instrument_; }
    void SetInstrument(clsInstrument* instrument) { instrument_ = instrument; }
    bool Duplicate() const { return duplicate_; }
    void SetDuplicate(bool value) { duplicate_ = value; }
    bool Error() const { return error_; }
    void SetError(bool value) { error_ = value; }
    OleDate BaseDate() const { return baseDate_; }
    void SetBaseDate(OleDate date) { baseDate_ = date; }
    // Why the last ReLoad failed (empty when it did not).
    QString FailLine() const { return failLine_; }
    QString DatabasePath() const { return databasePath_; }
    void SetDatabasePath(const QString& path) { databasePath_ = path; }

    QVariant GasBaseInfo(int index) const { return snapshot::HeadInfo(head_, index); }
    void SetGasBaseInfo(int index, const QVariant& value) { snapshot::SetHeadInfo(head_, index, value); }
    // Slots 0..3; another slot reads Empty and is not set.
    QVariant GasListInfo(int slot, int index) const;
    void SetGasListInfo(int slot, int index, const QVariant& value);
    modGasCommon::GasColumnInfo GasColumn(int16_t slot) const override { return snapshot::GasColumnOf(gases_, slot); }

    // Loads the leak-check log SeqNo of the model and the readings of its power-on span. The log
    // is always chosen by SeqNo: a condition is never taken as SQL text, and none is needed.
    // Without a database file nothing happens. False with FailLine when the database fails.
    // When the span holds no reading, LeakCount and the rows keep what they held.
    bool ReLoad(const QString& condition = {});
    bool ReLoad(db::Connection& conn);

    int LeakCount() const { return leakCount_; }
    // Row getters take the row first; a row or slot outside gives the cleared values.
    QString StationID(int row) const;
    QString UserID(int row) const;
    OleDate GasDate(int row) const;
    QString GasMode(int row) const;
    float GasValue(int row, int slot) const;
    int16_t GasEvent(int row, int slot) const;
    QString GasUnit(int row, int slot) const;
    int16_t GasPoint(int row, int slot) const;
    // The Desit value as stored (a decimal step such as 0.1, so kept as a single).
    float GasDesit(int row, int slot) const;
    float GasFullScale(int row, int slot) const;

private:
    const snapshot::LeakSlot* SlotAt(int row, int slot) const;
    const snapshot::LeakRow* RowAt(int row) const;

    snapshot::SnapHead head_;
    std::array<snapshot::SnapGas, kSlots> gases_;
    std::vector<snapshot::LeakRow> rows_;
    int leakCount_ = 0;
    QString key_;
    int64_t seqNo_ = 0;
    QString modelName_;
    clsInstrument* instrument_ = nullptr;
    QString databasePath_;
    OleDate baseDate_ = 0;
    bool duplicate_ = false;
    bool error_ = false;
    QString failLine_;
};
