// How fast the link reacts to a complete answer: the time from the last byte of an answer
// leaving the simulated instrument to the first byte of the program's next request arriving
// there, over a pseudo-terminal, through the real serial control. The simulator runs in this
// process on the same event loop, so its clock and the link's are one.
//
// Reported counters: median_us and p90_us of that gap (target: median under 1 ms).
#include "BenchMain.h"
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

static void BM_AnswerToNextRequest(benchmark::State& state)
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
    gaps.clear();

    for (auto _ : state) {
        if (link.Exchange(QStringLiteral("VN,R,"), uclZmif::StReading) != uclZmif::StDone) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    // The gap after the last answer is measured by one more request.
    link.Exchange(QStringLiteral("VN,R,"), uclZmif::StReading);
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        state.counters["median_us"] = gaps[gaps.size() / 2];
        state.counters["p90_us"] = gaps[gaps.size() * 9 / 10];
    }
    link.SetPortOpen(false);
}
BENCHMARK(BM_AnswerToNextRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
