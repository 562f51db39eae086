// Reading the whole instrument (288 requests) from the simulated instrument over a
// pseudo-terminal, through the real serial control. The program's own time per request is the
// gap from the last byte of an answer leaving the simulator to the first byte of the next
// request arriving there; the simulator runs in this process on the same event loop.
//
// Reported counters: median_us and p90_us of that gap (target: median under 1 ms), and
// requests per read (288).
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

static void BM_ReadWholeInstrument(benchmark::State& state)
{
    QTemporaryDir dir;
    zl4sim::SimPty pty;
    if (!pty.open()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    zl4sim::SimEngine sim;
    QElapsedTimer clock;
    clock.start();
    qint64 answerSentAt = -1;
    std::vector<double> gaps;
    sim.setSink([&](const QByteArray& bytes) {
        pty.write(bytes);
        answerSentAt = clock.nsecsElapsed();
    });
    QObject::connect(&pty, &zl4sim::SimPty::received, [&](const QByteArray& bytes) {
        if (answerSentAt >= 0) {
            gaps.push_back(double(clock.nsecsElapsed() - answerSentAt) / 1000.0);
            answerSentAt = -1;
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

    int requests = 0;
    for (auto _ : state) {
        gaps.clear();
        const int before = sim.requestCount();
        if (!link.GetInstrument(&inst)) {
            state.SkipWithError("read failed");
            break;
        }
        requests = sim.requestCount() - before;
        answerSentAt = -1; // the gap after the last answer belongs to no request of this read
    }
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        state.counters["median_us"] = gaps[gaps.size() / 2];
        state.counters["p90_us"] = gaps[gaps.size() * 9 / 10];
        state.counters["requests"] = requests;
    }
    link.SetPortOpen(false);
}
BENCHMARK(BM_ReadWholeInstrument)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
