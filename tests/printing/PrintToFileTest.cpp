// The document a job leaves on the disk: a PDF file that replaces an older one of its name, or
// the file handed to a queue. Only a whole document goes anywhere; a full disk says that
// printing failed, once, and leaves the older file as it was and nothing beside it.
#include "PrintFixtures.h"
#include "printing/GoPrinter.h"
#include "core/EndRequest.h"
#include "core/Settings.h"
#include "mainwindow/operations/frmUpload.h"
#include "printing/QueueCommand.h"
#include "support/FakeLp.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

using namespace printing;
using printtest::PdfPages;

namespace {

// Everything in a folder, hidden files included, as one line.
std::string Names(const QString& folder)
{
    return testsupport::FolderEntries(folder).join(QStringLiteral(", ")).toStdString();
}

const char* OutcomeName(JobOutcome o)
{
    switch (o) {
    case JobOutcome::Printed: return "printed";
    case JobOutcome::Cancelled: return "cancelled";
    case JobOutcome::Failed: return "failed";
    }
    return "?";
}

class PrintToFileTest : public printtest::EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        ASSERT_TRUE(out.isValid() && spool.isValid() && bin.isValid());
        pdf = out.filePath(QStringLiteral("job.pdf"));
        list.SetRows(3);
        list.SetCols(7);
        list.SetTextMatrix(1, 1, QStringLiteral("SN-ONE"));
        list.SetTextMatrix(2, 1, QStringLiteral("SN-TWO"));
        services.choose = [this] { return destination; };
        services.open = OpenDocument;
        services.failed = [this](const QString& why) {
            ++messages;
            reasons << why;
        };
        destination.pdf = true;
        destination.file = pdf;
        // The queue's command: a stand-in that keeps a copy of the file it is handed.
        const QString lp = bin.filePath(QStringLiteral("lp"));
        WriteFile(lp, "#!/bin/sh\nfor a; do last=\"$a\"; done\ncp \"$last\" \"$ZL4_TEST_QUEUE_COPY\"\n");
        QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        queueCopy = spool.filePath(QStringLiteral("queued.pdf"));
        oldPath = qgetenv("PATH");
        oldTmp = qgetenv("TMPDIR");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
        qputenv("TMPDIR", spool.path().toLocal8Bit());
        qputenv("ZL4_TEST_QUEUE_COPY", queueCopy.toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        if (oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        qunsetenv("ZL4_TEST_QUEUE_COPY");
        EnglishTest::TearDown();
    }

    JobOutcome PrintList()
    {
        const std::optional<PrintJob> job = MakeHistoryListJob(kLastCalibration, list);
        return job ? GoPrinter(*job, services) : JobOutcome::Failed;
    }

    QTemporaryDir out;
    QTemporaryDir spool;  // the system's temporary folder during the test
    QTemporaryDir bin;
    QString pdf;
    QString queueCopy;
    QByteArray oldPath;
    QByteArray oldTmp;
    grid::GridModel list;
    Destination destination;
    PrintServices services;
    int messages = 0;
    QStringList reasons;  // what each message said beside "Printing failed."
};

// The document is larger than every limit below, so that each cuts it short.
TEST_F(PrintToFileTest, AFullDiskLeavesTheOlderFileAndSaysPrintingFailedOnce)
{
    ASSERT_EQ(PrintList(), JobOutcome::Printed);
    const QByteArray older = ReadFile(pdf);
    ASSERT_EQ(PdfPages(pdf), 1);
    ASSERT_GT(older.size(), 4096);
    ASSERT_EQ(messages, 0);
    struct Case {
        const char* what;
        bool queue;
        bool olderFile;
        rlim_t limit;
    };
    const std::vector<Case> cases = {
        {"nothing fits", false, true, 1},
        {"a part fits", false, true, 4096},
        // The page carries the time of printing, so a document is a few bytes longer or shorter
        // than the one before it.
        {"all but its end fits", false, true, rlim_t(older.size() - 256)},
        {"a new name", false, false, 4096},
        {"the queue's file", true, false, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdf);
        if (c.olderFile)
            WriteFile(pdf, older);
        destination = {};
        destination.pdf = !c.queue;
        destination.queue = QStringLiteral("Office");
        destination.file = pdf;
        const QString answer = testsupport::WithFileSizeLimit(c.limit, [this] {
            const JobOutcome outcome = PrintList();
            return QStringLiteral("%1, %2 message(s)").arg(QLatin1String(OutcomeName(outcome))).arg(messages);
        });
        EXPECT_EQ(answer.toStdString(), "failed, 1 message(s)");
        EXPECT_EQ(Names(out.path()), c.olderFile ? "job.pdf" : "");
        if (c.olderFile) {
            EXPECT_TRUE(ReadFile(pdf) == older);
        }
        // A short document never reaches the queue, and its file is gone.
        EXPECT_EQ(Names(spool.path()), "");
    }
}

TEST_F(PrintToFileTest, TheQueueIsHandedTheWholeDocumentAndNothingStaysBehind)
{
    destination = {};
    destination.queue = QStringLiteral("Office");
    ASSERT_EQ(PrintList(), JobOutcome::Printed);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(PdfPages(queueCopy), 1);
    EXPECT_EQ(Names(spool.path()), "queued.pdf");
    EXPECT_EQ(Names(out.path()), "");
}

// What happened to the names of a folder, in order, from its inotify events.
// While lp has not taken the job the window stays alive (events go on), a progress window with
// Cancel shows the wait, and Cancel ends it: lp is ended, not left behind, nothing stays in the
// spool and nothing is said.
TEST_F(PrintToFileTest, CancelEndsAQueueThatDoesNotAnswerWhileTheWindowStaysAlive)
{
    const support::FakeLp lp(support::FakeLp::Hangs, bin.path());
    destination = {};
    destination.queue = QStringLiteral("Office");
    int turns = 0;  // turns of the event loop during the wait
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(10);
    QString progressText;
    bool cancelShown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<frmUpload*>(QApplication::activeModalWidget());
        if (progress == nullptr || !lp.Started() || turns < 5)
            return;
        user.stop();
        progressText = progress->lblUpload()->text();
        cancelShown = progress->isVisible() && progress->cmdUpload()->isVisible();
        progress->cmdUpload()->click();
    });
    user.start(20);
    JobOutcome outcome;
    {
        const support::Watchdog watchdog(30, "the job of a queue that does not answer, cancelled");
        outcome = PrintList();
    }
    EXPECT_EQ(OutcomeName(outcome), std::string("cancelled"));
    EXPECT_GE(turns, 5);
    EXPECT_EQ(progressText.toStdString(), "Now Printing");
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(lp.StillRunning());
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(Names(spool.path()), "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// lp that does not answer within its time is ended, and the reason says so; lp that refuses says
// printing failed with its exit status and what it wrote, once.
TEST_F(PrintToFileTest, AQueueThatDoesNotAnswerOrRefusesFailsWithItsReason)
{
    {
        const support::FakeLp lp(support::FakeLp::Hangs, bin.path());
        CommandRun run;
        {
            const support::Watchdog watchdog(30, "lp that does not answer");
            run = RunQueueCommand(QStringLiteral("lp"), {QStringLiteral("job.pdf")}, 1000, nullptr);
        }
        EXPECT_EQ(run.outcome, CommandRun::Outcome::Failed);
        EXPECT_EQ(run.why.toStdString(), "lp did not answer within 1\u00a0s");
        EXPECT_FALSE(lp.StillRunning());
    }
    const support::FakeLp lp(support::FakeLp::Refuses, bin.path());
    destination = {};
    destination.queue = QStringLiteral("Office");
    EXPECT_EQ(OutcomeName(PrintList()), std::string("failed"));
    EXPECT_EQ(reasons, QStringList(QStringLiteral("the queue Office refused the job: lp ended with exit status 1: ")
                                   + QLatin1String(support::FakeLp::kRefusal)));
    EXPECT_EQ(Names(spool.path()), "");
}

// A queue whose lp never answers within the job's limit fails within its own bound, says what
// happened (the job was not handed over, not refused) in the user's language, and ends lp.
TEST_F(PrintToFileTest, AQueueThatDoesNotAnswerWithinTheLimitSaysTheJobWasNotHandedOver)
{
    struct Case {
        const char* language;
        const char* says;
    };
    const std::vector<Case> cases{
        // The number and its unit joined by a no-break space: the box never parts them.
        {"EN", "The job was not handed to the queue Office because lp did not answer within 1\u00a0s."},
        {"JP", "lp が 1\u00a0秒以内に応答しなかったため、印刷ジョブはキュー Office に渡されませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(c.language));
        const support::FakeLp lp(support::FakeLp::Hangs, bin.path());
        destination = {};
        destination.queue = QStringLiteral("Office");
        destination.queueTimeoutMs = 1000;
        reasons.clear();
        messages = 0;
        JobOutcome outcome;
        {
            // Far more than the limit and the ending of lp; far less than the usual 60 s.
            const support::Watchdog watchdog(6, "the job of a queue that does not answer within 1 s");
            outcome = PrintList();
        }
        EXPECT_EQ(OutcomeName(outcome), std::string("failed"));
        EXPECT_EQ(reasons.join(u'|').toStdString(), c.says);
        EXPECT_EQ(messages, 1);
        EXPECT_FALSE(lp.StillRunning());
        EXPECT_EQ(Names(spool.path()), "");
    }
}

// The program's end stops the wait for lp at once, also where no window shows it (nothing for
// the end to close), and lp is ended, not left behind.
TEST_F(PrintToFileTest, TheProgramsEndStopsTheWaitForAQueue)
{
    const support::FakeLp lp(support::FakeLp::Hangs, bin.path());
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (lp.Started())
            endrequest::Ask();
    });
    signal.start(20);
    CommandRun run;
    {
        const support::Watchdog watchdog(20, "the wait for lp while the program ends");
        run = RunQueueCommand(QStringLiteral("lp"), {QStringLiteral("job.pdf")}, 60000, nullptr);
    }
    endrequest::Withdraw();
    EXPECT_EQ(run.outcome, CommandRun::Outcome::Stopped);
    EXPECT_FALSE(lp.StillRunning());
}

