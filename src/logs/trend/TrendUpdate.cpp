// Update and ReLoad of the trend records: the records' side of the storage in TrendStore.
#include "logs/LogStore.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/TextNumbers.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"


namespace {

// Null when the record has no instrument, which LogRows.romNum stores as Null; otherwise the
// instrument's ROM number.
std::optional<int32_t> RomNumberOf(const clsTrendRecord& record)
{
    if (!record.Instrument())
        return std::nullopt;
    return record.Instrument()->RomNumber();
}

}  // namespace

// Does nothing until a header has been accepted; otherwise runs Update(conn) over a connection of
// its own, which runs the type's Update(batch) inside a batch of its own.
void clsTrendRecord::Update()
{
    if (!headerValid_)
        return;
    StoreOverOwnConnection([this](db::Connection& conn) { Update(conn); });
}

void clsTrendRecord::Update(db::Connection& conn)
{
    if (headerValid_)
        StoreInOwnBatch(conn, [this](logs::StoreBatch& batch) { Update(batch); });
}

void clsTrendRecord::StoreWithSampleFile(logs::StoreBatch& batch, const TrendStore::LogRows& rows)
{
    // Reset on every call so the flag reports only this store. A db::Error sets error_ but leaves
    // this flag false, which tells a database failure from a file failure.
    sampleFileFailed_ = false;
    // The sample file's place hangs on the data folder; without one it would land anywhere.
    if (dataFolder_.isEmpty()) {
        error_ = true;
        sampleFileFailed_ = true;
        failLine_ = modMain::LoadReason(logs::kTextNoDataFolder, {head_.Names});
        return;
    }
    try {
        logs::LogScope log(batch);
        TrendStore::StoredAs stored;
        if (TrendStore::StoreLog(log.Connection(), head_, rows, &stored) == TrendStore::Outcome::Duplicate) {
            log.Commit();  // stored before: its rows and sample file stay as they are
            return;
        }
        // The log may be stored under a name of its own (one its start shares with another log).
        const QString path = modTrendFile::SampleFilePath(dataFolder_, head_.FolderID, stored.names);
        QString reason;
        // An empty stored name skips the file write, and the log is committed with its rows alone.
        if (!stored.names.isEmpty() && !log.PutFile(path, samples_.Bytes(), &reason)) {
            error_ = true;
            sampleFileFailed_ = true;
            failLine_ = modMain::LoadReason(logs::kTextLogNotStored, {stored.names, path, reason});
            return;  // leaving the scope uncommitted takes the log's rows back
        }
        log.Commit();
        head_.Names = stored.names;
        head_.Dcount = rows.dcount;
    } catch (const db::Error& e) {
        error_ = true;
        failLine_ = e.Text();
    }
}

// ---- Interval trend ----------------------------------------------------------------------

void clsInterval::Update(logs::StoreBatch& batch)
{
    // A record without an accepted header holds no log.
    if (!headerValid_)
        return;
    // A sampling-mode log is kept only when its trailer held values.
    if (head_.Sampling == 1 && !head_.TrailerValues)
        return;
    TrendStore::LogRows rows;
    // Any nonzero Sampling value, not only 1, makes it a sampling log.
    rows.types = head_.Sampling != 0 ? TrendStore::kTypeSampling : TrendStore::kTypeInterval;
    rows.model = modelName_;
    rows.romNum = RomNumberOf(*this);
    // The stored Dcount counts events too, and StoredSampleCount subtracts them on reload. For
    // example, 100 buffered records and 5 events store 105, and a reload expects 105 - 5 = 100
    // samples in the file.
    rows.dcount = static_cast<int32_t>(samples_.RecordCount()) + eventCount_;
    rows.samples = &rows_;
    rows.sampleCount = dataCount_;
    rows.events = &events_;
    rows.eventCount = eventCount_;
    StoreWithSampleFile(batch, rows);
}

bool clsInterval::ReLoad(const IntervalReloadOptions& options, bool* condensedSwitched)
{
    return ReLoadOverOwnConnection(
        [&](db::Connection& conn) { return ReLoad(conn, options, condensedSwitched); });
}

