// The trend graph of the Data View: the browsed interval or alarm trend placed into the page's
// graph control with its series, events, titles and the alarm moment, the series boxes set from
// the log's channels, and the zoom list built from the number of samples placed.
#pragma once

#include "core/OleDate.h"
#include "mainwindow/dataview/DataViewHooks.h"
#include "mainwindow/shell/BrowseDatasType.h"

#include <QString>
#include <cstdint>
#include <vector>

class DataViewPage;

namespace dataview {

// The page's state the graph reads and sets.
struct GraphState {
    int16_t unitIR = kUnitIrLel;  // the IR range unit of the graph
    bool irSyncing = false;  // true while the graph selects an IR button itself
};

// The number of plottable readings (0 or more, or over range) of the better of the two gas
// channels that are enabled; 0 when neither is. The temperature channel does not count.
int32_t CountPlottableSamples(const clsInterval& record);

// The samples of an interval trend the graph places, in order: the first and the last, and every
// sample whose readings differ from the sample before or the sample after (a run of equal samples
// keeps its first and last).
std::vector<int32_t> PlacedIntervalSamples(clsInterval& record);

// The value the graph places for reading v of a channel of full scale fs shown with `decimals`:
// fs at or above it, a gap (-0.01) at or below -101, else v rounded to the decimals.
float GraphReading(float v, float fs, int16_t decimals);

// The bottom title of every trend graph (the page's, the pop-up's and the printed one): the dates
// of its first and last sample, each as the medium date and the time.
QString GraphDatesTitle(OleDate first, OleDate last);

// Fills page.vlnGraph from the browsed trend (types 1 and 2; any other type leaves it empty with
// the zoom list "1"). A redraw keeps the series boxes as the user left them; a first show sets
// them from the channels and the IR unit back to %LEL.
void ShowTrendGraph(DataViewPage& page, BrowseDatasType& browse, GraphState& state, bool redraw);

// For a trend newly opened in the Table view: the last log's graph cleared and the IR unit back
// at %LEL, as a first show leaves it, but no graph built (about a third of a large trend's
// opening). The graph is built when the Graph view is first chosen.
void LeaveTrendGraphUnbuilt(DataViewPage& page, GraphState& state);

// The zoom factors offered for a graph of `samples` placed samples.
QStringList ZoomFactors(int32_t samples);

}  // namespace dataview