// "Now Printing" draws in the display font beside the other progress windows, not in the font
// of the window the job was started from.
TEST_F(PrintToFileTest, TheProgressWindowOfAQueuesJobDrawsInTheDisplayFont)
{
    const modMain::FontSetting kept = modMain::CurrentSettings.DisplayFont;
    modMain::CurrentSettings.DisplayFont.Name = QStringLiteral("Arial");
    modMain::CurrentSettings.DisplayFont.Size = 14;
    QWidget from;
    QFont small = from.font();
    small.setPointSizeF(9);
    from.setFont(small);
    const std::unique_ptr<QDialog> window = MakePrintProgressWindow(&from);
    modMain::CurrentSettings.DisplayFont = kept;
    auto* progress = qobject_cast<frmUpload*>(window.get());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->lblUpload()->font().pointSizeF(), 14);
    EXPECT_EQ(progress->cmdUpload()->font().pointSizeF(), 14);
    // The label is as high as its text in that font needs.
    EXPECT_GE(progress->lblUpload()->height(), QFontMetrics(progress->lblUpload()->font()).height());
}

class FolderSteps {
public:
    explicit FolderSteps(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY);
    }
    ~FolderSteps()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderSteps(const FolderSteps&) = delete;
    FolderSteps& operator=(const FolderSteps&) = delete;
    bool Watching() const { return fd_ >= 0; }

    // The steps so far that touched the given name.
    QStringList Of(const QString& name)
    {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0)
                    steps_.append({QFile::decodeName(e->name), e->mask});
                p += sizeof(inotify_event) + e->len;
            }
        }
        QStringList named;
        for (const auto& [file, mask] : steps_) {
            if (file != name)
                continue;
            if (mask & IN_CREATE)
                named << QStringLiteral("created");
            if (mask & IN_MODIFY)
                named << QStringLiteral("written");
            if (mask & IN_DELETE)
                named << QStringLiteral("removed");
            if (mask & IN_MOVED_FROM)
                named << QStringLiteral("renamed away");
            if (mask & IN_MOVED_TO)
                named << QStringLiteral("renamed into place");
        }
        named.removeDuplicates();
        return named;
    }

