// A log download from end to end: the simulated instrument serves a built memory image over a
// pseudo-terminal, the Download page's controller has the link fetch its 512 blocks into
// ZL4.DAT and its store sequence hand the file to the trend collections' readers, and their
// records are stored in ZL4.mdb and the sample files. The main window and its progress window
// are the recording fakes of the controller's tests; the progress window itself is tested
// against the link at the end.
#include "mainwindow/operations/Fakes.h"
#include "support/DumpTestSupport.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/MustRun.h"
#include "support/OpenWatch.h"
#include "support/ReasonTexts.h"
#include "support/TrendFixture.h"
#include "support/Watchdog.h"

#include "mainwindow/operations/CalibrationCommands.h"
#include "mainwindow/operations/DownloadController.h"
#include "mainwindow/operations/SetCommands.h"
#include "mainwindow/operations/frmUpload.h"
#include "support/RecordingUi.h"

#include "core/Settings.h"
#include "platform/files/Reasons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include <cmath>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace imagetest;

namespace {

// The status line of a log download that got no image.
constexpr int kTextLogDownloadFailed = 5466;

QByteArray BuildImage(ImageBuilder& b)
{
    IntervalLogPlan first;
    first.start = {19, 5, 31, 8, 15, 30};
    first.blocks = {{ValueRun(0, 25, 3), StatusEvent(1, 2, 10), ValueRun(1, 7, 4)}};
    b.AddIntervalLog(first);
    IntervalLogPlan second;
    second.logNo = 2;
    second.start = {19, 6, 2, 9, 0, 0};
    second.end = std::array<int, 6>{19, 6, 2, 10, 0, 0};
    second.blocks = {{ValueRun(0, 0xDDDD, 2), ValueRun(1, 60000, 2), StatusEvent(0, 1, 0)}};
    b.AddIntervalLog(second);
    for (int slot : {0, 3}) {
        AlarmSlotPlan s;
        s.slot = slot;
        s.alarm = {19, 6, 1 + slot, 10, 0, 0};
        for (int n = 0; n < 360; ++n)
            s.samples[size_t(n)].raw = {uint16_t(n), uint16_t(2 * n), 215};
        b.AddAlarmSlot(s);
    }
    return b.Image();
}

int StoredCount(const std::vector<ExpectedLog>& logs)
{
    int n = 0;
    for (const ExpectedLog& l : logs)
        n += l.stored ? 1 : 0;
    return n;
}

} // namespace

class DownloadTest : public TrendFixture, public DumpRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSim());
        // The transfer's messages go to the progress window as the main window relays them.
        QObject::connect(&link, &uclZmif::DumpMessage, &link,
                         [this](const QString& text) { controller.DumpMessage(text); });
    }

    // The Download Logger Data command's work: the fetch, then the trend logs stored.
    bool DownloadLogData()
    {
        using operations::LogType;
        operations::StoreReport report;
        const bool fetched = controller.DownloadLogData(&report);
        if (fetched) {
            for (LogType type : {LogType::IntervalTrend, LogType::AlarmTrend}) {
                EXPECT_EQ(report.outcome[size_t(type)], operations::StoreOutcome::Stored);
                EXPECT_FALSE(StatusShown(operations::StepTexts(type).failed)) << StatusLines();
            }
        }
        return fetched;
    }
    bool StatusShown(int text) const { return host.IndexOf(modMain::LoadMessage(text)) >= 0; }
    std::string StatusLines() const { return host.Texts().join(QLatin1Char('|')).toStdString(); }

    // Right under the red line `failure`, its reason, with the line break that closes the failure.
    void ExpectReasonUnder(int failure, const QString& reason)
    {
        QString bare = modMain::LoadMessage(failure);
        bare.chop(2);
        const qsizetype at = host.IndexOf(bare);
        ASSERT_GE(at, 0) << StatusLines();
        ASSERT_LT(at + 1, host.lines.size());
        EXPECT_EQ(host.lines[at + 1].text, reason + QStringLiteral("\r\n")) << StatusLines();
    }
    // In the communication log, right after the removal's failure, `reason`.
    void ExpectLoggedAfterTheRemovalFailure(const QString& reason)
    {
        const QStringList log = LogEntries(link);
        const qsizetype removal = log.indexOf(modMain::LoadMessage(5558).trimmed());
        ASSERT_GE(removal, 0) << ReadLog(link).toStdString();
        ASSERT_LT(removal + 1, log.size());
        EXPECT_EQ(log[removal + 1], reason) << ReadLog(link).toStdString();
    }

    // The automatic run with the removal of the instrument's logs once every type is stored.
    void RunAutomaticWithRemoval()
    {
        const modMain::Settings saved = modMain::CurrentSettings;
        modMain::CurrentSettings.AutoLoad = true;
        modMain::CurrentSettings.AutoRemoveData = true;
        controller.RunAutomaticDownload();
        modMain::CurrentSettings = saved;
    }

    // The database refuses the instrument's latest calibration and bump test, as a full disk would.
    void RefuseTheInstrumentsRows()
    {
        db::Connection other = db::Connection::Open(dbPath_);
        for (const char* event : {"INSERT", "UPDATE"})
            other.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON cLatestHist BEGIN "
                                         "SELECT RAISE(ABORT, 'database or disk is full'); END")
                              .arg(QLatin1String(event)));
    }

    // In a child on a small disk: the database as it was before, at its own name there, and the
    // data folder. Empty, or what could not be done.
    QString PutOnTheSmallDisk(const QByteArray& database)
    {
        QFile copy(dbPath_);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(database) != database.size() || !copy.flush())
            return QStringLiteral("<no database on the small disk>");
        copy.close();
        QDir().mkpath(dataFolder_);
        return {};
    }

    void ExpectStored()
    {
        const Expected& e = builder.Expectation();
        EXPECT_EQ(CountRows("Log_Head", "Types IN (1, 9)"), StoredCount(e.intervals));
        EXPECT_EQ(CountRows("Log_Head", "Types = 2"), StoredCount(e.alarms));
        size_t eventTimes = 0;
        for (const ExpectedLog& log : e.intervals) {
            EXPECT_EQ(CountRows("Log_Head", "Names = '" + log.names + "'"), 1) << log.names.toStdString();
            ExpectSampleFile(log);
            std::set<int64_t> times;
            for (const ExpectedEvent& ev : log.events)
                times.insert(OleDateToSeconds(ev.time));
            eventTimes += times.size();
        }
        EXPECT_EQ(CountRows("Interval_Event"), int64_t(eventTimes));
        for (const ExpectedLog& log : e.alarms) {
            EXPECT_EQ(CountRows("Log_Head", "Names = '" + log.names + "'"), 1) << log.names.toStdString();
            ExpectSampleFile(log);
        }
    }

    ImageBuilder builder;
    fakes::FakeHost host;
    fakes::FakeProgress progress{link};
    operations::OperationGate gate{&link};
    operations::DownloadController controller{
        link, host, progress, gate, [this]() -> clsInstrument& { return inst; }, imagePath};
    operations::SetCommands settings{link, host, progress, gate, [this]() -> clsInstrument& { return inst; }};
    std::array<float, 2> liveReadings{};
    bool readingReceived = false;
    operations::CalibrationCommands calibration{
        link, host, progress, gate, [this]() -> clsInstrument& { return inst; }, liveReadings, readingReceived};
    ui::RecordingUi recorder;
    ui::ScopedUi scopedUi{recorder};
};

