// A download's store as one transaction: the logs of every type committed once at the end, a
// type that cannot be stored absent while the others are kept, and a commit that fails leaving
// nothing behind and reading as the failure of every type it took back.
#include "Fakes.h"
#include "support/TrendFixture.h"

#include "core/CommandLine.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <functional>
#include <utility>

using namespace operations;

namespace {

// Counts the connections opened while it lives and the commits of each; with refuse set, turns
// every commit into a rollback (as a commit the disk refuses); with oneConnection set, refuses
// every connection after the first at once (instead of letting it wait on the first's lock).
class CommitWatch {
public:
    CommitWatch()
    {
        commits = 0;
        opens = 0;
        refuse = false;
        oneConnection = false;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~CommitWatch()
    {
        atCommit = nullptr;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;

    static inline int commits = 0;
    static inline int opens = 0;
    static inline bool refuse = false;
    static inline bool oneConnection = false;
    // Called as each commit begins, before anything of it is written.
    static inline std::function<void()> atCommit;

private:
    static int OnOpen(sqlite3* db, const char** message, const void*)
    {
        if (++opens > 1 && oneConnection) {
            *message = sqlite3_mprintf("a second connection while the download's is open");
            return SQLITE_ERROR;
        }
        sqlite3_commit_hook(
            db,
            [](void*) {
                ++commits;
                if (atCommit)
                    atCommit();
                return refuse ? 1 : 0;
            },
            nullptr);
        return SQLITE_OK;
    }
};

class StoreTransaction : public TrendFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        {
            // The database's identity, made at the start, which the store's file journal names.
            db::Connection conn = db::Connection::Open(dbPath_);
            ASSERT_FALSE(modMain::ReadOrCreateDatabaseGuid(conn).isEmpty());
        }
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        imagePath = dir_.filePath(QStringLiteral("ZL4.DAT"));
        ASSERT_TRUE(imagetest::WriteImageFile(imagePath, imagetest::StandardImage().image));
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }
    StoreReport Run()
    {
        StoreSequence stores(link, host);
        return stores.Run(imagePath, instrument);
    }
    int64_t Heads(const QString& types) { return CountRows(QStringLiteral("Log_Head"), "Types IN (" + types + ")"); }

    QString imagePath;
    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
};

// The head types each step stores, and the tables of their detail rows.
struct StepRows {
    LogType type;
    const char* types;
    std::vector<const char*> details;
};
const StepRows kSteps[] = {
    {LogType::IntervalTrend, "1, 9", {"Interval_Event"}},
    {LogType::AlarmTrend, "2", {}},
    {LogType::AlarmEvents, "5", {"Alarm_Event"}},
    {LogType::TroubleEvents, "6", {"Trouble_Event"}},
    {LogType::History, "3, 10", {"cHistory", "Bump"}},
    {LogType::PowerEvents, "7", {"Power_Event"}},
    {LogType::SettingEvents, "14", {"Setting_Event"}},
};

// Every step stores through the download's own connection and batch: a step that opened a
// connection of its own would wait on the batch's write lock until the busy timeout; here it is
// refused at once, and the step fails.
TEST_F(StoreTransaction, ADownloadAndItsRepeatCommitOnceEach)
{
    CommitWatch watch;
    for (const char* pass : {"first store", "repeat"}) {
        SCOPED_TRACE(pass);
        CommitWatch::commits = 0;
        CommitWatch::opens = 0;
        CommitWatch::oneConnection = true;
        const StoreReport report = Run();
        CommitWatch::oneConnection = false;
        for (const StepRows& step : kSteps)
            EXPECT_EQ(report.outcome[size_t(step.type)], StoreOutcome::Stored) << int(step.type);
        EXPECT_EQ(CommitWatch::opens, 1);
        EXPECT_EQ(CommitWatch::commits, 1);
        for (const StepRows& step : kSteps)
            EXPECT_GT(Heads(step.types), 0) << int(step.type);
    }
}

TEST_F(StoreTransaction, ATypeTheDatabaseRefusesIsAbsentAndEveryOtherTypeIsStored)
{
    for (const StepRows& refused : kSteps) {
        SCOPED_TRACE(int(refused.type));
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            for (const StepRows& step : kSteps)
                for (const char* table : step.details)
                    conn.Execute(QStringLiteral("DELETE FROM ") + table);
            conn.Execute(QStringLiteral("DELETE FROM Log_Head; CREATE TRIGGER Refuse BEFORE INSERT ON Log_Head "
                                        "WHEN NEW.Types IN (%1) BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(QLatin1String(refused.types)));
        }
        ASSERT_TRUE(QDir(dataFolder_).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
        CommitWatch watch;
        const StoreReport report = Run();
        EXPECT_EQ(CommitWatch::commits, 1);
        for (const StepRows& step : kSteps) {
            const bool isRefused = step.type == refused.type;
            EXPECT_EQ(report.outcome[size_t(step.type)], isRefused ? StoreOutcome::Failed : StoreOutcome::Stored)
                << int(step.type);
            EXPECT_EQ(Heads(step.types) == 0, isRefused) << int(step.type);
            for (const char* table : step.details)
                EXPECT_EQ(CountRows(table) == 0, isRefused) << table;
        }
        // Sample files only of the trend logs that are stored.
        const QStringList files = DataFolderEntries().filter(QStringLiteral(".Dat"));
        EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("/iv"))).isEmpty(),
                  refused.type == LogType::IntervalTrend) << files.join(' ').toStdString();
        EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("/al"))).isEmpty(),
                  refused.type == LogType::AlarmTrend) << files.join(' ').toStdString();
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(QStringLiteral("DROP TRIGGER Refuse"));
    }
}

