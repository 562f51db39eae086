#pragma once
// A stored leak-check log for viewing: the Log_head row of one leak-check reading (chosen by
// SeqNo and model) and, as its rows, every BASE and PEAK reading of the instrument's serial
// number inside the power-on span around the log's date, oldest first. A leak check reads the
// instrument's gases 1 and 4, held in slots 0 and 3; slots 1 and 2 stay cleared.
#include "logs/snapshot/SnapShotRecord.h"
#include "logs/snapshot/SnapShotStore.h"

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

class clsLeak : public snapshot::RecordBase<4, snapshot::LeakRow> {
public:
    clsLeak();
    // The record empty again; LogNo, AH1 and the power-on span stay.
    void ClearDatas();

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

    int leakCount_ = 0;
};
