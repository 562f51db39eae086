// How fast the link reacts to a complete answer: the time from the last byte of an answer
// leaving the simulated instrument to the first byte of the program's next request arriving
// there, over a pseudo-terminal, through the real serial control. The simulator runs in this
// process on the same event loop, so its clock and the link's are one.
//
// Reported counters: median_us and p90_us of that gap (target: median under 1 ms).
#include "BenchMain.h"
#include "SimBenchLink.h"

#include <QApplication>

static void BM_AnswerToNextRequest(benchmark::State& state)
{
    SimBenchLink b;
    if (!b.Open(state))
        return;
    LinkEngine& engine = b.link.Engine();
    for (auto _ : state) {
        if (engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading) != LinkEngine::StDone) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    // The gap after the last answer is measured by one more request.
    engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading);
    b.Report(state);
}
BENCHMARK(BM_AnswerToNextRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
