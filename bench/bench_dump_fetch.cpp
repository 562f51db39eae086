// Fetching the instrument's memory image: GetBinDump of all 512 blocks from the simulated
// instrument over a pseudo-terminal, through the real serial control.
//
// The program's own time per block is the gap from the last byte of a block leaving the
// simulator to the next block request arriving there: writing the bytes into ZL4.DAT, ending the
// wait, the progress message, two log lines and the next request (target: median under 1 ms).
// Reported counters: median_us and p90_us of that gap, and block_us (whole transfer / 512).
#include "BenchMain.h"
#include "SimBenchLink.h"

#include <QApplication>

static void BM_FetchImage(benchmark::State& state)
{
    SimBenchLink b;
    QByteArray& image = b.sim.instrument().state().dump.image;
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);
    if (!b.Open(state))
        return;
    const QString path = b.dir.filePath(QStringLiteral("ZL4.DAT"));
    qint64 fetchNs = 0;
    int fetches = 0;
    for (auto _ : state) {
        const qint64 start = b.clock.nsecsElapsed();
        if (!b.link.Transfer().GetBinDump(path, 0, 511)) {
            state.SkipWithError("transfer failed");
            break;
        }
        fetchNs += b.clock.nsecsElapsed() - start;
        ++fetches;
        b.answerSentAt = -1; // the time after the last block belongs to no request
    }
    b.Report(state);
    if (fetches > 0)
        state.counters["block_us"] = double(fetchNs) / fetches / 512 / 1000.0;
}
BENCHMARK(BM_FetchImage)->Iterations(5)->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
