// The program's main window against the simulated instrument on a pseudo-terminal: connecting,
// the complete download storing the served image's trend logs, a second download storing
// nothing new, a block time-out repeated once, the cable pulled during a download, and the
// automatic mode.
#include "support/ImageBuilder.h"
#include "support/RecordingUi.h"
#include "support/SimProcess.h"
#include "support/WaitFor.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "logs/FileJournal.h"
#include "mainwindow/history/HistoryPageCommands.h"
#include "mainwindow/operations/MainOperations.h"
#include "mainwindow/operations/frmUpload.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

QString T(int n, const QVariantList& a = {}) { return modMain::LoadMessage(n, a); }

using support::WaitFor;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        modMain::CurrentSettings = modMain::Settings{};
        built = imagetest::StandardImage();
        imagePath = dir.filePath(QStringLiteral("served.dat"));
        ASSERT_TRUE(imagetest::WriteImageFile(imagePath, built.image));
        ASSERT_TRUE(sim.Start()) << qPrintable(sim.ErrorText());
        ASSERT_TRUE(sim.Apply(QStringLiteral("image ") + imagePath));
        qputenv("ZL4_SERIAL_PORT", sim.PtyPath().toLocal8Bit());
    }

    // Starts the window; with `autoLoad` the automatic mode is on before the first connection.
    void StartWindow(bool autoLoad = false, bool autoRemove = false)
    {
        window = std::make_unique<frmMain>();
        ops = std::make_unique<operations::MainOperations>(*window);
        historyPage = std::make_unique<history::HistoryPageCommands>(*window);
        ASSERT_TRUE(window->Form_Load());
        modMain::CurrentSettings.AutoLoad = autoLoad;
        modMain::CurrentSettings.AutoRemoveData = autoRemove;
        window->Download()->chkAutoLoad[0]->setChecked(autoLoad);
        window->Download()->chkAutoLoad[1]->setChecked(autoRemove);
        window->show();
    }

    // Ends the window as the program's end does, and what was built on it.
    void CloseWindow()
    {
        if (window) {
            window->CloseWithoutQuestion();
            window->close();
            window->Form_Unload();
        }
        historyPage.reset();
        ops.reset();
        window.reset();
    }

    void TearDown() override
    {
        CloseWindow();
        sim.Stop();
        qunsetenv("ZL4_SERIAL_PORT");
        modMain::ServiceMode = false;
        QDir::setCurrent(previousFolder);
        modMain::SetMessageLanguageOverride(QString());
    }

    bool Connected()
    {
        return WaitFor([this] { return window->Download()->cmdDown[0]->isEnabled(); }, 15000);
    }

    int64_t LogHeadRows(const QString& where = {}) const { return Rows(QStringLiteral("Log_Head"), where); }
    int64_t Rows(const QString& table, const QString& where = {}) const
    {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        db::Statement st = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table
                                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        return st.Step() ? st.ColumnInt64(0) : -1;
    }
    static constexpr const char* kTrendTypes = "Types IN (1, 2, 9)";

    int SampleFiles() const
    {
        int n = 0;
        QDirIterator it(dir.filePath(QStringLiteral("Data")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

    // With ZL4_SCREENSHOT_DIR set, a picture of the screen (the window alone where the platform
    // cannot grab the screen), for looking at the pages as a user would.
    void Snap(const QString& name)
    {
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        QCoreApplication::processEvents();
        QPixmap picture;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            picture = screen->grabWindow(0);
        if (picture.isNull())
            picture = window->grab();
        picture.save(QDir(out).filePath(name + QStringLiteral(".png")));
    }

    QString SerialLog() const
    {
        QFile f(dir.filePath(QStringLiteral("SerialLog.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString StatusText() const { return window->Download()->rtbLog->Lines(); }

    // The colour of the last status line that holds `text` (invalid when none does).
    QColor StatusColor(const QString& text) const
    {
        const QTextDocument* doc = window->Download()->rtbLog->document();
        for (QTextBlock b = doc->lastBlock(); b.isValid(); b = b.previous()) {
            if (!text.isEmpty() && b.text().contains(text))
                return b.begin().fragment().charFormat().foreground().color();
        }
        return QColor();
    }

    // The names of the stored logs of one type (1 interval trend, 2 alarm trend).
    QStringList StoredNames(int types) const
    {
        QStringList names;
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        db::Statement st = conn.Prepare(QStringLiteral("SELECT Names FROM Log_Head WHERE Types = ? ORDER BY Names"));
        st.Bind(1, types);
        while (st.Step())
            names << st.ColumnText(0);
        return names;
    }
    static QStringList ExpectedNames(const std::vector<imagetest::ExpectedLog>& logs)
    {
        QStringList names;
        for (const imagetest::ExpectedLog& log : logs)
            names << log.names;
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    QString previousFolder;
    QString imagePath;
    imagetest::BuiltImage built;
    SimProcess sim;
    ui::RecordingUi recorder;
    ui::ScopedUi scopedUi{recorder};
    std::unique_ptr<frmMain> window;
    std::unique_ptr<operations::MainOperations> ops;
    std::unique_ptr<history::HistoryPageCommands> historyPage;
};

TEST_F(EndToEnd, CompleteDownloadStoresTheTrendLogsOnceOnly)
{
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    EXPECT_TRUE(StatusText().contains(T(5432)));
    int messages = 0;
    int barMaximum = 0;
    bool barShown = false;
    QObject::connect(window->uclZM43, &uclZmif::DumpMessage, window.get(), [&] {
        if (++messages != 200)
            return;
        // The progress window's box shows how far the transfer is.
        if (frmUpload* progress = window->findChild<frmUpload*>()) {
            barShown = progress->prgUpload()->isVisible();
            barMaximum = progress->prgUpload()->maximum();
        }
        Snap(QStringLiteral("download_during"));
    });
    window->Download()->cmdDown[0]->click();
    EXPECT_TRUE(barShown);
    EXPECT_EQ(barMaximum, 512);
    Snap(QStringLiteral("download_after"));
    window->cmdInst_Click(1);
    Snap(QStringLiteral("instruments"));
    window->cmdInst_Click(4);
    Snap(QStringLiteral("set"));
    window->cmdInst_Click(0);
    const QString lines = StatusText();
    EXPECT_TRUE(lines.contains(T(5415).trimmed())) << qPrintable(lines);
    EXPECT_TRUE(lines.contains(T(5420).trimmed())) << qPrintable(lines);
    EXPECT_TRUE(lines.contains(T(5425).trimmed())) << qPrintable(lines);
    EXPECT_FALSE(lines.contains(T(5466).trimmed())) << qPrintable(lines);
    const int64_t expected = int64_t(built.expected.intervals.size() + built.expected.alarms.size());
    EXPECT_EQ(LogHeadRows(kTrendTypes), expected);
    // Exactly the served image's trend logs, each under its own name.
    EXPECT_EQ(StoredNames(1), ExpectedNames(built.expected.intervals));
    EXPECT_EQ(StoredNames(2), ExpectedNames(built.expected.alarms));
    EXPECT_GT(SampleFiles(), 0);
    EXPECT_TRUE(window->Download()->cmdDown[2]->isEnabled());
    EXPECT_EQ(ops->Mode(), operations::OperationMode::Idle);
    EXPECT_FALSE(window->Download()->lblStatus[5]->text().isEmpty());
    // The status lines in their colours, the communication log's sequence lines.
    EXPECT_EQ(StatusColor(T(5432).trimmed()), QColor(0, 0, 255));
    for (int n : {5414, 5415, 5465, 5418, 5419, 5420, 5423, 5424, 5425})
        EXPECT_EQ(StatusColor(T(n).trimmed()), QColor(0, 192, 0)) << n;
    const QString log = SerialLog();
    for (const char* line : {"--- All download sequence start. Date =", "---Instrument Download Finished---. Date = ",
                             "---Interval Trend Download Finished---. Date = ",
                             "---Alarm Trend Download Finished---. Date = ", "--- All download sequence Finished. Date ="})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;

    const int files = SampleFiles();
    window->Download()->cmdDown[2]->click();
    EXPECT_EQ(LogHeadRows(kTrendTypes), expected);
    EXPECT_EQ(StoredNames(1), ExpectedNames(built.expected.intervals));
    EXPECT_EQ(SampleFiles(), files);
    EXPECT_FALSE(StatusText().contains(T(5421).trimmed())) << qPrintable(StatusText());
}

// The status box line by line, as std::strings for a readable difference.
std::vector<std::string> BoxLines(const QString& text)
{
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

// A text of the table as the box shows it, without the line break it ends with.
QString Line(int n) { return T(n).remove(QStringLiteral("\r\n")); }

// A finished download reads in blocks: each step's lines single-spaced, and the completions told
// once the commit has kept the logs stand together, single-spaced, with one blank line after the
// last, as the instrument information's block has; in both languages, for Complete Download and
// for Download Logger Data.
TEST_F(EndToEnd, AFinishedDownloadReadsInBlocks)
{
    for (const char* language : {"EN", "JP"}) {
        SCOPED_TRACE(language);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
        StartWindow();
        ASSERT_TRUE(Connected()) << qPrintable(StatusText());
        window->Download()->cmdDown[0]->click();
        const std::vector<std::string> expected = BoxLines(QStringList{
            Line(5432), Line(5414), Line(5415), QString(),
            Line(5465), Line(5418), Line(5419), Line(5423), Line(5424), Line(5447), Line(5448), Line(5452), Line(5453),
            Line(5420), Line(5425), Line(5449), Line(5454), QString(), QString()}.join(QLatin1Char('\n')));
        EXPECT_EQ(BoxLines(StatusText()), expected);
        // Download Logger Data writes the same blocks after what is there.
        const qsizetype before = StatusText().size();
        window->Download()->cmdDown[2]->click();
        EXPECT_EQ(BoxLines(StatusText().mid(before)),
                  std::vector<std::string>(expected.begin() + 4, expected.end()));
        CloseWindow();
    }
}

// A red line the start writes (a FIFO at the settings file's name) stands apart from the first
// line of the connection, as every failure with its reasons does.
TEST_F(EndToEnd, AStartsRedLineStandsApartFromTheConnection)
{
    for (const char* language : {"EN", "JP"}) {
        SCOPED_TRACE(language);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
        const QString settings = dir.filePath(QStringLiteral("ZL4.ini"));
        QFile::remove(settings);
        ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        StartWindow();
        ASSERT_TRUE(Connected()) << qPrintable(StatusText());
        const std::vector<std::string> lines = BoxLines(StatusText());
        ASSERT_GE(lines.size(), 3u);
        EXPECT_NE(lines[0].find("ZL4.ini"), std::string::npos) << lines[0];
        EXPECT_EQ(StatusColor(QString::fromStdString(lines[0])), QColor(255, 0, 0));
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], Line(5432).toStdString());
        CloseWindow();
    }
}

// In service mode the setting-change step shows its lines; the changes are stored once.
TEST_F(EndToEnd, InServiceModeTheDownloadShowsTheSettingChangeLines)
{
    modMain::ServiceMode = true;
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    window->Download()->cmdDown[0]->click();
    window->Download()->cmdDown[0]->click();
    Snap(QStringLiteral("download_service_mode"));
    modMain::ServiceMode = false;
    for (int n : {5487, 5488, 5489})
        EXPECT_EQ(StatusColor(T(n).trimmed()), QColor(0, 192, 0)) << n << qPrintable(StatusText());
    EXPECT_EQ(StatusText().count(T(5489).trimmed()), 2);
    EXPECT_FALSE(StatusText().contains(T(5490).trimmed()));
    db::Connection conn = db::Connection::Open(modMain::DatabasePath);
    db::Statement st = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM Setting_Event"));
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnInt64(0), int64_t(built.expected.settingChanges.size()));
}

// The distinct events of the served image's blocks (an alarm block's events share its date, so
// the same gas and code twice in one block are one event), and its identities.
int64_t DistinctEvents(const std::vector<imagetest::ExpectedEventLog>& logs, bool power = false)
{
    QSet<QString> seen;
    for (const imagetest::ExpectedEventLog& log : logs)
        for (const imagetest::ExpectedEventEntry& e : log.events)
            if (e.stored)
                seen.insert(QStringLiteral("%1|%2|%3|%4")
                                .arg(power ? QString() : log.userId + log.serialNo)
                                .arg(power ? 0 : e.gasNo)
                                .arg(OleDateToSeconds(e.dates))
                                .arg(power ? 0 : e.code));
    return seen.size();
}

// A complete download in normal and in service mode: every alarm, trouble and power event of
// the served image stored once, the event steps' status lines (the power step's only in service
// mode), and a second download adding none.
TEST_F(EndToEnd, CompleteDownloadStoresEveryEventOnce)
{
    for (const bool service : {false, true}) {
        SCOPED_TRACE(service ? "service mode" : "normal mode");
        modMain::ServiceMode = service;
        StartWindow();
        ASSERT_TRUE(Connected()) << qPrintable(StatusText());
        window->Download()->cmdDown[0]->click();
        Snap(service ? QStringLiteral("events_download_service") : QStringLiteral("events_download"));
        const QString lines = StatusText();
        for (int n : {5447, 5448, 5449, 5452, 5453, 5454})
            EXPECT_EQ(StatusColor(T(n).trimmed()), QColor(0, 192, 0)) << n << qPrintable(lines);
        for (int n : {5457, 5458, 5459})
            EXPECT_EQ(lines.contains(T(n).trimmed()), service) << n << qPrintable(lines);
        for (int n : {5450, 5455, 5460})
            EXPECT_FALSE(lines.contains(T(n).trimmed())) << n << qPrintable(lines);
        const QString log = SerialLog();
        for (const char* line : {"---Alarm Events Download Finished---. Date = ",
                                 "---Trouble Events Download Finished---. Date = ",
                                 "---Power Events Download Finished---. Date = "})
            EXPECT_TRUE(log.contains(QLatin1String(line))) << line;

        const int64_t alarms = DistinctEvents(built.expected.alarmEvents);
        const int64_t troubles = DistinctEvents(built.expected.troubleEvents);
        const int64_t powers = DistinctEvents(built.expected.powerEvents, true);
        auto expectStored = [&] {
            EXPECT_EQ(Rows(QStringLiteral("Alarm_Event")), alarms);
            EXPECT_EQ(Rows(QStringLiteral("Trouble_Event")), troubles);
            EXPECT_EQ(Rows(QStringLiteral("Power_Event")), powers);
            EXPECT_EQ(LogHeadRows(QStringLiteral("Types = 5")), 2);  // two users
            EXPECT_EQ(LogHeadRows(QStringLiteral("Types IN (6, 7)")), 2);
        };
        expectStored();
        window->Download()->cmdDown[2]->click();
        expectStored();

        {
            db::Connection conn = db::Connection::Open(modMain::DatabasePath);
            for (const char* table : {"Log_Head", "Alarm_Event", "Trouble_Event", "Power_Event"})
                conn.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        window->CloseWithoutQuestion();
        window->close();
        window->Form_Unload();
        historyPage.reset();
        ops.reset();
        window.reset();
        modMain::ServiceMode = false;
    }
}

TEST_F(EndToEnd, ABlockTimeOutRepeatsTheTransferOnce)
{
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    ASSERT_TRUE(sim.Apply(QStringLiteral("stall 100")));
    window->Download()->cmdDown[1]->click();
    ASSERT_TRUE(window->Download()->cmdDown[2]->isEnabled());
    const int before = sim.RequestCount(QStringLiteral("EP,R"));
    window->Download()->cmdDown[2]->click();
    const int requests = sim.RequestCount(QStringLiteral("EP,R")) - before;
    EXPECT_GE(requests, 512 + 100);  // blocks 0..100 asked once more, then the rest
    EXPECT_FALSE(StatusText().contains(T(5466).trimmed())) << qPrintable(StatusText());
    EXPECT_GT(LogHeadRows(), 0);
}

TEST_F(EndToEnd, TheCablePulledDuringADownloadEndsItAndStoresNothing)
{
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    bool pulled = false;
    QObject::connect(window->uclZM43, &uclZmif::DumpMessage, window.get(), [&] {
        if (!pulled) {
            pulled = true;
            sim.Apply(QStringLiteral("pull"));
        }
    });
    window->Download()->cmdDown[0]->click();
    EXPECT_TRUE(pulled);
    EXPECT_TRUE(StatusText().contains(T(5466).trimmed())) << qPrintable(StatusText());
    EXPECT_EQ(LogHeadRows(), 0);
    EXPECT_EQ(ops->Mode(), operations::OperationMode::Idle);
    EXPECT_FALSE(window->Download()->cmdDown[0]->isEnabled());
    EXPECT_TRUE(window->cmdInst[5]->isEnabled());
}

TEST_F(EndToEnd, CancelDuringTheFetchStoresNothing)
{
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    int messages = 0;
    QObject::connect(window->uclZM43, &uclZmif::DumpMessage, window.get(), [&] {
        if (++messages == 50) {
            frmUpload* progress = window->findChild<frmUpload*>();
            ASSERT_NE(progress, nullptr);
            progress->cmdUpload()->click();
        }
    });
    window->Download()->cmdDown[0]->click();
    EXPECT_GE(messages, 50);
    EXPECT_EQ(LogHeadRows(), 0);
    EXPECT_FALSE(StatusText().contains(T(5466).trimmed())) << qPrintable(StatusText());
    EXPECT_TRUE(SerialLog().contains(QStringLiteral("--- All download sequence Finished.")));
    EXPECT_EQ(ops->Mode(), operations::OperationMode::Idle);
    EXPECT_TRUE(window->Download()->cmdDown[0]->isEnabled());
    EXPECT_TRUE(window->cmdInst[5]->isEnabled());
}

TEST_F(EndToEnd, AutomaticModeDownloadsClearsOnceEveryTypeIsStoredAndSwitchesOff)
{
    // The instrument acknowledges the switch-off but stays on.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting poweroff=stay")));
    StartWindow(true, true);
    ASSERT_TRUE(WaitFor([this] { return sim.RequestCount(QStringLiteral("RO,W")) > 0; }, 60000))
        << qPrintable(StatusText());
    ASSERT_TRUE(WaitFor([this] { return StatusText().contains(T(5410).trimmed()); }, 20000)) << qPrintable(StatusText());
    // Every log type of the image is in the database, so the instrument's logs are cleared.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 1);
    EXPECT_FALSE(SerialLog().contains(T(5558).trimmed())) << qPrintable(SerialLog());
    EXPECT_EQ(LogHeadRows(kTrendTypes), int64_t(built.expected.intervals.size() + built.expected.alarms.size()));
    EXPECT_EQ(LogHeadRows(QStringLiteral("Types IN (5, 6, 7)")), 4);
    EXPECT_EQ(StatusColor(T(5407).trimmed()), QColor(0, 192, 0));
    // It did not switch off: its next connection, the link never lost, is not downloaded again.
    EXPECT_TRUE(WaitFor([this] { return StatusText().contains(T(5408).trimmed()); }, 30000)) << qPrintable(StatusText());
    Snap(QStringLiteral("automatic_with_removal"));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("RO,W")), 1);
    EXPECT_TRUE(SerialLog().contains(T(5505).trimmed()));
}

// An automatic run that ends the program restarts the window after the switch-off and then
// exits: where the settings file cannot be written, the user is told so once, not at both.
TEST_F(EndToEnd, AnAutomaticExitThatCannotWriteTheSettingsFileSaysSoOnce)
{
    const QString ini = dir.filePath(QStringLiteral("ZL4.ini"));
    ASSERT_TRUE(QDir().mkpath(ini));  // a folder in the file's place: no account may write it
    modMain::CurrentSettings.AutoTerminate = true;
    StartWindow(true);
    ASSERT_TRUE(window->Download()->chkAutoLoad[2]->isChecked());
    ASSERT_TRUE(WaitFor([this] { return !window->isVisible(); }, 90000)) << qPrintable(StatusText());
    EXPECT_EQ(sim.RequestCount(QStringLiteral("RO,W")), 1);
    EXPECT_TRUE(StatusText().contains(T(5407).trimmed())) << qPrintable(StatusText());
    QStringList said;
    for (const ui::RecordedMessage& m : recorder.messages)
        said << m.text;
    const QString cannot = QStringLiteral("The settings file %1 cannot be written: ").arg(QDir::toNativeSeparators(ini));
    EXPECT_EQ(said.filter(cannot).size(), 1) << qPrintable(said.join(QLatin1Char('\n')));
    EXPECT_TRUE(window->Unloaded());
}

TEST_F(EndToEnd, AnInstrumentSwitchedOffAndOnAgainIsDownloadedAgain)
{
    StartWindow(true);
    ASSERT_TRUE(WaitFor([this] { return sim.RequestCount(QStringLiteral("RO,W")) == 1; }, 60000))
        << qPrintable(StatusText());
    ASSERT_TRUE(WaitFor([this] { return StatusText().contains(T(5407).trimmed()); }, 20000)) << qPrintable(StatusText());
    EXPECT_EQ(StatusColor(T(5407).trimmed()), QColor(0, 192, 0));
    // Off: the port is opened again and the polls go unanswered; then it is switched on.
    ASSERT_TRUE(WaitFor([this] { return StatusText().contains(T(5405).trimmed()); }, 30000)) << qPrintable(StatusText());
    ASSERT_TRUE(sim.Apply(QStringLiteral("power on")));
    ASSERT_TRUE(WaitFor([this] { return sim.RequestCount(QStringLiteral("RO,W")) == 2; }, 60000))
        << qPrintable(StatusText());
    EXPECT_EQ(sim.Query(QStringLiteral("served")), QStringLiteral("1024"));
    EXPECT_FALSE(SerialLog().contains(T(5505).trimmed()));
}

TEST_F(EndToEnd, AnInstrumentPluggedInAgainAfterTheCableWasPulledInTheTransferIsDownloaded)
{
    bool pulled = false;
    bool plugged = false;
    StartWindow(true);
    QObject::connect(window->uclZM43, &uclZmif::DumpMessage, window.get(), [&] {
        if (!pulled) {
            pulled = true;
            sim.Apply(QStringLiteral("pull"));
        }
    });
    // Plugged in again as soon as the transfer has ended; the sequence goes on to its
    // switch-off, which never reaches the instrument.
    QObject::connect(window->uclZM43, &uclZmif::TransferFailed, window.get(), [&] {
        if (!plugged) {
            plugged = true;
            EXPECT_EQ(sim.RequestCount(QStringLiteral("RO,W")), 0);
            sim.Apply(QStringLiteral("plug"));
        }
    });
    ASSERT_TRUE(WaitFor([this] { return sim.RequestCount(QStringLiteral("RO,W")) == 1; }, 60000))
        << qPrintable(StatusText());
    EXPECT_GE(sim.Query(QStringLiteral("served")).toInt(), 512);
    EXPECT_EQ(StatusColor(T(5408).trimmed()), QColor(255, 0, 0)); // the first switch-off failed
    EXPECT_FALSE(SerialLog().contains(T(5505).trimmed()));
    EXPECT_TRUE(WaitFor([this] { return StatusText().contains(T(5407).trimmed()); }, 20000)) << qPrintable(StatusText());
}

// A memory transfer that failed must not leave the link deaf. The instrument stays on through
// the switch-off that ends the failed automatic run; it is heard on the next connect poll and
// downloaded again, completely.
class AfterAFailedTransfer : public EndToEnd {
protected:
    int Shown(int text) const { return StatusText().count(T(text).trimmed()); }

    // `spoil` runs once the window is up and spoils the first run's transfer.
    void ExpectTheFailedRunDownloadedAgain(const std::function<void()>& spoil)
    {
        ASSERT_TRUE(sim.Apply(QStringLiteral("setting poweroff=stay")));
        StartWindow(true);
        spoil();
        ASSERT_TRUE(WaitFor([this] { return Shown(kTextAutoFailed) == 1; }, 90000)) << qPrintable(StatusText());
        EXPECT_EQ(StatusColor(T(kTextAutoFailed).trimmed()), QColor(255, 0, 0));
        EXPECT_EQ(LogHeadRows(kTrendTypes), 0);
        ASSERT_TRUE(WaitFor([this] { return Shown(kTextAutoComplete) == 1; }, 90000))
            << qPrintable(StatusText()) << qPrintable(SerialLog().right(3000));
        EXPECT_EQ(Shown(5432), 2);  // connected twice
        EXPECT_EQ(Shown(5407) + Shown(5408), 2);  // switched off after each run
        EXPECT_EQ(LogHeadRows(kTrendTypes), int64_t(built.expected.intervals.size() + built.expected.alarms.size()));
        EXPECT_EQ(StoredNames(1), ExpectedNames(built.expected.intervals));
    }

    // Nothing is answered from the start of the first transfer ("Get log data " before its
    // first block) for `ms`.
    void SilenceTheTransfer(int ms)
    {
        QObject::connect(window->uclZM43, &uclZmif::DumpMessage, window.get(), [this, ms](const QString& text) {
            if (text != QLatin1String("Get log data ") || silenced)
                return;
            silenced = true;
            sim.Apply(QStringLiteral("silence on"));
            QTimer::singleShot(ms, window.get(), [this] { sim.Apply(QStringLiteral("silence off")); });
        });
    }

    static constexpr int kTextAutoComplete = 5410;
    static constexpr int kTextAutoFailed = 5411;
    bool silenced = false;
};

TEST_F(AfterAFailedTransfer, ABlockUnansweredInBothTransfersFailsTheRunAndTheNextConnectionDownloads)
{
    ExpectTheFailedRunDownloadedAgain([this] { ASSERT_TRUE(sim.Apply(QStringLiteral("stall 100 2"))); });
    // Blocks 0..99 twice, then the whole memory.
    EXPECT_EQ(sim.Query(QStringLiteral("served")), QStringLiteral("712"));
    EXPECT_EQ(Shown(5407), 2);
}

// Silent from the start of the transfer for longer than a block's time-out, so both transfers
// fail. After 4 s the switch-off is heard; after 20 s it is not (its requests are taken, so the
// instrument stays on all the same).
TEST_F(AfterAFailedTransfer, AnInstrumentSilentFor4sIsDownloadedOnceItAnswers)
{
    ExpectTheFailedRunDownloadedAgain([this] { SilenceTheTransfer(4000); });
    EXPECT_EQ(Shown(5407), 2);
}

TEST_F(AfterAFailedTransfer, AnInstrumentSilentFor20sIsDownloadedOnceItAnswers)
{
    ExpectTheFailedRunDownloadedAgain([this] { SilenceTheTransfer(20000); });
    EXPECT_EQ(StatusColor(T(5408).trimmed()), QColor(255, 0, 0)) << qPrintable(StatusText());
}

// By hand: a Complete Download whose transfer failed twice, then the Power Off command. The
// instrument acknowledges it (and stays on), and it is heard again on the next connect poll.
TEST_F(AfterAFailedTransfer, AFailedCompleteDownloadLeavesTheNextCommandWorking)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting poweroff=stay")));
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    ASSERT_TRUE(sim.Apply(QStringLiteral("stall 100 2")));
    window->Download()->cmdDown[0]->click();
    ASSERT_TRUE(StatusText().contains(T(5466).trimmed())) << qPrintable(StatusText());
    ASSERT_TRUE(window->Download()->cmdDown[4]->isEnabled());
    window->Download()->cmdDown[4]->click();
    EXPECT_EQ(StatusColor(T(5407).trimmed()), QColor(0, 192, 0)) << qPrintable(StatusText());
    EXPECT_FALSE(StatusText().contains(T(5408).trimmed())) << qPrintable(StatusText());
    ASSERT_TRUE(Connected()) << qPrintable(StatusText()) << qPrintable(SerialLog().right(3000));
    EXPECT_EQ(StatusText().count(T(5432).trimmed()), 2);
    window->Download()->cmdDown[0]->click();
    EXPECT_EQ(LogHeadRows(kTrendTypes), int64_t(built.expected.intervals.size() + built.expected.alarms.size()));
}

TEST_F(EndToEnd, APortThatCannotBeOpenedIsNamedWithTheSystemsReason)
{
    const QString device = dir.filePath(QStringLiteral("no-such-device"));
    qputenv("ZL4_SERIAL_PORT", device.toLocal8Bit());
    StartWindow();
    const QString line =
        T(5371) + QStringLiteral(" (%1: The file or folder does not exist. (%2))").arg(device, qt_error_string(ENOENT));
    EXPECT_TRUE(StatusText().contains(line)) << qPrintable(StatusText());
    EXPECT_EQ(StatusColor(line), QColor(255, 0, 0));
    EXPECT_TRUE(SerialLog().contains(line)) << qPrintable(SerialLog());
}

// An application folder where the memory image cannot be written: the download fails, and the
// status box says which file and why, not only that the download failed.
TEST_F(EndToEnd, AMemoryImageThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    const QString image = dir.filePath(QStringLiteral("ZL4.DAT"));
    ASSERT_TRUE(QDir().mkpath(image));  // a folder in the file's place: no account may write it
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    window->Download()->cmdDown[0]->click();
    EXPECT_EQ(StatusColor(T(5466).trimmed()), QColor(255, 0, 0)) << qPrintable(StatusText());
    const QString reason = QStringLiteral("The memory image %1 could not be written: ").arg(image);
    EXPECT_TRUE(StatusText().contains(reason)) << qPrintable(StatusText());
    EXPECT_EQ(StatusColor(reason), QColor(255, 0, 0));
    EXPECT_EQ(LogHeadRows(), 0);
}

// An application folder where neither the memory image nor the communication log can be written:
// the status box names each file with the system's reason, the log once although every poll and
// every block would have written a line to it.
TEST_F(EndToEnd, AFolderWhereNothingCanBeWrittenNamesEachFileOnce)
{
    const QString image = dir.filePath(QStringLiteral("ZL4.DAT"));
    const QString log = dir.filePath(QStringLiteral("SerialLog.log"));
    ASSERT_TRUE(QDir().mkpath(image));
    ASSERT_TRUE(QDir().mkpath(log));
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    window->Download()->cmdDown[0]->click();
    EXPECT_EQ(StatusColor(T(5466).trimmed()), QColor(255, 0, 0)) << qPrintable(StatusText());
    EXPECT_TRUE(StatusText().contains(QStringLiteral("The memory image %1 could not be written: ").arg(image)))
        << qPrintable(StatusText());
    const QString cannot = QStringLiteral("The communication log %1 cannot be written: ").arg(log);
    EXPECT_EQ(StatusText().count(cannot), 1) << qPrintable(StatusText());
    EXPECT_EQ(StatusColor(cannot), QColor(255, 0, 0));
}

// A settings file whose time-out, serial settings, print widths and password cannot work: the start
// says so in red, once for each line; the link works on the built-in values (a time-out of -1 let
// every memory block time out at once, so no log was ever stored) and the exit writes the working
// values back. A value that works is kept.
TEST_F(EndToEnd, SettingsThatCannotWorkAreReplacedSaidOnceAndWrittenBackWorking)
{
    const QString ini = dir.filePath(QStringLiteral("ZL4.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(";\r\nTimeout\t-1\r\nRetry\t4\r\nCOMM Settings\tfast\r\nPrt Width\t-3\t1e9\r\n"
                "ZL-4\tBJBJCJBJBJAJCJAJBJDJCJAJ\r\n");
    }
    StartWindow();
    const QString file = QDir::toNativeSeparators(ini);
    const QString cannot = QStringLiteral("the value cannot work; the built-in value %1 is used instead.");
    const QStringList said = {
        "The settings file " + file + ", line 2 \"Timeout -1\": " + cannot.arg(3),
        "The settings file " + file + ", line 4 \"COMM Settings fast\": " + cannot.arg("921600,n,8,1"),
        "The settings file " + file + ", line 5 \"Prt Width -3 1e9\": " + cannot.arg(1),
        "The settings file " + file + ", line 6 \"ZL-4\": it holds no password this program can check; "
                                      "the built-in password applies.",
    };
    for (const QString& line : said) {
        EXPECT_EQ(StatusText().count(line), 1) << qPrintable(line) << "\n" << qPrintable(StatusText());
        EXPECT_EQ(StatusColor(line), QColor(255, 0, 0)) << qPrintable(line);
    }
    EXPECT_FALSE(StatusText().contains("line 3")) << qPrintable(StatusText());
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    window->Download()->cmdDown[0]->click();
    EXPECT_EQ(LogHeadRows(kTrendTypes), int64_t(built.expected.intervals.size() + built.expected.alarms.size()))
        << qPrintable(StatusText());

    window->CloseWithoutQuestion();
    window->close();  // the exit writes the settings file
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    for (const char* line : {"Timeout\t3", "Retry\t4", "COMM Settings\t921600,n,8,1", "Prt Width\t1\t1"})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line;
    const QStringList password = written.filter(QRegularExpression(QStringLiteral("^ZL-4\t")));
    ASSERT_EQ(password.size(), 1);
    EXPECT_TRUE(password[0].startsWith(QStringLiteral("ZL-4\t$argon2id$"))) << qPrintable(password[0]);
}

// A store killed after placing a sample file and before its commit left the file and the journal
// that names it; the start takes that file away before anything else writes, and touches no other.
TEST_F(EndToEnd, TheStartTakesAwayASampleFileACrashLeftWithoutItsRow)
{
    const QString data = dir.filePath(QStringLiteral("Data/19/05"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString leftOver = data + QStringLiteral("/iv31081530_SN1.Dat");
    const QString other = data + QStringLiteral("/not-in-flight.Dat");
    for (const QString& path : {leftOver, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20, '\1'));
    }
    {
        // The database the crash left the journal beside, whose identity the journal names.
        const QString database = dir.filePath(QStringLiteral("ZL4.mdb"));
        ASSERT_EQ(modMain::CreateDatabaseFile(database), QString());
        db::Connection conn = db::Connection::Open(database);
        // An earlier start's settling, which made its tables of journals before any store.
        ASSERT_EQ(logs::CompleteSampleFileJournals(conn, dir.filePath(QStringLiteral("Data"))), QStringList());
        logs::FileJournal journal(conn);
        QString why;
        ASSERT_TRUE(journal.Note({{logs::FileJournal::Kind::Placed, leftOver}}, &why)) << qPrintable(why);
    }  // left for the start, as a crash leaves it
    StartWindow();
    EXPECT_FALSE(QFileInfo::exists(leftOver));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("ZL4.mdb-files*")}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace

TEST_F(EndToEnd, CompleteDownloadStoresEveryHistoryOnceAndThePageListsTheInstrument)
{
    StartWindow();
    ASSERT_TRUE(Connected()) << qPrintable(StatusText());
    window->Download()->cmdDown[0]->click();
    auto rows = [](const QString& sql) {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        db::Statement st = conn.Prepare(sql);
        return st.Step() ? st.ColumnInt64(0) : -1;
    };
    int64_t calibrations = 0, bumps = 0;
    for (const imagetest::ExpectedHistory& h : built.expected.histories)
        (h.types == 3 ? calibrations : bumps) += 1;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM cHistory"), calibrations);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Bump"), bumps);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Log_Head WHERE Types IN (3, 10)"), 2);
    EXPECT_FALSE(StatusText().contains(T(5369, {QString()}).trimmed())) << qPrintable(StatusText());

    // The same memory again stores no entry set twice.
    window->Download()->cmdDown[2]->click();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM cHistory"), calibrations);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Bump"), bumps);

    // The page lists the instrument whose information the download read.
    window->cmdInst_Click(3);
    HistoryPage* page = window->History();
    page->optHistory[1]->click();
    page->optBumpHistory[1]->click();
    ASSERT_EQ(page->vfgHistory->Model().Rows(), 2);
    EXPECT_EQ(page->vfgHistory->Model().TextMatrix(1, 1),
              modMain::EmptyIdPlaceholder(window->EnsureInstrument().SerialNo(), 2));
    EXPECT_EQ(page->vfgBumpHistory->Model().Rows(), 2);
    EXPECT_TRUE(page->fraMenu42->isVisible());
    Snap(QStringLiteral("history_dates"));
    page->optHistory[2]->click();
    page->optBumpHistory[2]->click();
    EXPECT_EQ(page->vfgHistory->Model().Rows(), 3);
    Snap(QStringLiteral("history_records"));
    page->optHistory[0]->click();
    page->optBumpHistory[0]->click();
    Snap(QStringLiteral("history_due"));
}
