/*
 * Runs one print job from start to end: GoPrinter loads a trend graph when the job has a
 * PrintType, asks the services for a destination, opens a document in the job's orientation, and
 * hands a PageWriter over the document's page to PrintPages, which prints the header and then the
 * pages chosen by PrintType and DataType. An exception while loading or drawing goes to the failed
 * callback with a Failed outcome, and one while drawing also aborts the document. SystemServices
 * binds the hooks to the running program, and Print, PrintReport and HistoryListPrinter::PrintList
 * each build a job and pass it through GoPrinter.
 */
#include "printing/GoPrinter.h"

#include "core/modMain.h"
#include "graph/uclVlnGraph.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/Ui.h"
#include "printing/TextNumbers.h"

#include <QApplication>
#include <QGuiApplication>

namespace printing {

namespace {

// A nonzero PrintType prints the summary and the trend graph whatever DataType is; graph is then
// non-null because GoPrinter loads it under the same test.
void PrintPages(PageWriter& w, const PrintJob& job, uclVlnGraph* graph, double formFontSize)
{
    w.PrintPageHeader();
    if (job.PrintType) {
        PrintDataSummary(w);
        DrawTrendGraph(w, *graph);
        return;
    }
    switch (job.DataType) {
    case 1:
    case 2:
    case 3:
    case 10:
    case 11:
    case 13:
    case 14:
    case 16:
        PrintDataSummary(w);
        PrintGridTable(w);
        return;
    // Kind 9 gets only its summary block, with no table.
    case 9: PrintDataSummary(w); return;
    case kLastCalibration:
    case kLastBumpTest:
        // A list job without its list raises PrintError, which GoPrinter turns into an aborted
        // document and a failure message.
        if (job.HistoryList == nullptr)
            throw PrintError("a history list job without its list");
        if (job.DataType == kLastCalibration)
            PrintLastCalibration(w, *job.HistoryList, formFontSize);
        else
            PrintLastBumpTest(w, *job.HistoryList, formFontSize);
        return;
    case kCalibrationReport:
        if (!job.ReportPage)
            throw PrintError("a calibration report without its page");
        job.ReportPage(w);
        return;
    // Every kind not named above prints as an event list.
    default: PrintEventList(w); return;
    }
}

// The wait pointer while pages are drawn.
class WaitPointer {
public:
    WaitPointer()
    {
        // Only a widget application has an override cursor; otherwise set_ stays false and the
        // destructor restores nothing.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            set_ = true;
        }
    }
    ~WaitPointer()
    {
        if (set_)
            QApplication::restoreOverrideCursor();
    }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    bool set_ = false;
};

}  // namespace

PrintServices SystemServices(QWidget* parent)
{
    PrintServices s;
    s.choose = [parent] { return ChooseDestination(parent, SystemPrinters()); };
    s.open = OpenDocument;
    s.failed = [parent](const QString& why) {
        QString text = modMain::LoadMessage(kTextPrintingFailed);
        if (!why.isEmpty())
            text += QStringLiteral("\n\n") + why;
        ui::Current().MessageBox(parent, text, modMain::LoadMessage(kTextPrintTitle), ui::Icon::Critical,
                                 ui::Buttons::Ok);
    };
    s.look = CurrentGraphLook();
    // A font sized in pixels reports a negative point size, so 9 points is used then.
    s.formFontSize = QGuiApplication::font().pointSizeF() > 0 ? QGuiApplication::font().pointSizeF() : 9;
    return s;
}

JobOutcome GoPrinter(const PrintJob& job, const PrintServices& services)
{
    // Reports through failed only when it is set, and always yields Failed, so each failure path
    // is a single return.
    auto fail = [&services](const QString& why = QString()) {
        if (services.failed)
            services.failed(why);
        return JobOutcome::Failed;
    };
    // The graph is loaded before the printer is chosen, into the job's own control.
    std::unique_ptr<uclVlnGraph> graph;
    try {
        if (job.PrintType) {
            graph = std::make_unique<uclVlnGraph>();
            graph->setVisible(false);
            LoadTrendGraph(*graph, job, services.look);
        }
    } catch (const std::exception&) {
        // A graph that fails to load ends the job before any printer dialog appears.
        return fail();
    }
    const std::optional<Destination> destination = services.choose();
    if (!destination)
        return JobOutcome::Cancelled;
    QString why;
    std::unique_ptr<PrintDocument> doc = services.open(*destination, job.WantedOrientation(), &why);
    if (doc == nullptr)
        return fail(why);
    // Set only after the choice and the open, so those dialogs keep the normal pointer; it is
    // restored on every return below.
    WaitPointer wait;
    try {
        PageWriter w(doc->Page(), job);
        PrintPages(w, job, graph.get(), services.formFontSize);
    } catch (const std::exception&) {
        doc->Abort();
        return fail();
    }
    if (!doc->Finish(&why))
        return doc->Cancelled() ? JobOutcome::Cancelled : fail(why);
    return JobOutcome::Printed;
}

void Print(const dataview::PrintRequest& request, const dataview::PrintSource& source)
{
    const PrintServices services = SystemServices(QApplication::activeWindow());
    const std::optional<PrintJob> job = MakeJob(request, &source);
    // No job could be made from the request: the failure message is shown with no reason.
    if (!job) {
        services.failed({});
        return;
    }
    GoPrinter(*job, services);
}

JobOutcome PrintReport(std::function<void(PageWriter&)> page, QWidget* parent)
{
    return GoPrinter(MakeReportJob(std::move(page)), SystemServices(parent));
}

void HistoryListPrinter::PrintList(int dataType, const grid::GridModel& list)
{
    const PrintServices services = SystemServices(parent_);
    // A list with no rows returns without a message; one with only its title row still prints.
    if (list.Rows() < 1)
        return;
    const std::optional<PrintJob> job = MakeHistoryListJob(dataType, list);
    if (!job) {
        services.failed({});
        return;
    }
    GoPrinter(*job, services);
}

}  // namespace printing
