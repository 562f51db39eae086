#pragma once
// The link on a pseudo-terminal (the tests' PtyLink) served by the simulated instrument in this
// process, measuring the program's own time per request: the gap from the last byte of an
// answer leaving the simulator to the first byte of the next request arriving there. The
// simulator runs on the same event loop, so both clocks are one.
#include "SimEngine.h"
#include "SimPty.h"

#include "support/SimLink.h"

#include <QElapsedTimer>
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
        if (!ptyLink.OpenPort(pty.devicePath())) {
            state.SkipWithError("the port did not open");
            return false;
        }
        link.Engine().WaitWhile([this] { return !ptyLink.Ready(); });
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

    zl4sim::SimPty pty;
    zl4sim::SimEngine sim;
    QElapsedTimer clock;
    qint64 answerSentAt = -1;
    std::vector<double> gaps;
    // The program's 100 ms engine tick; Timeout 3.
    PtyLink ptyLink{3, 0};
    uclZmif& link = ptyLink.link;
    clsInstrument& inst = ptyLink.inst;
    QTemporaryDir& dir = ptyLink.dir;
};
