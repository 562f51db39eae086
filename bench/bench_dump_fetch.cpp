// Fetching the instrument's memory image: GetBinDump of all 512 blocks from the simulated
// instrument over a pseudo-terminal, through the real serial control. The simulator runs in
// this process on the same event loop, so its clock and the link's are one.
//
// The program's own time per block is the gap from the last byte of a block leaving the
// simulator to the next block request arriving there: writing the bytes into ZL4.DAT, ending the
// wait, the progress message, two log lines and the next request (target: median under 1 ms).
// Reported counters: gap_median_us, gap_p90_us and block_us (whole transfer / 512).
#include "SimEngine.h"
#include "SimPty.h"

#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "platform/serial/SerialControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

static void BM_FetchImage(benchmark::State& state)
{
    QTemporaryDir dir;
    zl4sim::SimPty pty;
    if (!pty.open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    zl4sim::SimEngine sim;
    QByteArray& image = sim.instrument().state().dump.image;
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);

    QElapsedTimer clock;
    clock.start();
    qint64 blockSentAt = -1;
    std::vector<double> gaps;
    sim.setSink([&](const QByteArray& bytes) {
        pty.write(bytes);
        blockSentAt = clock.nsecsElapsed();
    });
    QObject::connect(&pty, &zl4sim::SimPty::received, [&](const QByteArray& bytes) {
        if (blockSentAt >= 0) {
            gaps.push_back(double(clock.nsecsElapsed() - blockSentAt) / 1000.0);
            blockSentAt = -1;
        }
        sim.receive(bytes);
    });

    uclZmif link;
    clsInstrument inst;
    link.SetLogFolder(dir.path());
    link.SetInstrument(&inst);
    link.SetRetry(3);
    link.SetTimeout(3);
    link.SerialControl().setPortName(pty.devicePath());
    link.SetSerialComm(true);
    link.SetHandshaking(2);
    link.SetSettings(QStringLiteral("921600,n,8,1"));
    link.SetPortOpen(true);
    link.WaitWhile([&] { return !(link.Connected() && link.Status() == uclZmif::StDone); });

    const QString path = dir.filePath(QStringLiteral("ZL4.DAT"));
    std::vector<double> allGaps;
    qint64 fetchNs = 0;
    int fetches = 0;
    for (auto _ : state) {
        gaps.clear();
        blockSentAt = -1;
        QString p = path;
        const qint64 start = clock.nsecsElapsed();
        if (!link.GetBinDump(p, 0, 511)) {
            state.SkipWithError("transfer failed");
            break;
        }
        fetchNs += clock.nsecsElapsed() - start;
        ++fetches;
        // The first gap follows the connect answer, not a block.
        if (!gaps.empty())
            allGaps.insert(allGaps.end(), gaps.begin() + 1, gaps.end());
    }
    if (!allGaps.empty()) {
        std::sort(allGaps.begin(), allGaps.end());
        state.counters["gap_median_us"] = allGaps[allGaps.size() / 2];
        state.counters["gap_p90_us"] = allGaps[allGaps.size() * 9 / 10];
    }
    if (fetches > 0)
        state.counters["block_us"] = double(fetchNs) / fetches / 512 / 1000.0;
    link.SetPortOpen(false);
}
BENCHMARK(BM_FetchImage)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
