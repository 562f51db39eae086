/*
 * Builds instrument memory images for reader tests, together with what a reader should make of
 * them. ImageBuilder starts from an all-0xFF image. Each Add* call encodes one plan into its
 * region and records in expected_ the keys, dates and values those bytes stand for, decoded by the
 * helpers below. Interval logs go into a ring through PutRing; every other record goes to a fixed
 * slot through Poke. Image() must come last: it pads a wrapped ring and writes the ring's status
 * before handing back the bytes. StandardImage and SnapshotImage assemble the usual images from
 * these calls.
 */
#include "support/ImageBuilder.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace imagetest {

namespace {

// Bytes in the ring from its first offset up to, not including, its end; Image() uses it to take
// the write position's distance to the oldest log modulo the ring.
constexpr qint64 kRingSize = kRingEnd - kRingFirst;
// Offset of the 15-byte ring status that Image() writes, holding the write position and the wrap
// flag.
constexpr qint64 kRingStatus = 126800;

// Appends v high byte first, the order every two-byte word in the image is stored in.
void Be16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}

// Gives exactly size bytes: text is cut to size when longer, else filled up with fill.
QByteArray Padded(const QByteArray& text, int size, char fill)
{
    QByteArray out = text.left(size);
    out.append(QByteArray(size - out.size(), fill));
    return out;
}

// Appends the six date parts as single bytes in the order year past 2000, month, day, hour,
// minute, second; each part must fit in a byte.
void DateBytes(QByteArray& out, const std::array<int, 6>& d)
{
    for (int v : d)
        out.append(static_cast<char>(v));
}

// Reads the same six parts back as a date, taking the year as 2000 plus the first part.
OleDate DateOf(const std::array<int, 6>& d)
{
    return OleDateFromParts(2000 + d[0], d[1], d[2], d[3], d[4], d[5]);
}

// Shifts a date by whole seconds through its seconds form, so negative seconds move it earlier.
OleDate PlusSeconds(OleDate date, qint64 seconds)
{
    return OleDateFromSeconds(OleDateToSeconds(date) + seconds);
}

// Two decimal digits with a leading zero: 7 gives "07".
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Builds day, hour, minute and second of d, two digits each, then '_' and the serial without
// surrounding blanks. Prefix "iv", d {19,6,3,7,30,0} and serial "A1 " give "iv03073000_A1". Year
// and month are left to the folder fields.
QString NameOf(const char* prefix, const std::array<int, 6>& d, const QByteArray& serial)
{
    return QString::fromLatin1(prefix) + Two(d[2]) + Two(d[3]) + Two(d[4]) + Two(d[5]) + QLatin1Char('_')
           + QString::fromLatin1(serial).trimmed();
}

// Three raw words stand for codes instead of counts. Every other word gives 0, so the result also
// tells whether a word is special.
int Special(uint16_t raw)
{
    switch (raw) {
    case 0xDDDD: return -121;
    case 0xFEFE: return -118;
    case 0xFFFF: return -101;
    default: return 0;
    }
}

// A word's value is a special word's code as is, else its count over 10^decimals. Words from 53249
// up are in the large form, count = raw*100 - 5274800. So 0xD010 (53264) gives 51600, which is
// 5160.0 with one decimal, while 120 gives 12.0.
float Reading(uint16_t raw, int decimals)
{
    if (const int s = Special(raw))
        return static_cast<float>(s);
    const float count = raw < 53249 ? static_cast<float>(raw) : static_cast<float>(raw * 100.0 - 5274800.0);
    return static_cast<float>(count / std::pow(10.0, decimals));
}

// The status numbers the tests use, as event codes.
float StatusCode(int status)
{
    // Status 0 to 5 map to -102 to -107, and 48 to 60 map to -170 to -182; so 2 gives -104 and 60
    // gives -182. Status 13 gives -200 and any other status -101.
    if (status >= 0 && status <= 5)
        return static_cast<float>(-102 - status);
    if (status >= 48 && status <= 60)
        return static_cast<float>(-170 - (status - 48));
    if (status == 13)
        return -200;
    return -101;
}

// Encodes the header that begins every record kind. Order: EE EE, log number, kind, user and
// station (16 NUL-padded bytes each), a zero, serial (20), interval, a 28-byte block per gas, the
// range block or its absent mark, start date, lunch and ah1 bytes. Without gases and with the
// range block this comes to 82 bytes; each gas adds 28, so two gases give 138.
QByteArray HeaderBytes(int logNo, uint8_t kind, const QByteArray& user, const QByteArray& station,
                       const QByteArray& serial, uint16_t interval, bool sampling, const std::vector<GasPlan>& gases,
                       bool rangeBlock, const std::array<uint16_t, 6>& range, const std::array<int, 6>& start,
                       uint8_t lunch, uint8_t ah1)
{
    QByteArray h;
    h.append("\xEE\xEE", 2);
    Be16(h, static_cast<uint16_t>(logNo));
    h.append(static_cast<char>(kind));
    h.append(Padded(user, 16, '\0'));
    h.append(Padded(station, 16, '\0'));
    h.append('\0');
    h.append(Padded(serial, 20, '\0'));
    Be16(h, interval);
    for (const GasPlan& g : gases) {
        // The gas code carries the gas index added to 0x02, and 0x40 more for a sampling log.
        h.append(static_cast<char>((sampling ? 0x42 : 0x02) + g.index));
        h.append(Padded(g.name.toLatin1(), 10, ' '));
        Be16(h, g.fullRaw);
        Be16(h, g.desitRaw);
        // Unit code goes in the high nibble and decimals in the low one; decimals above 15 lose
        // their high bits.
        h.append(static_cast<char>((g.unitCode << 4) | (g.decimals & 0x0F)));
        for (uint16_t w : {g.warningRaw, g.alarmRaw, g.stelRaw, g.twaRaw, g.ratioRaw, g.thirdRaw})
            Be16(h, w);
    }
    // 0x08 opens six range words closed by a zero byte; 0x09 alone marks that no range block
    // follows.
    if (rangeBlock) {
        h.append('\x08');
        for (uint16_t w : range)
            Be16(h, w);
        h.append('\0');
    } else {
        h.append('\x09');
    }
    DateBytes(h, start);
    h.append(static_cast<char>(lunch));
    h.append(static_cast<char>(ah1));
    return h;
}

}  // namespace

// A run of count equal readings on one channel; negative changes the encoding of channel 2 only.
// count must fit in one byte, since it is written as one.
Entry ValueRun(int channel, uint16_t raw, int count, bool negative)
{
    Entry e;
    e.kind = Entry::RunEntry;
    e.channel = channel;
    e.raw = raw;
    e.count = count;
    e.negative = negative;
    return e;
}

