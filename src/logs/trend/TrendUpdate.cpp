// Update and ReLoad of the trend records: the records' side of the storage in TrendStore.
#include "core/Database.h"
#include "instrument/clsInstrument.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

#include <QFileInfo>

namespace {

db::Connection OpenFor(const clsTrendRecord& record)
{
    return record.DatabasePath().isEmpty() ? modMain::OpenDatabase() : db::Connection::Open(record.DatabasePath());
}

std::optional<int32_t> RomNumberOf(const clsTrendRecord& record)
{
    if (!record.Instrument())
        return std::nullopt;
    return record.Instrument()->RomNumber();
}

// The sample file's record count. A missing file is a failure unless the parser wrote no sample
// for the log (a log without data blocks is a log of 0 samples).
bool CountSampleRecords(const clsTrendRecord& record, int32_t& records, QString& failure)
{
    records = 0;
    if (record.Head().Names.isEmpty())
        return true;
    const QFileInfo info(record.SampleFilePath());
    if (info.exists() && info.isFile()) {
        records = TrendStore::SampleRecordsOfSize(info.size());
        return true;
    }
    for (int c = 0; c < 4; ++c) {
        if (record.SamplesWritten(c) > 0) {
            failure = QStringLiteral("The sample file %1 of the log %2 is missing; the log was not stored.")
                          .arg(record.SampleFilePath(), record.Head().Names);
            return false;
        }
    }
    return true;
}

}  // namespace

void clsTrendRecord::Update()
{
    if (!headerValid_)
        return;
    try {
        db::Connection conn = OpenFor(*this);
        Update(conn);
    } catch (const db::Error& e) {
        error_ = true;
        failLine_ = e.Text();
    }
}

// ---- Interval trend ----------------------------------------------------------------------

void clsInterval::Update(db::Connection& conn)
{
    // A record without an accepted header holds no log.
    if (!headerValid_)
        return;
    // A sampling-mode log is kept only when its trailer held values.
    if (head_.Sampling == 1 && !head_.TrailerValues)
        return;
    if (sampleFileFailed_) {
        error_ = true;
        return;
    }
    int32_t records = 0;
    if (!CountSampleRecords(*this, records, failLine_)) {
        error_ = true;
        return;
    }
    TrendStore::LogRows rows;
    rows.types = head_.Sampling != 0 ? TrendStore::kTypeSampling : TrendStore::kTypeInterval;
    rows.model = modelName_;
    rows.romNum = RomNumberOf(*this);
    rows.dcount = records + eventCount_;
    rows.samples = &rows_;
    rows.sampleCount = dataCount_;
    rows.events = &events_;
    rows.eventCount = eventCount_;
    try {
        if (TrendStore::StoreLog(conn, head_, rows) == TrendStore::Outcome::Stored)
            head_.Dcount = rows.dcount;
    } catch (const db::Error& e) {
        error_ = true;
        failLine_ = e.Text();
    }
}

bool clsInterval::ReLoad(const IntervalReloadOptions& options, bool* condensedSwitched)
{
    if (!QFileInfo::exists(databasePath_))
        return true;  // no database: nothing to load
    try {
        db::Connection conn = db::Connection::Open(databasePath_);
        return ReLoad(conn, options, condensedSwitched);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
}

bool clsInterval::ReLoad(db::Connection& conn, const IntervalReloadOptions& options, bool* condensedSwitched)
{
    if (condensedSwitched)
        *condensedSwitched = false;
    std::vector<IntervalEventRow> events;
    try {
        if (!TrendStore::LoadHead(conn, seqNo_, modelName_, head_, {options.serviceMode, true})) {
            dataCount_ = valueCount_ = 0;
            return true;  // no such log: the record stays cleared
        }
        events = TrendStore::LoadEvents(conn, seqNo_, kMaxEventRows);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
    bool condensed = options.condensed;
    if (head_.Dcount > kCondenseAbove) {
        condensed = true;
        if (condensedSwitched)
            *condensedSwitched = true;
    }

    std::vector<modTrendFile::SampleRecord> records;
    if (!head_.Names.isEmpty()) {
        QString error;
        if (!modTrendFile::ReadSampleFile(SampleFilePath(), records, &error)) {
            // A log stored with no samples may have no file; any other log has lost its samples.
            if (head_.Dcount > static_cast<int32_t>(events.size())) {
                failLine_ = error;
                return false;
            }
        }
    }

    rows_.clear();
    bool truncated = false;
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
    dataCount_ = valueCount_ = static_cast<int32_t>(rows_.size());
    if (!events.empty()) {
        events_ = std::move(events);
        eventCount_ = static_cast<int32_t>(events_.size());
    }
    if (truncated)
        failLine_ = QStringLiteral("The log %1 holds more samples than can be shown; the first %2 are shown.")
                        .arg(head_.Names)
                        .arg(kMaxSampleRows);
    return true;
}

// ---- Alarm trend -------------------------------------------------------------------------

void clsAlarm::Update(db::Connection& conn)
{
    if (!headerValid_)
        return;
    if (sampleFileFailed_) {
        error_ = true;
        return;
    }
    int32_t records = 0;
    if (!CountSampleRecords(*this, records, failLine_)) {
        error_ = true;
        return;
    }
    TrendStore::LogRows rows;
    rows.types = TrendStore::kTypeAlarm;
    rows.model = modelName_;
    rows.romNum = RomNumberOf(*this);
    rows.dcount = head_.Names.isEmpty() ? head_.Dcount : records;
    rows.withLast = false;
    try {
        if (TrendStore::StoreLog(conn, head_, rows) == TrendStore::Outcome::Stored)
            head_.Dcount = rows.dcount;
    } catch (const db::Error& e) {
        error_ = true;
        failLine_ = e.Text();
    }
}

bool clsAlarm::ReLoad(bool serviceMode)
{
    if (!QFileInfo::exists(databasePath_))
        return true;
    try {
        db::Connection conn = db::Connection::Open(databasePath_);
        return ReLoad(conn, serviceMode);
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
}

bool clsAlarm::ReLoad(db::Connection& conn, bool serviceMode)
{
    try {
        TrendStore::LoadHead(conn, seqNo_, modelName_, head_, {serviceMode, false});
    } catch (const db::Error& e) {
        failLine_ = e.Text();
        return false;
    }
    std::vector<modTrendFile::SampleRecord> records;
    if (!modTrendFile::ReadSampleFile(SampleFilePath(), records, &failLine_))
        return false;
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
        failLine_ = QStringLiteral("The alarm trend %1 holds %2 samples; only the first %3 are shown.")
                        .arg(head_.Names)
                        .arg(records.size())
                        .arg(kRows);
    }
    return true;
}
