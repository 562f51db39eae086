#include "support/MustRun.h"
#include "support/TrendFixture.h"
#include "logs/trend/TrendStore.h"
#include "logs/trend/clsIntervals.h"

#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

#include <QFile>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace imagetest;

namespace {

IntervalLogPlan LogAt(std::array<int, 6> start, std::vector<std::vector<Entry>> blocks)
{
    IntervalLogPlan log;
    log.start = start;
    log.blocks = std::move(blocks);
    return log;
}

// Parses the image into a fresh collection and stores every record.
void ParseAndStore(const QByteArray& image, clsIntervals& logs, const QString& model = "ZL-4")
{
    logs.SetModelName(model);
    logs.ReadBinaryImage(image);
    for (const auto& record : logs)
        record->Update();
}

}  // namespace

class TrendStorage : public TrendFixture {};

TEST_F(TrendStorage, StoringTwiceStoresOnce)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{StatusEvent(0, 2, 10), StatusEvent(1, 1, 10), ValueRun(0, 5, 3)}}));
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(1, 9, 2), StatusEvent(1, 3, 0)}}));
    const QByteArray image = b.Image();

    clsIntervals first;
    ParseAndStore(image, first);
    for (const auto& r : first)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    EXPECT_EQ(CountRows("Interval_Event"), 2);  // two events of one moment share a row
    EXPECT_EQ(CountRows("Log_head", "SeqNo = 1 AND Dcount = 4 AND Types = 1"), 1);

    clsIntervals second;
    ParseAndStore(image, second);
    for (const auto& r : second)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    EXPECT_EQ(CountRows("Interval_Event"), 2);

    // Another model is another instrument's log; without a model the stored one matches.
    clsIntervals other;
    ParseAndStore(image, other, "ZL-9");
    EXPECT_EQ(CountRows("Log_head"), 4);
    clsIntervals anyModel;
    ParseAndStore(image, anyModel, "");
    EXPECT_EQ(CountRows("Log_head"), 4);
}

TEST_F(TrendStorage, AFailedStoreLeavesNoRowThatBlocksTheLogLater)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}}));
    const QByteArray image = b.Image();
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away");
    }
    clsIntervals failing;
    ParseAndStore(image, failing);
    EXPECT_TRUE(failing.Item(1)->Error());
    EXPECT_FALSE(failing.Item(1)->FailLine().isEmpty());
    EXPECT_EQ(CountRows("Log_head"), 0);  // the head row went with the failed event rows
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute("ALTER TABLE Interval_Event_Away RENAME TO Interval_Event");
    }
    clsIntervals again;
    ParseAndStore(image, again);
    EXPECT_FALSE(again.Item(1)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
    EXPECT_EQ(CountRows("Interval_Event"), 1);
}

TEST_F(TrendStorage, TextsFromTheInstrumentAreStoredAsTheyStand)
{
    ImageBuilder b;
    IntervalLogPlan log = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 1)}});
    log.userId = "O'Neil";
    log.stationId = "A'); DROP TABLE";
    log.gases = {{0, "C'H4", 0, 1}};
    b.AddIntervalLog(log);
    clsIntervals logs;
    ParseAndStore(b.Image(), logs, "ZL'4");
    ASSERT_FALSE(logs.Item(1)->Error()) << logs.Item(1)->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head", "UserID = 'O''Neil' AND Gas1Name = 'C''H4' AND Model = 'ZL''4'"), 1);
    clsIntervals again;
    ParseAndStore(b.Image(), again, "ZL'4");
    EXPECT_EQ(CountRows("Log_head"), 1);  // found again by the duplicate test
}

TEST_F(TrendStorage, NoJunkLogForARejectedHeaderAndZeroSampleLogsAreStored)
{
    ImageBuilder b;
    IntervalLogPlan bad = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    bad.serialNo = QByteArray(20, '\xFF');
    b.AddIntervalLog(bad);
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {}));                            // no data block
    b.AddIntervalLog(LogAt({19, 5, 3, 8, 0, 0}, {{StatusEvent(0, 2, 10)}}));    // events only
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    ASSERT_EQ(logs.Count(), 3);
    for (const auto& r : logs)
        EXPECT_FALSE(r->Error()) << r->FailLine().toStdString();
    EXPECT_EQ(CountRows("Log_head"), 2);
    EXPECT_EQ(CountRows("Log_head", "Dcount = 0"), 1);
    EXPECT_EQ(CountRows("Log_head", "Dcount = 1"), 1);

    // The empty-sample log's file is gone as well: still a log of 0 samples, still stored once.
    QFile::remove(SamplePath(b.Expectation().intervals[1]));
    clsIntervals again;
    ParseAndStore(b.Image(), again);
    EXPECT_EQ(CountRows("Log_head"), 2);
}

