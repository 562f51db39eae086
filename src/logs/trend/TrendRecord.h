#pragma once
// What an interval-trend and an alarm-trend record share: identity, the log header fields, the
// gas table, the bags GasBaseInfo/GasListInfo with their index numbers, the samples that the
// parser builds in memory for the log's sample file, and the store that writes that file.
#include "core/OleDate.h"
#include "logs/LogGas.h"
#include "logs/LogHeader.h"
#include "logs/RecordIdentity.h"
#include "logs/modTrendFile.h"
#include "platform/db/Sqlite.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

namespace logs {
class StoreBatch;
}
namespace TrendStore {
struct LogRows;
}

using TrendGas = LogGas;

// The header fields, named as the Log_Head columns.
struct TrendHead : logs::HeadFields {
    OleDate Dates = 2.0;
    OleDate Last = 2.0;
    bool TrailerValues = false;  // a sampling-mode trailer held a value that is no marker
    int32_t Dcount = 0;
    int16_t AH1 = 0;
    std::array<TrendGas, 4> Gas;
};

class clsTrendRecord : public logs::RecordIdentity {
public:
    virtual ~clsTrendRecord() = default;

    // Identity and storage links (logs::RecordIdentity); the database is modMain::DatabasePath
    // when cleared.
    bool Duplicate() const { return duplicate_; }
    void SetDuplicate(bool value) { duplicate_ = value; }
    // The sample-file tree (modMain::DataFolder when cleared).
    QString DataFolder() const { return dataFolder_; }
    void SetDataFolder(const QString& folder) { dataFolder_ = folder; }

    // Bags, with the index numbers every viewer uses.
    QVariant GasBaseInfo(int index) const;
    void SetGasBaseInfo(int index, const QVariant& value);
    QVariant GasListInfo(int gas, int index) const;
    void SetGasListInfo(int gas, int index, const QVariant& value);

    const TrendHead& Head() const { return head_; }
    TrendHead& Head() { return head_; }
    // True after SetHeader accepted a header; a record without one is never stored.
    bool HeaderValid() const { return headerValid_; }
    // Why the last SetHeader refused its header (empty after one it accepted, and once cleared).
    QString HeaderRefusal() const { return headerRefusal_; }
    // The path of the log's sample file.
    QString SampleFilePath() const;
    // Samples the parser put in the sample buffer for this log (per channel 0..3).
    int64_t SamplesWritten(int channel) const;
    // The samples built by the parser; the store writes them as the log's sample file.
    const modTrendFile::SampleBuffer& Samples() const { return samples_; }
    // What the last reload read of the sample file against the samples the log was stored with;
    // CutShort() when it held fewer, so that every view and command of the log can say so.
    const modTrendFile::SampleFileFill& SampleFileRead() const { return sampleFill_; }

    // Stores the log once in the database at DatabasePath(), over a connection of its own;
    // Error() and FailLine() tell of a failure (a database that cannot be opened included).
    void Update();
    // The same over the caller's connection, in a transaction of its own.
    void Update(db::Connection& conn);
    // The same as one log of a batch (LogCollection::UpdateAll): a new log's rows, then its
    // sample file (an empty one for a log of 0 samples); a log stored already keeps its rows and
    // file as they are. A sample file that cannot be written fails the log, which is then absent.
    // A log whose name another stored log holds is stored under a name of its own (see
    // TrendStore::FreeName), which Names then takes.
    virtual void Update(logs::StoreBatch& batch) = 0;
    // Whether the last store failed on the log's sample file (no data folder for it, or the file
    // could not be written) rather than on the database: FailLine() then names the file.
    bool SampleFileFailed() const { return sampleFileFailed_; }

protected:
    // Resets what both record kinds reset; keepGasExtras keeps Third and LoFlag (alarm trend).
    void ClearCommon(bool keepGasExtras);
    // Takes the common header into the record and makes the name, folder ID and temperature
    // channel (in memory only: the sample folder is made when the log is stored).
    void ApplyHeader(const logs::LogHeader& header, const QString& prefix);
    bool HasLastField() const { return hasLast_; }
    // The store both kinds share: the rows unless the log is stored already, then the sample
    // file, in one log scope of the batch; Dcount takes rows.dcount when the log was stored.
    void StoreWithSampleFile(logs::StoreBatch& batch, const TrendStore::LogRows& rows);

    TrendHead head_;
    QString dataFolder_;
    bool duplicate_ = false;
    bool headerValid_ = false;
    QString headerRefusal_;
    bool hasLast_ = true;
    bool sampleFileFailed_ = false;
    std::array<int64_t, 4> sampleCounter_{0, 0, 0, 0};
    modTrendFile::SampleBuffer samples_;
    modTrendFile::SampleFileFill sampleFill_;
};
