// The cursor, its read-out, the arrow keys and the hit test of the event markers: functions of
// the data and of the last drawing, in the units of the picture (twips on the screen).
#pragma once

#include "graph/GraphData.h"
#include "graph/GraphDraw.h"

#include <QString>

#include <vector>

namespace graph {

// Key codes and the Shift bit as the host's key events carry them.
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kShiftBit = 1;

// Pulls CursorIndex back into the X window: the first sample at or after MinX, or the last at
// or before MaxX.
void KeepCursorInWindow(GraphData& data);
// The read-out: the sample's date in brackets, then "name : reading" per shown series ("-----"
// for a missing reading), one line each. A shown series without a value format gets "##0.0".
QString CursorText(GraphData& data);

struct CursorPlace {
    float LineX = 0;
    float LineTop = 0;
    float LineBottom = 0;
    float LabelLeft = 0;
    float LabelTop = 0;
};
// Where the line and a read-out label of that size go: the label's lower edge at the lowest
// curve point under the cursor (moved by LabelNudge pixels), beside the line towards the
// window's wider half.
CursorPlace PlaceCursor(const GraphData& data, float labelWidth, float labelHeight);

// An arrow key: Left/Right move the cursor by 1 (10 with Shift) within the samples, Up/Down move
// the label by as much within its own height (labelHeightPixels). False when nothing changed.
bool CursorKey(GraphData& data, int keyCode, int shift, float labelHeightPixels);

struct FoundEvent {
    OleDate Date = 0;  // 0: nothing found
    QString Text;
};
// The drawn marker nearest to (x seconds, y picture units): nearest in X, then in Y; found only
// within a fortieth of the X window and 180 units of its row.
FoundEvent SearchEvent(const GraphData& data, const std::vector<DrawnMarker>& markers, float x, int32_t y);

}  // namespace graph
