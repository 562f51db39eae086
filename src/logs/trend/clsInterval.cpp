/*
 * Interval-trend record. SetHeader accepts a header only with one of the listed logging intervals.
 * SetData reads 4-byte entries that are either value runs, put into the sample buffer at
 * successive intervals, or events, collected in events_. SetTrailer reads each gas's average,
 * maximum and minimum and the log's end date. These use head_.Dates, Interval and the gas
 * settings, so the header comes first. Rows and events are reached through bounds-checked
 * accessors and searched by time; getOrder and SerchValue return positive 1-based sample rows and
 * negative 1-based event rows.
 */
#include "logs/trend/clsInterval.h"

#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/TaggedValue.h"
#include "logs/TextNumbers.h"

using namespace modBinaryDump;

namespace {

OleDate AddSeconds(OleDate date, int64_t seconds)
{
    return OleDateFromSeconds(OleDateToSeconds(date) + seconds);
}

// An entry's reading: a marker's special value, else the decoded count over the gas's decimals.
float EntryReading(uint8_t hi, uint8_t lo, const TrendGas& gas)
{
    return DecodeReading(hi, lo, gas.Point);
}

bool IsSpecialPair(uint8_t hi, uint8_t lo) { return MarkerCode(hi, lo) != 0; }

}  // namespace

clsInterval::clsInterval()
{
    ClearDatas();
}

void clsInterval::ClearDatas()
{
    ClearCommon(false);
    dataCount_ = 0;
    eventCount_ = 0;
    sampleTotal_ = -1;
    rows_.clear();
    events_.clear();
}

bool clsInterval::SetHeader(Bytes bytes, qint64& cursor)
{
    static constexpr int kIntervals[] = {10, 20, 30, 60, 180, 300, 600};
    logs::LogHeader header;
    const logs::HeaderStatus status = logs::ReadLogHeader(bytes, cursor, header);
    bool intervalOk = false;
    for (int v : kIntervals)
        intervalOk = intervalOk || header.interval == v;
    // A bad status takes precedence over a bad interval in the refusal text. The cursor moves
    // kRejectedSkip bytes on, past the refused header.
    if (status != logs::HeaderStatus::Ok || !intervalOk) {
        headerRefusal_ = status != logs::HeaderStatus::Ok
                             ? logs::RefusalText(status)
                             : modMain::LoadReason(logs::kTextBadLoggingInterval, {header.interval});
        cursor += logs::HeaderLayout::kRejectedSkip;
        return false;
    }
    ApplyHeader(header, QStringLiteral("iv"));
    std::array<float, 3> limits{};
    std::array<bool, 3> read{};
    cursor = logs::ReadUpperLimits(bytes, header.afterAh1, header, true, limits, read);
    for (size_t g = 0; g < 3; ++g) {
        if (read[g])
            head_.Gas[g].UpperLimit = limits[g];
    }
    headerValid_ = true;
    return true;
}

// Entry layout: b0 and b1 hold a reading or a time offset, the low nibble of b2 the channel and
// its high part the kind, and b3 a run length or a status number.
bool clsInterval::SetData(Bytes bytes, qint64& cursor)
{
    const qint64 c = cursor;
    const uint8_t b0 = ByteAt(bytes, c), b1 = ByteAt(bytes, c + 1), b2 = ByteAt(bytes, c + 2),
                  b3 = ByteAt(bytes, c + 3);
    const int ch = b2 & 0x0F;
    TrendHead& h = head_;
    if (b2 >= 0x80) {
        // A value run. Only the three channels of the sample file can take samples.
        if (ch <= 2) {
            const TrendGas& gas = h.Gas[static_cast<size_t>(ch)];
            float value = EntryReading(b0, b1, gas);
            // Only 0x92 marks a negative run, and markers are never negated.
            if (b2 == 0x92 && !IsSpecialPair(b0, b1))
                value = -value;
            const int64_t base = OleDateToSeconds(h.Dates);
            int64_t& counter = sampleCounter_[static_cast<size_t>(ch)];
            // Each repeat is the channel's next record, timed from the header start. For example,
            // counter 10, b3 = 3 and interval 60 put records 11, 12 and 13 at Dates + 660, 720 and
            // 780 seconds. A refused Put stops the run with the counter at the last stored record.
            for (int i = 0; i < b3; ++i) {
                const int64_t k = counter + 1;
                if (!samples_.Put(k, ch + 1, value, OleDateFromSeconds(base + k * h.Interval)))
                    break;  // beyond what a sample file may hold
                counter = k;
            }
        }
    } else if (b2 >= 0x70) {
        const int32_t code = modGasCommon::StatusNumberToCode(QString::number(b3));
        QString text;
        // Code -182 carries 16 bytes of text after the entry, which the cursor also skips.
        if (code == -182)
            text = BytesToText(bytes, c + 4, 16);
        int offset = b0 << 8 | b1;
        // Offsets above 900 are reduced modulo the interval: 1000 with an interval of 600 becomes
        // 400.
        if (offset > 900 && h.Interval > 0)
            offset %= h.Interval;
        // Channel 15 stands for gases 0 and 1; channels 4..14 reach no gas because of the g <= 3
        // bound. An event lands at the gas's current sample time plus the offset, and gases
        // without a name are skipped.
        const int first = ch == 15 ? 0 : ch;
        const int last = ch == 15 ? 1 : ch;
        for (int g = first; g <= last && g <= 3; ++g) {
            if (h.Gas[static_cast<size_t>(g)].Name.isEmpty())
                continue;
            const OleDate time =
                AddSeconds(h.Dates, sampleCounter_[static_cast<size_t>(g)] * h.Interval + offset);
            AddEvents(g, time, code, h.Dates, text);
        }
        if (code == -182)
            cursor += 16;
    }
    cursor += 4;
    return true;
}

