// zl4: the main window is the program. ZL4_LANGUAGE ("EN" or "JP") pins the language of the
// texts (the string table's and Qt's own); SIGTERM, SIGINT and SIGHUP end the running instrument
// operation and close the window cleanly without the closing question (settings written,
// database lock released), whatever box or dialog is open at the time (app/EndOnSignal.h).
#include "app/EndOnSignal.h"
#include "app/TestReport.h"
#include "core/modMain.h"
#include "core/ui/QtTranslations.h"
#include "link/uclZmif.h"
#include "mainwindow/history/HistoryPageCommands.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/export/MakeExportText.h"
#include "mainwindow/export/TimePageCommands.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/operations/MainOperations.h"
#include "mainwindow/shell/frmMain.h"
#include "popup/AlarmTrendPopup.h"
#include "printing/GoPrinter.h"
#include "printing/PageWriter.h"
#include "printing/certificate/CertificateCommand.h"
#include "printing/certificate/PrintCertificatePage.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <memory>

int main(int argc, char* argv[])
{
    // A write beyond the file-size limit of the process would end the program at once by SIGXFSZ,
    // with no word and the database lock left behind. Ignored, the write fails with EFBIG like a
    // write to a full disk, and the code that writes reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The reasons of the file, database and serial modules in the string table's words and
    // language, from here on.
    modMain::InstallReasonTexts();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zl4"));
    // From the start on: a box shown while the window is built or loaded ends with the rest.
    EndOnSignal endOnSignal;

    const QString language = qEnvironmentVariable("ZL4_LANGUAGE").toUpper();
    if (language == QLatin1String("EN") || language == QLatin1String("JP"))
        modMain::SetMessageLanguageOverride(language);
    // Qt's own texts (message-box buttons, dialogs) in the language of the string table.
    coreui::InstallQtTranslations(modMain::MessageLanguage());

    std::unique_ptr<TestReportUi> report;
    if (qEnvironmentVariableIsSet("ZL4_TEST_REPORT")) {
        report = std::make_unique<TestReportUi>(qEnvironmentVariable("ZL4_TEST_REPORT"),
                                                qEnvironmentVariableIsSet("ZL4_TEST_SHOW_BOXES"));
        ui::Install(report.get());
    }

    frmMain window;
    // The download, instrument and settings work of the pages.
    operations::MainOperations operations(window);
    // The Calibration History page and the print job of its Print buttons.
    history::HistoryPageCommands historyPage(window);
    printing::HistoryListPrinter historyPrinter(&window);
    historyPage.SetPrintJob(&historyPrinter);
    // The Data page's tree and list of stored logs; no delete while an instrument operation runs.
    library::LibraryPageCommands libraryPage(window);
    libraryPage.OperationRunning = [&operations] { return operations.Busy(); };
    // The detail grid under the list of the chosen folder or log.
    detail::InstallDetailView(window);
    // The Data View page; dataView.hooks reach the export, print job, pop-up and certificate.
    dataview::DataViewController dataView(window);
    dataView.gate = &operations.Gate();
    dataView.hooks.Print = printing::Print;
    // The Data View's "Report": the calibration certificate, printed by a job of its own kind.
    certificate::CertificateContext certificateContext;
    certificateContext.table = [&window] { return &window.DataView()->vfgBrowse->Model(); };
    certificateContext.browse = &window.Browse;
    certificateContext.parent = &window;
    certificateContext.print = [&window](const certificate::CertificateFields& fields) {
        printing::PrintReport([&fields](printing::PageWriter& w) { certificate::PrintCertificatePage(w.S, fields); },
                              &window);
    };
    certificate::CertificateCommand certificateReport(certificateContext);
    dataView.hooks.CertificateReport = [&certificateReport](int row) { certificateReport.btnCertificate_Click(row); };
    dataView.hooks.MakeExportText = exporttext::MakeExportText;
    // The alarm-trend pop-up of the Data View's drill-down; it prints and builds its export text
    // through the Data View's own hooks, as they stand when it opens.
    popup::AlarmTrendPopup alarmTrend(window);
    dataView.hooks.ShowAlarmTrend = [&](const dataview::TrendLink& link) {
        alarmTrend.SetPrintFunction(dataView.hooks.Print);
        alarmTrend.SetExportTextMaker(dataView.hooks.MakeExportText);
        alarmTrend.Show(link);
    };
    // The Time page (its button shows only in debug mode): the timeline and Time.csv.
    exporttext::TimePageCommands timePage(window);
    if (report) {
        QObject::connect(&window, &frmMain::PageShown, &window, [&](int page) {
            report->Line(QStringLiteral("page\t%1\t%2").arg(page).arg(window.fraMenu[page]->title()));
            report->Line(QStringLiteral("caption\t%1").arg(window.windowTitle()));
        });
    }
    if (report && qEnvironmentVariableIsSet("ZL4_TEST_CLICK")) {
        // Captions separated by "|" are clicked one after the other, each once the operation of
        // the one before has come back.
        const QStringList captions = qEnvironmentVariable("ZL4_TEST_CLICK").split(QLatin1Char('|'));
        const auto clickAll = [&window, &report, captions] {
            QTimer::singleShot(0, &window, [&window, &report, captions] {
                for (const QString& caption : captions)
                    report->Click(window, caption);
            });
        };
        if (qEnvironmentVariable("ZL4_TEST_CLICK_WHEN") == QLatin1String("connected"))
            QObject::connect(window.uclZM43, &uclZmif::OnConnect, &window, clickAll, Qt::SingleShotConnection);
        else
            QObject::connect(&window, &frmMain::PageShown, &window, clickAll, Qt::SingleShotConnection);
    }

    // A signal ends the running instrument operation first; the window closes after it.
    endOnSignal.OperationRunning = [&operations] { return operations.Busy(); };
    endOnSignal.EndOperation = [&operations] { operations.EndForExit(); };

    if (!window.Form_Load())
        return 1;
    int rc = 0;
    if (!endOnSignal.Asked()) {
        window.show();
        endOnSignal.WindowRunning(window, [&window] { window.CloseWithoutQuestion(); });
        rc = QApplication::exec();
    }
    // Settings written and the lock released, also when the signal came before the window ran.
    window.Form_Unload();
    if (report)
        report->Line(QStringLiteral("exit\t%1").arg(rc));
    return rc;
}