TEST_F(DownloadTest, AFetchedImageIsStoredOnceWithItsSampleFiles)
{
    const QByteArray image = BuildImage(builder);
    ASSERT_EQ(builder.Expectation().intervals.size(), 2u);
    ASSERT_EQ(builder.Expectation().alarms.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());

    ASSERT_TRUE(DownloadLogData()) << StatusLines();
    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_EQ(ReadFile(imagePath), image);
    ExpectStored();

    // A second download of the same memory stores nothing new.
    ASSERT_TRUE(DownloadLogData()) << StatusLines();
    ExpectStored();
}

TEST_F(DownloadTest, ATimeOutInTheMiddleRepeatsTheTransferAndTheLogsAreStoredOnce)
{
    const QByteArray image = BuildImage(builder);
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    // Block 200 lies inside the interval ring.
    ASSERT_TRUE(sim.Apply(QStringLiteral("stall 200")));
    ASSERT_TRUE(DownloadLogData()) << StatusLines();
    EXPECT_EQ(ServedBlocks(), 200 + 512);
    EXPECT_TRUE(progress.labels.contains(QStringLiteral("One more time !")));
    EXPECT_FALSE(StatusShown(kTextLogDownloadFailed)) << StatusLines();
    EXPECT_EQ(ReadFile(imagePath), image);
    ExpectStored();
}

TEST_F(DownloadTest, ACancelledTransferIsNotRepeated)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [this](const QString& text) {
        if (text == QLatin1String("Get log data 0100"))
            progress.PressCancel();
    });
    EXPECT_FALSE(DownloadLogData());
    EXPECT_EQ(ServedBlocks(), 257);
    EXPECT_FALSE(link.Engine().BinaryRetry());
    EXPECT_FALSE(progress.labels.contains(QStringLiteral("One more time !")));
    // A cancel is no failure; nothing is stored.
    EXPECT_FALSE(StatusShown(kTextLogDownloadFailed)) << StatusLines();
    EXPECT_EQ(CountRows("Log_Head"), 0);
}

// A table of the database dropped by another connection: the interval trend cannot be stored
// although the transfer went well. The automatic run reads failed, the program is not ended,
// and the database's own words are in the communication log and the status box.
TEST_F(DownloadTest, AStoreTheDatabaseRefusesFailsTheAutomaticRunAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    {
        db::Connection other = db::Connection::Open(dbPath_);
        other.Execute(QStringLiteral("DROP TABLE Interval_Event"));
    }
    const modMain::Settings saved = modMain::CurrentSettings;
    modMain::CurrentSettings.AutoLoad = true;
    modMain::CurrentSettings.AutoTerminate = true;
    controller.RunAutomaticDownload();
    modMain::CurrentSettings = saved;

    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_TRUE(StatusShown(5421)) << StatusLines();  // interval trend failed
    EXPECT_TRUE(StatusShown(5425)) << StatusLines();  // alarm trend stored
    EXPECT_EQ(CountRows("Log_Head", "Types IN (1, 9)"), 0);
    EXPECT_EQ(CountRows("Log_Head", "Types = 2"), StoredCount(builder.Expectation().alarms));
    const QStringList reasons = host.Texts().filter(QStringLiteral("no such table: Interval_Event"));
    ASSERT_EQ(reasons.size(), 1) << StatusLines();
    EXPECT_TRUE(reasons.first().startsWith(modMain::LoadMessage(5369, {QString()}))) << StatusLines();
    EXPECT_EQ(host.ColorOf(reasons.first()), operations::kRed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5411)), operations::kRed) << StatusLines();
    EXPECT_FALSE(StatusShown(5410)) << StatusLines();
    EXPECT_EQ(host.ended, 0);
    const QStringList log = LogEntries(link);
    EXPECT_FALSE(log.filter(QStringLiteral("no such table: Interval_Event")).isEmpty()) << ReadLog(link).toStdString();
    EXPECT_FALSE(log.filter(QStringLiteral("---Automatic Mode Failed Finished---")).isEmpty());
}

// A FIFO planted at the database journal's name while the memory image is fetched (SQLite opens
// that name at the store's first statement to see whether a transaction is left to roll back):
// each store fails at once, its failure line followed by the reason that names the FIFO and says
// what to do; the run reads failed and nothing is stored.
TEST_F(DownloadTest, AFifoPlantedAtTheJournalsNameDuringTheTransferFailsTheStoresAtOnceAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    const QString journal = dbPath_ + "-journal";
    const QByteArray native = QFile::encodeName(journal);
    bool planted = false;
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [&](const QString& text) {
        if (text == QLatin1String("Get log data 0100") && !planted)
            planted = ::mkfifo(native.constData(), 0600) == 0;
    });
    const modMain::Settings saved = modMain::CurrentSettings;
    modMain::CurrentSettings.AutoLoad = true;
    modMain::CurrentSettings.AutoTerminate = true;
    {
        const support::Watchdog watchdog(120, "the automatic download with a FIFO at the journal's name");
        controller.RunAutomaticDownload();
    }
    modMain::CurrentSettings = saved;

    ASSERT_TRUE(planted);
    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_TRUE(StatusShown(5421)) << StatusLines();  // interval trend failed
    const QStringList reasons = host.Texts().filter(
        QDir::toNativeSeparators(journal) + ": it is a FIFO, not a file. The database cannot be used while it is there: remove it.");
    ASSERT_FALSE(reasons.isEmpty()) << StatusLines();
    for (const QString& reason : reasons)
        EXPECT_EQ(host.ColorOf(reason), operations::kRed) << reason.toStdString();
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5411)), operations::kRed) << StatusLines();
    EXPECT_FALSE(StatusShown(5410)) << StatusLines();
    EXPECT_FALSE(LogEntries(link).filter(QStringLiteral("---Automatic Mode Failed Finished---")).isEmpty());
    struct stat st{};
    EXPECT_TRUE(::lstat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was taken away";
    ::unlink(native.constData());
    EXPECT_EQ(CountRows("Log_Head"), 0);
}

// The real database refuses the instrument's latest calibration rows (as a full disk would): the
// instrument answered, but the step failed. The Instrument Information command leaves the log
// commands off; the automatic run goes no further, so the instrument's memory is never cleared.
TEST_F(DownloadTest, InstrumentInformationTheDatabaseRefusedIsAFailedStep)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Instrument Information", [this] { controller.cmdDown_Click(1); }},
        {"automatic run with removal", [this] { RunAutomaticWithRemoval(); }},
    };
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    RefuseTheInstrumentsRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!link.Connected()) {
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        }
        ASSERT_TRUE(sim.Apply(QStringLiteral("reset")));
        host.lines.clear();
        host.enabled.fill(false);
        for (operations::Control on : {operations::Control::Down0, operations::Control::Down1,
                                       operations::Control::Down4, operations::Control::ExitButton})
            host.SetEnabled(on, true);
        c.run();
        EXPECT_GE(sim.RequestCount(QStringLiteral("SO,R")), 1);
        EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5416)), operations::kRed) << StatusLines();
        EXPECT_FALSE(StatusShown(5415)) << StatusLines();
        EXPECT_FALSE(host.Enabled(operations::Control::Down2));
        EXPECT_FALSE(host.Enabled(operations::Control::Down3));
        EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);
        EXPECT_FALSE(StatusShown(5434)) << StatusLines();
    }
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5411)), operations::kRed) << StatusLines();
    EXPECT_EQ(CountRows("cLatestHist"), 0);
}