// The status lines of the steps (complete, failed; the histories have a failure line only) and
// their communication-log lines (finished, failed; none for the histories).
struct StepLines {
    LogType type;
    int complete, failed;
    int logFinished, logFailed;
};
const StepLines kStepLines[] = {
    {LogType::IntervalTrend, 5420, 5421, 5525, 5526}, {LogType::AlarmTrend, 5425, 5426, 5531, 5532},
    {LogType::AlarmEvents, 5449, 5450, 5573, 5574},   {LogType::TroubleEvents, 5454, 5455, 5579, 5580},
    {LogType::History, 0, 20813, 0, 0},               {LogType::PowerEvents, 5459, 5460, 5585, 5586},
    {LogType::SettingEvents, 5489, 5490, 5595, 5596},
};

// The text of a communication-log line up to its date.
QString LogLineStart(int number)
{
    const QString text = modMain::LoadMessage(number, {QString(), QString()});
    return text.left(text.indexOf(QStringLiteral("Date")));
}

// Nothing says a step is complete, in the box or in the communication log, while its logs wait
// in the transaction: every completion follows the commit that kept them.
TEST_F(StoreTransaction, NoStepSaysCompleteBeforeTheCommitHasKeptItsLogs)
{
    modMain::ServiceMode = true;  // the power and setting events' status lines show too
    CommitWatch watch;
    QStringList shownAtCommit, loggedAtCommit;
    CommitWatch::atCommit = [&] {
        shownAtCommit = host.Texts();
        loggedAtCommit = link.log;
    };
    const StoreReport report = Run();
    modMain::ServiceMode = false;
    ASSERT_EQ(CommitWatch::commits, 1);
    for (const StepLines& step : kStepLines) {
        SCOPED_TRACE(int(step.type));
        EXPECT_EQ(report.outcome[size_t(step.type)], StoreOutcome::Stored);
        if (step.complete) {
            const QString complete = modMain::LoadMessage(step.complete);
            EXPECT_FALSE(shownAtCommit.contains(complete)) << shownAtCommit.join('|').toStdString();
            EXPECT_EQ(host.ColorOf(complete), kGreen) << host.Texts().join('|').toStdString();
        }
        if (step.logFinished) {
            const QString finished = LogLineStart(step.logFinished);
            EXPECT_TRUE(loggedAtCommit.filter(finished).isEmpty()) << loggedAtCommit.join('\n').toStdString();
            EXPECT_EQ(link.log.filter(finished).size(), 1) << link.log.join('\n').toStdString();
        }
    }
    // The steps' starts were shown before the commit, as they ran.
    EXPECT_TRUE(shownAtCommit.contains(modMain::LoadMessage(5419))) << shownAtCommit.join('|').toStdString();
}