// An event entry: raw holds the offset in seconds and count holds the status number. Text is
// encoded only when the status is 60.
Entry StatusEvent(int gas, int status, uint16_t offset, const QByteArray& text)
{
    Entry e;
    e.kind = Entry::EventEntry;
    e.channel = gas;
    e.raw = offset;
    e.count = status;
    e.text = text;
    return e;
}

// Bytes copied into a block as they are, with no expectation recorded for them.
Entry RawBytes(const QByteArray& bytes)
{
    Entry e;
    e.kind = Entry::RawEntry;
    e.bytes = bytes;
    return e;
}

// Builds the trailer summaries an instrument would write for channels 0 and 1: the average and the
// first highest and lowest readings with their times. Special words are left out but still count
// as samples, so later samples keep their times. Example, StandardImage's first log, channel 0: 30
// readings of 120, two special ones and five of 0xD010 (51600). The mean 261600/35 rounds to 7474,
// the highest is sample 33 and the lowest is sample 1.
std::vector<Summary> InstrumentSummaries(const IntervalLogPlan& plan)
{
    struct Reading {
        double count = 0;
        uint16_t raw = 0;
        qint64 sample = 0;  // 1 for the first sample of its channel
    };
    std::array<std::vector<Reading>, 2> readings;
    std::array<qint64, 2> taken{0, 0};
    for (const std::vector<Entry>& block : plan.blocks) {
        for (const Entry& e : block) {
            if (e.kind != Entry::RunEntry || e.channel > 1)
                continue;
            for (int i = 0; i < e.count; ++i) {
                // Sample numbers run per channel from 1, across blocks, with special words
                // included.
                const qint64 k = ++taken[static_cast<size_t>(e.channel)];
                if (!Special(e.raw))
                    readings[static_cast<size_t>(e.channel)].push_back(
                        {e.raw < 53249 ? e.raw : e.raw * 100.0 - 5274800.0, e.raw, k});
            }
        }
    }
    const OleDate start = DateOf(plan.start);
    // Sample k lies k intervals after the start, so sample 1 is one interval in.
    auto timeOf = [&](qint64 sample) {
        const QDateTime t = OleDateToQDateTime(PlusSeconds(start, sample * plan.interval));
        const QDate d = t.date();
        const QTime c = t.time();
        return std::array<int, 6>{d.year() - 2000, d.month(), d.day(), c.hour(), c.minute(), c.second()};
    };
    std::vector<Summary> out;
    for (const GasPlan& g : plan.gases) {
        // Gases above index 1, and gases with no ordinary reading, get no summary.
        if (g.index > 1 || readings[static_cast<size_t>(g.index)].empty())
            continue;
        const std::vector<Reading>& r = readings[static_cast<size_t>(g.index)];
        double sum = 0;
        const Reading* high = &r.front();
        const Reading* low = &r.front();
        for (const Reading& x : r) {
            sum += x.count;
            // Strict comparisons keep the earliest of equal extremes.
            if (x.count > high->count)
                high = &x;
            if (x.count < low->count)
                low = &x;
        }
        // The average is written in the reading's own code: counts above 53248 in hundreds.
        const double mean = sum / static_cast<double>(r.size());
        // A large mean goes back to its raw word: 51600 gives (51600+5274800)/100 = 53264.
        const long avr = mean < 53249 ? std::lround(mean) : std::lround((mean + 5274800.0) / 100.0);
        Summary s;
        // Summary gas codes are 0x20 plus the gas index.
        s.gasCode = static_cast<uint8_t>(0x20 + g.index);
        // Averages above 0xFDFF are written as 0xFDFF.
        s.avrRaw = static_cast<uint16_t>(std::min(avr, 0xFDFFL));
        s.maxRaw = high->raw;
        s.minRaw = low->raw;
        s.maxTime = timeOf(high->sample);
        s.minTime = timeOf(low->sample);
        out.push_back(s);
    }
    return out;
}

// Every byte starts as 0xFF, so any byte no plan writes stays 0xFF.
ImageBuilder::ImageBuilder() : image_(kImageSize, '\xFF') {}

// Sets where the next interval log goes. Call it before AddIntervalLog, since it also moves the
// write cursor. ringStart_ is kept for Image()'s alignment of a wrapped ring.
void ImageBuilder::SetRingStart(qint64 offset)
{
    ringStart_ = offset;
    cursor_ = offset;
}

void ImageBuilder::PutRing(const QByteArray& bytes)
{
    // Writes at the cursor and jumps from kRingEnd back to kRingFirst, so a log may cross the
    // ring's end. wrapped_ stays set once any byte has wrapped.
    for (char b : bytes) {
        image_[cursor_] = b;
        if (++cursor_ >= kRingEnd) {
            cursor_ = kRingFirst;
            wrapped_ = true;
        }
    }
}

// Overwrites bytes at a fixed offset. Offset plus size must lie inside image_, which this does not
// grow.
void ImageBuilder::Poke(qint64 offset, const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        image_[offset + i] = bytes[i];
}

