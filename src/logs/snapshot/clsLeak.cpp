/*
 * Loads one leak-check log for viewing. It reads the head with AH1 and only gases 1 and 4 (slots 0
 * and 3), finds the power-on span around the head's date, and then reads the Leak rows of that
 * span. Row getters read those rows by index through RowAt and SlotAt, and give cleared values
 * outside them.
 */
#include "logs/snapshot/clsLeak.h"

#include "core/Database.h"
#include "logs/TaggedValue.h"


using namespace snapshot;

clsLeak::clsLeak()
{
    ClearDatas();
}

void clsLeak::ClearDatas()
{
    // After clearing, leakCount_ is 0 while the rows hold one cleared row, so row 0 still reads
    // the cleared values.
    ClearCommon(modMain::DatabasePath);
    leakCount_ = 0;
}

bool clsLeak::ReLoad(const QString& /*condition: the log is chosen by SeqNo*/)
{
    // Opens the database through the shared helper and runs the connection overload.
    return ReLoadOverOwnConnection([this](db::Connection& conn) { return ReLoad(conn); });
}

bool clsLeak::ReLoad(db::Connection& conn)
{
    try {
        HeadColumns columns;
        // The leak check stores gases 1 and 4, so only those are read. Third is not served by this
        // record.
        columns.slotOfGas = {0, -1, -1, 3, -1, -1};  // gas 1 in slot 0, gas 4 in slot 3
        columns.ah1 = true;
        columns.third = false;
        LoadHead(conn, seqNo_, modelName_, head_, gases_, columns);
        FindSpan(conn, modelName_, head_);
        // The span bounds come from the head just loaded, which is why LoadHead, FindSpan and
        // LoadLeakRows run in this order.
        std::vector<LeakRow> rows = LoadLeakRows(conn, head_.SerialNo, head_.PowerOnDate, head_.PowerOffDate);
        if (!rows.empty()) {
            leakCount_ = static_cast<int>(rows.size());
            rows_ = std::move(rows);
        }
    } catch (const db::Error& e) {
        // A database error ends the load with its text in FailLine. Whatever the head already took
        // stays.
        failLine_ = e.Text();
        return false;
    }
    return true;
}

const LeakSlot* clsLeak::SlotAt(int row, int slot) const
{
    const LeakRow* r = RowAt(row);
    // The slot must lie in 0..3. Slots 1 and 2 of a loaded row are the default LeakSlot.
    return r && slot >= 0 && slot < kSlots ? &r->Slots[static_cast<size_t>(slot)] : nullptr;
}

QString clsLeak::StationID(int row) const
{
    const LeakRow* r = RowAt(row);
    return r ? r->StationID : QString();
}

QString clsLeak::UserID(int row) const
{
    const LeakRow* r = RowAt(row);
    return r ? r->UserID : QString();
}

OleDate clsLeak::GasDate(int row) const
{
    const LeakRow* r = RowAt(row);
    return r ? r->GasDate : kClearedDate;
}

QString clsLeak::GasMode(int row) const
{
    const LeakRow* r = RowAt(row);
    return r ? r->GasMode : QString();
}

float clsLeak::GasValue(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->Value : -101.0f;
}

int16_t clsLeak::GasEvent(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->Event : int16_t{-101};
}

QString clsLeak::GasUnit(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->Unit : QString();
}

int16_t clsLeak::GasPoint(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->Point : int16_t{-101};
}

float clsLeak::GasDesit(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->Desit : -101.0f;
}

float clsLeak::GasFullScale(int row, int slot) const
{
    const LeakSlot* s = SlotAt(row, slot);
    return s ? s->FullScale : -101.0f;
}