bool clsInterval::SetTrailer(Bytes bytes, qint64& cursor)
{
    const qint64 from = cursor;
    auto fail = [&] {
        cursor = from + 27;
        return false;
    };
    TrendHead& h = head_;
    qint64 c = cursor + 4;
    int gas = 0;
    for (;;) {
        if (!Has(bytes, c, 1))
            return fail();
        const uint8_t code = bytes[static_cast<size_t>(c)];
        if (code == 0x26 || code == 0x66)
            break;
        if (code >= 0x20 && code <= 0x25)
            gas = code - 0x20;
        else if (code >= 0x60 && code <= 0x65)
            gas = code - 0x60;
        if (gas > 3 || !Has(bytes, c, 20))
            return fail();
        TrendGas& g = h.Gas[static_cast<size_t>(gas)];
        const uint8_t sign = bytes[static_cast<size_t>(c + 19)];
        auto reading = [&](qint64 at, bool negate) {
            float v = EntryReading(ByteAt(bytes, at), ByteAt(bytes, at + 1), g);
            if (negate && !IsSpecialPair(ByteAt(bytes, at), ByteAt(bytes, at + 1)))
                v = -v;
            return v;
        };
        auto when = [&](qint64 at) {
            return ByteAt(bytes, at) == 0xDD && ByteAt(bytes, at + 1) == 0xDD ? kClearedDate : BytesToDate(bytes, at);
        };
        // Block layout: the average is at +1, the maximum at +3 with its date at +5, and the
        // minimum at +11 with its date at +13. In the sign byte at +19, bit 0 negates the maximum
        // and bit 1 the minimum. A date of DD DD is cleared.
        g.Avr = reading(c + 1, false);
        g.Max = reading(c + 3, sign & 1);
        g.MaxDate = when(c + 5);
        g.Min = reading(c + 11, sign & 2);
        g.MinDate = when(c + 13);
        // In sampling mode, any average, maximum or minimum that is not a marker sets
        // TrailerValues, which Update needs to keep the log.
        if (h.Sampling == 1) {
            for (qint64 at : {c + 1, c + 3, c + 11}) {
                if (!IsSpecialPair(ByteAt(bytes, at), ByteAt(bytes, at + 1)))
                    h.TrailerValues = true;
            }
        }
        c += 20;
    }
    c += 1;
    if (!Has(bytes, c, 6))
        return fail();
    const bool absent = ByteAt(bytes, c) == 0xDD && ByteAt(bytes, c + 1) == 0xDD;
    h.Last = absent ? kClearedDate : BytesToDate(bytes, c);
    // A sampling log with an end date gets its start set one interval before that end.
    if (h.Sampling == 1 && !absent)
        h.Dates = AddSeconds(h.Last, -static_cast<int64_t>(h.Interval));
    cursor = c + 6;
    return true;
}

