/*
 * Builds the page's trend graph from a browsed interval or alarm trend. ShowTrendGraph sets the
 * series boxes and graph series from the record's channel info, then places the samples. For an
 * interval trend it places only the samples PlacedIntervalSamples keeps, plus up to the graph's
 * event limit of status flags per gas channel. For an alarm trend it places every sample and flags
 * the alarm moment. Each reading goes through GraphReading via a per-channel memo. Both paths end
 * by rebuilding the zoom list from the placed count and reselecting the IR option under the
 * irSyncing guard in GraphState. LeaveTrendGraphUnbuilt resets the same state without placing
 * anything.
 */
#include "mainwindow/dataview/TrendGraph.h"

#include "core/ReadingMemo.h"
#include "core/Settings.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/shell/DataViewPage.h"

#include <QPalette>
#include <array>

namespace dataview {

namespace {

// The value placed for readings at or below kNoValue and for every position of a disabled interval
// channel.
constexpr float kGap = -0.01f;
// Readings at or below this, and invalid variants, are treated as having no reading.
constexpr float kNoValue = -101.0f;
constexpr int kAlarmMoment = 180;       // graph sample of the alarm moment (the 181st sample)
constexpr int kGlobalEvents = 1000;     // the graph's series number of global events

// The caption of a series box: the channel's name with its full scale and unit.
QString SeriesTitle(const clsTrendRecord& record, int g)
{
    const TrendGas& gas = record.Head().Gas[static_cast<size_t>(g)];
    // The third channel is titled Temperature only when its name is not blank. A blank name falls
    // through to GasTitle.
    if (g == 2 && !gas.Name.trimmed().isEmpty())
        return QStringLiteral("Temperature");
    return modGasCommon::GasTitle(gas.Name, gas.Unit, gas.Full, gas.Point);
}

// An invalid variant becomes kNoValue. GraphReading turns that into a gap, and
// CountPlottableSamples does not count it.
float Reading(const QVariant& v) { return v.isValid() ? v.toFloat() : kNoValue; }

bool Enabled(const clsTrendRecord& record, int gas) { return record.GasListInfo(gas, 10).toBool(); }

void SetBoxColour(QCheckBox* box, int32_t colour)
{
    QPalette p = box->palette();
    // The red component comes from the low byte, green from the next and blue from the third. For
    // example, 0x0000FF gives pure red.
    p.setColor(QPalette::WindowText, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    box->setPalette(p);
}

// GraphReading of a channel's readings, each distinct one worked out once. The full scale and
// decimals are the channel's, the same for every reading.
class ChannelReadings {
public:
    float operator()(float v, float fs, int16_t decimals)
    {
        // The memo is keyed on the reading alone, so one memo is only correct for a single
        // channel's fs and decimals.
        return memo_.Get(ReadingMemo<float>::Key(v), [&] { return GraphReading(v, fs, decimals); });
    }

private:
    ReadingMemo<float> memo_;
};

// The zoom list for the samples the graph holds, at its first factor.
void SetZoomList(DataViewPage& page)
{
    page.cmbBrowse->clear();
    // Reads the graph's SampleCount, so it must run after SetSampleCount. For example, 100 samples
    // offer 1, 3 and 5.
    page.cmbBrowse->addItems(ZoomFactors(page.vlnGraph->SampleCount()));
    page.cmbBrowse->setCurrentIndex(0);
}

// The IR option of the graph's unit, chosen without the click that would draw the graph again.
void SelectIrOption(DataViewPage& page, GraphState& state)
{
    // irSyncing is raised around setChecked so a toggle handler can tell this selection from a
    // click. kUnitIrLel checks the first button; any other unit checks the second.
    state.irSyncing = true;
    page.optIr[state.unitIR == kUnitIrLel ? 0 : 1]->setChecked(true);
    state.irSyncing = false;
}

}  // namespace

int32_t CountPlottableSamples(const clsInterval& record)
{
    int32_t best = 0;
    // Only gases 0 and 1 are checked. A reading counts when it is non-negative or exactly -107.
    // For example, 10 such readings on gas 0 and 7 on gas 1 return 10.
    for (int gas = 0; gas < 2; ++gas) {
        if (!Enabled(record, gas))
            continue;
        int32_t count = 0;
        for (int32_t i = 0; i < record.DataCount(); ++i) {
            const float v = Reading(record.GasValue(gas, i));
            if (v >= 0 || v == -107.0f)
                ++count;
        }
        best = std::max(best, count);
    }
    return best;
}

std::vector<int32_t> PlacedIntervalSamples(clsInterval& record)
{
    std::vector<int32_t> placed;
    const int32_t count = record.DataCount();
    auto readings = [&](int32_t i) {
        return std::array<float, 3>{Reading(record.GasValue(0, i)), Reading(record.GasValue(1, i)),
                                    Reading(record.GasValue(2, i))};
    };
    std::array<float, 3> previous{-99.0f, -99.0f, -99.0f};
    // Restarts the record's ordered walk. getOrder yields positive 1-based sample numbers,
    // negative items for events and 0 to stop.
    record.SetGetOrder(0);
    for (int32_t item = record.getOrder(); item != 0; item = record.getOrder()) {
        if (item < 0)
            continue;  // an event
        const int32_t i = item - 1;
        const std::array<float, 3> now = readings(i);
        // A sample is placed when it is first or last, differs from the last placed sample, or
        // differs from the next sample. Readings A A A B place samples 0, 2 and 3 and drop sample
        // 1.
        const bool place = i == 0 || i == count - 1 || now != previous || (i + 1 < count && readings(i + 1) != now);
        if (!place)
            continue;
        placed.push_back(i);
        previous = now;
    }
    return placed;
}

float GraphReading(float v, float fs, int16_t decimals)
{
    // Readings are clamped to full scale. For example, v = 120 with fs = 100 places 100.
    if (v >= fs)
        return fs;
    if (v <= kNoValue)
        return kGap;
    // The reading as its text reads (rounded to the channel's decimals), taken without the text:
    // a graph of 54,000 samples asks for 162,000 of them.
    const int16_t shownDecimals = decimals >= 0 && decimals <= 3 ? decimals : 0;
    // When StatusNumber yields a number it is used directly. Otherwise the status text is parsed
    // back into a float.
    if (const std::optional<float> number = modGasCommon::StatusNumber(v, shownDecimals))
        return *number;
    return modMain::TextToSingle(modGasCommon::StatusText(v, shownDecimals));
}

QString GraphDatesTitle(OleDate first, OleDate last)
{
    const auto moment = [](OleDate value) {
        return vb::MediumDateText(value) + vb::FormatDate(value, QStringLiteral(" hh:nn:ss"));
    };
    return modMain::LoadMessage(kTextGraphDates, {moment(first), moment(last)});
}

QStringList ZoomFactors(int32_t samples)
{
    QStringList list{QStringLiteral("1")};
    // A factor is offered only when samples exceed ten times it. 100 samples give 1, 3 and 5,
    // since 100 is not above 10 × 10; 501 samples give every factor.
    for (int factor : {3, 5, 10, 20, 30, 50})
        if (samples > factor * 10)
            list << QString::number(factor);
    return list;
}

void ShowTrendGraph(DataViewPage& page, BrowseDatasType& browse, GraphState& state, bool redraw)
{
    uclVlnGraph& graph = *page.vlnGraph;
    // A first show resets the IR unit to %LEL, while a redraw keeps the unit the user chose.
    if (!redraw)
        state.unitIR = kUnitIrLel;
    page.fraIr->hide();
    page.fraIrTag = QStringLiteral("False");
    graph.Clear();
    graph.SetCursorVisible(page.chkBrowse[7]->isChecked());
    graph.Font().setBold(true);

    const int32_t types = browse.Types;
    // For types other than 1 and 2 the record is null. The graph stays cleared, and only the zoom
    // list, range and IR option are set.
    clsTrendRecord* record = types == 1 ? static_cast<clsTrendRecord*>(&*browse.Interval)
                             : types == 2 ? static_cast<clsTrendRecord*>(&*browse.Alarm)
                                          : nullptr;
    const bool events = page.chkBrowse[6]->isChecked();
    if (record) {
        const auto& colours = modMain::CurrentSettings.GraphColors;
        for (int g = 0; g < 3; ++g) {
            SetBoxColour(page.chkBrowse[g], colours[g]);
            page.chkBrowse[g]->setText(SeriesTitle(*record, g));
            graph.AddSample(record->GasListInfo(g, 0).toString(), colours[g], record->GasListInfo(g, 4).toString(),
                            modGasCommon::DecimalsFormat(static_cast<int16_t>(record->GasListInfo(g, 3).toInt())));
            graph.SetEventVisible(g, events);
        }
        if (types == 1)
            page.chkBrowse[2]->setText(QStringLiteral("Temperature"));

        const int32_t dataCount = types == 1 ? browse.Interval->DataCount() : browse.Alarm->DataCount();
        auto dateOf = [&](int32_t i) { return types == 1 ? browse.Interval->DateTimes(i) : browse.Alarm->DateTimes(i); };
        graph.SetTitleTop(modMain::LoadMessage(kTextGraphTitle, {record->GasBaseInfo(0).toString()}) + QStringLiteral(" - ") +
                          modMain::LoadMessage(types == 1 ? kTextIntervalTrend : kTextAlarmTrend));
        // An empty trend passes 0 for both dates.
        graph.SetTitleBottom(GraphDatesTitle(dataCount > 0 ? dateOf(0) : 0, dataCount > 0 ? dateOf(dataCount - 1) : 0));
        graph.SetFormatX(QStringLiteral("hh:nn:ss"));

        std::array<float, 3> full{};
        std::array<int16_t, 3> decimals{};
        std::array<bool, 3> enabled{};
        for (int g = 0; g < 3; ++g) {
            full[g] = record->GasListInfo(g, 1).toFloat();
            decimals[g] = static_cast<int16_t>(record->GasListInfo(g, 3).toInt());
            enabled[g] = Enabled(*record, g);
        }
        // One memo per channel, because GraphReading depends on that channel's fs and decimals.
        std::array<ChannelReadings, 3> readings;
        if (types == 1) {
            clsInterval& interval = *browse.Interval;
            int32_t n = 0;
            for (int32_t i : PlacedIntervalSamples(interval)) {
                // n counts placed samples, so graph positions stay dense even though the sample
                // indices skip.
                graph.SetvalueX(n, interval.DateTimes(i));
                for (int g = 0; g < 3; ++g)
                    graph.SetvalueY(g, n, enabled[g] ? readings[g](Reading(interval.GasValue(g, i)), full[g], decimals[g]) : kGap);
                ++n;
            }
            for (int g = 0; g < 2; ++g) {
                int16_t kept = 0;
                // Only gas channels 0 and 1 carry events, and each is capped at MaxEvents.
                for (int32_t e = 0; e < interval.EventCount() && kept < uclVlnGraph::MaxEvents(); ++e) {
                    const float code = Reading(interval.GasEvent(g, e));
                    // Flags are kept only for codes below -101 other than -173 and -175. Readings
                    // and gaps are at or above kNoValue and are skipped.
                    if (code >= kNoValue || code == -173.0f || code == -175.0f)
                        continue;
                    graph.SetEventX(g, kept, interval.EventDateTimes(e));
                    graph.SetEventFlag(g, kept, modGasCommon::StatusText(code, decimals[g]));
                    ++kept;
                }
                graph.SetEventCount(g, kept);
            }
            graph.SetSampleCount(n);
        } else {
            clsAlarm& alarm = *browse.Alarm;
            for (int32_t k = 0; k < dataCount; ++k) {
                graph.SetvalueX(k, alarm.DateTimes(k));
                for (int g = 0; g < 3; ++g)
                    graph.SetvalueY(g, k, readings[g](alarm.Value(g, k), full[g], decimals[g]));
            }
            graph.SetSampleCount(dataCount);
        }

        for (int g = 0; g < 3; ++g) {
            // On a first show each box follows its channel's enabled flag; a redraw keeps the
            // user's choices. Series visibility follows the box in both cases.
            if (!redraw) {
                page.chkBrowse[g]->setChecked(enabled[g]);
                page.chkBrowse[g]->setVisible(enabled[g]);
            }
            graph.SetSampleVisible(g, page.chkBrowse[g]->isChecked());
        }
        if (page.optBrowse[1]->isChecked()) {
            page.chkBrowse[6]->setVisible(true);
            page.chkBrowse[7]->setVisible(true);
        }
        // The alarm flag is set only when there are more than 181 samples. It goes at position 180
        // of the global events series.
        if (types == 2 && dataCount > kAlarmMoment + 1) {
            graph.SetEventFlag(kGlobalEvents, kAlarmMoment, QStringLiteral("Alarm"));
            graph.SetEventVisible(kGlobalEvents, events);
        }
    }

    SetZoomList(page);
    graph.ShowWholeRange();
    graph.Refresh();
    SelectIrOption(page, state);
}

void LeaveTrendGraphUnbuilt(DataViewPage& page, GraphState& state)
{
    state.unitIR = kUnitIrLel;
    page.vlnGraph->Clear();
    // A sample count of 0 makes the zoom list hold only "1".
    page.vlnGraph->SetSampleCount(0);
    SetZoomList(page);
    SelectIrOption(page, state);
}

}  // namespace dataview
