/*
 * Connects the Time page's controls to the timeline. The constructor titles and ticks the check
 * boxes and wires the serial list, the Export button and the window's FillSerialList hook.
 * FillSerialList loads the serial numbers and, through cmbSerial_Click, builds the grid of the
 * first one. cmbSerial_Click opens the database, builds the rows, and fills and sizes the grid.
 * chkItem_Click hides or shows the column whose heading matches the box. cmdSave_Click asks for a
 * path, and SaveData writes the grid as CSV. Database and file failures end in a critical message
 * box.
 */
#include "mainwindow/export/TimePageCommands.h"

#include "core/Database.h"
#include "core/SafeSaveFile.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "mainwindow/export/TextNumbers.h"
#include "mainwindow/export/Timeline.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/db/Sqlite.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QSignalBlocker>

namespace exporttext {

TimePageCommands::TimePageCommands(frmMain& window) : QObject(&window), window_(window)
{
    TimePage& page = *window_.Time();
    const QStringList captions = CheckBoxCaptions();
    // captions must have an entry for every box, since they are indexed by the boxes' count.
    for (int i = 0; i < static_cast<int>(page.chkItem.size()); ++i) {
        page.chkItem[i]->setText(captions[i]);
        // The box is ticked before the connection is made, so this does not call chkItem_Click
        // while the grid is still empty; every column starts shown.
        page.chkItem[i]->setChecked(true);
        // The lambda captures i by value, so each box reports its own index.
        connect(page.chkItem[i], &QCheckBox::toggled, this, [this, i] { chkItem_Click(i); });
    }
    connect(page.cmbSerial, &QComboBox::activated, this, [this] { cmbSerial_Click(); });
    connect(page.cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    window_.hooks.FillSerialList = [this] { FillSerialList(); };
}

void TimePageCommands::DatabaseFailed(const QString& reason)
{
    ui::Current().MessageBox(&window_, modMain::LoadMessage(modMain::kTextDatabaseError, {reason}),
                             modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle), ui::Icon::Critical,
                             ui::Buttons::Ok);
}

void TimePageCommands::FillSerialList()
{
    TimePage& page = *window_.Time();
    // The page is hidden during the refill and given back its earlier visibility at the end.
    const bool visible = page.isVisible();
    page.setVisible(false);
    QStringList serials;
    try {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        serials = TimelineSerials(conn);
    } catch (const db::Error& e) {
        DatabaseFailed(e.Text());
    }
    {
        // Signals are blocked while the list is rebuilt. The timeline of the first entry is then
        // built once by the explicit call below.
        const QSignalBlocker blocker(page.cmbSerial);
        page.cmbSerial->clear();
        page.cmbSerial->addItems(serials);
        if (!serials.isEmpty())
            page.cmbSerial->setCurrentIndex(0);
    }
    // With no serials the grid keeps its old contents.
    if (!serials.isEmpty())
        cmbSerial_Click();
    page.setVisible(visible);
}

void TimePageCommands::cmbSerial_Click()
{
    TimePage& page = *window_.Time();
    std::vector<TimelineRow> rows;
    try {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        // The rows are built from the list's current text, so it must show a serial number.
        rows = BuildTimeline(conn, page.cmbSerial->currentText());
    } catch (const db::Error& e) {
        DatabaseFailed(e.Text());
        // On failure the grid keeps what it showed before.
        return;
    }
    FillTimeline(page.vfgTimeSummary->Model(), rows);
    // AutoSize covers the columns from No to Bump only; the setting column is sized below.
    page.vfgTimeSummary->AutoSize(kColNo, kColBump);
    // The setting column keeps its width unless that cuts its heading or its texts.
    grid::GridView& view = *page.vfgTimeSummary;
    // For example, a needed width of 120 against a current width of 90 widens the column to 120,
    // while a column already 150 wide stays at 150.
    if (const int needed = view.TextWidth(kColSetting); needed > view.CurrentWidth(kColSetting))
        view.Model().SetColWidth(kColSetting, needed);
}

void TimePageCommands::chkItem_Click(int index)
{
    TimePage& page = *window_.Time();
    grid::GridModel& g = page.vfgTimeSummary->Model();
    const QString heading = CheckBoxColumnHeading(index);
    // The search starts at the power column, the first one a box controls, and matches the heading
    // text in row 0. An index with no heading gives an empty string, which matches nothing, so
    // nothing changes.
    for (int c = kColPower; c < g.Cols(); ++c) {
        if (g.TextMatrix(0, c) == heading) {
            // The column is hidden when the box is unticked and shown when it is ticked.
            g.SetColHidden(c, !page.chkItem[static_cast<size_t>(index)]->isChecked());
            return;
        }
    }
}

void TimePageCommands::cmdSave_Click()
{
    ui::FileRequest request;
    request.filter = QStringLiteral("csv file|*.csv|All|*.*|");
    request.filterIndex = 1;
    request.fileName = QDir(window_.AppFolder()).filePath(QStringLiteral("Time.csv"));
    request.confirmOverwrite = true;
    // An empty path writes nothing.
    const QString path = ui::Current().SaveFileName(&window_, request);
    if (!path.isEmpty())
        SaveData(path);
}

bool TimePageCommands::SaveData(const QString& path)
{
    // Save gives an empty string on success and the reason otherwise.
    const QString error = SafeSaveFile::Save(path, TimeCsvBytes(window_.Time()->vfgTimeSummary->Model()));
    if (error.isEmpty())
        return true;
    // The message has three lines: the file error text, the path in native form, and the reason.
    ui::Current().MessageBox(&window_,
                             modMain::LoadMessage(kTextFileError) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path)
                                 + QStringLiteral("\r\n") + error,
                             modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle), ui::Icon::Critical,
                             ui::Buttons::Ok);
    return false;
}

}  // namespace exporttext
