// The trend steps of a download's store on a real image and database: every log of the image
// stored once, a second pass storing nothing, and a log the database refuses reported as a
// failure while the other logs are kept whole.
#include "Fakes.h"
#include "support/KilledChild.h"
#include "support/TrendFixture.h"

#include "core/CommandLine.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "logs/FileJournal.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QDirIterator>
#include <functional>
#include <map>
#include <stdexcept>

#include <sys/stat.h>

using namespace operations;

namespace {

class StoreRunners : public TrendFixture {
protected:
    void SetUp() override
    {
        TrendFixture::SetUp();
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        built = imagetest::StandardImage();
        imagePath = dir_.filePath(QStringLiteral("ZL4.DAT"));
        ASSERT_TRUE(imagetest::WriteImageFile(imagePath, built.image));
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }

    QSet<QString> StoredNames(int types)
    {
        QSet<QString> names;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT Names FROM Log_Head WHERE Types = ?"));
        q.Bind(1, int64_t(types));
        while (q.Step())
            names.insert(q.ColumnText(0));
        return names;
    }
    static QSet<QString> ExpectedNames(const std::vector<imagetest::ExpectedLog>& logs)
    {
        QSet<QString> names;
        for (const imagetest::ExpectedLog& log : logs)
            if (log.stored)
                names.insert(log.names);
        return names;
    }

    imagetest::BuiltImage built;
    QString imagePath;
    fakes::FakeLink link;
    clsInstrument instrument;
};

TEST_F(StoreRunners, EveryTrendLogOfTheImageIsStoredOnce)
{
    const StoreCount intervals = StoreIntervalTrend(imagePath, link, instrument);
    const StoreCount alarms = StoreAlarmTrend(imagePath, link, instrument);
    EXPECT_FALSE(intervals.error);
    EXPECT_FALSE(alarms.error);
    EXPECT_EQ(intervals.logs, int(built.expected.intervals.size()));
    EXPECT_EQ(alarms.logs, int(built.expected.alarms.size()));
    EXPECT_EQ(StoredNames(1), ExpectedNames(built.expected.intervals));
    EXPECT_EQ(StoredNames(2), ExpectedNames(built.expected.alarms));
    const int64_t rows = CountRows(QStringLiteral("Log_Head"));
    const int64_t events = CountRows(QStringLiteral("Interval_Event"));

    // The same image again: nothing new, and nothing counts as a failure.
    EXPECT_FALSE(StoreIntervalTrend(imagePath, link, instrument).error);
    EXPECT_FALSE(StoreAlarmTrend(imagePath, link, instrument).error);
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), rows);
    EXPECT_EQ(CountRows(QStringLiteral("Interval_Event")), events);
}

TEST_F(StoreRunners, TheEventStepsStoreEveryEventOnce)
{
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    for (LogType type : {LogType::AlarmEvents, LogType::TroubleEvents, LogType::PowerEvents})
        EXPECT_EQ(stores.RunStep(type, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5449)), kGreen);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5454)), kGreen);
    EXPECT_FALSE(host.ColorOf(modMain::LoadMessage(5459)).isValid());  // power: service mode only
    const int64_t rows = CountRows("Alarm_Event") + CountRows("Trouble_Event") + CountRows("Power_Event");
    EXPECT_GT(CountRows("Alarm_Event"), 0);
    EXPECT_GT(CountRows("Trouble_Event"), 0);
    EXPECT_EQ(CountRows("Power_Event"), int64_t(built.expected.powerEvents.size()));
    for (LogType type : {LogType::AlarmEvents, LogType::TroubleEvents, LogType::PowerEvents})
        EXPECT_EQ(stores.RunStep(type, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(CountRows("Alarm_Event") + CountRows("Trouble_Event") + CountRows("Power_Event"), rows);
}

// A power-event store that fails shows its red line in every mode; the other types are stored.
TEST_F(StoreRunners, AFailedEventStepIsRedInEveryModeAndKeepsTheRemovalBack)
{
    for (const bool service : {false, true}) {
        SCOPED_TRACE(service ? "service mode" : "normal mode");
        modMain::ServiceMode = service;
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            conn.Execute(QStringLiteral("DELETE FROM Log_Head; DELETE FROM Alarm_Event; DELETE FROM Trouble_Event; "
                                        "ALTER TABLE Power_Event RENAME TO Power_Event_Away"));
        }
        fakes::FakeHost host;
        StoreSequence stores(link, host);
        const StoreReport report = stores.Run(imagePath, instrument);
        modMain::ServiceMode = false;
        EXPECT_EQ(report.outcome[size_t(LogType::PowerEvents)], StoreOutcome::Failed);
        EXPECT_EQ(report.outcome[size_t(LogType::AlarmEvents)], StoreOutcome::Stored);
        EXPECT_TRUE(report.NotHeld().contains(LogType::PowerEvents));
        EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5460)), kRed) << host.Texts().join('|').toStdString();
        EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5457)).isValid(), service);
        EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5449)), kGreen);
        EXPECT_EQ(CountRows("Log_Head", "Types = 7"), 0);
        EXPECT_GT(CountRows("Trouble_Event"), 0);
        EXPECT_FALSE(link.log.filter(QStringLiteral("no such table: Power_Event")).isEmpty());
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(QStringLiteral("ALTER TABLE Power_Event_Away RENAME TO Power_Event"));
    }
}

