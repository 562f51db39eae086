// What the graph control holds: series of single-precision readings over one shared table of
// sample dates, per-series events, global events at samples, and the ranges and scales that the
// layout computes. Plain data with the setters' rules; no widget and no drawing, so the rules
// are tested on their own. The control (uclVlnGraph.h) exposes these under the members' names.
//
// Indexes and counts of samples are 32-bit and the tables grow as samples are set, so a log of
// any length is held whole; kMaxSamples is the highest index a setter takes (far above the
// largest log the instrument's memory can hold). An index outside a table raises
// std::out_of_range and changes nothing; the setters that the hosts call with series numbers
// beyond the series count ignore such calls instead.
#pragma once

#include "core/OleDate.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace graph {

// A reading equal to this single-precision value is missing (compared exactly). A reading that
// is not a finite number is missing as well.
inline constexpr float kNoValueMark = -0.01f;
inline constexpr int32_t kMaxSamples = 0xFFFFF;
// Event slots 0 to kMaxEvents exist; the setters take 0 to kMaxEvents - 1.
inline constexpr int32_t kMaxEvents = 2048;

inline bool IsMissing(float v)
{
    return v == kNoValueMark || !std::isfinite(v);
}

struct GraphSeries {
    QString Name;
    QString unit;
    int32_t Colour = 0;
    int32_t LastIndex = 0;
    QString FormatY;
    QString Formats_l;
    float FullScale_l = 0;
    float MinY = 0;
    float MaxY = 0;
    float FullScale = 0;
    float PosYStp = 0;
    float YScale = 0;
    bool Visible = false;
    std::vector<float> Values;  // grown as readings are set; unset readings read 0

    float Value(int32_t i) const { return size_t(i) < Values.size() ? Values[size_t(i)] : 0.0f; }
};

struct GraphEvent {
    OleDate date = 0;
    int32_t X = 0;
};

struct GraphSeriesEvents {
    bool EventVisible = false;
    std::vector<GraphEvent> Events = std::vector<GraphEvent>(kMaxEvents + 1);
    std::vector<QString> Texts = std::vector<QString>(kMaxEvents + 1);
    float EventRowY = 0;
};

struct SampleTime {
    OleDate date = 0;
    int32_t X = 0;
};

// The plot rectangle, in the units of the surface drawn on.
struct PlotRect {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    float Bottom() const { return Top + Height; }
    float Right() const { return Left + Width; }
    // A title that does not fit between the series' names (units) has a line of its own.
    bool TitleTopOwnLine = false;
    bool TitleBottomOwnLine = false;
    // The X labels stand lower, clear of the lowest tick labels, where they reach under an axis.
    bool XLabelsLow = false;
};

struct GraphData {
    GraphData();

    // The series table has SeriesCount() + 1 entries; the last is always an empty spare.
    std::vector<GraphSeries> series;
    std::vector<GraphSeriesEvents> events;
    std::vector<int16_t> eventCount;
    std::vector<SampleTime> times;  // grown as dates are set
    int32_t SampleCount = 0;
    std::vector<QString> GlobalEventText = std::vector<QString>(kMaxEvents + 1);
    bool GlobalEventsVisible = false;

    QString TitleTop;
    QString TitleBottom;
    QString FormatX;
    float MinX = 0;
    float MaxX = 0;
    float PosXStp = 0;
    float XScale = 0;
    PlotRect plot;
    int16_t Zoom = 1;
    float CursorIndex = 0;
    float LabelNudge = 0;

    int SeriesCount() const { return int(series.size()) - 1; }

    // A new series: into entry 0 while that has no name, else appended. Returns its index.
    int AddSample(const QString& names, int32_t colors, const QString& unit, const QString& formats = {},
                  float fullScale = 10, const QString& formatsLow = {}, float fullScaleLow = 0);
    void Clear();

    // The sample dates. SetValueX keeps the seconds from sample 0; SetDataX also raises
    // SampleCount (and ignores indexes from kMaxSamples on).
    OleDate ValueX(int32_t index) const;
    void SetValueX(int32_t index, OleDate date);
    void SetDataX(int32_t number, OleDate date);
    int32_t X(int32_t index) const { return size_t(index) < times.size() ? times[size_t(index)].X : 0; }
    OleDate SampleDate(int32_t index) const { return size_t(index) < times.size() ? times[size_t(index)].date : 0; }

    float ValueY(int index, int32_t number) const;
    void SetValueY(int index, int32_t number, float value);

    OleDate EventX(int gasNo, int32_t number) const;
    void SetEventX(int gasNo, int32_t number, OleDate date);
    QString EventFlag(int sampleNum, int32_t index) const;
    void SetEventFlag(int sampleNum, int32_t index, const QString& text);
    bool EventVisible(int sampleNum) const;
    void SetEventVisible(int sampleNum, bool visible);
    int16_t EventCount(int gasNo) const;
    void SetEventCount(int gasNo, int16_t count);
    // The events of a series that exist in its table (a count set beyond the table reads fewer).
    int32_t UsableEventCount(int gasNo) const;

    // Series members. "Checked" ones raise std::out_of_range beyond the table; the setters that
    // take a series number beyond the series count do nothing.
    GraphSeries& Series(int index);
    const GraphSeries& Series(int index) const;
    bool IsSeries(int index) const { return index >= 0 && index < SeriesCount(); }

    // The seconds between a date and sample 0's date, rounded to the whole second (halves to
    // even) and held within 32 bits.
    int32_t SecondsFromStart(OleDate date) const;
};

}  // namespace graph