TEST_F(TrendStorage, AnOlderLongerSampleFileIsReplacedWhole)
{
    ImageBuilder b;
    const ExpectedLog e = b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    // A longer file under the new log's name (left by an older program, say).
    QDir().mkpath(QFileInfo(SamplePath(e)).path());
    QFile stale(SamplePath(e));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    ASSERT_EQ(stale.write(QByteArray(20 * 50, '\x11')), 20 * 50);
    stale.close();
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    ASSERT_FALSE(logs.Item(1)->Error()) << logs.Item(1)->FailLine().toStdString();
    ExpectSampleFile(e);  // three records, no tail of the fifty
    EXPECT_EQ(CountRows("Log_head", "Dcount = 3"), 1);
}

// A sample file that cannot be written fails its log with the reason: no row of it is stored,
// the file that stood there is kept, and the other logs of the download are stored as usual.
class UnwritableSampleFile : public TrendFixture {
protected:
    struct Outcome {
        bool blockedFailed = false;  // Error, with the sample file named in FailLine
        bool othersStored = false;
    };
    // Parses and stores the download in one batch, as the store sequence does.
    static Outcome Store(const QByteArray& image, const QString& blockedPath)
    {
        clsIntervals logs;
        logs.SetModelName("ZL-4");
        logs.ReadBinaryImage(image);
        {
            db::Connection conn = db::Connection::Open(modMain::DatabasePath);
            logs.UpdateAll(conn);
        }
        Outcome out;
        out.blockedFailed = logs.Item(1)->Error() && logs.Item(1)->FailLine().contains(blockedPath);
        out.othersStored = !logs.Item(2)->Error();
        if (!out.blockedFailed)
            std::fprintf(stderr, "blocked log: %s\n", qPrintable(logs.Item(1)->FailLine()));
        return out;
    }
};

TEST_F(UnwritableSampleFile, FailsThatLogAloneAndKeepsTheOldFile)
{
    ImageBuilder b;
    IntervalLogPlan big = LogAt({19, 5, 1, 8, 0, 0}, {});
    big.blocks.push_back({});
    for (int i = 0; i < 200; ++i)
        big.blocks.back().push_back(ValueRun(0, 5, 250));  // 50000 samples: a 1 MB sample file
    const ExpectedLog blocked = b.AddIntervalLog(big);
    const ExpectedLog other = b.AddIntervalLog(LogAt({19, 6, 2, 9, 0, 0}, {{ValueRun(0, 5, 3)}}));
    const QByteArray image = b.Image();
    const QString blockedFolder = QFileInfo(SamplePath(blocked)).path();

    struct Case {
        const char* name;
        std::function<void()> setUp;
        // Stores as the case needs it; nullopt when the case cannot be made here.
        std::function<std::optional<Outcome>(const std::function<Outcome()>&)> run;
    };
    const auto inProcess = [](const std::function<Outcome()>& store) -> std::optional<Outcome> { return store(); };
    const auto oldFile = [&] {
        QDir().mkpath(blockedFolder);
        QFile f(SamplePath(blocked));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old samples");
    };
    const Case cases[] = {
        {"a folder stands where the file goes", [&] { QDir().mkpath(SamplePath(blocked)); }, inProcess},
        {"the disk fills up while it is written", oldFile,
         [](const std::function<Outcome()>& store) -> std::optional<Outcome> {
             // The child answers through a text: "as expected" when the outcome is the expected one.
             const QString answer = testsupport::WithFileSizeLimit(512 * 1024, [&] {
                 const Outcome o = store();
                 return QString(o.blockedFailed && o.othersStored ? "as expected" : "not as expected");
             });
             return answer == "as expected" ? Outcome{true, true} : Outcome{};
         }},
        {"its folder may not be written",
         [&] {
             oldFile();
             QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
             QFile::setPermissions(dbPath_, QFileDevice::Permissions(0x6666));
             QFile::setPermissions(dataFolder_, QFileDevice::Permissions(0x7777));
             QFile::setPermissions(QFileInfo(blockedFolder).path(), QFileDevice::Permissions(0x7777));
             QFile::setPermissions(SamplePath(blocked), QFileDevice::Permissions(0x6666));  // only the folder is in the way
             QFile::setPermissions(blockedFolder, QFileDevice::Permissions(0x5555));
         },
         [](const std::function<Outcome()>& store) -> std::optional<Outcome> {
             // The child answers through its exit code: true when the outcome is the expected one.
             switch (testsupport::RunWherePermissionsHold([&] {
                 const Outcome o = store();
                 return o.blockedFailed && o.othersStored;
             })) {
             case testsupport::ChildResult::Passed: return Outcome{true, true};
             case testsupport::ChildResult::Failed: return Outcome{};
             default: return std::nullopt;
             }
         }},
    };
    QStringList notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::setPermissions(blockedFolder, QFileDevice::Permissions(0x7777));
        QDir(dataFolder_).removeRecursively();
        QDir().mkpath(dataFolder_);
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            conn.Execute("DELETE FROM Log_head; DELETE FROM Interval_Event");
        }
        c.setUp();
        QFile before(SamplePath(blocked));
        const QByteArray old = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        const std::optional<Outcome> outcome = c.run([&] { return Store(image, SamplePath(blocked)); });
        if (!outcome) {
            notMade << c.name;
            continue;
        }
        EXPECT_TRUE(outcome->blockedFailed);
        EXPECT_TRUE(outcome->othersStored);
        EXPECT_EQ(CountRows("Log_head", "Names = '" + blocked.names + "'"), 0);
        EXPECT_EQ(CountRows("Log_head", "Names = '" + other.names + "'"), 1);
        ExpectSampleFile(other);
        QFile after(SamplePath(blocked));
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), old);
        EXPECT_EQ(QDir(blockedFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({blocked.names + ".Dat"}));  // nothing left beside it
    }
    QFile::setPermissions(blockedFolder, QFileDevice::Permissions(0x7777));
    if (!notMade.isEmpty())
        ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as: not run: " + notMade.join(", ").toStdString());
}

