// The export of the largest interval trend: 54,001 samples and 2,000 events. The save streams its
// lines into a file through a temporary file (target under 0.5 s, memory not growing with the
// log); the copy collects the same text in memory. Reports the bytes written and how far the heap
// in use grew while the text was built (the save's stays at its block of 64 Ki characters and
// that block's bytes).
//
// Beside the save, the reference: a plain writer of the same bytes (numbers and dates written
// straight into a byte buffer, no cells or texts between) through the same safe file, with the
// same sync and rename. Its file is checked equal to the save's before anything is timed. Target:
// the save within 2x of the plain writer.
#include "core/SafeSaveFile.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/RecordBags.h"
#include "logs/trend/TrendRecord.h"
#include "mainwindow/export/MakeExportText.h"
#include "mainwindow/export/TrendExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <charconv>
#include <malloc.h>

namespace {

constexpr int32_t kSamples = 54001;
constexpr int32_t kEvents = 2000;

// A generated log: a sample every 10 s, an event every 27th sample 5 s after it.
class GeneratedTrend : public exporttext::IntervalSource {
public:
    GeneratedTrend()
    {
        head_.Names = "I240101A";
        head_.Dates = OleDateFromParts(2024, 1, 1, 0, 0, 0);
        head_.Last = head_.Dates + kSamples * 10.0 / 86400;
        head_.SerialNo = "SN0001";
        head_.StationID = "STATION-1";
        head_.UserID = "USER-1";
        head_.Interval = 10;
        const char* names[3] = {"CH4", "O2", "Temp"};
        const char* units[3] = {"%LEL", "vol%", "C"};
        for (int g = 0; g < 3; ++g) {
            head_.Gas[g].Name = names[g];
            head_.Gas[g].Unit = units[g];
            head_.Gas[g].Full = 100;
            head_.Gas[g].Point = g == 1 ? 1 : 0;
            head_.Gas[g].Max = 50;
            head_.Gas[g].Min = 0;
        }
    }
    QVariant GasBaseInfo(int index) const override { return logs::HeadBag(head_, index); }
    QVariant GasListInfo(int gas, int index) const override { return logs::GasListBag(head_.Gas, 3, gas, index); }
    int32_t DataCount() const override { return kSamples; }
    OleDate DateTimes(int32_t n) const override { return head_.Dates + n * 10.0 / 86400; }
    float GasValue(int gas, int32_t n) const override { return gas == 1 ? 20.9f - (n % 10) / 10.0f : float(n % 60); }
    int16_t LoFlag(int32_t) const override { return 0; }
    int32_t EventCount() const override { return kEvents; }
    void RestartOrder() override { sample_ = event_ = 0; }
    int32_t NextInOrder() override
    {
        const bool samplesLeft = sample_ < kSamples;
        const bool eventsLeft = event_ < kEvents;
        if (samplesLeft && (!eventsLeft || EventDateTimes(event_) >= DateTimes(sample_)))
            return ++sample_;
        if (eventsLeft)
            return -(++event_);
        return 0;
    }
    OleDate EventDateTimes(int32_t k) const override { return DateTimes(k * 27) + 5.0 / 86400; }
    float GasEvent(int gas, int32_t k) const override { return gas == 0 ? (k % 2 ? -104.0f : -103.0f) : -101.0f; }
    QString ComEvent(int32_t) const override { return {}; }

private:
    TrendHead head_;
    int32_t sample_ = 0;
    int32_t event_ = 0;
};

// Heap bytes in use now.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The export into the sink; every 1,000 pieces the heap in use is sampled, and the most it grew
// above its size at the start is kept in *growth.
bool Make(GeneratedTrend& trend, const exporttext::TextSink& sink, size_t* growth)
{
    const size_t start = HeapInUse();
    int pieces = 0;
    return exporttext::RunExport(
        [&](const exporttext::TextSink& s) {
            exporttext::ExportContext cx;
            cx.options.separator = ",";
            cx.text = [](int n) { return QString::number(n); };
            exporttext::WriteIntervalTrend(trend, 1, cx, [&](QStringView piece) {
                if (++pieces % 1000 == 0) {
                    const size_t now = HeapInUse();
                    *growth = std::max(*growth, now > start ? now - start : 0);
                }
                return s(piece);
            });
        },
        sink);
}

void BM_SaveIntervalTrend(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sample.csv");
    GeneratedTrend trend;
    size_t growth = 0;
    for (auto _ : state) {
        if (!exporttext::SaveExportFile(path, [&](const exporttext::TextSink& sink) { return Make(trend, sink, &growth); }))
            state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["heap_growth_kB"] = static_cast<double>(growth) / 1024;
}
BENCHMARK(BM_SaveIntervalTrend)->Unit(benchmark::kMillisecond);

// The plain writer: the head as the export writes it (15 short lines, taken once), then every
// row formatted straight into 64 KiB blocks of bytes. It knows the generated log's layout (the
// decimals and units of its channels, the texts of its two event codes).
class PlainWriter {
public:
    explicit PlainWriter(QByteArray head)
        : head_(std::move(head)),
          dateSeparator_(modMain::DateSeparator().toUtf8()),
          timeSeparator_(modMain::TimeSeparator().toUtf8()),
          decimal_(modMain::IsDecimalComma() ? ',' : '.')
    {
    }

    bool Save(GeneratedTrend& trend, const QString& path)
    {
        constexpr qsizetype kBlock = 64 * 1024;
        SafeSaveFile file(path);
        block_.reserve(kBlock + 256);
        block_ = head_;
        trend.RestartOrder();
        int64_t row = 0;
        for (int32_t item = trend.NextInOrder(); item != 0; item = trend.NextInOrder()) {
            Number(++row);
            Put(',');
            if (item > 0) {
                const int32_t k = item - 1;
                Date(trend.DateTimes(k));
                Put(',');
                Fixed(trend.GasValue(0, k), 0);
                block_ += " %LEL,";
                Fixed(trend.GasValue(1, k), 1);
                block_ += " vol%,";
                Fixed(trend.GasValue(2, k), 0);
                block_ += " C\r\n";
            } else {
                const int32_t k = -item - 1;
                Date(trend.EventDateTimes(k));
                block_ += trend.GasEvent(0, k) == -104.0f ? ",ALARM" : ",WARNING";
                block_ += ",-----,-----\r\n";
            }
            if (block_.size() >= kBlock) {
                if (!file.Write(block_))
                    return false;
                block_.truncate(0);
            }
        }
        return file.Write(block_) && file.Commit();
    }

private:
    void Put(char c) { block_ += c; }
    void Number(int64_t n)
    {
        char buf[24];
        block_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr - buf);
    }
    void Two(int n)
    {
        const char d[2] = {char('0' + n / 10), char('0' + n % 10)};
        block_.append(d, 2);
    }
    void Date(OleDate date)
    {
        QDate d;
        QTime t;
        OleDateToParts(date, d, t);
        Number(d.year());
        block_ += dateSeparator_;
        Two(d.month());
        block_ += dateSeparator_;
        Two(d.day());
        Put(' ');
        Two(t.hour());
        block_ += timeSeparator_;
        Two(t.minute());
        block_ += timeSeparator_;
        Two(t.second());
    }
    void Fixed(float v, int decimals)
    {
        char buf[48];
        char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
        if (decimals > 0)
            *(end - decimals - 1) = decimal_;
        block_.append(buf, end - buf);
    }

    QByteArray head_;
    QByteArray dateSeparator_;
    QByteArray timeSeparator_;
    char decimal_;
    QByteArray block_;
};

// The export's head: its lines up to the data header.
QByteArray ExportHead(GeneratedTrend& trend)
{
    size_t growth = 0;
    const std::optional<QString> text = exporttext::CollectExportText(
        [&](const exporttext::TextSink& sink) { return Make(trend, sink, &growth); });
    if (!text)
        return {};
    qsizetype at = 0;
    for (int line = 0; line < 15 && at >= 0; ++line)
        at = text->indexOf(QStringLiteral("\r\n"), at) + 2;
    return text->left(at).toUtf8();
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_PlainWriterIntervalTrend(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Plain.csv");
    const QString reference = dir.filePath("Sample.csv");
    GeneratedTrend trend;
    PlainWriter writer(ExportHead(trend));
    size_t growth = 0;
    if (!exporttext::SaveExportFile(reference, [&](const exporttext::TextSink& s) { return Make(trend, s, &growth); })
        || !writer.Save(trend, path)) {
        state.SkipWithError("a save failed");
        return;
    }
    if (FileBytes(path) != FileBytes(reference)) {
        state.SkipWithError("the plain writer's bytes differ from the export's");
        return;
    }
    for (auto _ : state) {
        if (!writer.Save(trend, path))
            state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_PlainWriterIntervalTrend)->Unit(benchmark::kMillisecond);

void BM_CopyIntervalTrend(benchmark::State& state)
{
    GeneratedTrend trend;
    qsizetype size = 0;
    size_t growth = 0;
    for (auto _ : state) {
        const std::optional<QString> text =
            exporttext::CollectExportText([&](const exporttext::TextSink& sink) { return Make(trend, sink, &growth); });
        size = text ? text->size() : 0;
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
    // The copy holds the whole text (UTF-16), the save never does.
    state.counters["heap_growth_kB"] = static_cast<double>(growth) / 1024;
}
BENCHMARK(BM_CopyIntervalTrend)->Unit(benchmark::kMillisecond);

// The save and its reference once more with the C library's threshold for mapping a block of
// its own held at its default (128 KiB), as in a program that has not yet freed a large block:
// an allocation of a block's bytes per block (192 KiB) is then a mapping of its own each time,
// and the save's time would depend on the heap's history. Registered last: the threshold stays
// held for the rest of the run.
void HoldMappingThreshold() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

void BM_SaveIntervalTrendThresholdHeld(benchmark::State& state)
{
    HoldMappingThreshold();
    BM_SaveIntervalTrend(state);
}
BENCHMARK(BM_SaveIntervalTrendThresholdHeld)->Unit(benchmark::kMillisecond);

void BM_PlainWriterIntervalTrendThresholdHeld(benchmark::State& state)
{
    HoldMappingThreshold();
    BM_PlainWriterIntervalTrend(state);
}
BENCHMARK(BM_PlainWriterIntervalTrendThresholdHeld)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();  // the reasons in the string table's words, as in the program
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
