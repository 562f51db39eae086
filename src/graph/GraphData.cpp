/*
 * Keeps the graph's data tables, which grow as values are set: sample dates with their seconds
 * from sample 0, per-series readings, per-series events, and global event texts. A series number
 * at or beyond SeriesCount() reaches the global event members in the flag and visibility calls.
 * Checked accessors throw std::out_of_range before changing anything. The date of sample 0 is the
 * reference for every X, so it should be set before the other dates and the events.
 */
#include "graph/GraphData.h"

#include "core/Vb.h"

#include <limits>
#include <stdexcept>

namespace graph {

namespace {

// Accepts 0 to kMaxSamples inclusive.
void CheckSample(int32_t index)
{
    if (index < 0 || index > kMaxSamples)
        throw std::out_of_range("graph: sample index out of range");
}

// Accepts 0 to kMaxEvents inclusive, matching event tables of kMaxEvents + 1 slots.
void CheckEvent(int32_t index)
{
    if (index < 0 || index > kMaxEvents)
        throw std::out_of_range("graph: event index out of range");
}

}  // namespace

GraphData::GraphData()
{
    Clear();
}

// Leaves two entries, an unnamed series 0 and the spare, so SeriesCount() reads 1; the dates table
// is not emptied.
void GraphData::Clear()
{
    series.assign(2, GraphSeries{});
    events.assign(2, GraphSeriesEvents{});
    eventCount.assign(2, 0);
    SampleCount = 0;
    CursorIndex = 0;
    LabelNudge = 0;
    for (int32_t i = 0; i < kMaxEvents; ++i)
        GlobalEventText[size_t(i)].clear();
}

int GraphData::AddSample(const QString& names, int32_t colors, const QString& unit, const QString& formats,
                         float fullScale, const QString& formatsLow, float fullScaleLow)
{
    int index = 0;
    QString name = names;
    // The first series fills unnamed entry 0. A later one takes the old spare at index
    // SeriesCount(), read before the append, and the appended entry becomes the new spare.
    if (!series[0].Name.isEmpty()) {
        index = SeriesCount();
        series.emplace_back();
        events.emplace_back();
        eventCount.push_back(0);
        if (name == QLatin1String("Temperature"))
            name = QStringLiteral("Temp.");
    }
    GraphSeries s;
    s.Name = name;
    s.unit = unit;
    s.Colour = colors;
    s.Visible = true;
    s.FullScale = fullScale;
    if (!formats.isEmpty())
        s.FormatY = formats;
    if (!formatsLow.isEmpty())
        s.Formats_l = formatsLow;
    s.FullScale_l = fullScaleLow;
    series[size_t(index)] = std::move(s);
    events[size_t(index)].EventVisible = false;
    return index;
}

int32_t GraphData::SecondsFromStart(OleDate date) const
{
    // The date difference in days divided by a day's fraction gives seconds; half a day gives
    // 43200. The negated comparisons also send NaN to the lowest int32 value.
    const double seconds = vb::RoundHalfEven((date - SampleDate(0)) / (1.0 / 86400.0));
    if (!(seconds > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(seconds < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(seconds);
}

OleDate GraphData::ValueX(int32_t index) const
{
    CheckSample(index);
    return SampleDate(index);
}

void GraphData::SetValueX(int32_t index, OleDate date)
{
    CheckSample(index);
    // X of sample 0 is always 0. Other samples take X from sample 0's date at the time of the
    // call, so resetting sample 0 later leaves their X unchanged.
    if (size_t(index) >= times.size())
        times.resize(size_t(index) + 1);
    times[size_t(index)].date = date;
    times[size_t(index)].X = index == 0 ? 0 : SecondsFromStart(date);
}

void GraphData::SetDataX(int32_t number, OleDate date)
{
    // Index kMaxSamples passes CheckSample but is refused here. A negative number throws before
    // SampleCount changes.
    if (number >= kMaxSamples)
        return;
    SetValueX(number, date);
    if (SampleCount < number + 1)
        SampleCount = number + 1;
}

GraphSeries& GraphData::Series(int index)
{
    if (index < 0 || size_t(index) >= series.size())
        throw std::out_of_range("graph: series index out of range");
    return series[size_t(index)];
}

const GraphSeries& GraphData::Series(int index) const
{
    return const_cast<GraphData*>(this)->Series(index);
}

float GraphData::ValueY(int index, int32_t number) const
{
    CheckSample(number);
    return Series(index).Value(number);
}

void GraphData::SetValueY(int index, int32_t number, float value)
{
    // A negative index passes this test and then throws in Series().
    if (index >= SeriesCount())
        return;
    CheckSample(number);
    GraphSeries& s = Series(index);
    // The gap is padded with zeros, which are not the missing mark.
    if (size_t(number) >= s.Values.size())
        s.Values.resize(size_t(number) + 1, 0.0f);
    s.Values[size_t(number)] = value;
    if (s.LastIndex < number)
        s.LastIndex = number;
}

OleDate GraphData::EventX(int gasNo, int32_t number) const
{
    // Called only for its range check.
    Series(gasNo);
    CheckEvent(number);
    return events[size_t(gasNo)].Events[size_t(number)].date;
}

void GraphData::SetEventX(int gasNo, int32_t number, OleDate date)
{
    if (number >= kMaxEvents)
        return;
    Series(gasNo);
    CheckEvent(number);
    GraphEvent& e = events[size_t(gasNo)].Events[size_t(number)];
    e.date = date;
    // Without a sample-0 date, X stays 0 and the event count is not raised.
    if (vb::RoundHalfEven(SampleDate(0)) == 0) {
        e.X = 0;  // no sample date yet: nothing to measure from
        return;
    }
    e.X = SecondsFromStart(date);
    if (eventCount[size_t(gasNo)] < number + 1)
        eventCount[size_t(gasNo)] = int16_t(number + 1);
}

QString GraphData::EventFlag(int sampleNum, int32_t index) const
{
    CheckEvent(index);
    if (sampleNum < 0)
        throw std::out_of_range("graph: series index out of range");
    if (sampleNum < SeriesCount())
        return events[size_t(sampleNum)].Texts[size_t(index)];
    return GlobalEventText[size_t(index)];
}

void GraphData::SetEventFlag(int sampleNum, int32_t index, const QString& text)
{
    if (index >= kMaxEvents)
        return;
    CheckEvent(index);
    if (sampleNum < 0)
        throw std::out_of_range("graph: series index out of range");
    if (sampleNum < SeriesCount())
        events[size_t(sampleNum)].Texts[size_t(index)] = text;
    else
        GlobalEventText[size_t(index)] = text;
}

bool GraphData::EventVisible(int sampleNum) const
{
    if (sampleNum < 0)
        throw std::out_of_range("graph: series index out of range");
    return sampleNum < SeriesCount() ? events[size_t(sampleNum)].EventVisible : GlobalEventsVisible;
}

void GraphData::SetEventVisible(int sampleNum, bool visible)
{
    if (sampleNum < 0)
        throw std::out_of_range("graph: series index out of range");
    if (sampleNum < SeriesCount())
        events[size_t(sampleNum)].EventVisible = visible;
    else
        GlobalEventsVisible = visible;
}

int16_t GraphData::EventCount(int gasNo) const
{
    Series(gasNo);
    return eventCount[size_t(gasNo)];
}

void GraphData::SetEventCount(int gasNo, int16_t count)
{
    Series(gasNo);
    eventCount[size_t(gasNo)] = count;
}

int32_t GraphData::UsableEventCount(int gasNo) const
{
    // Negative counts read 0. gasNo is not checked here.
    return std::clamp<int32_t>(eventCount[size_t(gasNo)], 0, kMaxEvents + 1);
}

}  // namespace graph