// Encodes one interval log into the ring at the cursor and records what it stands for. Samples and
// events are expected per channel in write order. The trailer decides the end date and whether the
// log is expected to be stored.
ExpectedLog& ImageBuilder::AddIntervalLog(const IntervalLogPlan& plan)
{
    ExpectedLog log;
    // The key is the ring offset where the log's header begins, taken before PutRing moves the
    // cursor.
    log.key = QString::number(cursor_) + QStringLiteral(" L");
    log.names = NameOf("iv", plan.start, plan.serialNo);
    // Folder year and month come from the start date, which NameOf leaves out.
    log.folderYear = Two(plan.start[0]);
    log.folderMonth = Two(plan.start[1]);
    log.dates = DateOf(plan.start);
    log.types = plan.sampling ? 9 : 1;

    QByteArray bytes = HeaderBytes(plan.logNo, plan.kind, plan.userId, plan.stationId, plan.serialNo, plan.interval,
                                   plan.sampling, plan.gases, plan.rangeBlock, plan.range, plan.start,
                                   plan.lunchBreak, plan.ah1);
    // Channel 2 is fixed at one decimal and named. Channels 0, 1 and 3 take the decimals and named
    // flag of their gas block; without one they stay at no decimals and unnamed.
    std::array<int, 4> decimals{0, 0, 1, 0};
    std::array<bool, 4> named{false, false, true, false};  // the third channel is the temperature
    std::vector<GasPlan> sorted = plan.gases;
    std::sort(sorted.begin(), sorted.end(), [](const GasPlan& a, const GasPlan& b) { return a.index < b.index; });
    for (const GasPlan& g : sorted) {
        if (g.index < 4 && g.index != 2) {
            decimals[static_cast<size_t>(g.index)] = g.decimals;
            named[static_cast<size_t>(g.index)] = !g.name.trimmed().isEmpty();
        }
        if (g.index == 3)
            named[3] = !g.name.trimmed().isEmpty();
        // With upperLimits, one word per gas of index 0 to 2 follows the header in index order,
        // which is why the gases were sorted.
        if (plan.upperLimits && g.index <= 2)
            Be16(bytes, g.upperLimitRaw);
    }

    std::array<qint64, 4> counter{0, 0, 0, 0};
    // Row k-1 holds sample k of every channel. The list grows to the highest sample any channel
    // has reached, so channels of different lengths share rows.
    auto sampleRecord = [&](qint64 k) -> ExpectedSampleRecord& {
        if (static_cast<qint64>(log.samples.size()) < k)
            log.samples.resize(static_cast<size_t>(k));
        return log.samples[static_cast<size_t>(k - 1)];
    };
    const qint64 interval = plan.interval;
    for (const std::vector<Entry>& block : plan.blocks) {
        // Each block opens with EE EE.
        bytes.append("\xEE\xEE", 2);
        for (const Entry& e : block) {
            if (e.kind == Entry::RawEntry) {
                bytes.append(e.bytes);
                continue;
            }
            Be16(bytes, e.raw);
            if (e.kind == Entry::RunEntry) {
                // The byte is 0x80 with the channel in the low bits, or 0x92 for a negative
                // channel 2 run; negative has no effect on channels 0 and 1.
                const int b2 = e.negative && e.channel == 2 ? 0x92 : 0x80 | e.channel;
                bytes.append(static_cast<char>(b2));
                bytes.append(static_cast<char>(e.count));
                // Channels above 2 are written but get no expected value.
                if (e.channel > 2)
                    continue;
                float value = Reading(e.raw, decimals[static_cast<size_t>(e.channel)]);
                // A negative run negates its value unless the word is special.
                if (b2 == 0x92 && !Special(e.raw))
                    value = -value;
                for (int i = 0; i < e.count; ++i) {
                    const qint64 k = ++counter[static_cast<size_t>(e.channel)];
                    ExpectedSampleRecord& r = sampleRecord(k);
                    // Sample k lies k intervals after the log's start.
                    r.time = PlusSeconds(log.dates, k * interval);
                    r.values[static_cast<size_t>(e.channel)] = value;
                }
            } else {
                // Events use 0x70 with the gas in the low bits, then the status. Only status 60
                // carries 16 bytes of text, with NULs shown as spaces.
                bytes.append(static_cast<char>(0x70 | e.channel));
                bytes.append(static_cast<char>(e.count));
                QString text;
                if (e.count == 60) {
                    const QByteArray t = Padded(e.text, 16, '\0');
                    bytes.append(t);
                    for (char c : t)
                        text.append(QChar(c == 0 ? ' ' : static_cast<uint8_t>(c)));
                }
                qint64 offset = e.raw;
                // Offsets up to 900 are seconds after the gas's last sample. Larger ones are
                // reduced modulo the interval, so 905 with an interval of 60 becomes 5.
                if (offset > 900)
                    offset %= interval;
                // Gas 15 stands for gases 0 and 1 together. An event on an unnamed gas, or on one
                // above 2, is expected nowhere.
                const std::vector<int> targets = e.channel == 15 ? std::vector<int>{0, 1} : std::vector<int>{e.channel};
                for (int g : targets) {
                    if (g > 2 || !named[static_cast<size_t>(g)])
                        continue;
                    // An event lies offset seconds after the gas's latest sample so far: after 30
                    // samples at interval i with offset 10, it falls at 30*i+10 seconds.
                    const OleDate when = PlusSeconds(log.dates, counter[static_cast<size_t>(g)] * interval + offset);
                    ExpectedEvent* row = nullptr;
                    // Events of different gases at the same second share one row: the newest row
                    // at that second whose code for this gas is still -101 is reused. In
                    // StandardImage's first log, the gas-15 event finds gases 0 and 1 both at
                    // sample 32, so both codes land in one row.
                    for (auto it = log.events.rbegin(); it != log.events.rend(); ++it) {
                        if (OleDateToSeconds(it->time) == OleDateToSeconds(when) && it->codes[static_cast<size_t>(g)] == -101) {
                            row = &*it;
                            break;
                        }
                    }
                    if (!row) {
                        log.events.push_back(ExpectedEvent{});
                        row = &log.events.back();
                    }
                    row->time = when;
                    row->codes[static_cast<size_t>(g)] = StatusCode(e.count);
                    // The row's text is whatever the last event written into it carried, and empty
                    // without status 60.
                    row->text = text;
                }
            }
        }
    }

    if (plan.trailer) {
        // Trailer: EE EE 00 00, then 20 bytes per summary (code, average, highest with its date,
        // lowest with its date, sign), then 0x26 and the end date.
        bytes.append("\xEE\xEE\x00\x00", 4);
        bool anyValue = false;
        for (const Summary& s : plan.summaries) {
            bytes.append(static_cast<char>(s.gasCode));
            Be16(bytes, s.avrRaw);
            Be16(bytes, s.maxRaw);
            DateBytes(bytes, s.maxTime);
            Be16(bytes, s.minRaw);
            DateBytes(bytes, s.minTime);
            bytes.append(static_cast<char>(s.sign));
            // A sampling log counts as stored only when some summary word is an ordinary reading.
            anyValue = anyValue || !Special(s.avrRaw) || !Special(s.maxRaw) || !Special(s.minRaw);
        }
        bytes.append('\x26');
        if (plan.end) {
            DateBytes(bytes, *plan.end);
            log.last = DateOf(*plan.end);
            // For a sampling log the expected date becomes one interval before the end date.
            if (plan.sampling)
                log.dates = PlusSeconds(log.last, -interval);
        } else {
            // Without an end date, a DD DD word and four zeros take the place of the date's six
            // bytes.
            bytes.append("\xDD\xDD\x00\x00\x00\x00", 6);
        }
        log.stored = !plan.sampling || anyValue;
    } else {
        // Without a trailer, only a non-sampling log is expected to be stored, as with
        // StandardImage's running log.
        log.stored = !plan.sampling;
    }
    PutRing(bytes);
    expected_.intervals.push_back(log);
    return expected_.intervals.back();
}

