// Fetching the instrument's memory image: GetBinDump of all 512 blocks from the simulated
// instrument over a pseudo-terminal, through the real serial control, with the progress window
// showing each progress message as the program shows it.
//
// The program's own time per block is the gap from the last byte of a block leaving the
// simulator to the next block request arriving there: writing the bytes into ZL4.DAT, ending the
// wait, the progress message in the progress window, two log lines and the next request.
// Reported counters: median_us and p90_us of that gap, block_us (whole transfer / 512), own_ms
// (the gaps of one image added up), wire_ms (the bytes of one image, blocks and requests, at
// 921 600 Bd, 10 bits a byte) and own_percent (own_ms of wire_ms; target: under 5).
#include "BenchMain.h"
#include "SimBenchLink.h"

#include "mainwindow/operations/frmUpload.h"

#include <QApplication>
#include <numeric>

static void BM_FetchImage(benchmark::State& state)
{
    SimBenchLink b;
    QByteArray& image = b.sim.instrument().state().dump.image;
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);
    if (!b.Open(state))
        return;
    // The progress window of a memory transfer, fed as the main window feeds it.
    frmUpload progress(operations::OperationMode::MemoryTransfer, &b.link);
    progress.show();
    QObject::connect(&b.link, &uclZmif::DumpMessage, &progress, &frmUpload::SetProgressText);
    QObject::connect(&b.link, &uclZmif::Progress, &progress, &frmUpload::SetProgress);
    qint64 requestBytes = 0;
    const QString path = b.dir.filePath(QStringLiteral("ZL4.DAT"));
    qint64 fetchNs = 0;
    int fetches = 0;
    for (auto _ : state) {
        const qint64 start = b.clock.nsecsElapsed();
        const qint64 sentBefore = b.sim.requestCount();
        if (!b.link.Transfer().GetBinDump(path, 0, 511)) {
            state.SkipWithError("transfer failed");
            break;
        }
        fetchNs += b.clock.nsecsElapsed() - start;
        ++fetches;
        requestBytes = (b.sim.requestCount() - sentBefore) * ZmFrame::ToBytes(ZmFrame::BuildFrame(
                           QStringLiteral("EP,R,0000"), QChar(ZmFrame::EOT))).size();
        b.answerSentAt = -1; // the time after the last block belongs to no request
    }
    const double gapsUs = std::accumulate(b.gaps.begin(), b.gaps.end(), 0.0);
    b.Report(state);
    if (fetches > 0) {
        state.counters["block_us"] = double(fetchNs) / fetches / 512 / 1000.0;
        const double ownMs = gapsUs / fetches / 1000.0;
        const double wireMs = double(0x20000 + requestBytes) * 10 / 921600 * 1000.0;
        state.counters["own_ms"] = ownMs;
        state.counters["wire_ms"] = wireMs;
        state.counters["own_percent"] = 100.0 * ownMs / wireMs;
    }
}
BENCHMARK(BM_FetchImage)->Iterations(5)->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
