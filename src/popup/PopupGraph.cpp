/*
 * Turns an alarm-trend record into the graph control's content: one series per channel with its
 * unit, decimals and full scale, the plotted values, the titles, the alarm event mark and the zoom
 * list. FillTrendGraph settles the infrared unit first, either kept from the window or chosen by
 * AutomaticUnitIR. That unit then decides both the series ranges and the plotted values. The
 * result tells the window how to set its captions, swatches and series boxes.
 */
#include "popup/PopupGraph.h"

#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/dataview/TrendGraph.h"
#include "mainwindow/shell/ShellSettings.h"

#include <QApplication>
#include <QPalette>

namespace popup {

namespace {

// Stored value of no reading. AutomaticUnitIR counts only readings above it, and a channel whose
// Factor equals it gets a series with unit and decimals only.
constexpr float kNoValue = -101;

}  // namespace

int16_t AutomaticUnitIR(const clsAlarm& record)
{
    for (int c = 0; c < 3; ++c) {
        const TrendGas& g = record.Head().Gas[static_cast<size_t>(c)];
        // The reading just after the alarm moment: with kAlarmSample 180, that is sample 181.
        const float v = record.Value(c, kAlarmSample + 1);
        // The channel must be enabled, have two different units, hold a real reading and read
        // above its full scale. The first channel passing all four picks vol%.
        if (g.Enable && g.Unit != g.Unit_l && v > kNoValue && v > g.Full)
            return graph::kUnitIrVol;
    }
    return graph::kUnitIrLel;
}

graph::PlotChannel PlotChannelOf(const clsAlarm& record, int gas)
{
    const TrendGas& g = record.Head().Gas[static_cast<size_t>(gas)];
    // Braced in graph::PlotChannel's order: full scale, Desit, decimals, unit, factor, then the
    // low range's full scale, decimals and unit.
    return {g.Full, g.Desit, g.Point, g.Unit, g.Factor, g.Full_l, g.Point_l, g.Unit_l};
}

GraphFillResult FillTrendGraph(uclVlnGraph& graph, const clsAlarm& record, const GraphFillInput& in)
{
    GraphFillResult r;
    // With keepUnit the window's chosen unit stands; otherwise the record decides it.
    r.unitIR = in.keepUnit ? in.unitIR : AutomaticUnitIR(record);
    graph.Clear();
    graph.SetCursorVisible(in.cursorChecked);
    graph.Font().setBold(true);

    for (int c = 0; c < 3; ++c) {
        const TrendGas& g = record.Head().Gas[static_cast<size_t>(c)];
        // The titles of the table's columns; the temperature channel is named so whatever its gas.
        r.captions[c] = c == 2 ? QStringLiteral("Temperature") : modGasCommon::GasTitle(g.Name, g.Unit, g.Full, g.Point);
        r.captionColors[c] = shellsettings::ToQColor(in.colors[c]);
        const int32_t color = in.colors[c];
        const graph::PlotChannel channel = PlotChannelOf(record, c);
        // An infrared channel shows the IR frame and its own swatch colour. Its series takes the
        // range of the chosen unit: the low range for %LEL, the main one for vol%.
        if (graph::IsIrChannel(channel)) {
            r.swatches[c] = r.captionColors[c];
            r.irFrame = true;
            if (r.unitIR == graph::kUnitIrLel)
                graph.AddSample(g.Name, color, g.Unit_l, modGasCommon::DecimalsFormat(g.Point_l), g.Full_l);
            else
                graph.AddSample(g.Name, color, g.Unit, modGasCommon::DecimalsFormat(g.Point), g.Full);
        } else if (g.Factor != kNoValue) {
            // A channel with a factor that is not infrared gets the button colour as its swatch.
            // Its series carries both ranges' decimals and full scales.
            r.swatches[c] = QApplication::palette().color(QPalette::Button);
            graph.AddSample(g.Name, color, g.Unit, modGasCommon::DecimalsFormat(g.Point), g.Full,
                            modGasCommon::DecimalsFormat(g.Point_l), g.Full_l);
        } else {
            // No factor: a series with unit and decimals only, without a full scale.
            graph.AddSample(g.Name, color, g.Unit, modGasCommon::DecimalsFormat(g.Point));
        }
        graph.SetEventVisible(c, in.eventChecked);
    }

    const int count = record.DataCount();
    graph.SetTitleTop(modMain::LoadMessage(dataview::kTextGraphTitle, {record.GasBaseInfo(0).toString()}) + QStringLiteral(" - ") +
                      modMain::LoadMessage(dataview::kTextAlarmTrend));
    // max keeps the last index at 0, so an empty record still gives a valid date pair.
    graph.SetTitleBottom(dataview::GraphDatesTitle(record.DateTimes(0), record.DateTimes(std::max(0, count - 1))));
    graph.SetFormatX(QStringLiteral("hh:nn:ss"));
    // The channel ranges are read once here rather than for every sample.
    std::array<graph::PlotChannel, 3> channels;
    for (int c = 0; c < 3; ++c)
        channels[c] = PlotChannelOf(record, c);
    for (int i = 0; i < count; ++i) {
        graph.SetvalueX(i, record.DateTimes(i));
        for (int c = 0; c < 3; ++c)
            graph.SetvalueY(c, i, graph::PlottedValue(record.Value(c, i), channels[c], r.unitIR));
    }
    graph.SetSampleCount(count);

    for (int c = 0; c < 3; ++c) {
        // A fresh fill ticks each enabled channel; keepUnit keeps the window's boxes as they were.
        r.seriesChecked[c] = in.keepUnit ? in.seriesChecked[c] : record.Head().Gas[static_cast<size_t>(c)].Enable;
        graph.SetSampleVisible(c, r.seriesChecked[c]);
    }
    // The mark needs samples beyond the alarm moment: with kAlarmSample 180, the record must hold
    // at least 182.
    if (count > kAlarmSample + 1) {
        graph.SetEventFlag(kGlobalEvents, kAlarmSample, QStringLiteral("Alarm"));
        graph.SetEventVisible(kGlobalEvents, in.eventChecked);
    }
    r.zoomEntries = dataview::ZoomFactors(count);
    // Resets any zoom left over from an earlier record before redrawing.
    graph.ShowWholeRange();
    graph.Refresh();
    return r;
}

}  // namespace popup
