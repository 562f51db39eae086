// Starts the real zl4 offscreen in a temporary application folder.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QString Zl4()
{
    return QStringLiteral(ZL4_BINARY_DIR "/src/app/zl4");
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool WaitFor(const std::function<bool()>& condition, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

class App : public ::testing::Test {
protected:
    void Start(QProcess& p, const QString& report, rlim_t fileSizeLimit = RLIM_INFINITY)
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZL4_LANGUAGE", "EN");
        env.insert("ZL4_TEST_REPORT", report);
        env.insert("ZL4_SERIAL_PORT", dir.filePath("no-such-port"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(Zl4(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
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

    QProcess limited;
    Start(limited, P("r.txt"), 2048);
    ASSERT_TRUE(WaitFor([&] { return ReadText(P("r.txt")).contains("caption\t"); }));
    limited.terminate();
    ASSERT_TRUE(limited.waitForFinished(15000));
    const QString report = ReadText(P("r.txt"));
    EXPECT_EQ(limited.exitStatus(), QProcess::NormalExit) << "killed by signal " << limited.exitCode();
    EXPECT_TRUE(report.contains("\nmessage\tZL-4 - Data Logger Management Program\t")) << report.toStdString();
    EXPECT_TRUE(report.contains("exit\t0\n")) << report.toStdString();
    EXPECT_FALSE(QFile::exists(P("ZL4.LCK")));
    EXPECT_EQ(ReadText(P("ZL4.ini")), ini) << "the settings file of the last run stays whole";
}
