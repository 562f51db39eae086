#pragma once
// The database side of the trend records: one Log_Head row per log with its Interval_Data and
// Interval_Event rows, written with bound values inside the log's scope (logs/LogStore.h); a log
// already stored (same start to the second, IDs, model and type) is not stored again. Also the
// reads of a reload.
#include "logs/trend/TrendRecord.h"
#include "platform/db/Sqlite.h"

#include <optional>
#include <vector>

struct IntervalSampleRow;
struct IntervalEventRow;

namespace TrendStore {

inline constexpr int kTypeInterval = 1;
inline constexpr int kTypeAlarm = 2;
inline constexpr int kTypeSampling = 9;

struct LogRows {
    int types = kTypeInterval;
    QString model;                  // empty: the duplicate test ignores the model
    std::optional<int32_t> romNum;  // Null when the record has no instrument
    int32_t dcount = 0;
    bool withLast = true;           // alarm trends have no end date
    const std::vector<IntervalSampleRow>* samples = nullptr;  // rows 0..sampleCount-1
    int32_t sampleCount = 0;
    const std::vector<IntervalEventRow>* events = nullptr;    // rows 0..eventCount-1
    int32_t eventCount = 0;
};

enum class Outcome { Stored, Duplicate };

// Where a new log went: its Log_Head.SeqNo and the name it was stored under (the name of its
// sample file).
struct StoredAs {
    int64_t seqNo = 0;
    QString names;
};

// True when Log_Head holds a log with the same start, IDs, model (when given) and type.
bool IsStored(db::Connection& conn, const TrendHead& head, int types, const QString& model);
// The name a new log is stored under: its own, unless a stored log of the same month already
// holds that name (another type started in the same second) or one whose sample file name is the
// same ("A/B" and "A:B"), in any ASCII letter case ("ABC" and "abc", one file on a case-insensitive
// disk), whose sample file it would overwrite; then its own followed by "_2", "_3", ..., the first
// that is free.
QString FreeName(db::Connection& conn, const TrendHead& head);
// Writes the log's rows unless it is stored already, inside the log scope the caller holds (which
// drops them again unless the rest of the log, its sample file, is in as well). *stored receives
// the new Log_Head.SeqNo and name. Throws db::Error (the caller's scope then keeps nothing of the
// log).
Outcome StoreLog(db::Connection& conn, const TrendHead& head, const LogRows& rows, StoredAs* stored = nullptr);

// Reads the Log_Head row SeqNo (and Model when given) into head. False when there is none.
// withTrendRules applies the interval reload's third-channel rule.
struct HeadLoadOptions {
    bool serviceMode = false;   // keep a second gas named "H2_CO-H2"
    bool intervalRules = true;  // load Last, Dcount, LunchBreak, ranges; temperature summaries -121
};
bool LoadHead(db::Connection& conn, int64_t seqNo, const QString& model, TrendHead& head,
              const HeadLoadOptions& options);
// The Interval_Event rows of a log, by RelNo, in SeqNo order (at most maxRows).
std::vector<IntervalEventRow> LoadEvents(db::Connection& conn, int64_t relNo, int maxRows);
// The samples the trend log SeqNo was stored with: its Dcount less its Interval_Event rows (an
// interval trend's Dcount counts its events too; an alarm trend has none). 0 when there is no row.
int64_t StoredSampleCount(db::Connection& conn, int64_t seqNo);

}  // namespace TrendStore
