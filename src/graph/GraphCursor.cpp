/*
 * Works on the cursor of a graph, a fractional sample index CursorIndex that is rounded to a
 * sample for every use. KeepCursorInWindow pulls it into MinX to MaxX, and CursorText builds the
 * read-out. PlaceCursor positions the line and the label in picture units, using LabelNudge from
 * CursorKey. SearchEvent hit-tests the markers recorded by the last drawing. CursorText writes
 * FormatX and missing FormatY values back into the data, which is why it takes the data non-const.
 */
#include "graph/GraphCursor.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "graph/GraphScale.h"
#include "platform/units/Twips.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {
// One screen pixel in twips, and the vertical reach of SearchEvent in picture units.
constexpr float kPixel = twips::kTwipsPerPixel;
constexpr float kReach = 180;

int32_t CursorSample(const GraphData& data)
{
    return int32_t(Round(data.CursorIndex));
}
}  // namespace

void KeepCursorInWindow(GraphData& data)
{
    const float x = float(data.X(CursorSample(data)));
    if (x < data.MinX) {
        int32_t i = FindSampleIndex(data, data.MinX);
        // When the sample found lies left of MinX, the next one is taken so the cursor lands
        // inside the window.
        if (float(data.X(i)) < data.MinX)
            ++i;
        data.CursorIndex = float(i);
    } else if (x > data.MaxX) {
        data.CursorIndex = float(FindSampleIndex(data, data.MaxX));
    }
}

QString CursorText(GraphData& data)
{
    const int32_t c = CursorSample(data);
    // FormatX is overwritten on every call with a month/day time format.
    data.FormatX = QStringLiteral("mm/dd hh:nn:ss");
    QString text = QStringLiteral("[") + vb::FormatDate(data.SampleDate(c), data.FormatX) + QStringLiteral("]\n");
    for (int s = 0; s < data.SeriesCount(); ++s) {
        GraphSeries& g = data.series[size_t(s)];
        if (!g.Visible)
            continue;
        if (g.FormatY.isEmpty())
            g.FormatY = QStringLiteral("##0.0");
        const float v = g.Value(c);
        text += g.Name + QStringLiteral(" : ");
        if (IsMissing(v))
            text += QStringLiteral("-----");
        else
            text += vb::FormatSingle(v, v < g.FullScale_l ? g.Formats_l : g.FormatY);
        text += QLatin1Char('\n');
    }
    return text;
}

CursorPlace PlaceCursor(const GraphData& data, float labelWidth, float labelHeight)
{
    const int32_t c = CursorSample(data);
    const float xc = float(data.X(c));
    CursorPlace place;
    place.LineX = xPos(data, xc);
    place.LineTop = data.plot.Top + kPixel;
    place.LineBottom = data.plot.Bottom() - kPixel;
    // Starts far above any position, so the largest y, the lowest curve point on screen, wins. A
    // missing value counts at kNoValueMark.
    float f = -1e8f;
    for (int s = 0; s < data.SeriesCount(); ++s) {
        const float v = data.series[size_t(s)].Value(c);
        f = std::max(f, yPos(data, IsMissing(v) ? kNoValueMark : v, s));
    }
    // Clamped so the label's lower edge stays within the plot even when a value lies outside it.
    f = std::clamp(f, data.plot.Top, data.plot.Bottom());
    place.LabelTop = f - labelHeight + data.LabelNudge * kPixel;
    // Cursor in the left half, or exactly at the middle, puts the label right of the line; in the
    // right half it goes left. With MinX 0 and MaxX 3600, xc = 1800 goes right.
    if (xc <= data.MinX + (data.MaxX - data.MinX) / 2)
        place.LabelLeft = place.LineX + 2 * kPixel;
    else
        place.LabelLeft = place.LineX - labelWidth - 2 * kPixel;
    return place;
}

bool CursorKey(GraphData& data, int keyCode, int shift, float labelHeightPixels)
{
    const float d = (shift & kShiftBit) != 0 ? 10 : 1;
    switch (keyCode) {
    case kKeyLeft:
        // A step that would pass an end is refused, not shortened: at index 5, Shift+Left needs 5
        // - 10 >= 0, fails, and the cursor stays.
        if (data.CursorIndex - d >= 0) {
            data.CursorIndex -= d;
            return true;
        }
        return false;
    case kKeyRight:
        if (data.CursorIndex + d <= float(data.SampleCount - 1)) {
            data.CursorIndex += d;
            return true;
        }
        return false;
    case kKeyUp:
        // Up lowers LabelNudge, which lifts the label, while the nudge stays above minus the
        // label's height.
        if (data.LabelNudge > -labelHeightPixels) {
            data.LabelNudge -= d;
            return true;
        }
        return false;
    case kKeyDown:
        if (data.LabelNudge < labelHeightPixels) {
            data.LabelNudge += d;
            return true;
        }
        return false;
    default:
        return false;
    }
}

FoundEvent SearchEvent(const GraphData& data, const std::vector<DrawnMarker>& markers, float x, int32_t y)
{
    // These starting distances exceed any bound below, so with no marker checked nothing is found.
    double bestDX = 99999999;
    double bestDY = 99999999;
    FoundEvent found;
    if (x >= data.MinX && x <= data.MaxX) {
        for (const DrawnMarker& m : markers) {
            if (size_t(m.Series) >= data.events.size() || m.Event < 0 || m.Event > kMaxEvents)
                continue;  // a marker of a drawing before the tables were emptied
            const GraphSeriesEvents& ev = data.events[size_t(m.Series)];
            const double dx = std::fabs(double(m.X) - x);
            const double dy = std::fabs(double(m.Row) - y);
            // Distances are stored rounded, so later markers are compared against the rounded
            // values.
            if (dx < bestDX) {
                found = {ev.Events[size_t(m.Event)].date, ev.Texts[size_t(m.Event)]};
                bestDX = Round(dx);
                bestDY = Round(dy);
            } else if (dx == bestDX && dy < bestDY) {
                found = {ev.Events[size_t(m.Event)].date, ev.Texts[size_t(m.Event)]};
                bestDY = Round(dy);
            }
        }
    }
    // The X bound scales with the window: MinX 0 and MaxX 3600 accept markers nearer than 90
    // seconds, and within 180 units vertically.
    if ((data.MaxX - data.MinX) / 40 > bestDX && bestDY < kReach)
        return found;
    return {};
}

}  // namespace graph