private:
    int fd_;
    QList<std::pair<QString, uint32_t>> steps_;
};

// A PDF file that is not written says so in the user's language, naming the file and the
// system's reason; an older file of the name stays as it was.
TEST_F(PrintToFileTest, APdfFileNotWrittenIsNamedWithItsReasonInTheUsersLanguage)
{
    WriteFile(pdf, "older");
    const QString missing = out.filePath(QStringLiteral("no-such-folder/job.pdf"));
    const QString noFolder = QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Case {
        const char* what;
        const char* language;
        QString file;
        rlim_t limit;  // 0: none
        QString says;
    };
    const std::vector<Case> cases{
        {"a folder that is not there", "EN", missing, 0,
         QStringLiteral("The PDF file %1 was not written: The file or folder does not exist. (%2)").arg(missing, noFolder)},
        {"a folder that is not there, in Japanese", "JP", missing, 0,
         QStringLiteral("PDFファイル %1 は書き込まれませんでした: ファイルまたはフォルダーがありません。(%2)").arg(missing, noFolder)},
        {"a full disk over an older file", "EN", pdf, 4096,
         QStringLiteral("The PDF file %1 was not written: %2").arg(pdf, tooLarge)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(c.language));
        destination = {};
        destination.pdf = true;
        destination.file = c.file;
        const auto print = [this] {
            messages = 0;
            reasons.clear();
            const JobOutcome outcome = PrintList();
            return QStringLiteral("%1, %2 message(s): %3")
                .arg(QLatin1String(OutcomeName(outcome)))
                .arg(messages)
                .arg(reasons.join(u'|'));
        };
        const QString answer = c.limit == 0 ? print() : testsupport::WithFileSizeLimit(c.limit, print);
        EXPECT_EQ(answer.toStdString(), ("failed, 1 message(s): " + c.says).toStdString());
        EXPECT_EQ(ReadFile(pdf), QByteArray("older"));
        EXPECT_EQ(Names(out.path()), "job.pdf");
    }
}

// Each step on the file's name is a moment at which the program may be killed: the older file
// must still be there, whole, at every one of them. One rename into place is the only step that
// keeps that true; removing the older file first, or writing over it, does not.
TEST_F(PrintToFileTest, TheOlderFileIsReplacedByOneRenameAndByNothingElse)
{
    WriteFile(pdf, "older");
    FolderSteps steps(out.path());
    ASSERT_TRUE(steps.Watching());
    ASSERT_EQ(PrintList(), JobOutcome::Printed);
    EXPECT_EQ(steps.Of(QStringLiteral("job.pdf")).join(", ").toStdString(), "renamed into place");
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(Names(out.path()), "job.pdf");
}

}  // namespace
