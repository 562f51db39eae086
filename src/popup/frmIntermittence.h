// frmIntermittence: the alarm-trend pop-up. The Data View's drill-down opens it modally on the
// alarm trend of a clicked event; it shows that log as a table (with its summary) or a graph,
// exports the table as text or the graph as a BMP file, hands the log to a print job, and
// returns. The window object lives for the whole run, so its record holder, the IR unit and the
// last exported path survive its closing.
#pragma once

#include "graph/uclVlnGraph.h"
#include "mainwindow/dataview/DataViewHooks.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/grid/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

class frmMain;

class frmIntermittence : public QDialog, public dataview::PrintSource {
    Q_OBJECT

public:
    using PrintFunction = std::function<void(const dataview::PrintRequest&, const dataview::PrintSource&)>;
    using ExportTextMaker = std::function<bool(const dataview::ExportRequest&, const dataview::TextSink&)>;

    // The Data View's page is read from main at every load.
    explicit frmIntermittence(frmMain& main, QWidget* parent = nullptr);

    // Window data the drill-down sets before the window is shown.
    void SetModelName(const QString& name);
    QString ModelName() const { return modelName_; }
    void SetUnitIR(int16_t unitIR) { unitIR_ = unitIR; }
    int16_t UnitIR() const { return unitIR_; }
    QString LastExportPath() const { return lastExportPath_; }

    // The print job (empty: Print disabled) and the export text's builder (empty: the table's
    // export disabled; the graph's picture is saved without it).
    void SetPrintFunction(PrintFunction print) { print_ = std::move(print); }
    void SetExportTextMaker(ExportTextMaker maker) { makeExportText_ = std::move(maker); }

    // Loads the window for the alarm trend the link names (fonts, caption, size, the Data View's
    // choices, the record, the view). The caller then shows it modally.
    void Form_Load(const dataview::TrendLink& link);
    void LoadTrendRecord();
    // The Table/Graph switch, for whichever option is selected.
    void optBrowse_Click();
    void Form_Resize();
    void ShowDataTable();
    void ShowTrendGraph(bool keepUnit);
    // 0 print, 2 export, 3 summary, 4 return.
    void cmdBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void cmbBrowse_Click();
    void optIr_Click(int index);

    // What a print job reads back from the window.
    const grid::GridModel& BrowseTable() const override { return vfgBrowse->Model(); }
    const grid::GridModel& SummaryTable() const override { return vfgSummary->Model(); }
    bool SeriesChecked(int series) const override;

    // The record holder: Types 2, the model, the alarm trend shown (its own SeqNo stays 0).
    BrowseDatasType Browse;

    QGroupBox* fraMenu = nullptr;
    QWidget* fraBody = nullptr;  // the frame's inside under its title: every control's parent
    std::array<QRadioButton*, 2> optBrowse{};
    std::array<QCheckBox*, 8> chkBrowse{};
    QCheckBox* chkEvent = nullptr;
    QLabel* lblTitle1 = nullptr;
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};
    grid::GridView* vfgBrowse = nullptr;
    grid::GridView* vfgSummary = nullptr;
    uclVlnGraph* vlnGraph = nullptr;
    QGroupBox* fraIr = nullptr;
    QString fraIrTag;  // "True" when the record has an infrared channel, "False" after a fill
    std::array<QRadioButton*, 2> optIr{};
    std::array<QLabel*, 6> lblIrCh{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LoadCaptions();
    void ApplyFont();
    // Scrolls the table so that the alarm moment's row stands about the middle of the view.
    void CentreAlarmRow();
    // After a command: the graph, when shown, is redrawn and takes the focus.
    void RefreshGraph();
    bool ExportTable();
    bool ExportPicture();
    // Asks for the file (and whether to replace one that exists); empty when the user declined.
    QString AskFileName(const QString& proposed, const QString& filters);
    // Writes the bytes in place of the file; false (after saying so) when they could not be.
    bool WriteFile(const QString& path, const QByteArray& bytes);
    void ReportNotWritten(const QString& path, const QString& reason);

    frmMain& main_;
    QString modelName_;
    int16_t unitIR_ = dataview::kUnitIrLel;
    bool irSelecting_ = false;
    QString lastExportPath_;
    int chosenFilterIndex_ = 1;  // the save dialog's last file type
    dataview::TrendLink link_;
    bool centrePending_ = false;
    bool loaded_ = false;  // the record's samples were read: the commands on them are offered
    PrintFunction print_;
    ExportTextMaker makeExportText_;
};
