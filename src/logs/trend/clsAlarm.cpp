/*
 * Alarm-trend record. SetHeader reads a slot header through the shared log-header reader and takes
 * the gas upper limits it finds. SetData turns each 9-byte binary sample into the next record of
 * the sample buffer, at a time relative to the alarm. The SetData96/BC/BB/XX methods read
 * fixed-column text lines into gas entries, the serial number and rows. SetData and SetDataXX use
 * head_.Dates, Interval and the gas settings, so a header must be applied first. Row accessors
 * address rows_ by index 0..kRows-1 and return 0 or do nothing outside it.
 */
#include "logs/trend/clsAlarm.h"

#include "core/DatabaseQuery.h"
#include "core/Vb.h"
#include "core/modGasCommon.h"

#include <cmath>

using namespace modBinaryDump;

clsAlarm::clsAlarm()
{
    hasLast_ = false;
    ClearDatas();
}

// Zeroes the values and flags of all rows but keeps their times.
void clsAlarm::ClearDatas()
{
    ClearCommon(true);
    dataCount_ = 0;
    for (AlarmSampleRow& r : rows_) {
        r.values = {0, 0, 0, 0};
        r.loFlag = 0;
    }
}

// Unlike the interval header, any interval is accepted and a refusal leaves the cursor where it
// was. Only upper limits that were actually read replace a gas's current limit.
bool clsAlarm::SetHeader(Bytes bytes, qint64& cursor)
{
    logs::LogHeader header;
    const logs::HeaderStatus status = logs::ReadLogHeader(bytes, cursor, header);
    if (status != logs::HeaderStatus::Ok) {
        headerRefusal_ = logs::RefusalText(status);
        return false;
    }
    ApplyHeader(header, QStringLiteral("al"));
    std::array<float, 3> limits{};
    std::array<bool, 3> read{};
    cursor = logs::ReadUpperLimits(bytes, header.afterAh1, header, false, limits, read);
    for (size_t g = 0; g < 3; ++g) {
        if (read[g])
            head_.Gas[g].UpperLimit = limits[g];
    }
    headerValid_ = true;
    return true;
}

bool clsAlarm::SetData(Bytes bytes, qint64& cursor, int offset)
{
    const qint64 c = cursor;
    const uint8_t mask = ByteAt(bytes, c + 1);
    const uint8_t sign = ByteAt(bytes, c + 8);
    // All three channels go into the same record number, taken from channel 0's counter, and every
    // counter is set to it.
    const int64_t n = sampleCounter_[0] + 1;
    // The sample time is the header start plus offset intervals: offset -180 with an interval of
    // 10 is 1800 seconds before Dates.
    const OleDate time =
        OleDateFromSeconds(OleDateToSeconds(head_.Dates) + static_cast<int64_t>(offset) * head_.Interval);
    for (int ch = 0; ch < 3; ++ch) {
        const int bit = 1 << ch;
        // For example, mask 0x03 gives 0x07, so all three channels are valid; mask 0x07 gives
        // 0x0B, so channel 2 is invalid.
        const bool valid = ((mask + 4) & bit) == bit;  // bits 0 and 1 set, bit 2 clear
        const TrendGas& gas = head_.Gas[static_cast<size_t>(ch)];
        float value = -101.0f;
        if (valid && gas.Enable) {
            const uint8_t hi = ByteAt(bytes, c + 2 + 2 * ch), lo = ByteAt(bytes, c + 3 + 2 * ch);
            // A marker pair stores its code unsigned. Otherwise the 16-bit count is scaled by the
            // gas's decimals, and the channel's bit in the sign byte negates it.
            if (const int code = MarkerCode(hi, lo)) {
                value = static_cast<float>(code);
            } else {
                value = static_cast<float>((hi << 8 | lo) / DecimalScale(gas.Point));
                if (sign & bit)
                    value = -value;
            }
        }
        samples_.Put(n, ch + 1, value, time);
        sampleCounter_[static_cast<size_t>(ch)] = n;
    }
    cursor += 9;
    return true;
}

OleDate clsAlarm::DateTimes(int n) const
{
    return n >= 0 && n < kRows ? rows_[static_cast<size_t>(n)].time : 0.0;
}

void clsAlarm::SetDateTimes(int n, OleDate t)
{
    if (n >= 0 && n < kRows)
        rows_[static_cast<size_t>(n)].time = t;
}

float clsAlarm::Value(int gas, int n) const
{
    if (gas < 0 || gas > 2 || n < 0 || n >= kRows)
        return 0;
    return rows_[static_cast<size_t>(n)].values[static_cast<size_t>(gas)];
}

void clsAlarm::SetValue(int gas, int n, float v)
{
    if (gas >= 0 && gas <= 2 && n >= 0 && n < kRows)
        rows_[static_cast<size_t>(n)].values[static_cast<size_t>(gas)] = v;
}

int16_t clsAlarm::LoFlag(int n) const
{
    return n >= 0 && n < kRows ? rows_[static_cast<size_t>(n)].loFlag : 0;
}