TEST_F(TrendStorage, ADownloadWhoseCommitFailsLeavesNoSampleFile)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    b.AddIntervalLog(LogAt({19, 6, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    clsIntervals logs;
    logs.ReadBinaryImage(b.Image());
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // A deferred foreign key, broken by the second log's row, fails the download's commit.
        conn.Execute("PRAGMA foreign_keys = ON; CREATE TABLE Parent (Id INTEGER PRIMARY KEY);"
                     "CREATE TABLE Child (P INTEGER REFERENCES Parent(Id) DEFERRABLE INITIALLY DEFERRED);"
                     "CREATE TRIGGER Breaks AFTER INSERT ON Log_head WHEN NEW.Dates LIKE '2019-06%' "
                     "BEGIN INSERT INTO Child VALUES (7); END");
        EXPECT_EQ(logs.UpdateAll(conn), 2);
    }
    EXPECT_FALSE(logs.FailLine().isEmpty());
    EXPECT_EQ(CountRows("Log_head"), 0);
    EXPECT_EQ(DataFolderEntries(), QStringList());  // neither file nor folder of the stored-then-dropped logs
}

TEST_F(TrendStorage, SamplingModeLogs)
{
    ImageBuilder b;
    IntervalLogPlan kept = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}});
    kept.sampling = true;
    kept.summaries[0].avrRaw = 5;
    IntervalLogPlan markersOnly = LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    markersOnly.sampling = true;
    markersOnly.summaries[0].avrRaw = markersOnly.summaries[0].maxRaw = markersOnly.summaries[0].minRaw = 0xFFFF;
    // The same start as the first, but an ordinary interval log: another log.
    IntervalLogPlan twin = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 1)}});
    twin.end = std::array<int, 6>{19, 5, 1, 8, 2, 0};
    // Still recording in a month of its own: no trailer yet, so not stored.
    IntervalLogPlan running = LogAt({19, 7, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    running.sampling = true;
    running.trailer = false;
    const ExpectedLog e = b.AddIntervalLog(kept);
    const ExpectedLog unkept = b.AddIntervalLog(markersOnly);
    b.AddIntervalLog(twin);
    const ExpectedLog unfinished = b.AddIntervalLog(running);
    clsIntervals logs;
    ParseAndStore(b.Image(), logs);
    for (const auto& r : logs)
        EXPECT_FALSE(r->Error());
    EXPECT_EQ(CountRows("Log_head", "Types = 9"), 1);
    EXPECT_EQ(CountRows("Log_head", "Types = 1"), 1);
    // A log that is not stored leaves no sample file and no folder.
    EXPECT_FALSE(QFileInfo::exists(SamplePath(unkept)));
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder_).filePath(unfinished.folderYear + "/" + unfinished.folderMonth)));
    // The start moved to the end minus one interval, after the event was stamped.
    EXPECT_EQ(logs.Item(1)->Head().Dates, e.dates);

    clsInterval reloaded;
    reloaded.SetSeqNo(1);
    ASSERT_TRUE(reloaded.ReLoad());
    EXPECT_EQ(reloaded.EventCount(), 1);  // found by its log, not by the moved start
    EXPECT_FLOAT_EQ(reloaded.GasEvent(0, 0).toFloat(), -104.0f);
    // Both logs keep their own samples although they started in the same second.
    EXPECT_EQ(reloaded.DataCount(), 3);
    ExpectSampleFile(e);
    ExpectedLog twinLog = b.Expectation().intervals[2];
    twinLog.names = e.names + "_2";  // the sampling-mode log, stored first, holds the name
    ExpectSampleFile(twinLog);
    clsInterval twinReloaded;
    twinReloaded.SetSeqNo(2);
    ASSERT_TRUE(twinReloaded.ReLoad());
    EXPECT_EQ(twinReloaded.DataCount(), 1);
    EXPECT_NE(twinReloaded.Head().Names, reloaded.Head().Names);
}

