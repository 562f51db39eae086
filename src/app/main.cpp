// zl4: the main window is the program. ZL4_LANGUAGE ("EN" or "JP") pins the language of the
// texts (the string table's and Qt's own); SIGTERM, SIGINT and SIGHUP close the window cleanly
// without the closing question (settings written, database lock released), whatever box or
// dialog is open at the time.
#include "app/TestReport.h"
#include "core/modMain.h"
#include "core/ui/QtTranslations.h"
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
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_endAsked = 0;

void OnSignal(int)
{
    g_endAsked = 1;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Ends the program when a signal asks for it. A box or dialog open at that moment runs an event
// loop of its own, in which the window's close cannot finish: every open one (and any that the
// code it returns to opens next) is closed as cancelled first, then the window closes as it does
// without the closing question. Before the main event loop runs, main() ends the run itself
// once the start-up is over.
class EndOnSignal {
public:
    EndOnSignal()
    {
        closer_.setInterval(20);
        QObject::connect(&closer_, &QTimer::timeout, [this] { Step(); });
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char c = 0;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
            Asked();
        });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            sigaction(sig, &action, nullptr);
    }

    // True once a signal asked the program to end; from then on open boxes and dialogs are closed.
    bool Asked()
    {
        if (g_endAsked == 0)
            return false;
        if (!closer_.isActive()) {
            closer_.start();
            Step();
        }
        return true;
    }

    // The main event loop runs the window: from now on the end closes the window itself.
    void WindowRunning(frmMain& window) { window_ = &window; }

private:
    void Step()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (window_ == nullptr)
            return;
        if (window_->isVisible())
            window_->CloseWithoutQuestion();
        else
            QApplication::quit();
    }

    QTimer closer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    frmMain* window_ = nullptr;
};

}  // namespace

int main(int argc, char* argv[])
{
    // A write beyond the file-size limit of the process would end the program at once by SIGXFSZ,
    // with no word and the database lock left behind. Ignored, the write fails with EFBIG like a
    // write to a full disk, and the code that writes reports it.
    std::signal(SIGXFSZ, SIG_IGN);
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
        const QString caption = qEnvironmentVariable("ZL4_TEST_CLICK");
        QObject::connect(
            &window, &frmMain::PageShown, &window,
            [&window, &report, caption] {
                QTimer::singleShot(0, &window, [&window, &report, caption] { report->Click(window, caption); });
            },
            Qt::SingleShotConnection);
    }

    if (!window.Form_Load())
        return 1;
    int rc = 0;
    if (!endOnSignal.Asked()) {
        window.show();
        endOnSignal.WindowRunning(window);
        rc = QApplication::exec();
    }
    // Settings written and the lock released, also when the signal came before the window ran.
    window.Form_Unload();
    if (report)
        report->Line(QStringLiteral("exit\t%1").arg(rc));
    return rc;
}