// Writes one alarm-trend slot: a header of at most 144 bytes, then 360 nine-byte samples from
// offset 144. The 181st sample sits at the alarm moment, and samples lie one interval apart.
ExpectedLog& ImageBuilder::AddAlarmSlot(const AlarmSlotPlan& plan)
{
    const qint64 at = kAlarmFirst + kAlarmSlotSize * plan.slot;
    // A negative logNo takes the slot number.
    const int logNo = plan.logNo < 0 ? plan.slot : plan.logNo;
    QByteArray bytes = HeaderBytes(logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, plan.interval, false,
                                   plan.gases, true, {0, 0, 0, 0, 0, 0}, plan.alarm, 0, 0);
    // A header past 144 bytes would overrun the first sample. Bytes between a shorter header and
    // offset 144 keep what the image held.
    if (bytes.size() > 144)
        throw std::invalid_argument("an alarm-trend header must fit in 144 bytes");
    Poke(at, bytes);

    ExpectedLog log;
    log.key = QString::number(at) + QStringLiteral(" L");
    log.names = NameOf("al", plan.alarm, plan.serialNo);
    log.folderYear = Two(plan.alarm[0]);
    log.folderMonth = Two(plan.alarm[1]);
    log.dates = DateOf(plan.alarm);
    log.types = 2;

    std::array<int, 3> decimals{0, 0, 1};
    // Temperature (channel 2) is always enabled with one decimal; gases 0 and 1 are enabled only
    // when the plan lists them.
    std::array<bool, 3> enabled{false, false, true};
    for (const GasPlan& g : plan.gases) {
        if (g.index < 2) {
            decimals[static_cast<size_t>(g.index)] = g.decimals;
            enabled[static_cast<size_t>(g.index)] = true;
        }
    }
    // The encoded samples are kept to find the span of written samples below.
    std::array<QByteArray, 360> raw;
    for (int n = 0; n < 360; ++n) {
        const AlarmSample& s = plan.samples[static_cast<size_t>(n)];
        QByteArray b;
        // A blank sample is nine 0xFF bytes; otherwise it is a zero, the mask, three words and the
        // sign bits.
        if (s.blank) {
            b = QByteArray(9, '\xFF');
        } else {
            b.append('\0');
            b.append(static_cast<char>(s.mask));
            for (uint16_t w : s.raw)
                Be16(b, w);
            b.append(static_cast<char>(s.sign));
        }
        raw[static_cast<size_t>(n)] = b;
        Poke(at + 144 + 9 * n, b);
    }
    auto allFf = [](const QByteArray& b, int from) {
        return std::all_of(b.begin() + from, b.begin() + from + 4, [](char c) { return static_cast<uint8_t>(c) == 0xFF; });
    };
    // first is one past the last of samples 1 to 180 whose bytes 5 to 8 are all 0xFF. last is one
    // before the first of samples 181 to 360 whose bytes 0 to 3 are all 0xFF. In StandardImage no
    // sample is blank and word 2 is 240, so first stays 1 and last stays 360.
    int first = 1, last = 360;
    for (int n = 1; n <= 180; ++n) {
        if (allFf(raw[static_cast<size_t>(n - 1)], 5))
            first = n + 1;
    }
    for (int n = 181; n <= 360; ++n) {
        if (allFf(raw[static_cast<size_t>(n - 1)], 0)) {
            last = n - 1;
            break;
        }
    }
    log.samples.resize(360);
    for (int n = 1; n <= 360; ++n) {
        ExpectedSampleRecord& r = log.samples[static_cast<size_t>(n - 1)];
        // Sample 181 lies at the alarm date, and sample 1 lies 180 intervals before it.
        r.time = PlusSeconds(log.dates, static_cast<qint64>(n - 181) * plan.interval);
        const bool outside = n < first || n > last;
        const AlarmSample& s = plan.samples[static_cast<size_t>(n - 1)];
        const uint8_t mask = outside || s.blank ? 0xFF : s.mask;
        for (int c = 0; c < 3; ++c) {
            const uint16_t w = outside || s.blank ? 0xFFFF : s.raw[static_cast<size_t>(c)];
            // Mask bits 0 and 1 mark the gases valid, while a set bit 2 marks the temperature
            // invalid. An outside or blank sample gets mask 0xFF and words 0xFFFF, so every
            // channel ends as -101.
            const bool valid = c < 2 ? (mask >> c & 1) : !(mask >> 2 & 1);
            float v = -101;
            if (valid && enabled[static_cast<size_t>(c)]) {
                if (const int sp = Special(w)) {
                    v = static_cast<float>(sp);
                } else {
                    // Alarm words are plain counts over 10^decimals, with no large-count form, and
                    // sign bit c negates channel c. StandardImage's temperature word 240 gives
                    // 24.0.
                    v = static_cast<float>(w / std::pow(10.0, decimals[static_cast<size_t>(c)]));
                    if (!outside && (s.sign >> c & 1))
                        v = -v;
                }
            }
            r.values[static_cast<size_t>(c)] = v;
        }
    }
    expected_.alarms.push_back(log);
    return expected_.alarms.back();
}

// The setting image the first setting change starts from: two 34-byte gas blocks, the serial at
// 68, then fields at the offsets noted, zero-filled to kSettingImageBytes.
QByteArray ImageBuilder::DefaultSettingImage()
{
    QByteArray img;
    auto gas = [&img](uint8_t code, uint8_t unit, const QByteArray& name, std::array<uint16_t, 6> points,
                      uint8_t group, bool suppress, bool zeroFollow) {
        img.append(static_cast<char>(code));
        img.append('\0');
        img.append(static_cast<char>(unit));
        img.append(Padded(name, 10, ' '));
        for (uint16_t p : points)
            Be16(img, p);
        img.append(static_cast<char>(group));
        img.append(QByteArray("\x18\x01\x01", 3));  // maintenance notice 24/1/1
        img.append(QByteArray("\x17\x06\x01", 3));  // sensor replaced 23/6/1
        img.append(suppress ? '\1' : '\0');
        img.append(zeroFollow ? '\1' : '\0');
    };
    gas(0x02, 0x11, "CH4", {100, 200, 500, 0xFFFF, 0xFFFF, 500}, 0, true, false);
    gas(0x03, 0x20, "CO", {25, 50, 1200, 200, 25, 50}, 1, false, true);
    img.append(Padded("SEP0001", 10, ' '));
    img.append('\0');                       // 78 domestic
    Be16(img, 30);                          // 79 backlight
    img.append(QByteArray(15, '\0'));       // 81..95
    Be16(img, 365);                         // 96 calibration due
    img.append(QByteArray(3, '\0'));        // 98..100
    Be16(img, 30);                          // 101 bump due
    img.append(QByteArray(3, '\0'));        // 103..105
    img.append(QByteArray("\x19\x03\x01", 3));  // 106 battery 25/3/1
    img.append(QByteArray(3, '\0'));        // 109..111
    Be16(img, 180);                         // 112 maintenance days
    img.append(QByteArray("\x1e\x32\x3c\x00\x01\x01\x00\x00\x01\x00\x00\x00\x00\x00", 14));  // 114..127
    Be16(img, 1234);                        // 128 user password number
    Be16(img, 5678);                        // 130 maintenance password number
    img.append('\0');                       // 132
    Be16(img, 60);                          // 133 interval
    img.append(QByteArray("\x00\x1e\x00", 3));  // 135..137
    img.append(QByteArray("\x18\x05\x01\x07\x1e", 5));  // 138 wake-up 24/5/1 7:30
    // If the fields already passed kSettingImageBytes, the count is negative and nothing is added,
    // so the size check below throws.
    img.append(QByteArray(kSettingImageBytes - img.size(), '\0'));
    if (img.size() != kSettingImageBytes)
        throw std::logic_error("the default setting image is not 152 bytes");
    return img;
}

