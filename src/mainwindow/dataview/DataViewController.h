// The Data View page's code: opening the browsed log (the Data page's View Data button and the
// list's double click), its reload per log type, the handlers of the page's views, boxes and
// lists, the commands (Print, copy, Export, Summary, Return) and the drill-down from an event
// to its alarm trend. The handlers are public so that tests drive them without user input;
// the page's controls call them only on the user's own clicks.
//
// The parts above the Data View (export text, print job, alarm-trend pop-up, certificate) are
// reached through `hooks`, which the program fills when it starts; a command whose hook is
// empty is disabled (Print, Export and copy of a table) or ends after its search (drill-down).
#pragma once

#include "core/OleDate.h"
#include "mainwindow/dataview/DataViewHooks.h"
#include "mainwindow/dataview/DrillDown.h"
#include "mainwindow/dataview/ReloadFailure.h"
#include "mainwindow/dataview/TrendGraph.h"
#include "mainwindow/operations/OperationGate.h"

#include <QObject>
#include <QPoint>
#include <functional>

class frmMain;
class QButtonGroup;
namespace modTrendFile {
struct SampleFileFill;
}
class DataViewPage;

namespace dataview {

class DataViewController : public QObject, public PrintSource {
    Q_OBJECT

public:
    // Fills the window's OpenDataView hook and connects the page's controls.
    explicit DataViewController(frmMain& window);
    ~DataViewController() override;

    // The parts above the Data View; empty until the program fills them.
    DataViewHooks hooks;
    // The operation mode word the export sets to "writing a file" (the program gives the
    // instrument operations' own; a gate of the page's own until then).
    operations::OperationGate* gate = &ownGate_;
    // Pops up the certificate menu at a screen point; true when its "Report" entry was chosen.
    // Tests replace it.
    std::function<bool(const QPoint&)> PopupCertificateMenu;

    // ---- Entry and loading ----
    void cmdDetail_Click();
    void OpenDataView();

    // ---- Handlers of the page's controls ----
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void chkEvent_Click();
    void chkOutline_Click();
    void cmbBrowse_Click();
    void optIr_Click(int index);
    void chkRawData_Click();
    // Commands: 0 Print, 1 copy, 2 Export, 3 Summary, 4 Return.
    void cmdBrowse_Click(int index);

    // ---- Mouse (x, y in twips of the graph; row and column of the table) ----
    void vlnGraph_MouseDown(float x, float y);
    void vlnGraph_MouseMove(float x, float y);
    void vfgBrowse_MouseDown(Qt::MouseButton button, int row, int col, const QPoint& globalPos);
    void vfgBrowse_MouseMove(int row, int col);
    // Scrolls a table just built for the shown log to where it starts: an alarm trend's with its
    // alarm moment (row 181) in the middle, a trend shown as an interval trend and every other
    // table at row 1.
    void ScrollTableStart();
    // Searches the alarm trend of an event of the shown interval trend and hands it to the
    // pop-up; the message "Trend data not found" when there is none.
    void OpenAlarmTrend(OleDate eventDate);

    // ---- Page state ----
    // The shown log was loaded (false after a failed reload or with no log: commands disabled).
    bool Loaded() const { return loaded_; }
    bool BrowseViewBuilt() const { return browseViewBuilt_; }
    int16_t UnitIR() const { return graph_.unitIR; }
    bool CondensedView() const { return condensedView_; }
    QString LastSavePath() const { return lastSavePath_; }
    int CertificateRow() const { return certificateRow_; }
    // The last hand-off to the pop-up.
    const TrendLink& LastTrendLink() const { return trendLink_; }

    // PrintSource: the page's grids and series boxes.
    const grid::GridModel& BrowseTable() const override;
    const grid::GridModel& SummaryTable() const override;
    bool SeriesChecked(int series) const override;

    // The file name the Export command proposes: the last saved path with its last three
    // characters made `ext` (kept when they already read so, in any case), or "Sample.<ext>" in
    // the application folder.
    static QString ProposeSavePath(const QString& lastSavePath, const QString& appFolder, const QString& ext);

    // Enables the commands for the shown log, its view and the hooks that are filled.
    void UpdateCommands();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    // False when the table could not be read (the page is then empty, its commands disabled).
    bool RunShowDataTable();
    void RunShowTrendGraph(bool redraw);
    bool GraphSelected() const;
    bool TrendType() const;
    // What the reload read of the shown trend's sample file (a whole file for any other log).
    modTrendFile::SampleFileFill ShownSampleFill() const;
    // A failed reload: the message, an empty page and disabled commands.
    void ReloadFailed(const ReloadFailure& failure);
    void EmptyPage();
    void SelectOption(int index);  // -1: neither
    void SetBoxes(bool enabled);
    void SetCaption(int typeText);
    void WriteRawData();
    void RefreshGraph();
    // The kind of event marker at (x, y) of the graph, with its date; none while the Event box
    // is unchecked.
    EventLink GraphEventAt(float x, float y, OleDate& date) const;
    // Commands.
    void Print();
    void Copy();
    void Export();
    void ExportTable();
    void ExportGraph();
    // Shows the save dialog; the chosen path, empty when cancelled or the user keeps the old file.
    QString AskSavePath(const QString& ext, int filterText);
    void WriteFailed();

    frmMain& window_;
    DataViewPage& page_;
    operations::OperationGate ownGate_;
    QButtonGroup* options_ = nullptr;  // Table and Graph
    GraphState graph_;
    bool loaded_ = false;
    bool browseViewBuilt_ = false;
    bool condensedView_ = false;
    bool exportRawData_ = false;
    QString lastSavePath_;
    int filterIndex_ = 1;  // the file type the user last chose in a save dialog (from 1)
    int certificateRow_ = 0;
    TrendLink trendLink_;
};

}  // namespace dataview
