/*
 * Holds what both trend record kinds share: the header bags, the reset between logs and the taking
 * of a parsed header. ClearCommon empties one log's state but keeps from the log before its log
 * number, the fourth gas and each gas's upper limit (plus Third and LoFlag on request).
 * ApplyHeader then fills the header, derives the name and folder ID, and makes gas slot 2 the
 * temperature channel. SampleFilePath relies on that name and folder ID, so it is only meaningful
 * after ApplyHeader.
 */
#include "logs/trend/TrendRecord.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "logs/RecordBags.h"

using namespace logs;

QVariant clsTrendRecord::GasBaseInfo(int index) const
{
    if (index == 3 && !hasLast_)
        return TagNull();  // an alarm trend has no end date
    return HeadBag(head_, index);
}

void clsTrendRecord::SetGasBaseInfo(int index, const QVariant& value) { SetHeadBag(head_, index, value); }

// Gases 0 to 2 (the bags do not reach the fourth).
QVariant clsTrendRecord::GasListInfo(int gas, int index) const { return GasListBag(head_.Gas, 3, gas, index); }

void clsTrendRecord::SetGasListInfo(int gas, int index, const QVariant& value)
{
    SetGasListBag(head_.Gas, 3, gas, index, value);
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
    sampleFill_ = {};

    TrendHead& h = head_;
    const int32_t logNo = h.LogNo;  // kept, as the log number of the previous log
    const std::array<TrendGas, 4> previous = h.Gas;
    h = TrendHead{};
    h.LogNo = logNo;
    // Identity texts are cleared to runs of dashes (16, 16 and 20 characters), not to empty
    // strings.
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
    // Both paths are taken again from modMain at every clear, so a folder set with SetDataFolder
    // lasts only until the next clear.
    databasePath_ = modMain::DatabasePath;
    dataFolder_ = modMain::DataFolder;
}

void clsTrendRecord::ApplyHeader(const LogHeader& hd, const QString& prefix)
{
    TrendHead& h = head_;
    TakeHeader(h, hd);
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
    // A channel outside 0..3 reads as 0 samples.
    return channel >= 0 && channel < 4 ? sampleCounter_[static_cast<size_t>(channel)] : 0;
}
