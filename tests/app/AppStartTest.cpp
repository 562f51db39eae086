// Starts the real zl4 offscreen in a temporary application folder.
#include "core/Database.h"
#include "platform/db/Sqlite.h"

#include "Zl4Process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using zl4process::ReadText;
using zl4process::WaitFor;
using zl4process::Zl4;

class App : public ::testing::Test {
protected:
    void Start(QProcess& p, const QString& report, rlim_t fileSizeLimit = RLIM_INFINITY,
               const QStringList& moreEnvironment = {})
    {
        if (fileSizeLimit != RLIM_INFINITY) {
            // Files of the program may not grow beyond the limit, as on a disk that is full; the
            // signal that such a write raises has its default effect, as for any program started
            // from a shell.
            p.setChildProcessModifier([fileSizeLimit] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        ASSERT_TRUE(zl4process::Start(p, dir.path(), report, dir.filePath("no-such-port"), moreEnvironment));
    }
    QString P(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(App, StartsRefusesASecondCopyAndExitsCleanly)
{
    ASSERT_TRUE(QFile::exists(Zl4()));
    QProcess first;
    Start(first, P("first.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }))
        << ReadText(P("first.txt")).toStdString();
    const QString report = ReadText(P("first.txt"));
    EXPECT_TRUE(report.contains("page\t0\tDownload\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("caption\tZL-4 - Data Logger Management Program [P.No.07115]\n"));
    EXPECT_TRUE(QFile::exists(P("ZL4.mdb")));
    EXPECT_TRUE(QFileInfo(P("Data")).isDir());
    EXPECT_TRUE(QFile::exists(P("ZL4.LCK")));
    EXPECT_TRUE(ReadText(P("SerialLog.log")).contains("Serial Port Standby. Date = "));

    QProcess second;
    Start(second, P("second.txt"));
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(ReadText(P("second.txt")).contains("A data base is being used for"))
        << ReadText(P("second.txt")).toStdString();
    EXPECT_FALSE(ReadText(P("second.txt")).contains("page\t"));
    EXPECT_TRUE(QFile::exists(P("ZL4.LCK"))) << "the refused copy leaves the holder's lock alone";
    EXPECT_FALSE(QFile::exists(P("ZL4.ini"))) << "the refused copy writes no settings";

    first.terminate();  // SIGTERM: a clean close without the closing question
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
    const QString ini = ReadText(P("ZL4.ini"));
    EXPECT_TRUE(ini.contains("Size Values")) << ini.toStdString();
    EXPECT_FALSE(ReadText(P("first.txt")).contains("message\t")) << "no question was asked";
}

// A FIFO at the database journal's name, which SQLite opens at the start's first statement: the
// window shows (without the database; a red line says why), a signal ends the run as at any other
// moment, and the lock goes with it. The FIFO stays.
TEST_F(App, AFifoAtTheJournalsNameLetsTheWindowShowAndASignalEndTheRun)
{
    {
        QProcess first;  // makes the database
        Start(first, P("first.txt"));
        ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }));
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(15000));
    }
    const QByteArray journal = QFile::encodeName(P("ZL4.mdb-journal"));
    ASSERT_EQ(::mkfifo(journal.constData(), 0600), 0);
    QProcess p;
    Start(p, P("r.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("r.txt")).contains("caption\t"); }))
        << "no window: " << ReadText(P("r.txt")).toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
    struct stat st{};
    EXPECT_TRUE(::lstat(journal.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was taken away";
}

// A journal whose line names a file of megabytes (damaged or planted) is none of the store's:
// the window shows as usual, and a signal ends the run, the lock with it. The journal stays.
TEST_F(App, AJournalNamingAFileOfMegabytesLetsTheWindowShowAndASignalEndTheRun)
{
    {
        QProcess first;  // makes the database
        Start(first, P("first.txt"));
        ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }));
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(15000));
    }
    QByteArray head;
    {
        db::Connection conn = db::Connection::Open(P("ZL4.mdb"));
        head = "D " + modMain::ReadOrCreateDatabaseGuid(conn).toUtf8() + "\n";
    }
    ASSERT_TRUE(QDir().mkpath(P("Data/19/05")));
    for (const int mebibytes : {1, 10}) {
        SCOPED_TRACE(mebibytes);
        const QString journal = P("ZL4.mdb-files-1-0");
        {
            QFile j(journal);
            ASSERT_TRUE(j.open(QIODevice::WriteOnly | QIODevice::Truncate));
            j.write(head + "X Data/19/05/" + QByteArray(mebibytes << 20, 'a') + ".Dat\n");
        }
        const QString report = P(QStringLiteral("r%1.txt").arg(mebibytes));
        QProcess p;
        Start(p, report);
        ASSERT_TRUE(WaitFor([&] { return ReadText(report).contains("caption\t"); }, 60000))
            << "no window: " << ReadText(report).left(2000).toStdString();
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(15000)) << "the signal did not end the run";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
        EXPECT_TRUE(QFile::exists(journal));
    }
}

TEST_F(App, LeftoverLogIsGoneWhenTheWindowShows)
{
    {
        QFile f(P("SerialLog.log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old run\r\n");
    }
    QProcess first;
    Start(first, P("r.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("r.txt")).contains("caption\t"); }));
    EXPECT_FALSE(ReadText(P("SerialLog.log")).contains("old run")) << "each run's log starts empty";
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_TRUE(QFile::exists(P("ZL4.ini")));
}

TEST_F(App, WithTheLogSwitchOnTheOldLogBecomesTheFirstGeneration)
{
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(P(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("ZL4.ini", "Serial Log File\tON\r\n");
    write("SerialLog.log", "old run\r\n");
    write("SerialLog1.log", "older run\r\n");
    QProcess p;
    Start(p, P("r.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("r.txt")).contains("caption\t"); }));
    EXPECT_EQ(ReadText(P("SerialLog1.log")), "old run\r\n");
    EXPECT_EQ(ReadText(P("SerialLog2.log")), "older run\r\n");
    EXPECT_TRUE(ReadText(P("SerialLog.log")).contains("Serial Port Standby"));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_TRUE(ReadText(P("ZL4.ini")).contains("Serial Log File\tON"));
}

TEST_F(App, AnExitThatCannotWriteTheSettingsFileSaysSoAndReleasesTheLock)
{
    // The first run makes the database, which is larger than the limit below; later runs only read it.
    QProcess first;
    Start(first, P("first.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }));
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    const QString ini = ReadText(P("ZL4.ini"));
    ASSERT_GT(ini.size(), 2048);

    // The box comes with the close that the signal starts. Answered by the report, or really
    // shown: then it is open while that close waits, and the signal must close it too.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "box shown" : "box answered by the report");
        const QString reportFile = P(shown ? "shown.txt" : "answered.txt");
        QProcess limited;
        Start(limited, reportFile, 2048, shown ? QStringList{"ZL4_TEST_SHOW_BOXES=1"} : QStringList{});
        ASSERT_TRUE(WaitFor([&] { return ReadText(reportFile).contains("caption\t"); }));
        limited.terminate();
        ASSERT_TRUE(limited.waitForFinished(15000)) << "the box stayed open";
        const QString report = ReadText(reportFile);
        EXPECT_EQ(limited.exitStatus(), QProcess::NormalExit) << "killed by signal " << limited.exitCode();
        EXPECT_TRUE(report.contains("\nmessage\tZL-4 - Data Logger Management Program\t")) << report.toStdString();
        EXPECT_TRUE(report.contains("exit\t0\n")) << report.toStdString();
        if (shown) {
            EXPECT_TRUE(report.contains("answer\tOk\nexit\t0\n")) << report.toStdString();
        }
        EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
        EXPECT_EQ(ReadText(P("ZL4.ini")), ini) << "the settings file of the last run stays whole";
    }
}

// A signal ends the program whatever box or dialog it shows: each open one is closed as
// cancelled, the window closes as without the closing question, and the lock goes with it.
// Boxes are really shown here (ZL4_TEST_SHOW_BOXES), so nothing but the signal closes them.

TEST_F(App, ASignalEndsASecondCopyWhoseRefusalIsOpen)
{
    QProcess first;
    Start(first, P("first.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }));

    QProcess second;
    Start(second, P("second.txt"), RLIM_INFINITY, {"ZL4_TEST_SHOW_BOXES=1"});
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("second.txt")).contains("message\t"); }));
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(15000)) << "the refusal stayed open";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(ReadText(P("second.txt")).contains("A data base is being used for"));
    EXPECT_TRUE(ReadText(P("second.txt")).contains("answer\tOk\n"));
    EXPECT_TRUE(QFile::exists(P("ZL4.LCK"))) << "the refused copy leaves the holder's lock alone";
    EXPECT_FALSE(QFile::exists(P("ZL4.ini"))) << "the refused copy writes no settings";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
}

TEST_F(App, EachEndingSignalEndsTheRunWhateverTheWindowHasOpen)
{
    struct Case {
        const char* click;   // the button that opens it
        int signal;
        const char* opened;  // a line of the report once it is open
    };
    const Case cases[] = {
        // The closing question of the Exit button, in whose close the signal's close cannot run.
        {"Exit", SIGTERM, "message\tZL-4\tEnd ?\n"},
        {"Exit", SIGINT, "message\tZL-4\tEnd ?\n"},
        {"Exit", SIGHUP, "message\tZL-4\tEnd ?\n"},
        // A dialog of the program's own.
        {"Detail Settings", SIGTERM, "modal\tZL-4 Detail Settings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.click) + " " + std::to_string(c.signal));
        QFile::remove(P("ZL4.ini"));
        QFile::remove(P("r.txt"));
        QProcess p;
        Start(p, P("r.txt"), RLIM_INFINITY,
              {"ZL4_TEST_SHOW_BOXES=1", QStringLiteral("ZL4_TEST_CLICK=%1").arg(c.click)});
        ASSERT_TRUE(WaitFor([&] { return ReadText(P("r.txt")).contains(c.opened); }))
            << ReadText(P("r.txt")).toStdString();
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(15000)) << "it stayed open";
        const QString report = ReadText(P("r.txt"));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(report.contains("answer\tYes")) << "closed as cancelled: " << report.toStdString();
        EXPECT_TRUE(report.endsWith("exit\t0\n")) << report.toStdString();
        EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
        EXPECT_TRUE(ReadText(P("ZL4.ini")).contains("Size Values"));
    }
}

// A delete of thousands of logs killed after its commit leaves a journal whose settling takes the
// next start many seconds (each file is asked of the rows that stay). A signal meanwhile ends the
// program within seconds, its lock gone, the journal kept; the start after it settles the rest.
TEST_F(App, ASignalWhileTheStartSettlesALargeJournalEndsItAndTheNextStartSettlesTheRest)
{
    {
        QProcess first;  // makes the database
        Start(first, P("first.txt"));
        ASSERT_TRUE(WaitFor([&] { return ReadText(P("first.txt")).contains("caption\t"); }));
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(15000));
    }
    constexpr int kKept = 20000;
    constexpr int kDeleted = 10000;
    const QString journal = P("ZL4.mdb-files-1-0");
    {
        db::Connection conn = db::Connection::Open(P("ZL4.mdb"));
        QByteArray lines = "D " + modMain::ReadOrCreateDatabaseGuid(conn).toUtf8() + "\n";
        db::Transaction tx(conn);
        db::Statement insert = conn.Prepare(
            "INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID) "
            "VALUES (?, 'ZL-4', 1, ?, '2019-05-01 00:00:00', '1905', 'SN1', 'ST1', 'U1')");
        for (int i = 0; i < kKept; ++i) {
            insert.Bind(1, int64_t(i + 1)).Bind(2, QStringLiteral("kept%1").arg(i)).Run();
            insert.Reset();
        }
        tx.Commit();
        ASSERT_TRUE(QDir().mkpath(P("Data/19/05")));
        for (int i = 0; i < kDeleted; ++i) {
            QFile f(P(QStringLiteral("Data/19/05/gone%1.Dat").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            lines += QStringLiteral("X Data/19/05/gone%1.Dat\n").arg(i).toUtf8();
        }
        QFile j(journal);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(lines);
    }
    const auto filesLeft = [&] { return int(QDir(P("Data/19/05")).entryList(QDir::Files).size()); };

    QProcess ended;
    Start(ended, P("ended.txt"));
    ASSERT_TRUE(WaitFor([&] { return filesLeft() < kDeleted; }, 60000));
    ::kill(static_cast<pid_t>(ended.processId()), SIGTERM);
    ASSERT_TRUE(ended.waitForFinished(8000)) << "still running with " << filesLeft() << " files left";
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
    ASSERT_GT(filesLeft(), 0) << "the settling was over before the signal";
    EXPECT_TRUE(QFile::exists(journal));

    QProcess next;
    Start(next, P("next.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("next.txt")).contains("caption\t"); }, 120000));
    EXPECT_EQ(filesLeft(), 0);
    EXPECT_FALSE(QFile::exists(journal));
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(15000));
}