// Writes one setting-change record: the time (or raw time bytes), the pno word, and the whole
// setting image with this plan's changes applied on top of all earlier ones.
ExpectedSettingChange& ImageBuilder::AddSettingChange(const SettingChangePlan& plan)
{
    // A negative slot takes the one after the last slot written, explicit slots included.
    const int slot = plan.slot < 0 ? nextSettingSlot_ : plan.slot;
    if (slot < 0 || slot >= kSettingRecords)
        throw std::invalid_argument("the setting-change area has 40 records");
    nextSettingSlot_ = slot + 1;
    for (const SettingItem& item : plan.changes) {
        if (item.offset < 0 || item.offset + item.bytes.size() > kSettingImageBytes)
            throw std::invalid_argument("a setting item lies outside the setting image");
        // Changes accumulate in settingImage_, so later records carry earlier changes too.
        settingImage_.replace(item.offset, item.bytes.size(), item.bytes);
    }
    QByteArray record;
    // Raw time bytes, when given, replace the date, cut or filled with 0xFF to six bytes.
    if (plan.rawTime.isEmpty())
        DateBytes(record, plan.time);
    else
        record.append(Padded(plan.rawTime, 6, '\xFF'));
    Be16(record, plan.pno);
    record.append(settingImage_);
    // Records lie kSettingRecordSize apart from kSettingFirst.
    const qint64 at = kSettingFirst + kSettingRecordSize * slot;
    Poke(at, record);

    ExpectedSettingChange e;
    e.key = QString::number(at) + QStringLiteral(" L");
    const auto b = [&record](int i) { return static_cast<uint8_t>(record[i]); };
    // The expected date is decoded from the record's own bytes with the year taken modulo 100. A
    // date that comes out as kNoDate is expected as 2.0.
    const OleDate t = OleDateFromParts(2000 + b(0) % 100, b(1), b(2), b(3), b(4), b(5));
    e.changeDate = t == kNoDate ? 2.0 : t;
    e.pno = QString::number(plan.pno);
    // Setting data is expected as upper-case hex of the whole image after the changes.
    e.settingData = QString::fromLatin1(settingImage_.toHex()).toUpper();
    auto& list = expected_.settingChanges;
    // Expected changes stay ordered by offset: each goes before the first one with a larger
    // offset, so equal offsets keep the order added.
    const auto place = std::find_if(list.begin(), list.end(), [&e](const ExpectedSettingChange& x) {
        return x.key.split(' ').first().toLongLong() > e.key.split(' ').first().toLongLong();
    });
    return *list.insert(place, e);
}

// Writes one snapshot block, first growing the image to kSnapshotImageSize with 0xFF, and records
// the values its entries stand for.
ExpectedSnapshot& ImageBuilder::AddSnapshot(const SnapshotPlan& plan)
{
    if (image_.size() < kSnapshotImageSize)
        image_.append(QByteArray(kSnapshotImageSize - image_.size(), '\xFF'));
    const qint64 at = kSnapshotFirst + kSnapshotBlockSize * plan.block;
    QByteArray bytes = HeaderBytes(plan.logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, plan.interval, false,
                                   plan.gases, plan.rangeBlock, plan.range, plan.date, plan.mode, plan.ah1);
    // Two zero bytes, then three bytes per entry: word and status.
    bytes.append(2, '\0');
    for (const SnapshotEntry& e : plan.entries) {
        Be16(bytes, e.word);
        bytes.append(static_cast<char>(e.status));
    }
    ExpectedSnapshot snap;
    snap.key = QString::number(at) + QStringLiteral(" L");
    snap.mode = plan.mode;
    // Modes 0 and 1 give types 11, modes 2 and 3 give 13, and any other mode gives 16.
    snap.types = plan.mode <= 1 ? 11 : plan.mode <= 3 ? 13 : 16;
    snap.dates = DateOf(plan.date);
    snap.serialNo = QString::fromLatin1(plan.serialNo).trimmed();
    // The region's last block is cut by the region's end, as a header too wide is by the block's.
    const qint64 room = std::min(kSnapshotBlockSize, kSnapshotImageSize - at);
    // A record longer than its room is written cut short and is expected as not recorded.
    snap.recorded = bytes.size() <= room;
    Poke(at, bytes.left(room));

    // Slot decimals as the header gives them: none for a slot without a gas block (and for the
    // low range, which no header fills); slot 5 is the temperature with one.
    std::array<int, 6> decimals{0, 0, 0, 0, 0, 1};
    std::array<bool, 6> named{false, false, false, false, false, true};
    for (const GasPlan& g : plan.gases) {
        if (g.index < 5) {
            decimals[static_cast<size_t>(g.index)] = g.decimals;
            named[static_cast<size_t>(g.index)] = !g.name.trimmed().isEmpty();
        }
    }
    std::vector<std::pair<int, int>> read;  // entry, slot
    // The mode decides which entries land in which slot. Modes 0 and 1 read all six one to one;
    // modes 2 and 3 read entries 0 and 3; modes 4 and 5 put entry 0 into the first named slot,
    // slot 5 at the latest; other modes read none. In SnapshotImage, mode 2 puts words 300 and 303
    // into slots 0 and 3.
    if (plan.mode <= 1) {
        for (int k = 0; k < 6; ++k)
            read.push_back({k, k});
    } else if (plan.mode <= 3) {
        read = {{0, 0}, {3, 3}};
    } else if (plan.mode <= 5) {
        read = {{0, static_cast<int>(std::find(named.begin(), named.end(), true) - named.begin())}};
    }
    for (const auto& [entry, slot] : read) {
        const SnapshotEntry& e = plan.entries[static_cast<size_t>(entry)];
        // Status bit 0x40 marks a word with no decimals at all; SnapshotImage's statuses 0 to 5
        // never set it.
        const bool low = e.status & 0x40;
        snap.values[static_cast<size_t>(slot)] =
            Special(e.word) ? static_cast<float>(Special(e.word))
                            : static_cast<float>(e.word / std::pow(10.0, low ? 0 : decimals[static_cast<size_t>(slot)]));
        snap.status[static_cast<size_t>(slot)] = e.status;
    }
    expected_.snapshots.push_back(snap);
    return expected_.snapshots.back();
}