// Events of different gases at the same second share a row: the newest row with that second and an
// empty (-101) slot for this gas is reused, else a row is appended. Returns 0 without adding when
// the gas is out of range or the table is full. The row's baseDate and text are those of the last
// event written to it.
int clsInterval::AddEvents(int gas, OleDate time, int32_t code, OleDate baseDate, const QString& text)
{
    if (gas < 0 || gas > 3 || eventCount_ >= kMaxEventRows)
        return 0;
    const int64_t seconds = OleDateToSeconds(time);
    int row = -1;
    for (int i = eventCount_ - 1; i >= 0; --i) {
        const IntervalEventRow& e = events_[static_cast<size_t>(i)];
        if (OleDateToSeconds(e.time) == seconds && e.codes[static_cast<size_t>(gas)] == -101.0f) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        row = eventCount_++;
        events_.resize(static_cast<size_t>(eventCount_));
        events_[static_cast<size_t>(row)] = IntervalEventRow{};
    }
    IntervalEventRow& e = events_[static_cast<size_t>(row)];
    e.time = time;
    e.codes[static_cast<size_t>(gas)] = static_cast<float>(code);
    e.baseDate = baseDate;
    e.text = text;
    return row;
}

// True when newCode may replace currentCode. An empty slot (-101 or 0), or a new code outside
// -107..-102, always wins; otherwise the table decides. For example, current -107 gives way to
// -105 or -106, and current -105 to none.
bool clsInterval::priorityEvent(int32_t newCode, float currentCode)
{
    if (currentCode == -101.0f || currentCode == 0.0f || newCode < -107 || newCode > -102)
        return true;
    switch (static_cast<int>(currentCode)) {
    case -103: return newCode == -102;
    case -104: return newCode <= -104;  // -104 .. -107
    case -105: return false;
    case -106: return newCode == -105;
    case -107: return newCode == -105 || newCode == -106;
    default: return true;
    }
}

// ---- Rows --------------------------------------------------------------------------------

void clsInterval::SetDataCount(int32_t n)
{
    // Counts 0..kMaxSampleRows-2 are accepted; rows_ grows to fit but never shrinks.
    if (n >= 0 && n < kMaxSampleRows - 1) {
        dataCount_ = n;
        if (rows_.size() < static_cast<size_t>(n))
            rows_.resize(static_cast<size_t>(n));
    }
}

void clsInterval::SetEventCount(int32_t n)
{
    if (n >= 0 && n <= kMaxEventRows) {
        eventCount_ = n;
        if (events_.size() < static_cast<size_t>(n))
            events_.resize(static_cast<size_t>(n));
    }
}

OleDate clsInterval::DateTimes(int32_t n) const
{
    // Row accessors check against dataCount_ and eventCount_, not the vector sizes. Reads outside
    // return 0 or an empty tag, and writes are ignored.
    return n >= 0 && n < dataCount_ ? rows_[static_cast<size_t>(n)].time : 0.0;
}

void clsInterval::SetDateTimes(int32_t n, OleDate t)
{
    if (n >= 0 && n < dataCount_)
        rows_[static_cast<size_t>(n)].time = t;
}

QVariant clsInterval::GasValue(int gas, int32_t n) const
{
    if (n < 0 || n >= dataCount_ || gas < 0 || gas > 3)
        return logs::TagEmpty();
    return logs::TagSingle(rows_[static_cast<size_t>(n)].values[static_cast<size_t>(gas)]);
}

void clsInterval::SetGasValue(int gas, int32_t n, const QVariant& v)
{
    if (n < 0 || n >= dataCount_ || gas < 0 || gas > 3)
        return;
    // A value that is not a number leaves the stored value as it was.
    if (const auto d = logs::NumberOfTag(v))
        rows_[static_cast<size_t>(n)].values[static_cast<size_t>(gas)] = static_cast<float>(*d);
}

int16_t clsInterval::LoFlag(int32_t n) const
{
    return n >= 0 && n < dataCount_ ? rows_[static_cast<size_t>(n)].loFlag : 0;
}

OleDate clsInterval::StartTime(int32_t n) const
{
    return n >= 0 && n < dataCount_ ? rows_[static_cast<size_t>(n)].eventTime : 0.0;
}

OleDate clsInterval::EventDateTimes(int32_t n) const
{
    return n >= 0 && n < eventCount_ ? events_[static_cast<size_t>(n)].time : 0.0;
}

void clsInterval::SetEventDateTimes(int32_t n, OleDate t)
{
    if (n >= 0 && n < eventCount_)
        events_[static_cast<size_t>(n)].time = t;
}

QVariant clsInterval::GasEvent(int gas, int32_t n) const
{
    if (n < 0 || n >= eventCount_ || gas < 0 || gas > 3)
        return logs::TagEmpty();
    return logs::TagSingle(events_[static_cast<size_t>(n)].codes[static_cast<size_t>(gas)]);
}

