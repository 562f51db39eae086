// The printed trend graph: the job's record loaded into the job's own graph control, every
// sample of the log, plotted as the pop-up plots it, and drawn onto the page under the summary.
#include "core/OleDate.h"
#include "core/Settings.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "graph/PlotValue.h"
#include "graph/uclVlnGraph.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "mainwindow/dataview/TrendGraph.h"
#include "printing/Pages.h"
#include "printing/RecordBags.h"
#include "printing/TextNumbers.h"

#include <algorithm>

namespace printing {

namespace {

// Reads gas g's scales from the job's gas bag by item: 1 full scale, 2 desit, 3 points, 4 unit, 19
// factor, 20/22/23 the low-range full scale, points and unit. Points fall back to 0; the float
// items fall back to -101 through Number.
graph::PlotChannel ChannelOf(const PrintJob& job, int g)
{
    graph::PlotChannel c;
    c.full = float(Number(ListInfo(job, g, 1)));
    c.desit = float(Number(ListInfo(job, g, 2)));
    c.point = int16_t(Number(ListInfo(job, g, 3), 0));
    c.unit = CellText(ListInfo(job, g, 4));
    c.factor = float(Number(ListInfo(job, g, 19)));
    c.full_l = float(Number(ListInfo(job, g, 20)));
    c.point_l = int16_t(Number(ListInfo(job, g, 22), 0));
    c.unit_l = CellText(ListInfo(job, g, 23));
    return c;
}

// The series is named by item 0. A factor of -101, Number's fallback, gives a series with only
// unit and decimals. A non-IR channel gets both ranges. An IR channel gets one range: the
// low-range one when the job's IR unit is kUnitIrLel, else the main one.
void AddSeries(uclVlnGraph& graph, const PrintJob& job, int g, const graph::PlotChannel& c, int32_t colour)
{
    const QString name = CellText(ListInfo(job, g, 0));
    using modGasCommon::DecimalsFormat;
    if (c.factor == -101)
        graph.AddSample(name, colour, c.unit, DecimalsFormat(c.point));
    else if (!graph::IsIrChannel(c))
        graph.AddSample(name, colour, c.unit, DecimalsFormat(c.point), c.full, DecimalsFormat(c.point_l), c.full_l);
    else if (job.UnitIR == graph::kUnitIrLel)
        graph.AddSample(name, colour, c.unit_l, DecimalsFormat(c.point_l), c.full_l);
    else
        graph.AddSample(name, colour, c.unit, DecimalsFormat(c.point), c.full);
}

// Walks the interval record in its get order and plots only the samples needed to keep the line's
// shape, so long flat runs fit the graph's sample limit.
void LoadInterval(uclVlnGraph& graph, const PrintJob& job, clsInterval& rec, const std::array<graph::PlotChannel, 3>& ch)
{
    std::array<bool, 3> enabled{};
    for (int g = 0; g < 3; ++g)
        enabled[size_t(g)] = Number(ListInfo(job, g, 10), 0) != 0;
    // A value the record does not hold at an index reads as 0.
    auto stored = [&rec](int g, int32_t i) { return float(Number(rec.GasValue(g, i), 0)); };
    const int32_t count = rec.DataCount();
    // Order 0 restarts the walk. The loop ends when getOrder gives 0, skips negatives and treats
    // the rest as 1-based sample numbers.
    rec.SetGetOrder(0);
    int32_t k = 0;
    std::array<float, 3> p{-99, -99, -99};
    for (int32_t n = rec.getOrder(); n != 0 && k <= uclVlnGraph::MaxSamples(); n = rec.getOrder()) {
        if (n < 0)
            continue;
        const int32_t i = n - 1;
        // Example, one gas reading 5, 5, 5, 5, 7: sample 0 is plotted, 1 and 2 are skipped because
        // they and their next sample equal the last plotted 5, 3 is plotted because sample 4
        // differs, and 4 is the last.
        bool plot = i == 0 || i == count - 1;
        for (int g = 0; g < 3 && !plot; ++g)
            plot = stored(g, i) != p[size_t(g)] || stored(g, i + 1) != p[size_t(g)];
        if (!plot)
            continue;
        graph.SetvalueX(k, rec.DateTimes(i));
        for (int g = 0; g < 3; ++g) {
            // A gas whose item 10 is zero gets the gap value, so its series draws nothing.
            const float v = enabled[size_t(g)] ? graph::PlottedValue(stored(g, i), ch[size_t(g)], job.UnitIR)
                                               : graph::kPlotGap;
            graph.SetvalueY(g, k, v);
        }
        ++k;
        // The last values are updated only for plotted samples, so skipping compares against the
        // last point actually drawn.
        for (int g = 0; g < 3; ++g)
            p[size_t(g)] = stored(g, i);
    }
    // The events of gases 1 and 2 are listed (not shown: their markers stay hidden on paper).
    for (int g = 0; g < 2; ++g) {
        int32_t m = 0;
        // Codes of -101 and above, and -173 and -175, are passed over. Each other code is flagged
        // with its status text at the event's time.
        for (int32_t e = 0; e < rec.EventCount() && m < uclVlnGraph::MaxEvents(); ++e) {
            const auto code = float(Number(rec.GasEvent(g, e), 0));
            if (code >= -101 || code == -173 || code == -175)
                continue;
            graph.SetEventX(g, m, rec.EventDateTimes(e));
            graph.SetEventFlag(g, m, modGasCommon::StatusText(code, ch[size_t(g)].point));
            ++m;
        }
        // The event count is clamped to int16 range before it is handed over.
        graph.SetEventCount(g, int16_t(std::min<int32_t>(m, INT16_MAX)));
    }
    // The count set is the number of points actually plotted, not the record's data count.
    graph.SetSampleCount(k);
}

// Alarm logs are plotted sample by sample, with no thinning, at their index.
void LoadAlarm(uclVlnGraph& graph, const PrintJob& job, const clsAlarm& rec, const std::array<graph::PlotChannel, 3>& ch)
{
    const int32_t count = rec.DataCount();
    for (int32_t i = 0; i < count; ++i) {
        graph.SetvalueX(i, rec.DateTimes(i));
        for (int g = 0; g < 3; ++g)
            graph.SetvalueY(g, i, graph::PlottedValue(rec.Value(g, i), ch[size_t(g)], job.UnitIR));
    }
    graph.SetSampleCount(count);
    // With more than 181 samples, an "Alarm" flag is set at index 180 of event series 1000 and
    // shown.
    if (count > 181) {
        graph.SetEventFlag(1000, 180, QStringLiteral("Alarm"));
        graph.SetEventVisible(1000, true);
    }
}

}  // namespace

// PrtWidth[0] is the data lines' width and PrtWidth[1] the scale lines'.
GraphLook CurrentGraphLook()
{
    GraphLook look;
    look.colors = modMain::CurrentSettings.GraphColors;
    look.dataLineWidth = modMain::CurrentSettings.PrtWidth[0];
    look.scaleLineWidth = modMain::CurrentSettings.PrtWidth[1];
    return look;
}

// DataType 1 selects the interval record and any other type the alarm record. A missing record
// throws PrintError before the control is touched.
void LoadTrendGraph(uclVlnGraph& graph, const PrintJob& job, const GraphLook& look)
{
    clsInterval* interval = job.DataType == 1 ? job.RecordAs<clsInterval>() : nullptr;
    const clsAlarm* alarm = job.DataType == 1 ? nullptr : job.RecordAs<clsAlarm>();
    if (interval == nullptr && alarm == nullptr)
        throw PrintError("a graph job without its trend record");
    // Clearing first keeps series and samples of an earlier job out of a reused control.
    graph.Clear();
    graph.SetCursorVisible(false);
    graph.Font().setBold(true);
    graph.SetDrawLineWidth(look.dataLineWidth);
    graph.SetScaleLineWidth(look.scaleLineWidth);
    std::array<graph::PlotChannel, 3> ch;
    for (int g = 0; g < 3; ++g) {
        ch[size_t(g)] = ChannelOf(job, g);
        AddSeries(graph, job, g, ch[size_t(g)], look.colors[size_t(g)]);
    }
    graph.SetTitleTop(modMain::LoadMessage(kTextGraphTitle, {CellText(BaseInfo(job, 0))}) + QStringLiteral(" - ")
                      + modMain::LoadMessage(interval != nullptr ? kTextIntervalTrend : kTextAlarmTrend));
    const int32_t count = interval != nullptr ? interval->DataCount() : alarm->DataCount();
    auto dateOf = [&](int32_t i) { return interval != nullptr ? interval->DateTimes(i) : alarm->DateTimes(i); };
    graph.SetTitleBottom(dataview::GraphDatesTitle(dateOf(0), dateOf(count - 1)));
    graph.SetFormatX(QStringLiteral("hh:nn:ss"));
    if (interval != nullptr)
        LoadInterval(graph, job, *interval, ch);
    else
        LoadAlarm(graph, job, *alarm, ch);
    // Visibility follows the source view's series checks. A job without a source shows no series.
    for (int g = 0; g < 3; ++g)
        graph.SetSampleVisible(g, job.Source != nullptr && job.Source->SeriesChecked(g));
    graph.ShowWholeRange();
}

void DrawTrendGraph(PageWriter& w, uclVlnGraph& graph)
{
    const double sw = w.S.ScaleWidth();
    const double sh = w.S.ScaleHeight();
    // From 0.4 of the height to 0.85 as designed; a summary block that runs longer (the notice of
    // a sample file cut short, three lines with a long name) pushes the top down, a row under its
    // closing rule, and the graph keeps its foot.
    const double top = std::max(0.4 * sh, w.S.CurrentY() + w.RowHeight());
    // The left edge at 0.02 of the width lines up with the summary block's first column.
    graph.SetSetDrawLeft(float(0.02 * sw));
    graph.SetSetDrawTop(float(top));
    graph.SetSetDrawWidth(float(0.95 * sw));
    graph.SetSetDrawHeight(float(0.85 * sh - top));
    // The graph's texts in the page's face, at their own size and weight: the face the graph
    // control was made with would set its labels apart from the page ("° C" split in Japanese).
    const QFont page = w.S.Font();
    graph.Font().setFamilies(page.families().isEmpty() ? QStringList{page.family()} : page.families());
    // The graph draws onto the page's surface only during Refresh. Clearing the pointer afterwards
    // leaves the control holding no reference to the page.
    graph.SetDrawObj(&w.S);
    graph.Refresh();
    graph.SetDrawObj(nullptr);
}

}  // namespace printing
