#include "logs/trend/TrendRecord.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "logs/TaggedValue.h"

using namespace logs;

namespace {

QVariant TextTag(const QString& s) { return QVariant(s); }

// Sets a number field when the value is numeric and fits; otherwise leaves it.
template <typename T>
void SetRounded(T& field, const QVariant& value)
{
    const auto n = NumberOfTag(value);
    if (!n)
        return;
    if constexpr (sizeof(T) == 2) {
        if (const auto r = RoundToShort(*n))
            field = *r;
    } else {
        if (const auto r = RoundToLong(*n))
            field = *r;
    }
}

void SetSingle(float& field, const QVariant& value)
{
    if (const auto n = NumberOfTag(value))
        field = static_cast<float>(*n);
}

void SetDate(OleDate& field, const QVariant& value)
{
    if (const auto d = DateOfTag(value))
        field = *d;
}

}  // namespace

QVariant clsTrendRecord::GasBaseInfo(int index) const
{
    const TrendHead& h = head_;
    switch (index) {
    case 0: return TextTag(h.Names);
    case 1: return TagLong(h.LogNo);
    case 2: return TagDate(h.Dates);
    case 3: return hasLast_ ? TagDate(h.Last) : TagNull();
    case 6: return TextTag(modMain::EmptyIdPlaceholder(h.UserID, 0));
    case 7: return TextTag(modMain::EmptyIdPlaceholder(h.StationID, 1));
    case 8: return TextTag(modMain::EmptyIdPlaceholder(h.SerialNo, 2));
    case 10: return TextTag(h.FolderID);
    case 11: return TagLong(h.Interval);
    case 12: return TagShort(h.Sampling);
    case 13: return TagLong(h.Dcount);
    case 14: return TagShort(h.LunchBreak);
    case 15: return TagShort(h.AH1);
    case 16: case 17: case 18: case 19: case 20: case 21:
        return TagLong(h.Range[static_cast<size_t>(index - 16)]);
    default: return TagNull();
    }
}

void clsTrendRecord::SetGasBaseInfo(int index, const QVariant& value)
{
    TrendHead& h = head_;
    switch (index) {
    case 0: h.Names = value.toString(); break;
    case 1: {
        int16_t n = static_cast<int16_t>(h.LogNo);
        SetRounded(n, value);
        h.LogNo = n;
        break;
    }
    case 2: SetDate(h.Dates, value); break;
    case 6: h.UserID = modMain::EmptyIdPlaceholder(value.toString(), 0); break;
    case 7: h.StationID = modMain::EmptyIdPlaceholder(value.toString(), 1); break;
    case 8: h.SerialNo = modMain::EmptyIdPlaceholder(value.toString(), 2); break;
    case 10: h.FolderID = value.toString(); break;
    case 11: SetRounded(h.Interval, value); break;
    case 12: SetRounded(h.Sampling, value); break;
    case 13: SetRounded(h.Dcount, value); break;
    case 14: SetRounded(h.LunchBreak, value); break;
    case 15: SetRounded(h.AH1, value); break;
    case 16: case 17: case 18: case 19: case 20: case 21:
        SetRounded(h.Range[static_cast<size_t>(index - 16)], value);
        break;
    default: break;
    }
}

QVariant clsTrendRecord::GasListInfo(int gas, int index) const
{
    if (gas < 0 || gas > 2)
        return TagEmpty();
    const TrendGas& g = head_.Gas[static_cast<size_t>(gas)];
    switch (index) {
    case 0: return TextTag(g.Name);
    case 1: return TagSingle(g.Full);
    case 2: return TagSingle(g.Desit);
    case 3: return TagShort(g.Point);
    case 4: return TextTag(g.Unit);
    case 5: return TagSingle(g.Max);
    case 6: return TagSingle(g.Min);
    case 7: return TagSingle(g.Avr);
    case 8: return TagDate(g.MaxDate);
    case 9: return TagDate(g.MinDate);
    case 10: return QVariant(g.Enable);
    case 11: return TagSingle(g.Warning);
    case 12: return TagSingle(g.Alarm);
    case 13: return TagSingle(g.Stel);
    case 14: return TagSingle(g.Twa);
    case 15: return TagSingle(g.Ratio);
    case 16: return TagSingle(g.Third);
    case 17: return TagShort(g.LoFlag);
    case 18: return TagSingle(g.Change);
    case 19: return TagSingle(g.Factor);
    case 20: return TagSingle(g.Full_l);
    case 21: return TagSingle(g.Desit_l);
    case 22: return TagShort(g.Point_l);
    case 23: return TextTag(g.Unit_l);
    case 24: return TagSingle(g.UpperLimit);
    default: return TagNull();
    }
}

