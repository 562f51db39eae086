// The page routines of a print job. Each draws on the writer's surface from where the page
// header left it; a failure raises PrintError or the database's error, which ends the job.
#pragma once

#include "printing/PageWriter.h"

#include <array>

class uclVlnGraph;

namespace grid {
class GridModel;
}

namespace printing {

// The Property/Value block of the job's record, from a twentieth of the height down.
void PrintDataSummary(PageWriter& w);
// The calling window's table, by the kind's column layout, with page breaks between records.
void PrintGridTable(PageWriter& w);
// An event log's identity block and its events, newest first, read from the database.
void PrintEventList(PageWriter& w);
// A stored calibration or bump-test history read anew from the database.
void PrintCalibrationHistory(PageWriter& w);
// Columns 0 to 6 of the history page's list; formFontSize is the size of the job's own font,
// whose 0.65 the rows take when the page stayed portrait.
void PrintLastCalibration(PageWriter& w, const grid::GridModel& list, double formFontSize);
void PrintLastBumpTest(PageWriter& w, const grid::GridModel& list, double formFontSize);

// What the trend graph takes from the settings: the series colours and the line widths.
struct GraphLook {
    std::array<int32_t, 3> colors{};
    float dataLineWidth = 1;
    float scaleLineWidth = 1;
};
GraphLook CurrentGraphLook();
// Loads the job's trend (kinds 1 and 2) into the graph: every sample of the log.
void LoadTrendGraph(uclVlnGraph& graph, const PrintJob& job, const GraphLook& look);
// Places the loaded graph on the page under the summary block (the position is where the block
// ended) and draws it there.
void DrawTrendGraph(PageWriter& w, uclVlnGraph& graph);

}  // namespace printing