// Counts how many two-byte event entries fit in a block after this plan's header and the two bytes
// that follow it; the division rounds down.
int ImageBuilder::EventRoom(const EventBlockPlan& plan)
{
    const QByteArray header = HeaderBytes(plan.logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, 0, false,
                                          plan.gases, plan.rangeBlock, {0, 0, 0, 0, 0, 0}, plan.date, 0, 0);
    return static_cast<int>((kEventBlockSize - header.size() - 2) / 2);
}

namespace {

// Fields shared by alarm and trouble blocks: a key from the block offset, the date and the trimmed
// ids.
ExpectedEventLog EventLogOf(qint64 at, const EventBlockPlan& plan)
{
    ExpectedEventLog log;
    log.key = QString::number(at) + QStringLiteral(" L");
    log.dates = DateOf(plan.date);
    log.userId = QString::fromLatin1(plan.userId).trimmed();
    log.stationId = QString::fromLatin1(plan.stationId).trimmed();
    log.serialNo = QString::fromLatin1(plan.serialNo).trimmed();
    return log;
}

// Channel 0x70 plus the gas gives the gas number, so 0x7F gives 15. The code comes from
// StatusCode, and an entry with channel 0xFF is expected not stored.
ExpectedEventEntry EntryOf(const EventBytes& e, OleDate date)
{
    ExpectedEventEntry x;
    x.gasNo = static_cast<int>(e.channel) - 0x70;
    x.code = static_cast<int>(StatusCode(e.status));
    x.dates = date;
    x.stored = e.channel != 0xFF;
    return x;
}

}  // namespace

// Alarm-event block: header, two bytes, then two bytes per entry, followed by one 0xFF mark when
// room is left.
ExpectedEventLog& ImageBuilder::AddAlarmEventBlock(const EventBlockPlan& plan)
{
    const qint64 at = kAlarmEventsFirst + kEventBlockSize * plan.block;
    QByteArray bytes = HeaderBytes(plan.logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, 0, false, plan.gases,
                                   plan.rangeBlock, {0, 0, 0, 0, 0, 0}, plan.date, 0, 0);
    bytes.append("\0\0", 2);  // two bytes the reader passes over
    ExpectedEventLog log = EventLogOf(at, plan);
    for (const EventBytes& e : plan.entries) {
        bytes.append(static_cast<char>(e.channel));
        bytes.append(static_cast<char>(e.status));
        log.events.push_back(EntryOf(e, log.dates));
    }
    if (bytes.size() > kEventBlockSize)
        throw std::invalid_argument("the entries of an alarm-event block must fit in 160 bytes");
    // A block filled exactly, as EventRoom allows, gets no end mark.
    if (bytes.size() < kEventBlockSize)
        bytes.append('\xFF');
    Poke(at, bytes);
    expected_.alarmEvents.push_back(log);
    return expected_.alarmEvents.back();
}

// A trouble block holds one entry, with no size check and no end mark. An empty plan writes 0xFF
// 0xFF, which is expected not stored with code -101.
ExpectedEventLog& ImageBuilder::AddTroubleEventBlock(const EventBlockPlan& plan)
{
    const qint64 at = kTroubleEventsFirst + kEventBlockSize * plan.block;
    QByteArray bytes = HeaderBytes(plan.logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, 0, false, plan.gases,
                                   plan.rangeBlock, {0, 0, 0, 0, 0, 0}, plan.date, 0, 0);
    bytes.append("\0\0", 2);
    ExpectedEventLog log = EventLogOf(at, plan);
    const EventBytes entry = plan.entries.empty() ? EventBytes{0xFF, 0xFF} : plan.entries.front();
    bytes.append(static_cast<char>(entry.channel));
    bytes.append(static_cast<char>(entry.status));
    log.events.push_back(EntryOf(entry, log.dates));
    Poke(at, bytes);
    expected_.troubleEvents.push_back(log);
    return expected_.troubleEvents.back();
}

ExpectedEventLog& ImageBuilder::AddPowerRecord(const PowerRecordPlan& plan)
{
    // Power records start at offset 0 of the image: log count, date and flag, with only flag 1
    // meaning on.
    const qint64 at = kPowerRecordSize * plan.record;
    QByteArray bytes;
    Be16(bytes, plan.logCnt);
    DateBytes(bytes, plan.date);
    bytes.append(static_cast<char>(plan.flag));
    Poke(at, bytes);
    ExpectedEventLog log;
    log.key = QString::number(at) + QStringLiteral(" L");
    ExpectedEventEntry e;
    e.logCnt = plan.logCnt;
    e.dates = DateOf(plan.date);
    e.on = plan.flag == 1;
    log.events.push_back(e);
    expected_.powerEvents.push_back(log);
    return expected_.powerEvents.back();
}

// Finishes the image; call it after every Add*. Only interval logs need the ring's status. Calling
// it again changes nothing more, since a gap already aligned needs no padding.
QByteArray ImageBuilder::Image()
{
    if (!expected_.intervals.empty()) {
        if (wrapped_) {
            // The oldest log must lie a whole number of 16-byte steps after the write position.
            const qint64 gap = ((ringStart_ - cursor_) % kRingSize + kRingSize) % kRingSize;
            PutRing(QByteArray(static_cast<int>(gap % 16), '\xFF'));
        }
        // Bytes 4 and 5 hold the write position relative to kRingFirst, high byte first; byte 12
        // holds the wrap flag; the rest stay zero.
        QByteArray status(15, '\0');
        const qint64 w = cursor_ - kRingFirst;
        status[4] = static_cast<char>(w >> 8);
        status[5] = static_cast<char>(w & 0xFF);
        status[12] = wrapped_ ? 1 : 0;
        Poke(kRingStatus, status);
    }
    return image_;
}

