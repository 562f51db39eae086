#pragma once
// The setting changes of one instrument. Read from the memory image, a record holds change rows
// only (the instrument logs no IDs with them); Update stores them under the instrument's one
// head row of type 14 in Log_Head, one Setting_Event row per change time not stored yet. For
// viewing, ReLoad fills the header, the gas entries and every change row of a stored log, and
// getChangeData turns two consecutive setting images into readable change lines.
#include "core/OleDate.h"
#include "logs/LogHeader.h"
#include "logs/RecordIdentity.h"
#include "logs/modBinaryDump.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <vector>

namespace logs {
class StoreBatch;
}

struct SettingChangeRow {
    int64_t SeqNo = 0;
    OleDate ChangeDate = modBinaryDump::kClearedDate;
    QString Pno;          // decimal text, "0" to "65535"
    QString SettingData;  // the setting image, two upper-case hexadecimal digits per byte
};

struct SettingEventGas {
    QString Name;
    float Full = -101, Desit = -101;
    int16_t Point = -101;
    QString Unit;
    float Avr = -101, Max = -101, Min = -101;
    OleDate MaxDate = modBinaryDump::kClearedDate, MinDate = modBinaryDump::kClearedDate;
    bool Enable = false;
    float Warning = -101, Alarm = -101, Stel = -101, Twa = -101;
    int16_t LoFlag = 0;
    float Ratio = -101;
};

// The header fields, named as the Log_Head columns they are reloaded from.
struct SettingEventHead : logs::HeadFields {
    OleDate Dates = modBinaryDump::kClearedDate;
    int32_t Dcount = 0;
    std::array<SettingEventGas, 2> Gas;
};

class clsSettingEvent : public logs::RecordIdentity {
public:
    static constexpr int kTypes = 14;
    static constexpr qint64 kRecordSize = 160;
    static constexpr qint64 kImageAt = 8;      // the setting image's first byte in a record
    static constexpr qint64 kPnoAt = 6;
    static constexpr int kMaxDataCount = 512;  // what SetDataCount accepts

    clsSettingEvent();
    // Back to a record read from no image: no rows, the cleared header and gas entries, the
    // database path of the program. Key, ModelName and Instrument stay.
    void ClearDatas();

    // Change rows in use: 0..DataCount()-1 of Rows(). A reload holds every stored row.
    int DataCount() const { return dataCount_; }
    // Below 0 counts as 0, above 512 as 512.
    void SetDataCount(int count);
    const std::vector<SettingChangeRow>& Rows() const { return rows_; }
    const SettingEventHead& Head() const { return head_; }

    QVariant GasBaseInfo(int index) const;
    void SetGasBaseInfo(int index, const QVariant& value);
    QVariant GasListInfo(int gas, int index) const;
    void SetGasListInfo(int gas, int index, const QVariant& value);

    // One 160-byte record of the image (change time, Pno, setting image) as the next change row.
    // False, storing nothing, when record holds fewer than 160 bytes.
    bool SetData(modBinaryDump::Bytes record);

    // Stores the change rows not stored yet (nothing when DataCount() is 0) in the database at
    // DatabasePath(); Error() and FailLine() tell of a failure, which leaves nothing of this
    // record in the database. Needs Instrument() (its IDs and ROM number) and ModelName().
    void Update();
    // The same over the caller's connection, in a transaction of its own.
    void Update(db::Connection& conn);
    // The same as one log of a batch (LogCollection::UpdateAll).
    void Update(logs::StoreBatch& batch);
    // Loads the stored log SeqNo() of ModelName(): its head row (when there is one) and its change
    // rows in SeqNo order. True without a database file (nothing to load); false with FailLine()
    // when the database cannot be read.
    bool ReLoad();
    bool ReLoad(db::Connection& conn);

    // The change lines between two setting images (the earlier first): lines and count are
    // replaced; with no change, or when the texts cannot be decoded (false, *error says why),
    // lines holds one empty line and count is 0.
    bool getChangeData(const QString& previous, const QString& current, QStringList& lines, int16_t& count,
                       QString* error = nullptr) const;
    static QString Dec2Bin(int16_t value);
    static int16_t Bin2Dec(const QString& digits);

private:
    // The head row's SeqNo: -1 when there is none; db::Error when the lookup fails.
    int64_t FindEventHead(db::Connection& conn) const;

    SettingEventHead head_;
    std::vector<SettingChangeRow> rows_;
    int dataCount_ = 0;
};