// A commit that fails (as on a disk that fills up as it is written): no step that stored its logs
// ever read as complete; each reads as failed instead, with the reason under its own red line (the
// histories' too) and after its failure in the communication log, which never says it finished.
TEST_F(StoreTransaction, ACommitThatFailsLeavesNothingAndEveryStoredTypeReadsAsFailed)
{
    CommitWatch watch;
    CommitWatch::refuse = true;
    const StoreReport report = Run();
    CommitWatch::refuse = false;
    for (const StepRows& step : kSteps)
        EXPECT_EQ(report.outcome[size_t(step.type)], StoreOutcome::Failed) << int(step.type);
    EXPECT_FALSE(report.AllStored());
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 0);
    EXPECT_EQ(DataFolderEntries(), QStringList());
    const QStringList shown = host.Texts();
    const std::string dump = shown.join('|').toStdString();
    const std::string log = link.log.join('\n').toStdString();
    const QString databaseError = modMain::LoadMessage(5369, {QString()});
    for (const StepLines& step : kStepLines) {
        SCOPED_TRACE(int(step.type));
        if (step.complete) {
            EXPECT_EQ(host.IndexOf(modMain::LoadMessage(step.complete)), -1) << dump;
        }
        // The power and setting events' failure lines show in every mode.
        QString bare = modMain::LoadMessage(step.failed);
        bare.chop(2);
        const qsizetype at = shown.indexOf(bare);
        ASSERT_GE(at, 0) << dump;
        EXPECT_EQ(host.ColorOf(modMain::LoadMessage(step.failed)), kRed) << dump;
        EXPECT_TRUE(shown.value(at + 1).startsWith(databaseError)) << dump;
        EXPECT_EQ(host.ColorOf(shown.value(at + 1)), kRed) << dump;
        if (step.logFailed) {
            EXPECT_TRUE(link.log.filter(LogLineStart(step.logFinished)).isEmpty()) << log;
            const QStringList failed = link.log.filter(LogLineStart(step.logFailed));
            ASSERT_EQ(failed.size(), 1) << log;
            const qsizetype failedAt = link.log.indexOf(failed.first());
            // The database's reason right before it, the one shown under the red line.
            const QString reason = link.log.value(failedAt - 1);
            EXPECT_FALSE(reason.isEmpty()) << log;
            EXPECT_TRUE(shown.value(at + 1).contains(db::WithoutStatement(reason))) << log << "\n" << dump;
        }
    }
    EXPECT_EQ(shown.filter(databaseError).size(), 7) << dump;
    EXPECT_GE(host.archived, 1);
}

// The database rolls the whole transaction back in the middle of the interval trends (as on a
// full disk): nothing after it is stored on its own, so no row is left without its sample file.
TEST_F(StoreTransaction, ATransactionTheDatabaseRollsBackLeavesNoLogAndNoFile)
{
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute(QStringLiteral("CREATE TRIGGER Full BEFORE INSERT ON Log_Head WHEN NEW.SeqNo = 2 "
                                    "BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END"));
    }
    const StoreReport report = Run();
    for (const StepRows& step : kSteps)
        EXPECT_EQ(report.outcome[size_t(step.type)], StoreOutcome::Failed) << int(step.type);
    for (const char* table : {"Log_Head", "Interval_Event", "Alarm_Event", "Trouble_Event", "cHistory", "Bump",
                              "Power_Event", "Setting_Event"})
        EXPECT_EQ(CountRows(table), 0) << table;
    EXPECT_EQ(DataFolderEntries(), QStringList());
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5421)), kRed);
    // The status box says the error that rolled the store back under each failure line, and
    // none of the errors that only follow from it.
    const QString texts = host.Texts().join('\n');
    EXPECT_EQ(texts.count(QStringLiteral("database or disk is full")), 7) << texts.toStdString();
    for (int failed : {5421, 5426, 5450, 5455, 20813, 5460, 5490}) {
        const qsizetype at = host.IndexOf(modMain::LoadMessage(failed));
        ASSERT_GE(at, 0) << failed;
        // Right under the failure line, before the blank line that ends it.
        EXPECT_TRUE(host.Texts().value(at + 1).endsWith(QStringLiteral("database or disk is full\r\n"))) << failed;
    }
    for (const char* consequence : {"no such savepoint", "no transaction is active", "was rolled back"})
        EXPECT_FALSE(texts.contains(QLatin1String(consequence))) << consequence << "\n" << texts.toStdString();
}

}  // namespace