void clsTrendRecord::SetGasListInfo(int gas, int index, const QVariant& value)
{
    if (gas < 0 || gas > 2)
        return;
    TrendGas& g = head_.Gas[static_cast<size_t>(gas)];
    switch (index) {
    case 0: g.Name = value.toString(); break;
    case 4: g.Unit = value.toString(); break;
    case 23: g.Unit_l = value.toString(); break;
    case 1: SetSingle(g.Full, value); break;
    case 2: SetSingle(g.Desit, value); break;
    case 5: SetSingle(g.Max, value); break;
    case 6: SetSingle(g.Min, value); break;
    case 7: SetSingle(g.Avr, value); break;
    case 11: SetSingle(g.Warning, value); break;
    case 12: SetSingle(g.Alarm, value); break;
    case 13: SetSingle(g.Stel, value); break;
    case 14: SetSingle(g.Twa, value); break;
    case 15: SetSingle(g.Ratio, value); break;
    case 16: SetSingle(g.Third, value); break;
    case 18: SetSingle(g.Change, value); break;
    case 19: SetSingle(g.Factor, value); break;
    case 20: SetSingle(g.Full_l, value); break;
    case 21: SetSingle(g.Desit_l, value); break;
    case 3: SetRounded(g.Point, value); break;
    case 17: SetRounded(g.LoFlag, value); break;
    case 22: SetRounded(g.Point_l, value); break;
    case 8: SetDate(g.MaxDate, value); break;
    case 9: SetDate(g.MinDate, value); break;
    case 10: g.Enable = value.toBool(); break;
    default: break;  // 24 (UpperLimit) and unknown indexes are not settable
    }
}

void clsTrendRecord::ClearCommon(bool keepGasExtras)
{
    error_ = false;
    duplicate_ = false;
    failLine_.clear();
    key_.clear();
    seqNo_ = 0;
    headerValid_ = false;
    headerRefusal_.clear();
    for (int c = 0; c < 3; ++c)
        sampleCounter_[static_cast<size_t>(c)] = 0;
    samples_.Clear();

    TrendHead& h = head_;
    const int32_t logNo = h.LogNo;  // kept, as the log number of the previous log
    const std::array<TrendGas, 4> previous = h.Gas;
    h = TrendHead{};
    h.LogNo = logNo;
    h.UserID = QString(16, QLatin1Char('-'));
    h.StationID = QString(16, QLatin1Char('-'));
    h.SerialNo = QString(20, QLatin1Char('-'));
    h.Gas[3] = previous[3];
    for (size_t g = 0; g < 3; ++g) {
        h.Gas[g].UpperLimit = previous[g].UpperLimit;
        if (keepGasExtras) {
            h.Gas[g].Third = previous[g].Third;
            h.Gas[g].LoFlag = previous[g].LoFlag;
        }
    }
    databasePath_ = modMain::DatabasePath;
    dataFolder_ = modMain::DataFolder;
}

void clsTrendRecord::ApplyHeader(const LogHeader& hd, const QString& prefix)
{
    TrendHead& h = head_;
    h.LogNo = hd.logNo;
    h.UserID = hd.userId;
    h.StationID = hd.stationId;
    h.SerialNo = hd.serialNo;
    h.Interval = hd.interval;
    if (hd.sampling >= 0)
        h.Sampling = static_cast<int16_t>(hd.sampling);
    for (size_t i = 0; i < h.Gas.size(); ++i) {
        const HeaderGas& src = hd.gases[i];
        if (!src.present)
            continue;
        TrendGas& g = h.Gas[i];
        g.Name = src.name;
        g.Full = src.full;
        g.Desit = src.desit;
        g.Point = src.point;
        g.Unit = src.unit;
        g.Warning = src.warning;
        g.Alarm = src.alarm;
        g.Stel = src.stel;
        g.Twa = src.twa;
        g.Ratio = src.ratio;
        g.Third = src.third;
        g.Enable = true;
    }
    if (hd.hasRange)
        h.Range = hd.range;
    h.Dates = hd.start;
    h.LunchBreak = hd.lunchBreak;
    h.AH1 = hd.ah1;
    h.Names = FileKey(prefix, h.Dates, h.SerialNo);
    h.FolderID = FolderIdOf(h.Dates);

    // The third channel of a trend log is the instrument's temperature.
    TrendGas& t = h.Gas[2];
    t.Name = QStringLiteral("Temperature");
    t.Point = 1;
    t.Unit = QString(QChar(0xB0)) + QLatin1Char('C');
    t.Full = 70.0f;
    t.Desit = 0.1f;
    t.Warning = t.Alarm = t.Stel = t.Twa = t.Third = -121.0f;
    t.Enable = true;
}

QString clsTrendRecord::SampleFilePath() const
{
    return modTrendFile::SampleFilePath(dataFolder_, head_.FolderID, head_.Names);
}

int64_t clsTrendRecord::SamplesWritten(int channel) const
{
    return channel >= 0 && channel < 4 ? sampleCounter_[static_cast<size_t>(channel)] : 0;
}