// Logs of one instrument that share a start second, or only a name: an ordinary log and one in
// sampling mode whose stored start (its end less one interval) is the ordinary one's are both
// stored, since the duplicate test tells them apart by type. Their names are the same, so the one
// stored second, in one download or a later one, gets a name of its own for its samples; a log
// whose name stands in another month keeps it, and downloading the logs again stores nothing.
TEST_F(TrendStorage, LogsOfTheSameSecondAreBothStoredEachWithItsOwnSamples)
{
    IntervalLogPlan ordinary = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3)}});
    IntervalLogPlan sampling = LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 7, 2)}});
    sampling.sampling = true;
    sampling.summaries[0].avrRaw = 7;
    sampling.end = std::array<int, 6>{19, 5, 1, 8, 1, 0};  // stored start: 08:00:00, as the ordinary one
    IntervalLogPlan june = LogAt({19, 6, 1, 8, 0, 0}, {{ValueRun(0, 9, 4)}});  // the same name, in June
    const QString name = "iv01080000_SN12345";

    enum Plan { O, S, J };
    const IntervalLogPlan* plans[] = {&ordinary, &sampling, &june};
    struct Case {
        const char* name;
        std::vector<std::vector<Plan>> downloads;  // the logs of each download's image, in ring order
        std::map<Plan, QString> stored;             // each log's stored name
    };
    const Case cases[] = {
        {"ordinary first", {{O, S}}, {{O, name}, {S, name + "_2"}}},
        {"sampling first", {{S, O}}, {{S, name}, {O, name + "_2"}}},
        {"ordinary, then both", {{O}, {O, S}}, {{O, name}, {S, name + "_2"}}},
        {"sampling, then both", {{S}, {O, S}}, {{S, name}, {O, name + "_2"}}},
        {"both, then both again", {{O, S}, {O, S}, {S, O}}, {{O, name}, {S, name + "_2"}}},
        {"sampling alone", {{S}}, {{S, name}}},
        {"the same name in another month", {{O, J}}, {{O, name}, {J, name}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            db::Connection conn = db::Connection::Open(dbPath_);
            conn.Execute("DELETE FROM Log_head; DELETE FROM Interval_Event");
        }
        QDir(dataFolder_).removeRecursively();
        QDir().mkpath(dataFolder_);
        std::map<Plan, ExpectedLog> expected;
        for (const std::vector<Plan>& download : c.downloads) {
            ImageBuilder b;
            for (Plan p : download)
                expected[p] = b.AddIntervalLog(*plans[p]);
            clsIntervals logs;
            logs.SetModelName("ZL-4");
            logs.ReadBinaryImage(b.Image());
            db::Connection conn = db::Connection::Open(dbPath_);
            EXPECT_EQ(logs.UpdateAll(conn), 0) << logs.FailLine().toStdString();
        }
        EXPECT_EQ(CountRows("Log_head"), int64_t(c.stored.size()));
        for (const auto& [plan, storedName] : c.stored) {
            ExpectedLog e = expected[plan];
            EXPECT_EQ(CountRows("Log_head", QString("Names = '%1' AND Types = %2 AND Dates = '%3'")
                                                .arg(storedName)
                                                .arg(e.types)
                                                .arg(OleDateToDbText(e.dates))),
                      1)
                << "log " << plan;
            e.names = storedName;
            ExpectSampleFile(e);
        }
    }
}

