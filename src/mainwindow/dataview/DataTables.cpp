/*
 * Fills the Data View's two grids for the browsed log. WriteSummary picks a summary builder by
 * b.Types. ShowDataTable then unhides every column and lets the matching table builder write the
 * rows inside one BeginUpdate/EndUpdate pair. A BusyPointer keeps the wait cursor up for the whole
 * fill.
 */
#include "mainwindow/dataview/DataTables.h"

#include "mainwindow/dataview/DataTablesCommon.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QGuiApplication>

namespace dataview {

using namespace tables;

namespace {

// The hourglass while the grids are filled, the default pointer again on every road out.
class BusyPointer {
public:
    BusyPointer()
    {
        // Without a GUI application, such as a console or test run, no cursor is set, and active_
        // keeps the destructor from restoring one that was never pushed.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            active_ = false;
    }
    ~BusyPointer()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    // Copying is deleted so that one cursor push is never restored twice.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool active_ = true;
};

template <class Record>
void LastDownload(const Record& r, grid::GridModel& summary)
{
    // GasBaseInfo slots 8, 7, 6 and 2 go in as serial, station, user and date, in the order
    // ShowLastDownloadSummary takes them.
    ShowLastDownloadSummary(r.GasBaseInfo(8), r.GasBaseInfo(7), r.GasBaseInfo(6), r.GasBaseInfo(2), summary);
}

template <class Record>
void Sampling(const Record& r, grid::GridModel& summary)
{
    // Slots 4, 5 and 8 become start, end and serial.
    ShowSamplingSummary(r.GasBaseInfo(4), r.GasBaseInfo(5), r.GasBaseInfo(8), summary);
}

// The summary half: by log type only. False for a type without a summary.
bool WriteSummary(BrowseDatasType& b, grid::GridModel& summary)
{
    switch (b.Types) {
    case 1:
    case 9: ShowIntervalSummary(*b.Interval, b.Types, summary); return true;
    case 2: ShowAlarmSummary(*b.Alarm, summary); return true;
    case 3:
    case 10: LastDownload(*b.History, summary); return true;
    case 5: LastDownload(*b.AlarmEvent, summary); return true;
    case 6: LastDownload(*b.Trouble, summary); return true;
    case 7: LastDownload(*b.Power, summary); return true;
    case 14: LastDownload(*b.Setting, summary); return true;
    case 11: Sampling(*b.Snap, summary); return true;
    case 13: Sampling(*b.Leak, summary); return true;
    case 16: Sampling(*b.Benzene, summary); return true;
    // The summary grid is left untouched here; ShowEventTable fills it, but only while the table
    // is selected.
    case 8: return true;  // the table branch writes it
    default:
        // Any other type leaves a blank 1x1 grid and returns false, so the page hides the summary.
        summary.Clear();
        summary.SetCols(1);
        summary.SetRows(1);
        return false;
    }
}

}  // namespace

TableResult ShowDataTable(BrowseDatasType& b, const TableState& state, grid::GridModel& summary, grid::GridModel& table)
{
    BusyPointer busy;
    TableResult result;
    result.summaryVisible = WriteSummary(b, summary);
    // Columns that an earlier table hid are shown again before any builder runs.
    for (int c = 0; c < table.Cols(); ++c)
        table.SetColHidden(c, false);
    table.BeginUpdate();
    if (state.tableSelected) {
        switch (b.Types) {
        case 1: ShowIntervalTable(*b.Interval, state, summary, table); break;
        case 2: ShowAlarmTable(*b.Alarm, table, result); break;
        case 3:
        case 10: ShowHistoryTable(*b.History, b.Types == 10, table); break;
        case 5:
        case 6:
        case 7:
        case 8: ShowEventTable(b, state, summary, table, result); break;
        case 14: ShowSettingTable(b, state, table, result); break;
        case 11: ShowSnapShotTable(*b.Snap, table); break;
        case 16: ShowBenzeneTable(*b.Benzene, table); break;
        case 13: ShowLeakTable(*b.Leak, table); break;
        default: break;
        }
    }
    // Type 9 has a summary but no table builder, so whatever the grid still holds is cleared.
    if (b.Types == 9)
        table.Clear();
    // Every table's first row holds its titles, which stay in sight while the rows scroll.
    table.SetFixedRows(1);
    table.EndUpdate();
    return result;
}

}  // namespace dataview