// What may take the memory image's name in the program's folder: a link to a file elsewhere, a
// FIFO nobody writes, a device, a folder. Planted before the download, the transfer refuses to
// write the image there; planted in place of the image just fetched (a link then leads to a copy
// of it), its logs' readers refuse to read it. Either way the automatic run with removal stores
// nothing, reads as failed with the reason, never as "no data" or finished, sends no removal, and
// what was planted, and where a link leads, stays as it was; a FIFO or a device is never opened
// (opening a device may already do something).
// What is planted, by the text of its refusal.
enum Planted { kLink = 20210, kFifo = 20212, kFolder = 20213, kDevice = 20215 };

struct PlantedImageCase {
    const char* name;
    bool afterTransfer;  // in place of the fetched image, before its logs are read; else before the run
    Planted refusal;
};

class PlantedImageTest : public DownloadTest, public ::testing::WithParamInterface<PlantedImageCase> {
protected:
    // Plants the case's thing at the image's name; what the link leads to holds `content`.
    void Plant(const QByteArray& content)
    {
        const QByteArray name = QFile::encodeName(imagePath);
        switch (GetParam().refusal) {
        case kLink:
            ASSERT_NO_FATAL_FAILURE(WriteFile(target, content));
            ASSERT_TRUE(QFile::link(target, imagePath));
            break;
        case kFifo: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); break;
        case kDevice:
            // The null device's numbers, made in the test's own folder.
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                ZL4_CANNOT_RUN_HERE(std::string("no device can be made here: ") + std::strerror(errno));
            break;
        case kFolder:
            ASSERT_TRUE(QDir().mkdir(imagePath));
            ASSERT_NO_FATAL_FAILURE(WriteFile(QDir(imagePath).filePath(QStringLiteral("kept")), "kept"));
            break;
        }
    }
    void ExpectUnchanged(const QByteArray& content)
    {
        const QFileInfo at(imagePath);
        switch (GetParam().refusal) {
        case kLink:
            EXPECT_EQ(at.symLinkTarget(), target);
            EXPECT_EQ(ReadFile(target), content);
            EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("notes.txt")});
            break;
        case kFifo:
        case kDevice: {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(imagePath).constData(), &st), 0);
            EXPECT_TRUE(GetParam().refusal == kFifo ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
            break;
        }
        case kFolder:
            EXPECT_TRUE(at.isDir() && !at.isSymLink());
            EXPECT_EQ(QDir(imagePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("kept")});
            EXPECT_EQ(ReadFile(QDir(imagePath).filePath(QStringLiteral("kept"))), "kept");
            break;
        }
    }
    // The reason of the case: the program's words for what is at the name.
    QString Refusal() const
    {
        return GetParam().refusal == kLink ? modMain::LoadMessage(kLink, {modMain::LoadMessage(reasons::kTextMemoryImage),
                                                                          modMain::LoadMessage(reasons::kTextTheProgram)})
                                           : modMain::LoadMessage(GetParam().refusal);
    }

    QTemporaryDir outside;
    QString target = outside.filePath(QStringLiteral("notes.txt"));
};

const PlantedImageCase kPlantedImages[] = {
    {"LinkBeforeTheRun", false, kLink},
    {"FifoBeforeTheRun", false, kFifo},
    {"DeviceBeforeTheRun", false, kDevice},
    {"FolderBeforeTheRun", false, kFolder},
    {"LinkInPlaceOfTheFetchedImage", true, kLink},
    {"FifoInPlaceOfTheFetchedImage", true, kFifo},
    {"DeviceInPlaceOfTheFetchedImage", true, kDevice},
    {"FolderInPlaceOfTheFetchedImage", true, kFolder},
};

