#include "logs/trend/clsAlarm.h"

#include <cmath>

using namespace modBinaryDump;

clsAlarm::clsAlarm()
{
    hasLast_ = false;
    ClearDatas();
}

void clsAlarm::ClearDatas()
{
    ClearCommon(true);
    dataCount_ = 0;
    for (AlarmSampleRow& r : rows_) {
        r.values = {0, 0, 0, 0};
        r.loFlag = 0;
    }
}

bool clsAlarm::SetHeader(Bytes bytes, qint64& cursor)
{
    logs::LogHeader header;
    if (logs::ReadLogHeader(bytes, cursor, header) != logs::HeaderStatus::Ok)
        return false;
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
    const int64_t n = sampleCounter_[0] + 1;
    const OleDate time =
        OleDateFromSeconds(OleDateToSeconds(head_.Dates) + static_cast<int64_t>(offset) * head_.Interval);
    for (int ch = 0; ch < 3; ++ch) {
        const int bit = 1 << ch;
        const bool valid = ((mask + 4) & bit) == bit;  // bits 0 and 1 set, bit 2 clear
        const TrendGas& gas = head_.Gas[static_cast<size_t>(ch)];
        float value = -101.0f;
        if (valid && gas.Enable) {
            const uint8_t hi = ByteAt(bytes, c + 2 + 2 * ch), lo = ByteAt(bytes, c + 3 + 2 * ch);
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