// ---- Calibration and bump-test history ---------------------------------------------------

QByteArray ImageBuilder::HistoryBlockBytes(const HistoryBlockPlan& plan)
{
    // A history block: header, station serial (20 NUL-padded bytes), two zeros, six bytes per
    // entry (code, before, after, judgement) and the minus-bits byte. The whole is then cut or
    // filled with 0xFF to 160 bytes.
    QByteArray b = HeaderBytes(plan.logNo, 0x00, plan.userId, plan.stationId, plan.serialNo, plan.interval, false,
                               plan.gases, plan.rangeBlock, plan.range, plan.date, 0, 0);
    b.append(Padded(plan.stationSerial, 20, '\0'));
    b.append(QByteArray(2, '\0'));
    for (const HistoryEntryPlan& e : plan.entries) {
        b.append(static_cast<char>(e.code));
        Be16(b, e.before);
        Be16(b, e.after);
        b.append(static_cast<char>(e.judgement));
    }
    b.append(static_cast<char>(plan.minusBits));
    // A plan that does not fit (a header too long, on purpose) is cut at the block's end.
    b.truncate(160);
    b.append(QByteArray(160 - b.size(), '\xFF'));
    return b;
}

// Writes history block 0 to 99 at 104400 + 160 per block and records its readings. Consecutive
// blocks with the same date and kind gather into one expected record: the key is the first
// block's, later keys go to gatheredKeys, and their gas readings join the same record.
ExpectedHistory& ImageBuilder::AddHistoryBlock(const HistoryBlockPlan& plan)
{
    // Blocks must come in strictly rising order, so a repeated block is refused too.
    if (plan.block < 0 || plan.block > 99 || plan.block <= lastHistoryBlock_)
        throw std::invalid_argument("history blocks 0 to 99, added in block order");
    const qint64 offset = 104400 + 160 * static_cast<qint64>(plan.block);
    image_.replace(offset, 160, HistoryBlockBytes(plan));
    lastHistoryBlock_ = plan.block;

    const QString key = QString::number(offset) + QStringLiteral(" L");
    const OleDate date = DateOf(plan.date);
    // A first entry code from 0x70 up gives types 10. Otherwise, and with no entries, the block
    // gets types 3.
    const int kind = !plan.entries.empty() && plan.entries.front().code >= 0x70 ? 1 : 0;
    const int types = kind == 1 ? 10 : 3;
    std::vector<ExpectedHistory>& all = expected_.histories;
    // StandardImage's blocks 0 and 1 share a date but differ in types, so they stay apart, while
    // blocks 3 and 4 gather.
    const bool gathers = !all.empty() && all.back().date == date && all.back().types == types;
    if (gathers) {
        all.back().gatheredKeys.push_back(key);
    } else {
        ExpectedHistory h;
        h.key = key;
        h.types = types;
        h.date = date;
        h.serialNo = QString::fromLatin1(plan.serialNo).trimmed();
        h.userId = QString::fromLatin1(plan.userId).trimmed();
        h.stationId = QString::fromLatin1(plan.stationId).trimmed();
        h.stationSerial = QString::fromLatin1(plan.stationSerial).trimmed();
        all.push_back(h);
    }
    ExpectedHistory& h = all.back();
    for (const HistoryEntryPlan& e : plan.entries) {
        const bool bump = e.code >= 0x70;
        // Codes 0x60 to 0x62 and 0x70 to 0x72 name gases 0 to 2; others are skipped.
        const int g = e.code - (bump ? 0x70 : 0x60);
        if (g < 0 || g > 2)
            continue;
        const auto gas = std::find_if(plan.gases.begin(), plan.gases.end(), [g](const GasPlan& p) { return p.index == g; });
        // Decimals come from the plan's gas with that index, or are none.
        const int decimals = gas != plan.gases.end() ? gas->decimals : 0;
        ExpectedHistoryReading& r = h.gases[static_cast<size_t>(g)];
        r.present = true;
        // The Before and After words are plain counts (no large-count form) over 10 ^ decimals.
        r.before = Special(e.before) ? float(Special(e.before)) : static_cast<float>(e.before / std::pow(10.0, decimals));
        r.after = Special(e.after) ? float(Special(e.after)) : static_cast<float>(e.after / std::pow(10.0, decimals));
        // The minus bit negates Before only for a code from 0x70 up or for judgement 0, and never
        // for a special word. In StandardImage, block 3's gas 0 has judgement 0 and before 3, so
        // it is expected negative.
        if (!Special(e.before) && (plan.minusBits >> g & 1) && (bump || e.judgement == 0))
            r.before = -r.before;
        // Judgement is expected one higher than written: 0 gives 1.
        r.judge = static_cast<int16_t>(e.judgement + 1);
        r.gasName = gas != plan.gases.end() ? gas->name : QString();
    }
    return h;
}

