// Running a print job: the printer choice, the document in the kind's orientation, the page
// header and the kind's pages, the end of the document. A cancelled choice (or a queue's job
// cancelled while it is handed over) prints nothing and says nothing; a failure aborts the document (no partial file, no queue job) and says that
// printing failed.
#pragma once

#include "mainwindow/history/HistoryPrintJob.h"
#include "printing/Pages.h"
#include "printing/PrintDocument.h"
#include "printing/PrintJob.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace printing {

// What a job needs from the outside; tests replace each part.
struct PrintServices {
    std::function<std::optional<Destination>()> choose;
    std::function<std::unique_ptr<PrintDocument>(const Destination&, int orientation, QString* why)> open;
    // Tells the user that printing failed, with the reason when one is known.
    std::function<void(const QString& why)> failed;
    GraphLook look;
    double formFontSize = 9;
};

// The services of the running program: the system's queues and the dialogs over parent.
PrintServices SystemServices(QWidget* parent);

enum class JobOutcome { Printed, Cancelled, Failed };

JobOutcome GoPrinter(const PrintJob& job, const PrintServices& services);

// The Data View's and the pop-up's print command (the hook Print of DataViewHooks).
void Print(const dataview::PrintRequest& request, const dataview::PrintSource& source);

// A calibration report (kind 15): the printer choice, a portrait page with the centred title
// "CALIBRATION REPORT" (12 points, bold), then page(w) draws the report on w.S; a failure inside
// page (a PrintError or any exception) aborts the document and says that printing failed.
JobOutcome PrintReport(std::function<void(PageWriter&)> page, QWidget* parent);

// The Calibration History page's print job.
class HistoryListPrinter : public history::HistoryPrintJob {
public:
    explicit HistoryListPrinter(QWidget* parent) : parent_(parent) {}
    void PrintList(int dataType, const grid::GridModel& list) override;

private:
    QWidget* parent_;
};

}  // namespace printing