void clsInterval::SetGasEvent(int gas, int32_t n, const QVariant& v)
{
    if (n < 0 || n >= eventCount_ || gas < 0 || gas > 3)
        return;
    if (const auto d = logs::NumberOfTag(v))
        events_[static_cast<size_t>(n)].codes[static_cast<size_t>(gas)] = static_cast<float>(*d);
}

QVariant clsInterval::ComEvent(int32_t n) const
{
    if (n < 0 || n >= eventCount_)
        return logs::TagEmpty();
    return QVariant(events_[static_cast<size_t>(n)].text);
}

void clsInterval::SetComEvent(int32_t n, const QVariant& v)
{
    if (n >= 0 && n < eventCount_)
        events_[static_cast<size_t>(n)].text = v.toString();
}

// Reuses the newest row whose time equals time exactly, else appends one. Returns the row index,
// or -1 when the gas is out of range or the table is full.
int clsInterval::AddValue(int gas, OleDate time, float value)
{
    if (gas < 0 || gas > 3)
        return -1;
    int row = -1;
    for (int i = dataCount_ - 1; i >= 0; --i) {
        if (rows_[static_cast<size_t>(i)].time == time) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        if (dataCount_ >= kMaxSampleRows)
            return -1;  // the table is full
        row = dataCount_++;
        rows_.resize(static_cast<size_t>(dataCount_));
        rows_[static_cast<size_t>(row)] = IntervalSampleRow{};
    }
    rows_[static_cast<size_t>(row)].time = time;
    rows_[static_cast<size_t>(row)].values[static_cast<size_t>(gas)] = value;
    return row;
}

int32_t clsInterval::getOrder()
{
    const bool samples = sampleCursor_ < dataCount_;
    const bool events = eventCursor_ < eventCount_;
    if (samples && events) {
        const int64_t diff = OleDateToSeconds(events_[static_cast<size_t>(eventCursor_)].time)
                             - OleDateToSeconds(rows_[static_cast<size_t>(sampleCursor_)].time);
        // A sample goes before an event of the same second: a sample and an event both at 10:00:00
        // return the sample first.
        if (diff >= 0)
            return ++sampleCursor_;
        return -(++eventCursor_);
    }
    if (samples)
        return ++sampleCursor_;
    if (events)
        return -(++eventCursor_);
    return 0;
}

namespace {

// Index of the row, from first on (a negative first counts as 0), with the earliest time strictly
// after date; among equal times the last one wins. Returns -1 when there is none.
template <typename Rows, typename TimeOf>
int32_t EarliestAfter(const Rows& rows, int32_t count, int32_t first, OleDate date, TimeOf timeOf)
{
    const int64_t after = OleDateToSeconds(date);
    int32_t best = -1;
    int64_t bestTime = 0;
    for (int32_t i = std::max(first, 0); i < count; ++i) {
        const int64_t t = OleDateToSeconds(timeOf(rows[static_cast<size_t>(i)]));
        if (t > after && (best < 0 || t <= bestTime)) {
            best = i;
            bestTime = t;
        }
    }
    return best;
}

}  // namespace

int32_t clsInterval::SerchDatas(OleDate date, int32_t first) const
{
    return EarliestAfter(rows_, dataCount_, first, date, [](const IntervalSampleRow& r) { return r.time; });
}

int32_t clsInterval::SerchEvent(OleDate date, int32_t first) const
{
    return EarliestAfter(events_, eventCount_, first, date, [](const IntervalEventRow& e) { return e.time; });
}

int32_t clsInterval::SerchValue(OleDate date) const
{
    // Dates outside 1998-01-01..2199-01-01, exclusive, find nothing.
    if (!(date > OleDateFromParts(1998, 1, 1) && date < OleDateFromParts(2199, 1, 1)))
        return 0;
    const int32_t s = SerchDatas(date, 0);
    const int32_t e = SerchEvent(date, 0);
    if (s < 0 && e < 0)
        return 0;
    if (e < 0)
        return s + 1;
    if (s < 0)
        return -(e + 1);
    const int64_t sampleTime = OleDateToSeconds(rows_[static_cast<size_t>(s)].time);
    const int64_t eventTime = OleDateToSeconds(events_[static_cast<size_t>(e)].time);
    // When both exist, the event is chosen unless the sample is earlier than it.
    return sampleTime >= eventTime ? -(e + 1) : s + 1;
}