TEST_F(TrendStorage, OneTransactionForADownloadStillKeepsEachLogWholeOrAbsent)
{
    ImageBuilder b;
    b.AddIntervalLog(LogAt({19, 5, 1, 8, 0, 0}, {{ValueRun(0, 5, 3), StatusEvent(0, 2, 10)}}));
    b.AddIntervalLog(LogAt({19, 5, 2, 8, 0, 0}, {{ValueRun(0, 5, 3)}}));
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Execute("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away");
    }
    clsIntervals logs;
    logs.ReadBinaryImage(b.Image());
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        EXPECT_EQ(logs.UpdateAll(conn), 1);
    }
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_FALSE(logs.Item(2)->Error());
    EXPECT_EQ(CountRows("Log_head"), 1);
    EXPECT_EQ(CountRows("Log_head", "Dates = '2019-05-02 08:00:00'"), 1);
}

namespace {

struct NameCase {
    std::vector<const char*> stored;  // the names stored logs of May 2019 hold
    const char* names;                // the new log's name
    const char* folderId;             // the new log's month
    const char* expected;             // the name it is stored under
};

void ExpectFreeNames(const QString& dbPath, const std::vector<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.names);
        db::Connection conn = db::Connection::Open(dbPath);
        conn.Execute("DELETE FROM Log_head");
        int64_t seqNo = 0;
        for (const char* stored : c.stored) {
            db::Statement insert = conn.Prepare("INSERT INTO Log_head (SeqNo, Names, FolderID) VALUES (?, ?, '05/19')");
            insert.Bind(1, ++seqNo).Bind(2, QString::fromUtf8(stored));
            insert.Step();
        }
        TrendHead head;
        head.Names = QString::fromUtf8(c.names);
        head.FolderID = QString::fromUtf8(c.folderId);
        EXPECT_EQ(TrendStore::FreeName(conn, head).toStdString(), c.expected);
    }
}

}  // namespace

// Two names whose sample file name is the same in a month ("A/B" and "A:B" are both "A_B.Dat")
// would share one sample file: the log stored second takes a name of its own. Names whose file
// names differ, and the same file name in another month, keep their own.
TEST_F(TrendStorage, NamesThatMakeTheSameSampleFileNameAreKeptApart)
{
    ExpectFreeNames(dbPath_, {
                                 {{"SN/1:08"}, "SN:1/08", "05/19", "SN:1/08_2"},
                                 {{"SN_1_08"}, "SN:1/08", "05/19", "SN:1/08_2"},
                                 {{"SN/1:08"}, "SN_1_08", "05/19", "SN_1_08_2"},
                                 {{"SN..1"}, "SN__1", "05/19", "SN__1_2"},
                                 {{"SN*1[2]?"}, "SN*1[2]?", "05/19", "SN*1[2]?_2"},
                                 {{"SN/1:08"}, "SN/1:09", "05/19", "SN/1:09"},
                                 {{"SN/1:08"}, "SN:1/08", "06/19", "SN:1/08"},
                                 {{"sn/1:08"}, "SN:1/08", "05/19", "SN:1/08_2"},
                             });
}

// On a case-insensitive data folder (a shared folder, an exFAT disk) "ABC.Dat" and "abc.Dat" are
// one file, and the names' column does not tell them apart either: a name stored in another
// letter case is taken, and so is a suffixed one. Another month, or another name, keeps its own.
TEST_F(TrendStorage, ANameTakenInAnotherLetterCaseIsKeptApart)
{
    ExpectFreeNames(dbPath_, {
                                 {{"ABC"}, "abc", "05/19", "abc_2"},
                                 {{"ABC", "abc_2"}, "aBc", "05/19", "aBc_3"},
                                 {{"ABC", "abc_2"}, "AbC_2", "05/19", "AbC_2_2"},
                                 {{"AB%C"}, "ab%c", "05/19", "ab%c_2"},
                                 {{"ABxC"}, "ab%c", "05/19", "ab%c"},
                                 {{"ABC"}, "abd", "05/19", "abd"},
                                 {{"ABC"}, "abc", "06/19", "abc"},
                             });
}
