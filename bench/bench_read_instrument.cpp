// Reading the whole instrument (288 requests) from the simulated instrument over a
// pseudo-terminal, through the real serial control.
//
// Reported counters: median_us and p90_us of the program's own time per request (the gap from
// an answer's last byte to the next request's first byte; target: median under 1 ms), and the
// requests of one read (288).
#include "BenchMain.h"
#include "SimBenchLink.h"

#include <QApplication>

static void BM_ReadWholeInstrument(benchmark::State& state)
{
    SimBenchLink b;
    if (!b.Open(state))
        return;
    int requests = 0;
    for (auto _ : state) {
        const int before = b.sim.requestCount();
        if (!b.link.GetInstrument(b.inst)) {
            state.SkipWithError("read failed");
            break;
        }
        requests = b.sim.requestCount() - before;
        b.answerSentAt = -1; // the time after a read's last answer belongs to no request
    }
    b.Report(state);
    state.counters["requests"] = requests;
}
BENCHMARK(BM_ReadWholeInstrument)->Iterations(10)->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