// An image with every record kind: four interval logs, three alarm slots, three setting changes,
// four history blocks, and alarm, trouble and power events.
BuiltImage StandardImage()
{
    ImageBuilder b;
    b.SetRingStart(kRingEnd - 300);  // the first log crosses the ring's end
    IntervalLogPlan first;
    first.logNo = 11;
    first.gases = {{0, "CH4", 1, 1}, {1, "CO", 0, 2}};
    first.blocks = {{ValueRun(0, 120, 30), ValueRun(1, 3, 30), StatusEvent(0, 1, 10), ValueRun(2, 231, 30)},
                    {ValueRun(0, 0xFEFE, 2), ValueRun(1, 0xDDDD, 2), StatusEvent(15, 2, 30), ValueRun(0, 0xD010, 5)}};
    // Every closed log's trailer as the instrument writes it, so that its summary tells of the
    // same readings as its samples (here every CH4 reading over the full scale of 10.0 %LEL).
    first.summaries = InstrumentSummaries(first);
    b.AddIntervalLog(first);
    IntervalLogPlan second;
    second.logNo = 12;
    second.start = {19, 6, 3, 7, 30, 0};
    second.interval = 10;
    second.end = std::array<int, 6>{19, 6, 3, 7, 47, 0};  // after its last sample, as the instrument writes it
    second.blocks = {{ValueRun(0, 0, 100), StatusEvent(1, 60, 0, "STATION-B"), ValueRun(1, 7, 100)}};
    second.summaries = InstrumentSummaries(second);
    b.AddIntervalLog(second);
    IntervalLogPlan running;
    running.logNo = 13;
    running.start = {19, 6, 4, 9, 0, 0};
    // Without a trailer, this log is expected stored as a non-sampling one.
    running.trailer = false;
    running.blocks = {{ValueRun(0, 50, 20), ValueRun(1, 2, 20)}};
    b.AddIntervalLog(running);
    // An alarm in an interval trend at the moment the first alarm trend recorded, so that the
    // event leads to that trend.
    IntervalLogPlan alarmed;
    alarmed.logNo = 14;
    alarmed.start = {19, 6, 5, 10, 55, 0};
    alarmed.end = std::array<int, 6>{19, 6, 5, 11, 10, 0};
    alarmed.blocks = {{ValueRun(0, 20, 5), ValueRun(1, 3, 5), StatusEvent(0, 2, 0), ValueRun(0, 25, 10),
                       ValueRun(1, 4, 10)}};
    alarmed.summaries = InstrumentSummaries(alarmed);
    b.AddIntervalLog(alarmed);
    // Alarm slots 0 to 2 hold alarms on consecutive days at 11:00; samples 1 to 10 carry a minus
    // sign on gas 0.
    for (int k = 0; k < 3; ++k) {
        AlarmSlotPlan slot;
        slot.slot = k;
        slot.alarm = {19, 6, 5 + k, 11, 0, 0};
        for (int n = 0; n < 360; ++n) {
            AlarmSample& a = slot.samples[static_cast<size_t>(n)];
            a.mask = 0x03;
            a.raw = {static_cast<uint16_t>(n), static_cast<uint16_t>(360 - n), 240};
            a.sign = n < 10 ? 0x01 : 0x00;
        }
        b.AddAlarmSlot(slot);
    }
    // Setting changes take slots 0, 1 and 2 in order, each on top of the last.
    SettingChangePlan firstSettings;
    firstSettings.time = {19, 5, 30, 10, 0, 0};
    b.AddSettingChange(firstSettings);
    SettingChangePlan alarmPoint;
    alarmPoint.time = {19, 6, 1, 9, 15, 0};
    alarmPoint.pno = 2;
    alarmPoint.changes = {{13, QByteArray("\x00\x96", 2)}};  // gas 1's first alarm point 15.0
    b.AddSettingChange(alarmPoint);
    SettingChangePlan password;
    password.time = {19, 6, 2, 14, 45, 10};
    password.pno = 3;
    // Also raises the word at 79 from 30 to 60.
    password.changes = {{128, QByteArray("\x10\xE1", 2)}, {79, QByteArray("\x00\x3C", 2)}};
    b.AddSettingChange(password);
    HistoryBlockPlan calibration;
    calibration.block = 0;
    calibration.entries = {{0x60, 0, 50, 1}, {0x61, 209, 209, 1}};
    calibration.minusBits = 0x01;  // a calibration that passed: its Before stays positive
    b.AddHistoryBlock(calibration);
    HistoryBlockPlan bump = calibration;
    bump.block = 1;
    bump.entries = {{0x70, 48, 50, 1}, {0x71, 0xFEFE, 209, 0}};
    bump.minusBits = 0x00;
    b.AddHistoryBlock(bump);
    HistoryBlockPlan later = calibration;
    later.block = 3;
    later.date = {19, 8, 2, 14, 30, 0};
    later.entries = {{0x60, 3, 50, 0}};
    later.minusBits = 0x01;  // failed with a reading below zero
    b.AddHistoryBlock(later);
    later.block = 4;
    later.entries = {{0x61, 205, 209, 1}};
    later.minusBits = 0x00;
    b.AddHistoryBlock(later);
    // Alarm events of two users; the second block of USER1 is full to its end.
    EventBlockPlan alarm;
    alarm.date = {19, 6, 5, 11, 0, 0};
    alarm.entries = {{0x70, 2}, {0x71, 1}, {0x7F, 13}};
    b.AddAlarmEventBlock(alarm);
    EventBlockPlan full;
    full.block = 1;
    full.logNo = 2;
    full.date = {19, 6, 6, 11, 0, 0};
    // Entries alternate gases 0 and 1 with statuses 0 to 5 until the block is full.
    for (int n = 0; n < ImageBuilder::EventRoom(full); ++n)
        full.entries.push_back({static_cast<uint8_t>(0x70 + n % 2), static_cast<uint8_t>(n % 6)});
    b.AddAlarmEventBlock(full);
    EventBlockPlan other = alarm;
    other.block = 2;
    other.logNo = 3;
    other.userId = "O'NEIL";
    other.date = {19, 6, 7, 9, 30, 0};
    other.entries = {{0x70, 3}};
    b.AddAlarmEventBlock(other);
    // Trouble events: a gas, the body, and a block whose entry was never written.
    for (int k = 0; k < 3; ++k) {
        EventBlockPlan trouble;
        trouble.block = k;
        trouble.logNo = 10 + k;
        trouble.date = {19, 6, 8 + k, 7, 15, 0};
        // The third block gets no entry, so 0xFF 0xFF is written for it.
        if (k == 0)
            trouble.entries = {{0x71, 50}};
        else if (k == 1)
            trouble.entries = {{0x7F, 5}};
        b.AddTroubleEventBlock(trouble);
    }
    // Power: on and off twice.
    for (int k = 0; k < 4; ++k) {
        // Records 0 and 2 switch on at 8:00, and records 1 and 3 switch off at 17:00, on the 5th
        // and 6th.
        PowerRecordPlan power;
        power.record = k;
        power.logCnt = static_cast<uint16_t>(k + 1);
        power.date = {19, 6, 5 + k / 2, k % 2 == 0 ? 8 : 17, 0, 0};
        power.flag = k % 2 == 0 ? 1 : 0;
        b.AddPowerRecord(power);
    }
    BuiltImage built;
    built.image = b.Image();
    built.expected = b.Expectation();
    return built;
}

// Six snapshot blocks, one per mode 0 to 5; entry k of mode m holds word 100*(m+1)+k with status
// k.
BuiltImage SnapshotImage()
{
    ImageBuilder b;
    for (int mode = 0; mode <= 5; ++mode) {
        SnapshotPlan plan;
        plan.block = mode;
        plan.mode = static_cast<uint8_t>(mode);
        plan.date = {19, 5, 31, 8, 15 + mode, 30};
        for (int k = 0; k < 6; ++k)
            plan.entries[static_cast<size_t>(k)] = {static_cast<uint16_t>(100 * (mode + 1) + k), static_cast<uint8_t>(k)};
        b.AddSnapshot(plan);
    }
    BuiltImage built;
    built.image = b.Image();
    built.expected = b.Expectation();
    return built;
}

// True only when the file opened and every byte was written.
bool WriteImageFile(const QString& path, const QByteArray& image)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(image) == image.size();
}

}  // namespace imagetest