TEST_P(PlantedImageTest, TheAutomaticRunFailsWithTheReasonAndRemovesNothing)
{
    using operations::LogType;
    const PlantedImageCase& c = GetParam();
    const QByteArray image = BuildImage(builder);
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    // Before the run: the user's notes; in place of the fetched image: a copy of it, which would
    // be read if the link were followed.
    const QByteArray content = c.afterTransfer ? image : QByteArray("the user's notes\n");
    // Watches what is no file from when it is planted.
    std::optional<testsupport::OpenWatch> watch;
    const bool noFile = c.refusal == kFifo || c.refusal == kDevice;
    const auto plant = [&] {
        ASSERT_NO_FATAL_FAILURE(Plant(content));
        if (noFile) {
            watch.emplace(QStringList{imagePath});
            ASSERT_TRUE(watch->Usable());
        }
    };
    if (c.afterTransfer) {
        // The last block is in the file when its message comes; the file is still open, by name
        // nothing is there any more.
        QObject::connect(&link, &uclZmif::DumpMessage, &link, [&](const QString& text) {
            if (text == QLatin1String("Get log data 01FF")) {
                ASSERT_TRUE(QFile::remove(imagePath));
                plant();
            }
        });
    } else {
        plant();
        if (IsSkipped())
            return;
    }
    {
        // A FIFO opened by name would wait for a writer for ever.
        const support::Watchdog watchdog(60, "the automatic run with a FIFO at the image's name");
        RunAutomaticWithRemoval();
    }
    if (IsSkipped())
        return;  // nothing could be planted in place of the image

    EXPECT_EQ(ServedBlocks(), c.afterTransfer ? 512 : 0);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);
    EXPECT_FALSE(StatusShown(5434)) << StatusLines();  // data removal complete
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5411)), operations::kRed) << StatusLines();
    EXPECT_EQ(CountRows("Log_Head"), 0);
    ExpectUnchanged(content);
    if (noFile) {
        ASSERT_TRUE(watch.has_value());
        EXPECT_FALSE(watch->SawOpen()) << "what is no file at the image's name was opened";
    }

    // The reason right under the failure it explains: the transfer's, or the first type's and
    // each event type's.
    QList<int> failures;
    if (c.afterTransfer) {
        failures << operations::StepTexts(LogType::IntervalTrend).failed;
        for (LogType type : {LogType::AlarmEvents, LogType::TroubleEvents, LogType::PowerEvents, LogType::SettingEvents})
            failures << operations::StepTexts(type).failed;
    } else {
        failures << kTextLogDownloadFailed;
    }
    for (int failed : failures) {
        const QString line = modMain::LoadMessage(failed);
        const qsizetype at = host.IndexOf(line);
        ASSERT_GE(at, 0) << failed << " " << StatusLines();
        ASSERT_LT(at + 1, host.lines.size()) << StatusLines();
        EXPECT_EQ(host.lines[at].color, operations::kRed);
        const QString reason = host.lines[at + 1].text.trimmed();
        // The reason closes its sentence after the refusal.
        EXPECT_TRUE(reason.contains(imagePath) && reason.endsWith(Refusal() + QLatin1Char('.'))) << failed << " " << StatusLines();
        EXPECT_EQ(host.lines[at + 1].color, operations::kRed);
    }
    EXPECT_FALSE(LogEntries(link).filter(Refusal()).isEmpty()) << ReadLog(link).toStdString();
    // The run's summary says why as well: the image that could not be written, or the types
    // that were not stored.
    const qsizetype summary = host.IndexOf(modMain::LoadMessage(5411));
    ASSERT_GE(summary, 0) << StatusLines();
    const QString why = host.lines.value(summary + 1).text;
    EXPECT_TRUE(c.afterTransfer ? why.startsWith(modMain::LoadMessage(20811, {QString()})) : why.contains(Refusal()))
        << StatusLines();
    // No type reads "no data" or finished; each that was read failed.
    const QStringList log = LogEntries(link);
    for (int i = 0; i < operations::kLogTypeCount; ++i) {
        const operations::StoreStepTexts& t = operations::StepTexts(static_cast<LogType>(i));
        SCOPED_TRACE(i);
        if (t.noData) {
            EXPECT_FALSE(StatusShown(t.noData)) << StatusLines();
        }
        if (t.complete) {
            EXPECT_FALSE(StatusShown(t.complete)) << StatusLines();
        }
        if (!t.logLines)
            continue;
        const QString finished = modMain::LoadMessage(t.logFinished, {QStringLiteral("#")}).section(QLatin1Char('#'), 0, 0);
        const QString failed = modMain::LoadMessage(t.logFailed, {QStringLiteral("#")}).section(QLatin1Char('#'), 0, 0);
        EXPECT_TRUE(log.filter(finished).isEmpty()) << ReadLog(link).toStdString();
        if (c.afterTransfer) {
            EXPECT_FALSE(log.filter(failed).isEmpty()) << ReadLog(link).toStdString();
        }
        if (c.afterTransfer) {
            EXPECT_TRUE(StatusShown(t.failed)) << StatusLines();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedImageTest, ::testing::ValuesIn(kPlantedImages),
                         [](const auto& info) { return std::string(info.param.name); });

// A link that fails says why, under the failure line and in the communication log: the cable
// pulled during the instrument read, the instrument silent during the memory image, its answers
// refused, an error of the serial line, an instrument busy until the command's limit ran out; in
// every command on the instrument. Each case on a simulator of its own.
enum class Command {
    InstrumentInformation,
    LogData,
    SettingsUpload,
    ZeroCalibration,
    SpanCalibration,
    ClearLoggerData,
    AutomaticWithRemoval,
};

struct LinkFailureCase {
    const char* name;  // the test's name
    std::function<void(SimProcess&, uclZmif&)> fault;
    Command command;
    int failed;        // the failure line
    int reason;        // the reason under it
    const char* count; // its number ("" for none, "#" for any, "s" the seconds the command waited)
};

class LinkFailureTest : public DownloadTest, public ::testing::WithParamInterface<LinkFailureCase> {
protected:
    // The case's fault met by its command; at: the status line of the failure, its reason the next.
    void Fail(qsizetype& at)
    {
        const LinkFailureCase& c = GetParam();
        ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        c.fault(sim, link);
        QElapsedTimer clock;
        clock.start();
        switch (c.command) {
        case Command::InstrumentInformation: controller.cmdDown_Click(1); break;
        case Command::LogData: EXPECT_FALSE(controller.DownloadLogData()); break;
        case Command::SettingsUpload:
            inst.SetGasEnabled(0, true);
            inst.SetUserID(QStringLiteral("Tanaka"));
            inst.SetChange_UserID(true);
            recorder.answers = {ui::Answer::Yes};
            EXPECT_FALSE(settings.Update());
            break;
        case Command::ZeroCalibration: EXPECT_EQ(calibration.Zero(), QString()); break;
        case Command::SpanCalibration:
            inst.SetGasEnabled(0, true);
            calibration.Use = {true, false};
            EXPECT_EQ(calibration.Span(), QString());
            break;
        case Command::ClearLoggerData:
            recorder.answers = {ui::Answer::Yes};
            controller.cmdDown_Click(3);  // Clear Logger Data
            break;
        case Command::AutomaticWithRemoval: {
            RunAutomaticWithRemoval();
            break;
        }
        }
        commandSeconds = clock.elapsed() / 1000.0;
        at = host.IndexOf(modMain::LoadMessage(c.failed));
        ASSERT_GE(at, 0) << StatusLines();
        ASSERT_LT(at + 1, host.lines.size()) << StatusLines();
    }
    double commandSeconds = 0;
};

// The cable pulled while the instrument keeps silent: the line is lost before any time-out.
void PullWhileSilent(SimProcess& sim, uclZmif&)
{
    sim.Apply(QStringLiteral("silence on"));
    QTimer::singleShot(50, [&sim] { sim.Apply(QStringLiteral("pull")); });
}

void Silence(SimProcess& sim, uclZmif&) { sim.Apply(QStringLiteral("silence on")); }

// The engine at its own 100 ms tick and a 1 s time-out: the seconds it reports are real ones.
void SilenceAtTheProgramsTick(SimProcess& sim, uclZmif& link)
{
    link.Engine().SetEngineTickInterval(100);
    link.SetTimeout(1);
    sim.Apply(QStringLiteral("silence on"));
}

void RefuseAnswers(SimProcess& sim, uclZmif&) { sim.Apply(QStringLiteral("checksum 10")); }

// The instrument answers every completion poll, always that it is still busy; the commands give
// up after a second.
void BusyForEver(SimProcess& sim, uclZmif& link)
{
    sim.Apply(QStringLiteral("setting command.busy=1000000"));
    sim.Apply(QStringLiteral("setting zero.busy=1000000"));
    link.Commands().SetCompletionLimit(1);
}

// A pseudo-terminal has no line to garble: the port's notification of the error is raised as a
// real port raises it, while the request waits.
void FramingError(SimProcess& sim, uclZmif& link)
{
    sim.Apply(QStringLiteral("silence on"));
    QTimer::singleShot(50, &link, [&link] { emit link.Engine().SerialControl().commEvent(serial::EvFraming); });
}

const LinkFailureCase kLinkFailures[] = {
    {"CablePulledDuringTheInstrumentRead", PullWhileSilent, Command::InstrumentInformation, 5416, 20100, ""},
    {"InstrumentSilentDuringTheMemoryImage",
     [](SimProcess& sim, uclZmif&) { sim.Apply(QStringLiteral("stall 100 2")); }, Command::LogData, 5466, 20101,
     "#"},
    {"AnswersRefused", RefuseAnswers, Command::InstrumentInformation, 5416, 20102, "4"},
    {"InstrumentSilentDuringTheInstrumentRead", SilenceAtTheProgramsTick, Command::InstrumentInformation, 5416,
     20101, "s"},
    {"FramingErrorDuringTheInstrumentRead", FramingError, Command::InstrumentInformation, 5416, 20830, ""},
    {"InstrumentSilentDuringTheSettingsUpload", Silence, Command::SettingsUpload, 5430, 20101, "#"},
    {"AnswersRefusedDuringTheSettingsUpload", RefuseAnswers, Command::SettingsUpload, 5430, 20102, "4"},
    {"InstrumentSilentDuringTheZeroCalibration", Silence, Command::ZeroCalibration, 5413, 20101, "#"},
    {"CablePulledDuringTheSpanCalibration", PullWhileSilent, Command::SpanCalibration, 5413, 20100, ""},
    {"BusyUntilTheLimitDuringTheZeroCalibration", BusyForEver, Command::ZeroCalibration, 5413, 20103, "1"},
    {"BusyUntilTheLimitDuringClearLoggerData", BusyForEver, Command::ClearLoggerData, 5435, 20103, "1"},
    {"BusyUntilTheLimitDuringTheAutomaticRemoval", BusyForEver, Command::AutomaticWithRemoval, 5435, 20103, "1"},
    {"BusyUntilTheLimitFailsTheAutomaticRun", BusyForEver, Command::AutomaticWithRemoval, 5411, 20103, "1"},
};

TEST_P(LinkFailureTest, TheFailureLineIsFollowedByItsReason)
{
    const LinkFailureCase& c = GetParam();
    qsizetype at = -1;
    ASSERT_NO_FATAL_FAILURE(Fail(at));
    const QString failed = modMain::LoadMessage(c.failed);
    // Right under the failure line: the line break that ends it (a blank line before the next
    // step) comes after the reason; a failure line without one of its own ("Calibration Fail.",
    // "Upload Fail.") gets one there all the same, so that every explained failure stands apart.
    QString reason = host.lines[at + 1].text;
    const QString ownBreaks = failed.mid(host.lines[at].text.size());
    EXPECT_EQ(host.lines[at].text + ownBreaks, failed) << StatusLines();
    const QString closing = ownBreaks.isEmpty() ? QStringLiteral("\r\n") : ownBreaks;
    EXPECT_TRUE(reason.endsWith(closing)) << StatusLines();
    reason.chop(closing.size());
    // The reason's text with its number: any number where the case gives none.
    const QString pattern = modMain::LoadMessage(c.reason, {QStringLiteral("#")});
    const QStringList around = pattern.split(QLatin1Char('#'));
    EXPECT_TRUE(reason.startsWith(around.first()) && reason.endsWith(around.last())) << StatusLines();
    if (QLatin1String(c.count) == QLatin1String("s")) {
        // The seconds the instrument kept silent, to one: every try of the request waited out
        // its time-out, and the command waited hardly longer than its failed request.
        static const QRegularExpression number(QStringLiteral("\\d+"));
        const int seconds = number.match(reason).captured().toInt();
        const LinkEngine& engine = link.Engine();
        EXPECT_GE(seconds, (engine.Retry() + 1) * engine.Timeout()) << reason.toStdString();
        EXPECT_LE(std::abs(seconds - commandSeconds), 1.0) << reason.toStdString() << " after " << commandSeconds;
    } else if (QLatin1String(c.count) != QLatin1String("#")) {
        EXPECT_EQ(reason, modMain::LoadMessage(c.reason, {QLatin1String(c.count)})) << StatusLines();
    }
    EXPECT_EQ(host.lines[at + 1].color, operations::kRed);
    EXPECT_TRUE(LogEntries(link).contains(reason)) << ReadLog(link).toStdString();
}

// The same failures in Japanese: the failure line, its reason and what the link wrote to the
// communication log on the way (a pulled cable plugged in again too) hold none of the English
// words of a reason of the program's own.
TEST_P(LinkFailureTest, InJapaneseNoReasonKeepsItsEnglishWords)
{
    const testsupport::InLanguage japanese("JP");
    qsizetype at = -1;
    ASSERT_NO_FATAL_FAILURE(Fail(at));
    const QString pattern = modMain::LoadMessage(GetParam().reason, {QStringLiteral("#")});
    EXPECT_TRUE(host.lines[at + 1].text.startsWith(pattern.split(QLatin1Char('#')).first())) << StatusLines();
    // The automatic run closes the port itself once it has switched the instrument off.
    if (GetParam().reason == 20100 && !link.PortOpen()) {
        // The cable plugged in again: the link tells of the port it opened again.
        ASSERT_TRUE(sim.Apply(QStringLiteral("plug")));
        ASSERT_TRUE(PumpUntil([&] { return link.PortOpen(); }, 10000));
    }
    const QString told = host.Texts().join(QLatin1Char('\n')) + QLatin1Char('\n') + ReadLog(link);
    EXPECT_EQ(testsupport::EnglishReasonIn(told).toStdString(), "") << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkFailureTest, ::testing::ValuesIn(kLinkFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A reason belongs to the operation it ended: after the cable was pulled during the instrument
// read and plugged in again, a settings upload that fails before it sends anything (its levels
// too wide for the instrument) shows its failure line without the lost line's reason.
TEST_F(DownloadTest, ANewOperationStartsWithoutTheReasonOfTheLast)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    PullWhileSilent(sim, link);
    controller.cmdDown_Click(1);
    const QString lost = modMain::LoadMessage(20100);
    ASSERT_TRUE(host.Texts().join(QLatin1Char('\n')).contains(lost)) << StatusLines();
    ASSERT_TRUE(sim.Apply(QStringLiteral("plug")));
    ASSERT_TRUE(sim.Apply(QStringLiteral("silence off")));
    ASSERT_TRUE(PumpUntil([this] { return Ready(); }, 10000));

    const qsizetype before = host.lines.size();
    inst.SetGasEnabled(0, true);
    inst.SetWarning(0, 100000000.0f);
    inst.SetAlarm(0, 200000000.0f);
    inst.SetAlarmH(0, 300000000.0f);
    recorder.answers = {ui::Answer::Yes};
    EXPECT_FALSE(settings.Update());
    const QString upload = host.Texts().mid(before).join(QLatin1Char('\n'));
    EXPECT_TRUE(upload.contains(modMain::LoadMessage(5430).trimmed())) << StatusLines();
    EXPECT_FALSE(upload.contains(lost)) << StatusLines();
    // What ended it is said instead: a level that does not fit the instrument's field.
    EXPECT_TRUE(upload.contains(modMain::LoadReason(20821, {QStringLiteral("A1")}))) << StatusLines();
}

// The span calibration reads the instrument's latest history after its command, failed or not:
// the reason under "Calibration Fail." is the span command's, taken before that read, which
// starts without it. Here every try of the span command is answered with a wrong checksum and
// the history read that follows is answered well.
TEST_F(DownloadTest, AFailedSpanCalibrationSaysItsOwnReasonThoughTheHistoryReadAfterItIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    const int tries = link.Engine().Retry() + 1;
    ASSERT_TRUE(sim.Apply(QStringLiteral("checksum %1").arg(tries)));
    inst.SetGasEnabled(0, true);
    calibration.Use = {true, false};
    EXPECT_EQ(calibration.Span(), QString());
    EXPECT_EQ(sim.RequestCount(QStringLiteral("S2,W")), tries);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("SO,R")), 1);
    EXPECT_TRUE(LogEntries(link).filter(QStringLiteral(" < [STX]")).filter(QStringLiteral("SO,R,")).size() >= 1)
        << ReadLog(link).toStdString();
    const qsizetype failed = host.IndexOf(modMain::LoadMessage(5413));
    ASSERT_GE(failed, 0) << StatusLines();
    EXPECT_EQ(host.lines.value(failed + 1).text.trimmed().toStdString(),
              modMain::LoadMessage(20102, {QString::number(tries)}).toStdString())
        << StatusLines();
}