// ---- Text lines ----------------------------------------------------------------------------

namespace {

// Characters from 1-based column `from` to column `to`, padded with blanks past the line's end.
QString Columns(const QString& line, int from, int to)
{
    // A start past the end gives all blanks; for example, Columns("AB", 1, 4) is "AB  ".
    return line.mid(from - 1, to - from + 1).leftJustified(to - from + 1, QLatin1Char(' '));
}

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// Each field is judged on its own. A digit in its digit column sets the name, the full scale from
// columns nameFrom+3..+6, and the reading of columns nameFrom+7..+9 followed by the digit. A blank
// name clears the gas to -101. Anything else refuses the line, though with testOnly false the
// other field is still stored.
bool clsAlarm::SetData96(const QString& line, bool testOnly)
{
    struct Field {
        int nameFrom, digit, gas;
    };
    bool accepted = true;
    for (const Field f : {Field{5, 11, 2}, Field{15, 20, 3}}) {
        const QString name = Columns(line, f.nameFrom, f.nameFrom + 2);
        const QChar digit = Columns(line, f.digit, f.digit).at(0);
        TrendGas& g = head_.Gas[static_cast<size_t>(f.gas)];
        if (digit.isDigit()) {
            if (!testOnly) {
                g.Name = name;
                g.Full = modGasCommon::ParseReadingText(Columns(line, f.nameFrom + 3, f.nameFrom + 6));
                g.Desit = modGasCommon::ParseReadingText(Columns(line, f.nameFrom + 7, f.nameFrom + 9) + digit);
            }
        } else if (IsBlank(name)) {
            if (!testOnly) {
                g.Name.clear();
                g.Full = -101;
                g.Desit = -101;
            }
        } else {
            accepted = false;
        }
    }
    return accepted;
}

bool clsAlarm::SetDataBC(const QString& line, bool testOnly)
{
    if (line.size() < 69)
        return false;
    auto absent = [](const QString& name) { return name.trimmed().isEmpty() || name.count(QLatin1Char('*')) == name.size(); };
    const QString name1 = Columns(line, 5, 7), name2 = Columns(line, 57, 60);
    const bool numbers1 = vb::IsNumeric(Columns(line, 47, 51)) && vb::IsNumeric(Columns(line, 52, 56));
    const bool numbers2 = vb::IsNumeric(Columns(line, 61, 65)) && vb::IsNumeric(Columns(line, 66, 70));
    // A present name needs both of its number fields. Only the first field is stored, into gas
    // entry 3; the second is checked but not kept.
    if ((!absent(name1) && !numbers1) || (!absent(name2) && !numbers2))
        return false;
    if (!testOnly) {
        TrendGas& g = head_.Gas[3];
        if (absent(name1)) {
            g.Enable = false;
        } else {
            g.Enable = true;
            // Only columns 5-7 decide whether the gas is present, but the stored name joins all
            // four parts.
            g.Name = (Columns(line, 5, 7) + Columns(line, 18, 20) + Columns(line, 31, 33) + Columns(line, 44, 46)).trimmed();
            g.Full = modGasCommon::ParseReadingText(Columns(line, 47, 51));
            g.Desit = modGasCommon::ParseReadingText(Columns(line, 52, 56));
            g.Point = modGasCommon::DecimalsOfText(Columns(line, 52, 56));
        }
        // The second field names a fifth gas, which an alarm-trend record does not hold.
    }
    return true;
}

bool clsAlarm::SetDataBB(const QString& line, bool testOnly)
{
    const bool accepted = vb::IsNumeric(Columns(line, 18, 21));
    // The serial number and sampling flag are stored whenever testOnly is false, whatever the
    // numeric test returned. Sampling changes only when column 23 is a number.
    if (!testOnly) {
        head_.SerialNo = modMain::EmptyIdPlaceholder(Columns(line, 5, 16), 2);
        const QString sampling = Columns(line, 23, 23);
        if (vb::IsNumeric(sampling))
            head_.Sampling = static_cast<int16_t>(vb::CDbl(sampling));
    }
    return accepted;
}

bool clsAlarm::SetDataXX(const QString& line, bool testOnly)
{
    if (line.size() < 14)
        return false;
    const QString number = Columns(line, 11, 14);
    if (!vb::IsNumeric(number))
        return false;
    const double n = vb::CDbl(number);
    if (n < 1 || n > kRows || n != std::floor(n))
        return false;
    if (!testOnly) {
        AlarmSampleRow& row = rows_[static_cast<size_t>(n - 1)];
        // Row n is timed (n - 181) intervals from the header start. For example, n = 181 is the
        // alarm moment, and n = 1 with an interval of 10 is 1800 seconds earlier.
        row.time = OleDateFromSeconds(OleDateToSeconds(head_.Dates)
                                      + (static_cast<int64_t>(n) - kAlarmSample) * head_.Interval);
        row.values = {-101.0f, -101.0f, -101.0f, -101.0f};
    }
    return true;
}
