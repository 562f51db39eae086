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
    s.failed = [] {};
    s.look = CurrentGraphLook();
    return s;
}

void BM_IntervalTable50Pages(benchmark::State& state)
{
    modMain::SetMessageLanguageOverride("EN");
    QTemporaryDir dir;
    const QString file = dir.filePath("table.pdf");
    clsInterval interval;
    printtest::BuildInterval(interval, 3100);
    printtest::FakeSource source;
    source.Fill(3100, 5);
    dataview::PrintRequest request;
    request.dataType = 1;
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

void BM_GraphPage54001Samples(benchmark::State& state)
{
    modMain::SetMessageLanguageOverride("EN");
    QTemporaryDir dir;
    const QString file = dir.filePath("graph.pdf");
    clsInterval interval;
    printtest::BuildInterval(interval, 53999);  // the most samples a record takes from its setter
    printtest::FakeSource source;
    source.checked = {true, true, true};
    dataview::PrintRequest request;
    request.dataType = 1;
    request.graph = true;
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

}  // namespace

BENCHMARK(BM_IntervalTable50Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPage54001Samples)->Unit(benchmark::kMillisecond);

ZL4_BENCHMARK_MAIN_WITH_QT()