// An upload that fails with no exchange to blame says why under its red line all the same.
TEST_F(DownloadTest, AnUploadWithNothingToSendSaysSoUnderItsFailureLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    ASSERT_TRUE(link.GetInstrument(inst));
    const qsizetype before = host.lines.size();
    recorder.answers = {ui::Answer::Yes};
    EXPECT_FALSE(settings.Update());
    const QList<fakes::Line> lines = host.lines.mid(before);
    qsizetype failed = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].text.contains(modMain::LoadMessage(5430).trimmed()))
            failed = i;
    ASSERT_GE(failed, 0) << StatusLines();
    ASSERT_LT(failed + 1, lines.size()) << StatusLines();
    // "Upload Fail." has no line break of its own: its reason brings the blank line after it.
    EXPECT_EQ(lines[failed + 1].text, modMain::LoadReason(20820) + QStringLiteral("\r\n")) << StatusLines();
    EXPECT_FALSE(LogEntries(link).join(QLatin1Char('\n')).contains(QStringLiteral("DW,W"))) << "nothing was sent";
}

class ProgressWindowTest : public DumpSimFixture {};

TEST_F(ProgressWindowTest, ShowsTheBlocksAndItsCancelStopsTheTransfer)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    frmUpload window(operations::OperationMode::MemoryTransfer, &link, nullptr, QFont(), dir.path());
    window.show();
    QStringList shown;
    QObject::connect(&link, &uclZmif::DumpMessage, &window, [&](const QString& text) {
        window.SetProgressText(text); // as the main window relays it
        shown.append(window.lblUpload()->text());
        if (text == QLatin1String("Get log data 0040"))
            window.cmdUpload()->click();
    });
    EXPECT_EQ(link.FetchBinDump(imagePath), DumpOutcome::Cancelled);
    EXPECT_TRUE(window.Canceled());
    EXPECT_EQ(shown.last(), QStringLiteral("Get log data 0040"));
    EXPECT_EQ(ServedBlocks(), 0x41);
    EXPECT_EQ(LogEntries(link).count(QStringLiteral("= User Cancel =")), 1);
}