TEST_F(StoreRunners, ALogTheDatabaseRefusesFailsAloneAndIsReported)
{
    // Interval logs with events cannot be stored; those without still are, and nothing of a
    // refused log stays behind.
    int withEvents = 0;
    for (const imagetest::ExpectedLog& log : built.expected.intervals)
        withEvents += log.stored && !log.events.empty() ? 1 : 0;
    ASSERT_GT(withEvents, 0);
    ASSERT_LT(withEvents, int(ExpectedNames(built.expected.intervals).size()));
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(QStringLiteral("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away"));
    }
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, imagePath, instrument), StoreOutcome::Failed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5421)), kRed);
    EXPECT_EQ(host.archived, 1);
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")),
              int64_t(ExpectedNames(built.expected.intervals).size()) - withEvents);
    // The alarm trend is not touched by the interval trend's failure.
    EXPECT_EQ(stores.RunStep(LogType::AlarmTrend, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(StoredNames(2), ExpectedNames(built.expected.alarms));
}

// What keeps the logs out, and the words the communication log and the status box must show:
// the database's failure introduced as one, a sample file that cannot be written (a FIFO at its
// name, a file where its folder goes) as the sample file's, in either language.
TEST_F(StoreRunners, AStoreThatFailsSaysWhyInTheStatusBoxAndInTheLog)
{
    constexpr int kDatabaseError = 5369;     // "Database error. ~1"
    constexpr int kSampleNotWritten = 20815;  // "The sample file could not be written. ~1"
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int intro;                  // the text the first reason is introduced with
        QStringList says;           // in the first reason, which the status box shows
        QStringList saysInEnglish;  // the same, in English only
    };
    const QString yearFolder = QDir(dataFolder_).filePath(built.expected.intervals.front().folderYear);
    const QString sample = SamplePath(built.expected.intervals.front());
    const Case cases[] = {
        {"not a database",
         [this] {
             QFile f(dbPath_);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("These are not the tables you are looking for.\n");
         },
         kDatabaseError,
         {QDir::toNativeSeparators(dbPath_)},
         {QStringLiteral("not an SQLite database")}},
        {"a sample folder that cannot be made",
         [&] {
             QFile f(yearFolder);  // a file where the folder goes
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         kSampleNotWritten,
         {QDir::toNativeSeparators(yearFolder)},
         {QStringLiteral("cannot be written")}},
        {"a FIFO at a sample file's name",
         [&] {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(sample).path()));
             ASSERT_EQ(::mkfifo(QFile::encodeName(sample).constData(), 0600), 0);
         },
         kSampleNotWritten,
         {QDir::toNativeSeparators(sample)},
         {QStringLiteral("it is a FIFO")}},
    };
    for (const char* language : {"EN", "JP"}) {
        modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            ASSERT_EQ(CountRows(QStringLiteral("Log_Head")), 0);
            QFile file(dbPath_);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray database = file.readAll();
            file.close();
            c.spoil();
            fakes::FakeHost host;
            StoreSequence stores(link, host);
            link.log.clear();
            const StoreReport report = stores.Run(imagePath, instrument);
            EXPECT_EQ(report.outcome[size_t(LogType::IntervalTrend)], StoreOutcome::Failed);
            EXPECT_TRUE(report.AnyFailed());
            const QString intro = modMain::LoadMessage(c.intro, {QString()});
            const QStringList shown = host.Texts().filter(intro);
            // Each step that failed says why right under its own line, the same reason as the
            // line before it too.
            qsizetype linesFailed = 0;
            for (int i = 0; i < kLogTypeCount; ++i) {
                const int failed = StepTexts(LogType(i)).failed;
                if (report.outcome[size_t(i)] != StoreOutcome::Failed || !failed)
                    continue;
                ++linesFailed;
                QString bare = modMain::LoadMessage(failed);
                bare.chop(2);
                const qsizetype at = host.IndexOf(bare);
                ASSERT_GE(at, 0) << failed << " " << host.Texts().join('|').toStdString();
                EXPECT_TRUE(host.Texts().value(at + 1).startsWith(intro)) << failed << " " << host.Texts().join('|').toStdString();
            }
            ASSERT_EQ(shown.size(), linesFailed) << host.Texts().join('|').toStdString();
            EXPECT_EQ(host.ColorOf(shown.first()), kRed);
            QStringList words = c.says;
            if (QLatin1String(language) == QLatin1String("EN"))
                words << c.saysInEnglish;
            for (const QString& w : words) {
                EXPECT_TRUE(shown.first().contains(w)) << shown.first().toStdString();
                EXPECT_FALSE(link.log.filter(w).isEmpty()) << link.log.join('\n').toStdString();
            }
            EXPECT_FALSE(shown.first().contains(QStringLiteral("INSERT")));  // no statement in the status box
            // The next case starts without the files this one left (the FIFO among them).
            QFile::remove(yearFolder);
            QDir(yearFolder).removeRecursively();
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(database), database.size());
            file.close();
        }
    }
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
}

