// A setting-change log of 1,000 stored changes shown as the data view's table will show it:
// each stored image decoded against the one before it (the first against an image of 0xFF
// bytes). Once from the texts in memory, once with the reload of the log from the database.
#include "core/Database.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "logs/settingchange/SettingDecoder.h"
#include "logs/settingchange/clsSettingEvents.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace imagetest;

namespace {

constexpr int kChanges = 1000;

// 1,000 images, each with one to four items changed since the one before.
const QStringList& StoredImages()
{
    static const QStringList images = [] {
        QStringList list;
        QByteArray image = ImageBuilder::DefaultSettingImage();
        for (int i = 0; i < kChanges; ++i) {
            for (int k = 0; k <= i % 4; ++k) {
                const int at = (i * 37 + k * 53) % settingchange::kDecodedBytes;
                image[at] = static_cast<char>(image[at] + 1 + k);
            }
            list << QString::fromLatin1(image.toHex()).toUpper();
        }
        return list;
    }();
    return images;
}

int DecodeAll(const QStringList& images)
{
    int lines = 0;
    clsSettingEvent viewer;
    QStringList changed;
    int16_t count = 0;
    QString previous = settingchange::BlankImageLike(images.first());
    for (const QString& current : images) {
        if (!viewer.getChangeData(previous, current, changed, count))
            return -1;
        lines += count;
        previous = current;
    }
    return lines;
}

void BM_DecodeStoredImages(benchmark::State& state)
{
    const QStringList& images = StoredImages();
    int lines = 0;
    for (auto _ : state) {
        lines = DecodeAll(images);
        benchmark::DoNotOptimize(lines);
    }
    if (lines < kChanges)
        state.SkipWithError("fewer change lines than stored changes");
    state.counters["lines"] = lines;
    state.counters["images/s"] = benchmark::Counter(double(kChanges), benchmark::Counter::kIsIterationInvariantRate);
}

// The log stored under one head row, reloaded and decoded, as the data view opens it.
void BM_ReloadAndDecode(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZL4.mdb"));
    if (!modMain::CreateDatabaseFile(path).isEmpty()) {
        state.SkipWithError("no database");
        return;
    }
    clsInstrument instrument;
    instrument.SetSerialNo(QStringLiteral("SN12345"));
    {
        clsSettingEvent record;
        record.SetDatabasePath(path);
        record.SetModelName(QStringLiteral("ZL-4"));
        record.SetInstrument(&instrument);
        for (int i = 0; i < kChanges; ++i) {
            QByteArray bytes(160, '\0');
            bytes[0] = 24;
            bytes[1] = static_cast<char>(1 + i / 200);
            bytes[2] = static_cast<char>(1 + i / 24 % 8);
            bytes[3] = static_cast<char>(i % 24);
            bytes[4] = static_cast<char>(i % 60);
            bytes.replace(8, 152, QByteArray::fromHex(StoredImages()[i].toLatin1()));
            record.SetData(modBinaryDump::View(bytes));
        }
        record.Update();
        if (record.Error()) {
            state.SkipWithError("the log could not be stored");
            return;
        }
    }
    int lines = 0;
    for (auto _ : state) {
        clsSettingEvent log;
        log.SetDatabasePath(path);
        log.SetModelName(QStringLiteral("ZL-4"));
        log.SetSeqNo(1);
        if (!log.ReLoad() || log.DataCount() != kChanges) {
            state.SkipWithError("the log did not reload");
            return;
        }
        QStringList images;
        for (int i = 0; i < log.DataCount(); ++i)
            images << log.Rows()[size_t(i)].SettingData;
        lines = DecodeAll(images);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}

}  // namespace

BENCHMARK(BM_DecodeStoredImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAndDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();  // the reasons in the string table's words, as in the program
    const LocaleGuard cLocale(QLocale::c());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