// Failure lines and the reasons under them, as the status box shows them.
namespace {

// The failure lines a download may show: each store step's, the instrument read's, the
// transfer's, the removal's and the automatic run's summary.
QList<int> FailureTexts()
{
    QList<int> texts{5416, kTextLogDownloadFailed, 5435, 5411};
    for (int i = 0; i < operations::kLogTypeCount; ++i)
        if (const int failed = operations::StepTexts(static_cast<operations::LogType>(i)).failed)
            texts << failed;
    return texts;
}

// Every failure line among `lines` is followed right away by at least one red reason, the blank
// line that ends the failure after the last of them; the failure texts that showed, by number.
QList<int> ExpectEveryFailureSaysWhy(const QList<fakes::Line>& lines)
{
    const QString dump = [&] {
        QStringList texts;
        for (const fakes::Line& l : lines)
            texts << l.text;
        return texts.join(QLatin1Char('|'));
    }();
    QList<int> shown;
    for (int number : FailureTexts()) {
        const QString failed = modMain::LoadMessage(number);
        QString bare = failed;
        while (bare.endsWith(QLatin1String("\r\n")))
            bare.chop(2);
        for (qsizetype at = 0; at < lines.size(); ++at) {
            if (lines[at].text == failed && failed != bare) {
                ADD_FAILURE() << number << " stands without its reason: " << dump.toStdString();
                continue;
            }
            if (lines[at].text != bare)
                continue;
            shown << number;
            SCOPED_TRACE(number);
            EXPECT_EQ(lines[at].color, operations::kRed);
            if (at + 1 >= lines.size()) {
                ADD_FAILURE() << number << " is the last line: " << dump.toStdString();
                continue;
            }
            qsizetype end = at + 1;
            while (end + 1 < lines.size() && !lines[end].text.endsWith(QLatin1String("\r\n")))
                ++end;
            for (qsizetype r = at + 1; r <= end; ++r) {
                EXPECT_EQ(lines[r].color, operations::kRed) << lines[r].text.toStdString();
                EXPECT_FALSE(lines[r].text.trimmed().isEmpty()) << dump.toStdString();
            }
            EXPECT_EQ(lines[end].text.right(failed.size() - bare.size()), failed.mid(bare.size())) << dump.toStdString();
        }
    }
    return shown;
}

// The status box's lines through a text (from a child process): red or not, then the text.
QString Encoded(const QList<fakes::Line>& lines)
{
    QStringList out;
    for (const fakes::Line& l : lines)
        out << (l.color == operations::kRed ? QLatin1Char('R') : QLatin1Char('-')) + l.text;
    return out.join(QChar(0x1e));
}

QList<fakes::Line> Decoded(const QString& text)
{
    QList<fakes::Line> lines;
    for (const QString& l : text.split(QChar(0x1e)))
        lines.append({l.mid(1), l.startsWith(QLatin1Char('R')) ? operations::kRed : operations::kGreen});
    return lines;
}

}  // namespace

// The data folder and its database on a disk of their own that is full, or read-only: the
// instrument answers and its memory image arrives, but nothing can be stored. Every step that
// fails shows its reason right under its own red line, the alarm trend's too, in either language,
// in the Complete Download command and in the automatic run (its summary included).
struct StoreDiskCase {
    const char* name;
    bool automatic;
    const char* language;
    bool readOnly;  // else full
};

// Every failure line `failure` (its closing line break cut) among `lines` has right under it a
// line that starts with `reason`.
void ExpectEveryLineUnder(const QList<fakes::Line>& lines, int failure, const QString& reason)
{
    QString bare = modMain::LoadMessage(failure);
    bare.chop(2);
    for (qsizetype at = 0; at + 1 < lines.size(); ++at) {
        if (lines[at].text == bare) {
            EXPECT_TRUE(lines[at + 1].text.startsWith(reason)) << failure << ": " << lines[at + 1].text.toStdString();
        }
    }
}

// The lines hold none of the English words of a reason of the program's own.
void ExpectNoEnglishReason(const QList<fakes::Line>& lines)
{
    QString told;
    for (const fakes::Line& l : lines)
        told += l.text + QLatin1Char('\n');
    EXPECT_EQ(testsupport::EnglishReasonIn(told).toStdString(), "") << told.toStdString();
}

class StoreDiskTest : public DownloadTest, public ::testing::WithParamInterface<StoreDiskCase> {};

