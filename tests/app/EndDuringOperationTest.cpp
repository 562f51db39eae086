// A signal (a logout, a shutdown, a service stop) while the real zl4 works with the simulated
// instrument: in every phase of the work the operation ends as its Cancel ends it, nothing more
// is sent to the instrument (no removal, no switch-off), the store holds the whole download or
// nothing of it, and the program is gone within seconds, its lock file and the port free.
#include "platform/db/Sqlite.h"
#include "support/SimProcess.h"

#include "Zl4Process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

namespace {

using zl4process::ReadText;
using zl4process::WaitFor;

constexpr char kEnding[] = "= Program ending: the running operation is cancelled, nothing more is sent =";
constexpr char kStoreStarted[] = "---Interval Trend Download Finished---";  // the image is in
constexpr int kImageBlocks = 512;  // the memory image's blocks, each asked for by "EP,R"
constexpr char kStoreDone[] = "---Setting Events Download Finished---";  // the last type stored
constexpr char kAutoDone[] = "---Automatic Mode Camplate Finished---";

// What a store holds: the rows of every table and the sample files.
using StoreFigures = std::map<std::string, int64_t>;

struct Folder {
    QTemporaryDir dir;
    QString P(const QString& name) const { return dir.filePath(name); }
    // "Auto Load Mode": download on connection, remove the instrument's logs, end the program.
    void WriteSettings(bool autoLoad, bool autoRemove, bool autoTerminate) const
    {
        const auto truth = [](bool b) { return b ? "True" : "False"; };
        QFile f(P("ZL4.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("Auto Load Mode\t%1\t%2\t%3\r\n")
                    .arg(truth(autoLoad), truth(autoRemove), truth(autoTerminate))
                    .toUtf8());
    }
    void Start(QProcess& p, const QString& port, const QStringList& moreEnvironment = {}) const
    {
        ASSERT_TRUE(zl4process::Start(p, dir.path(), P("report.txt"), port, moreEnvironment));
    }
    QString CommLog() const { return ReadText(P("SerialLog.log")); }
    StoreFigures Figures() const
    {
        StoreFigures figures;
        db::Connection conn = db::Connection::Open(P("ZL4.mdb"));
        QStringList tables;
        db::Statement names = conn.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (names.Step())
            tables << names.ColumnText(0);
        for (const QString& table : tables) {
            db::Statement count = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
            figures[table.toStdString()] = count.Step() ? count.ColumnInt64(0) : -1;
        }
        int files = 0;
        QDirIterator it(P("Data"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        figures["sample files"] = files;
        return figures;
    }
};

std::string Show(const StoreFigures& figures)
{
    std::string text;
    for (const auto& [name, count] : figures)
        text += name + "=" + std::to_string(count) + " ";
    return text;
}

class EndDuringOperation : public ::testing::Test {
protected:
    // The store of a fresh database and of an undisturbed automatic download of the standard
    // image, made once for all cases.
    static void SetUpTestSuite()
    {
        Folder empty;
        {
            QProcess p;
            empty.Start(p, empty.P("no-such-port"));
            ASSERT_TRUE(WaitFor([&] { return ReadText(empty.P("report.txt")).contains("caption\t"); }, 15000));
            p.terminate();
            ASSERT_TRUE(p.waitForFinished(15000));
        }
        emptyStore_ = empty.Figures();

        Folder whole;
        SimProcess sim;
        ASSERT_TRUE(sim.Start({"--standard-image"})) << sim.ErrorText().toStdString();
        whole.WriteSettings(true, false, true);  // downloads, switches the instrument off, ends
        QProcess p;
        whole.Start(p, sim.PtyPath());
        ASSERT_TRUE(p.waitForFinished(120000)) << whole.CommLog().toStdString();
        ASSERT_TRUE(whole.CommLog().contains(kAutoDone)) << whole.CommLog().toStdString();
        wholeStore_ = whole.Figures();
        ASSERT_NE(wholeStore_, emptyStore_);
    }

    // Sends the signal, then checks the end: within seconds, cleanly, the lock gone, nothing sent
    // after the signal, and the port free for the next start.
    void SignalAndCheckTheEnd(QProcess& p, int signal)
    {
        const int switchOffs = sim.RequestCount("RO,W");
        ::kill(static_cast<pid_t>(p.processId()), signal);
        // A few seconds, even with the instrument silent.
        ASSERT_TRUE(p.waitForFinished(8000)) << "still running: " << folder.CommLog().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(folder.P("ZL4.LCK")));
        EXPECT_TRUE(ReadText(folder.P("ZL4.ini")).contains("Size Values"));
        const QString report = ReadText(folder.P("report.txt"));
        EXPECT_TRUE(report.endsWith("exit\t0\n")) << report.toStdString();

        const QString log = endLog_ = folder.CommLog();
        const qsizetype ending = log.indexOf(QLatin1String(kEnding));
        ASSERT_GE(ending, 0) << log.toStdString();
        const QString after = log.mid(ending);
        EXPECT_FALSE(after.contains(" > ")) << "a frame went out after the end: " << after.toStdString();
        EXPECT_EQ(sim.RequestCount("RO,W"), switchOffs) << "the instrument was switched off";

        stored_ = folder.Figures();

        // The port and the lock are free: a new start connects to the instrument.
        sim.Apply("delay 0");
        sim.Apply("silence off");
        sim.Command("power on");  // after a switch-off the signal did not stop
        folder.WriteSettings(false, false, false);
        const int polls = sim.RequestCount("RC,R");
        QProcess next;
        folder.Start(next, sim.PtyPath());
        EXPECT_TRUE(WaitFor([&] { return sim.RequestCount("RC,R") > polls && folder.CommLog().contains(" < "); }, 15000))
            << folder.CommLog().toStdString();
        EXPECT_FALSE(ReadText(folder.P("report.txt")).contains("Communication Ports Error"));
        next.terminate();
        EXPECT_TRUE(next.waitForFinished(15000));
    }

    void StartAutomatic(QProcess& p, bool autoRemove = true)
    {
        folder.WriteSettings(true, autoRemove, false);
        folder.Start(p, sim.PtyPath());
    }

    void SetUp() override { ASSERT_TRUE(sim.Start({"--standard-image"})) << sim.ErrorText().toStdString(); }

    // The store as the signal's run left it: untouched; with the instrument information only
    // (its latest calibration and bump test, stored by the step before the logs); or whole.
    bool StoreUntouched() const { return stored_ == emptyStore_; }
    bool StoreHoldsNoLog() const
    {
        StoreFigures info = emptyStore_;
        for (const char* table : {"cLatestHist", "cLatestBumpHist"})
            info[table] = wholeStore_.at(table);
        return stored_ == info;
    }
    std::string StoreText() const { return "stored: " + Show(stored_) + "\nwhole: " + Show(wholeStore_); }

    static inline StoreFigures emptyStore_;
    static inline StoreFigures wholeStore_;
    Folder folder;
    SimProcess sim;
    StoreFigures stored_;
    QString endLog_;  // the communication log of the run the signal ended
};

}  // namespace

// Reading the instrument's identity, the instrument gone silent: the end does not wait out its
// time-outs, and nothing of the download is stored.
TEST_F(EndDuringOperation, InTheIdentityReadWithTheInstrumentSilent)
{
    sim.Apply("delay 50");
    QProcess p;
    StartAutomatic(p);
    ASSERT_TRUE(WaitFor([&] { return sim.RequestCount() >= 6; }, 20000)) << folder.CommLog().toStdString();
    sim.Apply("silence on");
    ASSERT_EQ(sim.RequestCount("EP,R"), 0) << "the identity read is over already";
    SignalAndCheckTheEnd(p, SIGTERM);
    EXPECT_TRUE(StoreUntouched()) << StoreText();
}

// Fetching the memory image, block by block, the instrument gone silent in the middle.
TEST_F(EndDuringOperation, InTheMemoryImageBlocksWithTheInstrumentSilent)
{
    sim.Apply("delay 20");
    QProcess p;
    StartAutomatic(p);
    ASSERT_TRUE(WaitFor([&] { return sim.RequestCount("EP,R") >= 5; }, 30000)) << folder.CommLog().toStdString();
    sim.Apply("silence on");
    ASSERT_FALSE(folder.CommLog().contains(kStoreStarted));
    SignalAndCheckTheEnd(p, SIGINT);
    EXPECT_TRUE(StoreHoldsNoLog()) << StoreText();
}

// The last block of the image is asked for: the signal lands in it or in the store after it.
// The store commits whole (or nothing of the logs is stored), and the removal of the
// instrument's logs that would follow is never sent.
TEST_F(EndDuringOperation, AtTheStoreTheRemovalIsNeverSent)
{
    sim.Apply("delay 5");
    QProcess p;
    StartAutomatic(p);
    ASSERT_TRUE(WaitFor([&] { return sim.RequestCount("EP,R") >= kImageBlocks; }, 60000)) << folder.CommLog().toStdString();
    SignalAndCheckTheEnd(p, SIGHUP);
    EXPECT_TRUE(StoreHoldsNoLog() || stored_ == wholeStore_) << "half a download: " << StoreText();
    EXPECT_EQ(sim.RequestCount("XC,W"), 0);
}

// The removal has gone out and waits for its answer: it ends as cancelled, and the switch-off
// after it is never sent.
TEST_F(EndDuringOperation, InTheRemovalTheSwitchOffIsNeverSent)
{
    QProcess p;
    StartAutomatic(p);
    ASSERT_TRUE(WaitFor([&] { return folder.CommLog().contains(kStoreDone); }, 60000)) << folder.CommLog().toStdString();
    // The answers from now on come late, the removal's among them.
    sim.Apply("delay 3000");
    ASSERT_TRUE(WaitFor([&] { return sim.RequestCount("XC,W") >= 1; }, 30000)) << folder.CommLog().toStdString();
    SignalAndCheckTheEnd(p, SIGTERM);
    EXPECT_EQ(stored_, wholeStore_) << "stored before the removal was asked for: " << StoreText();
}

// An upload by hand (the instrument's clock, through the same road as its settings), the
// instrument slow to answer: the write is cancelled and nothing more is sent.
TEST_F(EndDuringOperation, InAnUpload)
{
    sim.Apply("delay 2000");
    folder.WriteSettings(false, false, false);
    QProcess p;
    folder.Start(p, sim.PtyPath(), {"ZL4_TEST_CLICK=Date/Time Set", "ZL4_TEST_CLICK_WHEN=connected"});
    ASSERT_TRUE(WaitFor([&] { return sim.RequestCount("HC,W") >= 1; }, 30000)) << folder.CommLog().toStdString();
    SignalAndCheckTheEnd(p, SIGTERM);
    const QString report = ReadText(folder.P("report.txt"));
    EXPECT_FALSE(report.contains("Upload Complete")) << report.toStdString();
    EXPECT_TRUE(StoreUntouched()) << StoreText();
}

// The commands of the Download page by hand, the instrument slow to answer: each ends at the
// signal wherever it waits.
TEST_F(EndDuringOperation, InTheCommandsByHand)
{
    struct Case {
        const char* click;
        const char* key;  // the command's request that is on its way when the signal comes
        int count;
    };
    const Case cases[] = {
        {"Instrument Information", "IN,R", 1},  // the identity read
        {"Complete Download", "IN,R", 1},
        {"Power Off", "RO,W", 1},           // the switch-off asked for, its answer awaited
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        sim.Stop();
        ASSERT_TRUE(sim.Start({"--standard-image"})) << sim.ErrorText().toStdString();
        Folder one;
        std::swap(folder.dir, one.dir);
        sim.Apply("delay 700");
        folder.WriteSettings(false, false, false);
        QProcess p;
        folder.Start(p, sim.PtyPath(), {QStringLiteral("ZL4_TEST_CLICK=%1").arg(c.click), "ZL4_TEST_CLICK_WHEN=connected"});
        ASSERT_TRUE(WaitFor([&] { return sim.RequestCount(c.key) >= c.count; }, 30000)) << folder.CommLog().toStdString();
        SignalAndCheckTheEnd(p, SIGTERM);
        EXPECT_TRUE(StoreUntouched()) << StoreText();
    }
}
