// Redraw of a log with three series into a 1920 x 1080 image: 54,000 samples whole and at zoom 10
// (target: under 16 ms each), and 5,400 samples whole. Beside them the reference: the same picture
// painted plainly (PlainGraph.h: the curves by the same method from the samples, the frame, grid,
// texts and markers as the graph placed them in one drawing before the clock starts), checked
// once to paint the graph's pixels.
#include "PlainGraph.h"
#include "core/modMain.h"

#include "graph/GraphDraw.h"
#include "graph/GraphScale.h"
#include "platform/print/PainterSurface.h"
#include "support/GraphFixture.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

graph::GraphData Log(int32_t samples)
{
    graph::GraphData d;
    const double stretch = 54000.0 / samples;  // the same curves at every length
    graphtest::Fill(d, 3, samples, [stretch](int s, int32_t n) {
        const double i = n * stretch;
        if (s == 1 && int32_t(i / 700) % 9 == 4)
            return graph::kNoValueMark;
        return float(10 + 8 * std::sin(i * 0.001 * (s + 1)) + (n * 7919 % 13) * 0.3);
    }, 10);
    for (int s = 0; s < 2; ++s) {
        for (int e = 0; e < 40; ++e) {
            d.SetEventX(s, e, graphtest::kStart + (e * samples / 40 + samples / 100) * 10.0 / 86400);
            d.SetEventFlag(s, e, e % 2 ? QStringLiteral("ALARM") : QStringLiteral("WARNING"));
        }
        d.SetEventVisible(s, true);
    }
    d.TitleTop = QStringLiteral("Data Browse (IV0001) - Interval Trend");
    d.TitleBottom = QStringLiteral("Sampling Date/Time: 14-May-26 08:00:00 to 20-May-26 05:59:50");
    return d;
}

const QRectF kRect(0, 0, kWidth * 15, kHeight * 15);

void Redraw(benchmark::State& state, int zoom)
{
    graph::GraphData d = Log(int32_t(state.range(0)));
    const graph::DrawSettings settings = graphtest::Settings();
    QImage image = print::ScreenImage(kWidth, kHeight, Qt::white);
    for (auto _ : state) {
        if (zoom > 1)
            graph::ShowWindow(d, graph::ScrollTo(d.SampleCount, zoom, d.SampleCount * 4 / 10));
        else
            d.MinX = d.MaxX = 0;
        for (graph::GraphSeries& s : d.series)
            s.MinY = s.MaxY = 0;
        print::PainterSurface surface(image, QColor(240, 240, 240));
        surface.Clear();
        benchmark::DoNotOptimize(graph::DrawGraph(d, surface, kRect, settings));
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

// The reference: the graph's picture painted plainly. Before the clock starts, one drawing of the
// graph notes what it painted besides the curves, and the plain picture is compared with it: a
// single pixel apart fails the reference (a dot of a lone reading is one pixel).

void BM_PlainGraph(benchmark::State& state)
{
    graph::GraphData d = Log(int32_t(state.range(0)));
    const graph::DrawSettings settings = graphtest::Settings();
    const QColor back(240, 240, 240);
    QImage graphPicture = print::ScreenImage(kWidth, kHeight, Qt::white);
    plaingraph::Noted noted;
    plaingraph::Scales scales;
    {
        plaingraph::NotingSurface surface(graphPicture, back, noted);
        surface.Clear();
        graph::DrawGraph(d, surface, kRect, settings);
        scales = plaingraph::ScalesOf(d, settings, surface.DotsPerTwip());
    }
    const size_t count = size_t(d.SampleCount);
    const auto x = [&d](size_t i) { return double(d.X(int32_t(i))); };
    const auto value = [&d](size_t s, size_t i) {
        const float v = d.series[s].Value(int32_t(i));
        return graph::IsMissing(v) ? std::nanf("") : v;
    };
    plaingraph::Scratch scratch;
    QImage image = print::ScreenImage(kWidth, kHeight, Qt::white);
    {
        QPainter painter(&image);
        plaingraph::PaintGraph(painter, noted, scales, count, x, value, scratch);
    }
    const qint64 differing = plaingraph::DifferingPixels(image, graphPicture);
    state.counters["differing_pixels"] = double(differing);
    if (differing != 0) {
        state.SkipWithError(("the plain picture differs from the graph's in " + std::to_string(differing)
                             + " pixels").c_str());
        return;
    }
    for (auto _ : state) {
        QPainter painter(&image);
        plaingraph::PaintGraph(painter, noted, scales, count, x, value, scratch);
    }
}

}  // namespace

BENCHMARK(BM_RedrawWhole)->Arg(5400)->Arg(54000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGraph)->Arg(5400)->Arg(54000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawZoom10)->Arg(54000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    modMain::InstallReasonTexts();  // the reasons in the string table's words, as in the program
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
