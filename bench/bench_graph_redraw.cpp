// Redraw of a 54,000-sample log with three series into a 1920 x 1080 image: the whole log and
// zoom 10 (target: under 16 ms each).
#include "graph/GraphDraw.h"
#include "graph/GraphScale.h"
#include "platform/print/PainterSurface.h"
#include "support/GraphFixture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

graph::GraphData Log()
{
    graph::GraphData d;
    graphtest::Fill(d, 3, 54000, [](int s, int32_t i) {
        if (s == 1 && (i / 700) % 9 == 4)
            return graph::kNoValueMark;
        return float(10 + 8 * std::sin(i * 0.001 * (s + 1)) + (i * 7919 % 13) * 0.3);
    }, 10);
    for (int s = 0; s < 2; ++s) {
        for (int e = 0; e < 40; ++e) {
            d.SetEventX(s, e, graphtest::kStart + (e * 1300 + 500) * 10.0 / 86400);
            d.SetEventFlag(s, e, e % 2 ? QStringLiteral("ALARM") : QStringLiteral("WARNING"));
        }
        d.SetEventVisible(s, true);
    }
    d.TitleTop = QStringLiteral("Data Browse (IV0001) - Interval Trend");
    d.TitleBottom = QStringLiteral("Sampling Date/Time: 14-May-26 08:00:00 to 20-May-26 05:59:50");
    return d;
}

void Redraw(benchmark::State& state, int zoom)
{
    graph::GraphData d = Log();
    const graph::DrawSettings settings = graphtest::Settings();
    QImage image = print::ScreenImage(1920, 1080, Qt::white);
    for (auto _ : state) {
        if (zoom > 1)
            graph::ShowWindow(d, graph::ScrollTo(d.SampleCount, zoom, 20000));
        else
            d.MinX = d.MaxX = 0;
        for (graph::GraphSeries& s : d.series)
            s.MinY = s.MaxY = 0;
        print::PainterSurface surface(image, QColor(240, 240, 240));
        surface.Clear();
        benchmark::DoNotOptimize(graph::DrawGraph(d, surface, QRectF(0, 0, 1920 * 15, 1080 * 15), settings));
    }
}

void BM_RedrawWhole(benchmark::State& state)
{
    Redraw(state, 1);
}
void BM_RedrawZoom10(benchmark::State& state)
{
    Redraw(state, 10);
}

}  // namespace

BENCHMARK(BM_RedrawWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawZoom10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
