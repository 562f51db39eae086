// Print jobs to a PDF file: a 50-page interval-trend table (target: under 1 s) and the graph
// page of a 54,001-sample interval trend (target: under 0.5 s, with a small file).
#include "BenchMain.h"
#include "printing/GoPrinter.h"
#include "../tests/printing/PrintFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace printing;

PrintServices ToFile(const QString& file)
{
    PrintServices s;
    s.choose = [file] {
        Destination d;
        d.pdf = true;
        d.file = file;
        return std::optional<Destination>(d);
    };
    s.open = OpenDocument;
    s.failed = [](const QString&) {};
    s.look = CurrentGraphLook();
    return s;
}

// Prints an interval trend of n samples to name.pdf as a table or a graph, again and again; the
// file's size is the counter kB (ZL4_KEEP_PDF names a folder that keeps the file).
void PrintInterval(benchmark::State& state, int32_t samples, bool graph, const QString& name)
{
    modMain::SetMessageLanguageOverride("EN");
    QTemporaryDir dir;
    const QString file = dir.filePath(name + ".pdf");
    clsInterval interval;
    printtest::BuildInterval(interval, samples);
    printtest::FakeSource source;
    source.checked = {true, true, true};
    if (!graph)
        source.Fill(samples, 5);
    dataview::PrintRequest request;
    request.dataType = 1;
    request.graph = graph;
    request.record = &interval;
    const auto job = MakeJob(request, &source);
    const PrintServices services = ToFile(file);
    for (auto _ : state) {
        if (GoPrinter(*job, services) != JobOutcome::Printed)
            state.SkipWithError("the job failed");
    }
    state.counters["kB"] = double(QFileInfo(file).size()) / 1024;
    if (const QString keep = qEnvironmentVariable("ZL4_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(file, keep + "/" + QFileInfo(file).fileName());
}

void BM_IntervalTable50Pages(benchmark::State& state)
{
    PrintInterval(state, 3100, false, QStringLiteral("table"));
}

void BM_GraphPage54001Samples(benchmark::State& state)
{
    // The most samples a record takes from its setter.
    PrintInterval(state, 53999, true, QStringLiteral("graph"));
}

}  // namespace

BENCHMARK(BM_IntervalTable50Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPage54001Samples)->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