// Every event type whose store fails says why under its own red line, as the trends do, and logs
// its failure instead of its end: after a store that could not even be opened, and after rows
// the database refuses once an earlier step has failed and spoken already.
TEST_F(StoreRunners, EveryFailedEventStepSaysWhyAndLogsItsFailure)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"no database is open", [] { modMain::DatabasePath.clear(); }, "No database is open"},
        {"the database refuses every row",
         [this] {
             db::Connection conn = db::Connection::Open(dbPath_);
             for (const char* table : {"Interval_Event", "Alarm_Event", "Trouble_Event", "Power_Event", "Setting_Event"})
                 conn.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN "
                                             "SELECT RAISE(ABORT, 'database or disk is full'); END")
                                  .arg(QLatin1String(table)));
         },
         "database or disk is full"},
    };
    struct Step {
        LogType type;
        int failed;      // its red status line
        int logFailed;   // and its communication-log lines
        int logFinished;
    };
    const Step events[] = {
        {LogType::AlarmEvents, 5450, 5574, 5573},
        {LogType::TroubleEvents, 5455, 5580, 5579},
        {LogType::PowerEvents, 5460, 5586, 5585},
        {LogType::SettingEvents, 5490, 5596, 5595},
    };
    const QString databaseError = modMain::LoadMessage(modMain::kTextDatabaseError, {QString()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        fakes::FakeHost host;
        StoreSequence stores(link, host);
        link.log.clear();
        const StoreReport report = stores.Run(imagePath, instrument);
        modMain::DatabasePath = dbPath_;
        const std::string shown = host.Texts().join('|').toStdString();
        EXPECT_EQ(report.outcome[size_t(LogType::IntervalTrend)], StoreOutcome::Failed) << shown;
        for (const Step& step : events) {
            SCOPED_TRACE(LogTypeName(step.type).toStdString());
            EXPECT_EQ(report.outcome[size_t(step.type)], StoreOutcome::Failed);
            const QString failed = modMain::LoadMessage(step.failed);
            const qsizetype at = host.IndexOf(failed);
            ASSERT_GE(at, 0) << shown;
            EXPECT_EQ(host.lines[at].color, kRed);
            ASSERT_LT(at + 1, host.lines.size()) << shown;
            const fakes::Line& reason = host.lines[at + 1];
            EXPECT_TRUE(reason.text.startsWith(databaseError) && reason.text.contains(QLatin1String(c.says)))
                << reason.text.toStdString();
            // Right under its failure line: the blank line before the next step follows the reason.
            EXPECT_EQ(host.lines[at].text + reason.text.right(2), failed);
            EXPECT_EQ(reason.color, kRed);
            const QString logFailed = modMain::LoadMessage(step.logFailed, {QString(), QString()}).section('.', 0, 0);
            const QString logFinished = modMain::LoadMessage(step.logFinished, {QString(), QString()}).section('.', 0, 0);
            EXPECT_EQ(link.log.filter(logFailed).size(), 1) << link.log.join('\n').toStdString();
            EXPECT_TRUE(link.log.filter(logFinished).isEmpty()) << link.log.join('\n').toStdString();
        }
        EXPECT_FALSE(link.log.filter(QLatin1String(c.says)).isEmpty());
    }
}

