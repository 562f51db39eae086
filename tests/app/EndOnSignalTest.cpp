// The end a signal asks for, in this process: boxes and dialogs are closed as cancelled, and the
// window closes only after the running instrument operation came back.
#include "app/EndOnSignal.h"

#include "core/EndRequest.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/frmFsDialog.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/Ui.h"
#include "printing/PrintDocument.h"
#include "support/FakeLp.h"
#include "support/WaitFor.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class EndOnSignalTest : public ::testing::Test {
protected:
    void SetUp() override { modMain::SetMessageLanguageOverride("EN"); }
    void TearDown() override
    {
        endrequest::Withdraw();
        ui::Install(nullptr);
        modMain::SetMessageLanguageOverride("");
    }
};

}  // namespace

// A dialog the signal closes is rejected, never accepted: what was changed in it is not kept.
TEST_F(EndOnSignalTest, ADialogTheSignalClosesIsRejectedAndItsChangeIsNotKept)
{
    EndOnSignal end;
    clsInstrument inst;
    for (int i = 0; i < 128; ++i)
        inst.SetStationList(i, QStringLiteral("ST%1").arg(i));
    inst.ClearChangeFlags();
    frmFsDialog dialog;
    dialog.SetInstrument(&inst);
    QTimer::singleShot(0, &dialog, [&] {
        // The user has changed a station in Detail Settings when the signal comes.
        ASSERT_TRUE(dialog.vfgStation->Model().CommitEdit(3, 1, "CHANGED"));
        ::raise(SIGTERM);
    });
    const support::Watchdog watchdog(10, "the dialog the signal closes");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(inst.StationList(3), "ST3");
    EXPECT_FALSE(inst.Change_StationList(3));
}

// The instrument operation is ended first and comes back on its own road; only then does the
// window close. A box the operation opens on its way back is closed as cancelled, and a second
// signal meanwhile changes nothing.
TEST_F(EndOnSignalTest, TheWindowClosesOnlyAfterTheOperationCameBack)
{
    ui::QtServices boxes;
    ui::Install(&boxes);
    EndOnSignal end;
    QWidget window;
    window.show();
    QStringList events;
    bool running = false;
    bool endAsked = false;
    QEventLoop operationWait;  // what the operation waits in (an answer of the instrument)
    end.OperationRunning = [&] { return running; };
    end.EndOperation = [&] {
        if (endAsked)
            return;
        endAsked = true;
        events << "operation asked to end";
        operationWait.quit();
    };
    end.WindowRunning(window, [&] {
        events << (running ? "window closed under the operation" : "window closed");
        window.close();
    });

    running = true;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(10, [] { ::raise(SIGINT); });
    const support::Watchdog watchdog(20, "the operation the signal ends");
    operationWait.exec();
    // Its road to its end: the failure box (really shown) and a last step.
    const ui::Answer answer = ui::Current().MessageBox(&window, "Download failed.", "ZL-4", ui::Icon::Critical,
                                                       ui::Buttons::OkCancel);
    events << (answer == ui::Answer::Cancel ? "box cancelled" : "box answered otherwise");
    support::WaitFor([] { return false; }, 100);
    events << "operation came back";
    running = false;

    EXPECT_TRUE(support::WaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(events, QStringList({"operation asked to end", "box cancelled", "operation came back", "window closed"}))
        << events.join(" / ").toStdString();
}

// Before the main event loop runs, the end is only noted: main() ends the run itself.
TEST_F(EndOnSignalTest, ASignalBeforeTheWindowRunsIsNoted)
{
    EndOnSignal end;
    EXPECT_FALSE(end.Asked());
    ::raise(SIGHUP);
    EXPECT_TRUE(end.Asked());
    EXPECT_TRUE(endrequest::Asked());
}

// A queue's job that lp has not taken when the signal comes: the wait for lp ends at once (the
// end closes its progress window as cancelled), lp is ended, not left behind, and the job counts
// as cancelled, not failed (no message).
TEST_F(EndOnSignalTest, APrintJobWaitingForItsQueueEndsWithTheSignal)
{
    EndOnSignal end;
    const support::FakeLp lp(support::FakeLp::Hangs);
    printing::Destination queue;
    queue.queue = QStringLiteral("Office");
    QString why;
    const std::unique_ptr<printing::PrintDocument> doc = printing::OpenDocument(queue, 1, &why);
    ASSERT_NE(doc, nullptr) << why.toStdString();
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (!lp.Started())
            return;
        signal.stop();
        ::raise(SIGTERM);
    });
    signal.start(20);
    bool finished = true;
    {
        const support::Watchdog watchdog(30, "the print job the signal ends");
        finished = doc->Finish(&why);
    }
    EXPECT_FALSE(finished);
    EXPECT_TRUE(doc->Cancelled()) << why.toStdString();
    EXPECT_TRUE(lp.Started());
    EXPECT_FALSE(lp.StillRunning());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