const StoreDiskCase kStoreDisks[] = {
    {"FullManualEnglish", false, "EN", false},
    {"FullAutomaticEnglish", true, "EN", false},
    {"FullManualJapanese", false, "JP", false},
    {"FullAutomaticJapanese", true, "JP", false},
    {"ReadOnlyManualEnglish", false, "EN", true},
    {"ReadOnlyAutomaticJapanese", true, "JP", true},
};

TEST_P(StoreDiskTest, EveryFailedStepSaysWhyUnderItsOwnLine)
{
    const StoreDiskCase& c = GetParam();
    const testsupport::InLanguage language(c.language);
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    const QByteArray database = ReadFile(dbPath_);
    ASSERT_FALSE(database.isEmpty());
    const QString folder = dir_.path();
    // The child's own alarm bounds the download, not a watchdog thread here: a thread starting
    // as the child is forked may hold the allocator's lock, which the child then waits on forever.
    const QString answer = testsupport::WithSmallDisk(folder, "size=4m", [&] {
        ::alarm(120);
        if (const QString failed = PutOnTheSmallDisk(database); !failed.isEmpty())
            return failed;
        if (c.readOnly) {
            if (::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return QStringLiteral("<not remounted read-only>");
        } else {
            QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
            if (!filler.open(QIODevice::WriteOnly))
                return QStringLiteral("<no filler>");
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        if (c.automatic) {
            modMain::CurrentSettings.AutoLoad = true;
            controller.RunAutomaticDownload();
        } else {
            controller.cmdDown_Click(0);
        }
        return Encoded(host.lines);
    });
    if (answer == testsupport::kNoSmallDisk)
        ZL4_CANNOT_RUN_HERE(answer.toStdString());
    ASSERT_FALSE(answer.startsWith(QLatin1Char('<'))) << answer.toStdString();
    const QList<fakes::Line> lines = Decoded(answer);
    const QList<int> failed = ExpectEveryFailureSaysWhy(lines);
    for (int step : {5421, 5426})  // interval trend, alarm trend
        EXPECT_TRUE(failed.contains(step)) << step << " " << answer.toStdString();
    EXPECT_EQ(failed.contains(5411), c.automatic) << answer.toStdString();
    // The trends' reasons are the database's or the disk's, in the interface's language.
    const QString databaseError = modMain::LoadMessage(5369, {QString()});
    for (int step : {5421, 5426})
        ExpectEveryLineUnder(lines, step, databaseError);
    if (QLatin1String(c.language) == QLatin1String("JP"))
        ExpectNoEnglishReason(lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDiskTest, ::testing::ValuesIn(kStoreDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// Two steps refused for two different reasons: each shows its own under its line, the second
// is not taken for the first said again.
TEST_F(DownloadTest, TwoDifferentReasonsAreBothShownEachUnderItsLine)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    {
        db::Connection other = db::Connection::Open(dbPath_);
        other.Execute(QStringLiteral("CREATE TRIGGER refuse_events BEFORE INSERT ON Interval_Event BEGIN "
                                     "SELECT RAISE(ABORT, 'the interval events are refused'); END"));
        other.Execute(QStringLiteral("CREATE TRIGGER refuse_alarms BEFORE INSERT ON Log_Head WHEN NEW.Types = 2 BEGIN "
                                     "SELECT RAISE(ABORT, 'the alarm trends are refused'); END"));
    }
    EXPECT_TRUE(controller.DownloadLogData());
    EXPECT_EQ(ExpectEveryFailureSaysWhy(host.lines), (QList<int>{5421, 5426})) << StatusLines();
    for (const auto& [failed, reason] : {std::pair{5421, "the interval events are refused"},
                                         std::pair{5426, "the alarm trends are refused"}}) {
        QString bare = modMain::LoadMessage(failed);
        bare.chop(2);
        const qsizetype at = host.IndexOf(bare);
        ASSERT_GE(at, 0) << StatusLines();
        ASSERT_LT(at + 1, host.lines.size());
        EXPECT_TRUE(host.lines[at + 1].text.contains(QLatin1String(reason))) << StatusLines();
    }
    EXPECT_EQ(CountRows("Log_Head"), 0);
}

// In the automatic run with removal, a log that could not be stored (a FIFO where an alarm
// trend's sample file belongs) holds the removal back: no removal is sent, and the removal's red
// line, the communication log after its failure and the run's summary say that the
// instrument's logs were kept because the alarm trends were not stored, in either language.
class HeldBackRemovalTest : public DownloadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldBackRemovalTest, SaysTheLogsWereKeptAndWhy)
{
    const testsupport::InLanguage language(GetParam());
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    const QString sample = SamplePath(builder.Expectation().alarms.front());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sample).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(sample).constData(), 0600), 0);
    {
        // A FIFO opened by name would wait for a writer for ever.
        const support::Watchdog watchdog(120, "the automatic run with a FIFO at a sample file's name");
        RunAutomaticWithRemoval();
    }
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);
    const QList<int> failed = ExpectEveryFailureSaysWhy(host.lines);
    for (int shown : {5426, 5435, 5411})
        EXPECT_TRUE(failed.contains(shown)) << shown << " " << StatusLines();
    const QString alarmTrend = modMain::LoadMessage(5625);
    const QString kept = modMain::LoadMessage(20810, {alarmTrend});
    const QString notStored = modMain::LoadMessage(20811, {alarmTrend});
    for (const auto& [line, reason] : {std::pair{5435, kept}, std::pair{5411, notStored}})
        ASSERT_NO_FATAL_FAILURE(ExpectReasonUnder(line, reason));
    ASSERT_NO_FATAL_FAILURE(ExpectLoggedAfterTheRemovalFailure(kept));
    struct stat st{};
    EXPECT_TRUE(::lstat(QFile::encodeName(sample).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    ::unlink(QFile::encodeName(sample).constData());
}

INSTANTIATE_TEST_SUITE_P(Languages, HeldBackRemovalTest, ::testing::Values("EN", "JP"));

// The data folder and its database on a small disk that another program fills up just as the
// download's one commit begins: every step's rows and sample files fit, the commit does not, and
// the store keeps nothing. No step ever read as complete, in the box or in the communication log:
// each step whose logs the commit lost reads as failed, with the disk's reason under its own red
// line (the histories' too) and right before its failure in the communication log; the automatic
// run holds the removal back and says why. In either language, by hand and automatic.
namespace {

// Fills the disk of `filler` as the first commit of a transaction that stored a log begins
// (before SQLite writes any of it), once; Filled() tells whether it did. Watches every connection
// opened while it lives.
class FillAtCommit {
public:
    explicit FillAtCommit(const QString& filler)
    {
        path_ = filler;
        logs_ = filled_ = false;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~FillAtCommit() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen)); }
    FillAtCommit(const FillAtCommit&) = delete;
    FillAtCommit& operator=(const FillAtCommit&) = delete;

    static bool Filled() { return filled_; }

private:
    static int OnOpen(sqlite3* db, const char**, const void*)
    {
        sqlite3_update_hook(
            db,
            [](void*, int op, const char*, const char* table, sqlite3_int64) {
                if (op == SQLITE_INSERT && QLatin1String(table).compare(QLatin1String("Log_Head"), Qt::CaseInsensitive) == 0)
                    logs_ = true;
            },
            nullptr);
        sqlite3_commit_hook(
            db,
            [](void*) {
                if (logs_ && !filled_) {
                    QFile f(path_);
                    if (f.open(QIODevice::WriteOnly)) {
                        const QByteArray block(4096, 'f');
                        while (f.write(block) == block.size() && f.flush()) {
                        }
                        filled_ = true;
                    }
                }
                return 0;
            },
            nullptr);
        return SQLITE_OK;
    }
    static inline QString path_;
    static inline bool logs_ = false;
    static inline bool filled_ = false;
};