TEST_F(StoreRunners, LogsWithARefusedHeaderAreCountedAndTheStepSaysSo)
{
    imagetest::ImageBuilder b;
    imagetest::IntervalLogPlan unwritten;
    unwritten.serialNo = QByteArray(20, char(0xFF));
    b.AddIntervalLog(unwritten);
    imagetest::IntervalLogPlan good;
    good.start = {19, 6, 1, 8, 0, 0};
    b.AddIntervalLog(good);
    ASSERT_TRUE(imagetest::WriteImageFile(imagePath, b.Image()));
    EXPECT_EQ(StoreIntervalTrend(imagePath, link, instrument).skipped, 1);

    fakes::FakeHost host;
    StoreSequence stores(link, host);
    link.log.clear();
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_TRUE(link.log.contains(QStringLiteral("1 log(s) could not be read and were skipped (see the lines above).")))
        << link.log.join('\n').toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 1);
}

TEST_F(StoreRunners, AnImageThatCannotBeReadIsAFailureNotAnEmptyInstrument)
{
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    const QString missing = dir_.filePath(QStringLiteral("gone.dat"));
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, missing, instrument), StoreOutcome::Failed);
    EXPECT_EQ(stores.RunStep(LogType::AlarmTrend, missing, instrument), StoreOutcome::Failed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5421)), kRed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5426)), kRed);
    EXPECT_FALSE(host.ColorOf(modMain::LoadMessage(5443)).isValid());
    // A readable image without logs is still "no data".
    QByteArray blank(int(built.image.size()), char(0xFF));
    const QString empty = dir_.filePath(QStringLiteral("blank.dat"));
    ASSERT_TRUE(imagetest::WriteImageFile(empty, blank));
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, empty, instrument), StoreOutcome::NoData);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5443)), kNoData);
}

}  // namespace