bool clsInterval::ReLoad(db::Connection& conn, const IntervalReloadOptions& options, bool* condensedSwitched)
{
    if (condensedSwitched)
        *condensedSwitched = false;
    sampleFill_ = {};
    std::vector<IntervalEventRow> events;
    int64_t storedSamples = 0;
    try {
        // A missing Log_Head row is not a failure: the counts are zeroed and the reload reports
        // success.
        if (!TrendStore::LoadHead(conn, seqNo_, modelName_, head_, {options.serviceMode, true})) {
            dataCount_ = valueCount_ = 0;
            sampleTotal_ = 0;
            return true;  // no such log: the record stays cleared
        }
        events = TrendStore::LoadEvents(conn, seqNo_, kMaxEventRows);
        storedSamples = TrendStore::StoredSampleCount(conn, seqNo_);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
    bool condensed = options.condensed;
    // A log above kCondenseAbove is always read condensed, whatever the caller asked, and the
    // caller learns of the switch through condensedSwitched.
    if (head_.Dcount > kCondenseAbove) {
        condensed = true;
        if (condensedSwitched)
            *condensedSwitched = true;
    }

    std::vector<modTrendFile::SampleRecord> records;
    if (!head_.Names.isEmpty()) {
        QString error;
        // storedSamples tells the reader how many records to expect. A failed read is tolerated
        // only when Dcount does not exceed the event rows: Dcount 5 with 5 events passes, Dcount
        // 105 with 5 events fails.
        if (!modTrendFile::ReadSampleFile(SampleFilePath(), storedSamples, records, sampleFill_, &error)) {
            // A log stored with no samples may have no file; any other log has lost its samples.
            if (head_.Dcount > static_cast<int32_t>(events.size())) {
                failLine_ = error;
                return false;
            }
        }
    }

    rows_.clear();
    bool truncated = false;
    // Appends one record as a row with a cleared loFlag. Past kMaxSampleRows rows it drops the
    // record and marks the load truncated, which only adds a note to failLine_.
    auto append = [&](const modTrendFile::SampleRecord& r) {
        if (static_cast<int>(rows_.size()) >= kMaxSampleRows) {
            truncated = true;
            return;
        }
        IntervalSampleRow row;
        row.time = r.time;
        for (size_t c = 0; c < 3; ++c)
            row.values[c] = r.values[c];
        row.loFlag = 0;
        rows_.push_back(row);
    };
    const size_t n = records.size();
    bool previousWritten = true;
    // Condensed reading keeps the first and last records, each record that differs from its
    // predecessor, and the last record of an unchanged run just before a change. For example,
    // A,A,A,B,B keeps records 0, 2, 3 and 4. The rows_ test keeps records[i - 1] from being read
    // at i = 0.
    for (size_t i = 0; i < n; ++i) {
        const modTrendFile::SampleRecord& r = records[i];
        bool changed = false;
        bool write = true;
        if (!rows_.empty() && i + 1 < n) {
            changed = r.values != records[i - 1].values;
            write = changed;
        }
        if (condensed && i > 0 && !previousWritten && changed)
            append(records[i - 1]);
        if (write || !condensed)
            append(r);
        previousWritten = write;
    }
    // sampleTotal_ counts the records read from the file, before condensing and the row limit.
    dataCount_ = valueCount_ = static_cast<int32_t>(rows_.size());
    sampleTotal_ = static_cast<int64_t>(records.size());
    if (!events.empty()) {
        events_ = std::move(events);
        eventCount_ = static_cast<int32_t>(events_.size());
    }
    if (truncated)
        failLine_ = modMain::LoadReason(logs::kTextSamplesCut, {head_.Names, qlonglong(kMaxSampleRows)});
    return true;
}

// ---- Alarm trend -------------------------------------------------------------------------

void clsAlarm::Update(logs::StoreBatch& batch)
{
    if (!headerValid_)
        return;
    TrendStore::LogRows rows;
    rows.types = TrendStore::kTypeAlarm;
    rows.model = modelName_;
    rows.romNum = RomNumberOf(*this);
    // Without a name the header's Dcount is stored as it stands; with one, the number of records
    // in the sample buffer.
    rows.dcount = head_.Names.isEmpty() ? head_.Dcount : static_cast<int32_t>(samples_.RecordCount());
    rows.withLast = false;
    StoreWithSampleFile(batch, rows);
}

bool clsAlarm::ReLoad(bool serviceMode)
{
    return ReLoadOverOwnConnection([&](db::Connection& conn) { return ReLoad(conn, serviceMode); });
}

bool clsAlarm::ReLoad(db::Connection& conn, bool serviceMode)
{
    sampleFill_ = {};
    int64_t storedSamples = 0;
    try {
        // The head is loaded without the interval rules. When the log has no row, storedSamples
        // stays 0 and the file is still read.
        if (TrendStore::LoadHead(conn, seqNo_, modelName_, head_, {serviceMode, false}))
            storedSamples = TrendStore::StoredSampleCount(conn, seqNo_);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
    std::vector<modTrendFile::SampleRecord> records;
    if (!modTrendFile::ReadSampleFile(SampleFilePath(), storedSamples, records, sampleFill_, &failLine_))
        return false;
    // At most kRows (720) records become rows. The note on failLine_ reports any surplus, but the
    // reload still succeeds.
    const size_t n = std::min<size_t>(records.size(), kRows);
    for (size_t i = 0; i < n; ++i) {
        AlarmSampleRow& row = rows_[i];
        row.time = records[i].time;
        for (size_t c = 0; c < 3; ++c)
            row.values[c] = records[i].values[c];
        row.loFlag = 0;
    }
    dataCount_ = static_cast<int16_t>(n);
    if (records.size() > n) {
        failLine_ = modMain::LoadReason(logs::kTextAlarmSamplesCut,
                                        {head_.Names, qulonglong(records.size()), qlonglong(kRows)});
    }
    return true;
}
