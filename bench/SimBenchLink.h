#pragma once
// A link connected to the simulated instrument in this process, over a pseudo-terminal and the
// real serial control, that measures the program's own time per request: the gap from the last
// byte of an answer leaving the simulator to the first byte of the next request arriving there.
// The simulator runs on the same event loop, so both clocks are one.
#include "SimEngine.h"
#include "SimPty.h"

#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "platform/serial/SerialControl.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

struct SimBenchLink {
    // Opens the pty and connects; false (and the benchmark skipped) when that fails.
    bool Open(benchmark::State& state)
    {
        if (!pty.open()) {
            state.SkipWithError("no pseudo-terminal");
            return false;
        }
        clock.start();
        sim.setSink([this](const QByteArray& bytes) {
            pty.write(bytes);
            answerSentAt = clock.nsecsElapsed();
        });
        QObject::connect(&pty, &zl4sim::SimPty::received, [this](const QByteArray& bytes) {
            if (answerSentAt >= 0) {
                gaps.push_back(double(clock.nsecsElapsed() - answerSentAt) / 1000.0);
                answerSentAt = -1;
            }
            sim.receive(bytes);
        });
        link.SetLogFolder(dir.path());
        link.SetInstrument(&inst);
        link.SetRetry(3);
        link.SetTimeout(3);
        link.SerialControl().setPortName(pty.devicePath());
        link.SetSerialComm(true);
        link.SetHandshaking(2);
        link.SetSettings(QStringLiteral("921600,n,8,1"));
        link.SetPortOpen(true);
        link.WaitWhile([this] { return !(link.Connected() && link.Status() == uclZmif::StDone); });
        gaps.clear();
        answerSentAt = -1;
        return true;
    }
    // median_us and p90_us of the gaps measured so far.
    void Report(benchmark::State& state)
    {
        if (gaps.empty())
            return;
        std::sort(gaps.begin(), gaps.end());
        state.counters["median_us"] = gaps[gaps.size() / 2];
        state.counters["p90_us"] = gaps[gaps.size() * 9 / 10];
    }
    ~SimBenchLink() { link.SetPortOpen(false); }

    QTemporaryDir dir;
    zl4sim::SimPty pty;
    zl4sim::SimEngine sim;
    QElapsedTimer clock;
    qint64 answerSentAt = -1;
    std::vector<double> gaps;
    uclZmif link;
    clsInstrument inst;
};