namespace {

// The status lines in red that hold a text.
int RedStatusLines(const fakes::FakeHost& host, const QString& containing)
{
    int n = 0;
    for (const auto& line : host.lines)
        n += line.color == kRed && line.text.contains(containing) ? 1 : 0;
    return n;
}

// A download killed at any file operation of its store, then the start that settles what it left:
// every trend log stored has its whole sample file, no file under the data folder is without its
// row, and the next download stores the rest.
TEST_F(StoreRunners, ADownloadKilledAtAnyFileOperationLeavesNoFileWithoutItsRowAfterTheStart)
{
    const QString saved = dir_.filePath(QStringLiteral("saved.mdb"));
    {
        db::Connection conn = db::Connection::Open(dbPath_);  // the start, which makes its tables of journals
        EXPECT_EQ(logs::CompleteSampleFileJournals(conn, dataFolder_), QStringList());
    }
    ASSERT_TRUE(QFile::copy(dbPath_, saved));
    const auto prepare = [&] {
        QDir(dataFolder_).removeRecursively();
        QDir().mkpath(dataFolder_);
        for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("ZL4.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir_.filePath(name));
        ASSERT_TRUE(QFile::copy(saved, dbPath_));
    };
    // The steps of a download that place sample files.
    const auto download = [&] {
        if (StoreIntervalTrend(imagePath, link, instrument).error || StoreAlarmTrend(imagePath, link, instrument).error)
            throw std::runtime_error("the store failed");
    };
    std::map<QString, const imagetest::ExpectedLog*> expected;
    for (const auto* logs : {&built.expected.intervals, &built.expected.alarms})
        for (const imagetest::ExpectedLog& log : *logs)
            if (log.stored)
                expected[log.names] = &log;
    QSet<QString> allNames;
    for (const auto& [name, log] : expected)
        allNames.insert(name);
    const auto storedFiles = [&] {
        QStringList files;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT Names FROM Log_Head WHERE Types IN (1, 2, 9)"));
        while (q.Step()) {
            const auto log = expected.find(q.ColumnText(0));
            if (log == expected.end()) {
                ADD_FAILURE() << "stored, not in the image: " << q.ColumnText(0).toStdString();
                continue;
            }
            files << SamplePath(*log->second);
            ExpectSampleFile(*log->second);
        }
        files.sort();
        return files;
    };
    const auto filesOnDisk = [&] {
        QStringList files;
        QDirIterator it(dataFolder_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };

    const int points = testsupport::ForEachKillPoint(prepare, download, [&](int n, bool finished) {
        SCOPED_TRACE(n);
        {
            db::Connection conn = db::Connection::Open(dbPath_);  // as the start opens it
            EXPECT_EQ(logs::CompleteSampleFileJournals(conn, dataFolder_), QStringList());
        }
        EXPECT_EQ(filesOnDisk(), storedFiles());
        EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("ZL4.mdb-files*")}, QDir::Files | QDir::Hidden).isEmpty());
        if (finished || n % 8 != 0)
            return;
        // The next download completes the store.
        download();
        EXPECT_EQ(StoredNames(1) + StoredNames(9) + StoredNames(2), allNames);
        EXPECT_EQ(filesOnDisk(), storedFiles());
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(points, 20);
}

}  // namespace

// The history step: every calibration and bump test of the image stored once, a second pass
// storing nothing, and a history that cannot be stored or read shown in the status box, since
// the step has no lines of its own.
TEST_F(StoreRunners, EveryCalibrationAndBumpTestOfTheImageIsStoredOnce)
{
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    ASSERT_TRUE(stores.HasRunner(LogType::History));
    EXPECT_EQ(stores.RunStep(LogType::History, imagePath, instrument), StoreOutcome::Stored);
    int calibrations = 0, bumps = 0;
    for (const imagetest::ExpectedHistory& h : built.expected.histories)
        (h.types == 3 ? calibrations : bumps) += 1;
    EXPECT_EQ(CountRows("cHistory"), calibrations);
    EXPECT_EQ(CountRows("Bump"), bumps);
    EXPECT_EQ(CountRows("Log_Head", "Types IN (3, 10)"), 2);
    EXPECT_TRUE(host.lines.isEmpty());  // the step writes no line when all is well

    EXPECT_EQ(stores.RunStep(LogType::History, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(CountRows("cHistory"), calibrations);
    EXPECT_EQ(CountRows("Bump"), bumps);
}

TEST_F(StoreRunners, AHistoryThatCannotBeStoredOrReadIsAFailureThatSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"the database refuses the rows",
         [this] {
             db::Connection conn = db::Connection::Open(dbPath_);
             conn.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Bump BEGIN SELECT RAISE(ABORT, 'no room'); END");
         },
         "no room"},
        {"the image is missing", [this] { QFile::remove(imagePath); }, "Cannot read the memory image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        fakes::FakeHost host;
        StoreSequence stores(link, host);
        // An earlier step's failure already spoke; the history's is shown all the same.
        stores.SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
            StoreCount count;
            count.error = true;
            count.reasons << QStringLiteral("interval trouble");
            return count;
        });
        // The other types read nothing here (an image they cannot read would have them say the
        // same reason first): what is counted is the history's own.
        for (LogType other : {LogType::AlarmTrend, LogType::AlarmEvents, LogType::TroubleEvents, LogType::PowerEvents,
                              LogType::SettingEvents})
            stores.SetRunner(other, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
                return StoreCount{};
            });
        const StoreReport report = stores.Run(imagePath, instrument);
        EXPECT_EQ(report.outcome[static_cast<size_t>(LogType::History)], StoreOutcome::Failed);
        EXPECT_FALSE(report.AllStored());
        EXPECT_EQ(RedStatusLines(host, modMain::LoadMessage(modMain::kTextDatabaseError, {QString()}).trimmed()), 2);
        EXPECT_EQ(RedStatusLines(host, c.says), 1);
    }
}