struct CommitDiskCase {
    const char* name;
    bool automatic;
    const char* language;
};

const CommitDiskCase kCommitDisks[] = {
    {"ManualEnglish", false, "EN"},
    {"AutomaticEnglish", true, "EN"},
    {"ManualJapanese", false, "JP"},
    {"AutomaticJapanese", true, "JP"},
};

}  // namespace

class CommitDiskTest : public DownloadTest, public ::testing::WithParamInterface<CommitDiskCase> {};

TEST_P(CommitDiskTest, NoStepReadsCompleteAndEveryStepTheCommitLostSaysWhy)
{
    const CommitDiskCase& c = GetParam();
    const testsupport::InLanguage language(c.language);
    ASSERT_NO_FATAL_FAILURE(ServeImage(StandardImage().image));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    const QByteArray database = ReadFile(dbPath_);
    ASSERT_FALSE(database.isEmpty());
    const QString folder = dir_.path();
    constexpr QChar kPart(0x1d);
    const QString answer = testsupport::WithSmallDisk(folder, "size=4m", [&] {
        ::alarm(120);
        if (const QString failed = PutOnTheSmallDisk(database); !failed.isEmpty())
            return failed;
        const FillAtCommit fill(QDir(folder).filePath(QStringLiteral("filler")));
        const modMain::Settings saved = modMain::CurrentSettings;
        if (c.automatic) {
            modMain::CurrentSettings.AutoLoad = true;
            modMain::CurrentSettings.AutoRemoveData = true;
            controller.RunAutomaticDownload();
        } else {
            controller.cmdDown_Click(0);
        }
        modMain::CurrentSettings = saved;
        if (!FillAtCommit::Filled())
            return QStringLiteral("<the disk was not filled at the commit>");
        return Encoded(host.lines) + kPart + LogEntries(link).join(QChar(0x1e)) + kPart
               + QString::number(CountRows("Log_Head")) + kPart + DataFolderEntries().join(QLatin1Char(' '));
    });
    if (answer == testsupport::kNoSmallDisk)
        ZL4_CANNOT_RUN_HERE(answer.toStdString());
    ASSERT_FALSE(answer.startsWith(QLatin1Char('<'))) << answer.toStdString();
    const QStringList parts = answer.split(kPart);
    ASSERT_EQ(parts.size(), 4) << answer.toStdString();
    const QList<fakes::Line> lines = Decoded(parts[0]);
    const QStringList log = parts[1].split(QChar(0x1e));
    const std::string shown = parts[0].toStdString(), logged = log.join('\n').toStdString();
    EXPECT_EQ(parts[2], QStringLiteral("0"));
    EXPECT_EQ(parts[3], QString()) << parts[3].toStdString();
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);

    const QList<int> failed = ExpectEveryFailureSaysWhy(lines);
    const QString databaseError = modMain::LoadMessage(5369, {QString()});
    // Each step, its complete and failed lines; its communication-log lines finished and failed.
    struct Step {
        int complete, failed, logFinished, logFailed;
    };
    for (const Step& step : {Step{5420, 5421, 5525, 5526}, Step{5425, 5426, 5531, 5532}, Step{5449, 5450, 5573, 5574},
                             Step{5454, 5455, 5579, 5580}, Step{0, 20813, 0, 0}, Step{0, 5460, 5585, 5586},
                             Step{0, 5490, 5595, 5596}}) {
        SCOPED_TRACE(step.failed);
        EXPECT_TRUE(failed.contains(step.failed)) << shown;
        QString bare = modMain::LoadMessage(step.failed);
        bare.chop(2);
        for (qsizetype at = 0; at < lines.size(); ++at) {
            if (step.complete) {
                EXPECT_NE(lines[at].text, modMain::LoadMessage(step.complete)) << shown;
            }
            if (lines[at].text == bare && at + 1 < lines.size()) {
                EXPECT_TRUE(lines[at + 1].text.startsWith(databaseError)) << shown;
            }
        }
        if (!step.logFinished)
            continue;
        const auto start = [](int number) {
            const QString text = modMain::LoadMessage(number, {QString(), QString()});
            return text.left(text.indexOf(QLatin1Char('=')));
        };
        EXPECT_TRUE(log.filter(start(step.logFinished)).isEmpty()) << logged;
        const QStringList failures = log.filter(start(step.logFailed));
        ASSERT_EQ(failures.size(), 1) << logged;
        const qsizetype at = log.indexOf(failures.first());
        EXPECT_GE(at, 1);
        // Right before it, the disk's reason as the database gave it.
        EXPECT_FALSE(log.value(at - 1).startsWith(QLatin1String("---"))) << logged;
    }
    EXPECT_EQ(failed.contains(5411), c.automatic) << shown;
    if (c.automatic) {
        // The removal was held back, and says it was.
        EXPECT_TRUE(failed.contains(5435)) << shown;
        ExpectEveryLineUnder(lines, 5435, modMain::LoadMessage(20810, {QString()}));
    }
    if (QLatin1String(c.language) == QLatin1String("JP"))
        ExpectNoEnglishReason(lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommitDiskTest, ::testing::ValuesIn(kCommitDisks),
                         [](const auto& info) { return std::string(info.param.name); });

// In the automatic run with removal, the instrument's latest calibration and bump test that the
// database refuses (as a full disk would) hold the removal back: none is sent, and the removal's
// red line and the communication log after its failure say that the instrument's logs were kept
// and why, in either language.
class InstrumentRowsHoldBackTheRemovalTest : public DownloadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InstrumentRowsHoldBackTheRemovalTest, SaysTheLogsWereKeptAndWhy)
{
    const testsupport::InLanguage language(GetParam());
    ASSERT_NO_FATAL_FAILURE(ServeImage(BuildImage(builder)));
    RefuseTheInstrumentsRows();
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    RunAutomaticWithRemoval();

    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);
    // The logs themselves were stored.
    EXPECT_EQ(CountRows("Log_Head", "Types = 2"), StoredCount(builder.Expectation().alarms));
    const QList<int> failed = ExpectEveryFailureSaysWhy(host.lines);
    for (int shown : {5416, 5435, 5411})
        EXPECT_TRUE(failed.contains(shown)) << shown << " " << StatusLines();
    const QString kept = modMain::LoadMessage(20814);
    ASSERT_NO_FATAL_FAILURE(ExpectReasonUnder(5435, kept));
    ASSERT_NO_FATAL_FAILURE(ExpectLoggedAfterTheRemovalFailure(kept));
}

INSTANTIATE_TEST_SUITE_P(Languages, InstrumentRowsHoldBackTheRemovalTest, ::testing::Values("EN", "JP"));
