// Deleting stored logs: every kind of delete leaves exactly the expected rows of every table and
// the expected sample files; hostile IDs select only their own folder; a delete that fails half
// way or meets a locked database changes nothing.
#include "core/modMain.h"
#include "mainwindow/library/LogDelete.h"
#include "mainwindow/library/LogTree.h"
#include "logs/FileJournal.h"
#include "logs/LogStore.h"
#include "logs/TextNumbers.h"
#include "support/MustRun.h"
#include "support/ReasonTexts.h"
#include "support/CopyInPlace.h"
#include "support/KilledChild.h"
#include "support/StoredLogFixture.h"
#include "support/Unprivileged.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <stdexcept>

using namespace library;

namespace {

OleDate At(int month, int day, int hour) { return OleDateFromParts(2020, month, day, hour, 0, 0); }

// Copies everything under from into to (made anew).
void CopyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

class LogDeleteTest : public StoredLogFixture {
protected:

    DeleteResult Delete(const DeleteTarget& target)
    {
        db::Connection conn = Open();
        return RunDelete(conn, target, dataFolder_);
    }

    // The store made anew and empty: the database and its Data folder.
    void MakeEmptyStore()
    {
        QDir(dataFolder_).removeRecursively();
        QFile::remove(dbPath_);
        ASSERT_EQ(modMain::CreateDatabaseFile(dbPath_), QString());
        db::Connection conn = Open();
        ASSERT_TRUE(modMain::UpgradeDatabase(conn).isEmpty());
        QDir().mkpath(dataFolder_);
        EXPECT_EQ(Settle(), QStringList());  // the start, which makes the database's tables of journals
    }
    // The store as it is, kept in the folder saved to be put back before every run of a kill test.
    void SaveStore(const QString& saved)
    {
        CopyTree(dataFolder_, saved + "/Data");
        QFile::remove(saved + "/ZL4.mdb");
        ASSERT_TRUE(QFile::copy(dbPath_, saved + "/ZL4.mdb"));
    }
    void RestoreStore(const QString& saved)
    {
        for (const QString& name : QDir(dir_.path()).entryList({"ZL4.mdb*"}, QDir::Files | QDir::Hidden))
            QFile::remove(dir_.filePath(name));
        ASSERT_TRUE(QFile::copy(saved + "/ZL4.mdb", dbPath_));
        CopyTree(saved + "/Data", dataFolder_);
    }

    // The delete as a killed child runs it: a failure ends the child otherwise than by the kill.
    void RunOrThrow(const DeleteTarget& target)
    {
        db::Connection conn = Open();
        if (!RunDelete(conn, target, dataFolder_).error.isEmpty())
            throw std::runtime_error("the delete failed");
    }

    QStringList Journals() const
    {
        return QDir(dir_.path()).entryList({"ZL4.mdb-files*"}, QDir::Files | QDir::Hidden);
    }
    QStringList Settle()
    {
        db::Connection conn = Open();  // as the start opens it
        return logs::CompleteSampleFileJournals(conn, dataFolder_);
    }

    // A delete of `files` killed past its commit: the journal notes them removed, the store's rows
    // are gone, and the files are still there for the next start to settle.
    void LeaveDeleteKilledPastItsCommit(const QStringList& files)
    {
        db::Connection conn = Open();
        logs::FileJournal journal(conn);
        db::Transaction tx(conn);
        std::vector<logs::FileJournal::Entry> notes;
        for (const QString& file : files)
            notes.emplace_back(logs::FileJournal::Kind::Removed, file);
        QString why;
        EXPECT_TRUE(journal.Note(notes, &why)) << why.toStdString();
        for (const QString& table : StoreTables())
            conn.Execute("DELETE FROM " + table);
        EXPECT_TRUE(journal.Sync(&why)) << why.toStdString();
        tx.Commit();
    }

    logs::LogCondition ConditionOf(const QString& key, std::array<bool, 3> grouping = {true, false, false})
    {
        db::Connection conn = Open();
        const LogTree tree = BuildLogTree(conn, TreeOptions{grouping, true, QStringLiteral("ZL-4")});
        const Node* node = tree.Find(key);
        EXPECT_NE(node, nullptr) << key.toStdString();
        return node ? node->condition : logs::LogCondition{};
    }

    // The Log_Head rows left, and the other tables' rows by the log they belong to.
    std::set<int64_t> Heads()
    {
        const auto rows = Rows();
        return {rows.at("Log_Head").begin(), rows.at("Log_Head").end()};
    }
    // Every detail row points to a Log_Head row still there.
    void ExpectNoOrphans()
    {
        const auto rows = Rows();
        const std::set<int64_t> heads(rows.at("Log_Head").begin(), rows.at("Log_Head").end());
        for (const auto& [table, relNos] : rows) {
            if (table == "Log_Head")
                continue;
            for (int64_t relNo : relNos) {
                EXPECT_TRUE(heads.count(relNo)) << table.toStdString() << " RelNo " << relNo;
            }
        }
    }
};

// A whole-store delete and a one-log delete, for a store with the trend log `trend`.
struct StoreOrLog {
    const char* name;
    std::function<DeleteTarget(int64_t trend)> target;
};
const StoreOrLog kStoreOrLog[] = {
    {"the whole store", [](int64_t) { return DeleteTarget{DeleteKind::Root, "ZL-4", {}, 0, 0}; }},
    {"one trend log", [](int64_t trend) { return DeleteTarget{DeleteKind::Log, "ZL-4", {}, trend, 1}; }},
};

// A store of two models: ZL-4 with serials A1 and B2 in March and April, ZL-9 with A1.
struct Store {
    int64_t trendA1, alarmA1, barA1, calA1, bumpA1, eventA1, troubleA1, settingA1, sensorA1;
    int64_t snapA1, benzA1, leakA1, leak2A1, powerA1;
    int64_t trendB2, aprilB2, other;
    QString fileA1, fileB2, fileApril, fileOther;
};

TEST_F(LogDeleteTest, EveryKindDeletesExactlyItsLogs)
{
    auto build = [this] {
        Store s{};
        s.powerA1 = AddPowerEvents("ZL-4", "A1", {{At(3, 5, 8), true}, {At(3, 5, 12), false}});
        s.trendA1 = Add({.types = 1, .dates = At(3, 5, 9)});
        s.alarmA1 = Add({.types = 2, .dates = At(3, 5, 9)});
        s.barA1 = Add({.types = 9, .dates = At(3, 6, 9)});
        s.calA1 = Add({.types = 3, .dates = At(3, 5, 9)});
        s.bumpA1 = Add({.types = 10, .dates = At(3, 5, 9)});
        s.eventA1 = Add({.types = 5, .dates = At(3, 5, 9)});
        s.troubleA1 = Add({.types = 6, .dates = At(3, 5, 9)});
        s.settingA1 = Add({.types = 14, .dates = At(3, 5, 9)});
        s.sensorA1 = Add({.types = 8, .dates = At(3, 5, 9)});
        s.snapA1 = Add({.types = 11, .dates = At(3, 5, 9)});
        s.benzA1 = Add({.types = 16, .dates = At(3, 5, 10)});
        s.leakA1 = Add({.types = 13, .dates = At(3, 5, 10)});
        s.leak2A1 = Add({.types = 13, .dates = At(3, 5, 11)});
        s.trendB2 = Add({.types = 1, .serial = "B2", .dates = At(3, 7, 9)});
        s.aprilB2 = Add({.types = 1, .serial = "B2", .dates = At(4, 7, 9)});
        s.other = Add({.types = 1, .model = "ZL-9", .dates = At(3, 8, 9)});
        s.fileA1 = SampleFileOf(s.trendA1);
        s.fileB2 = SampleFileOf(s.trendB2);
        s.fileApril = SampleFileOf(s.aprilB2);
        s.fileOther = SampleFileOf(s.other);
        return s;
    };

    struct Case {
        const char* name;
        std::function<DeleteTarget(const Store&)> target;
        std::function<std::set<int64_t>(const Store&)> gone;
    };
    auto log = [](int64_t Store::*m, int types) {
        return [m, types](const Store& s) {
            DeleteTarget t;
            t.kind = DeleteKind::Log;
            t.model = "ZL-4";
            t.seqNo = s.*m;
            t.types = types;
            return t;
        };
    };
    auto folder = [this](const QString& key, const QString& model = "ZL-4") {
        return [this, key, model](const Store&) {
            return DeleteTarget{DeleteKind::Folder, model, ConditionOf(key), 0, 0};
        };
    };
    auto one = [](int64_t Store::*m) { return [m](const Store& s) { return std::set<int64_t>{s.*m}; }; };
    const std::vector<Case> cases = {
        {"interval trend", log(&Store::trendA1, 1), one(&Store::trendA1)},
        {"alarm trend", log(&Store::alarmA1, 2), one(&Store::alarmA1)},
        {"bar-hole trend", log(&Store::barA1, 9), one(&Store::barA1)},
        {"calibration history", log(&Store::calA1, 3), one(&Store::calA1)},
        {"bump history", log(&Store::bumpA1, 10), one(&Store::bumpA1)},
        {"alarm events", log(&Store::eventA1, 5), one(&Store::eventA1)},
        {"trouble events", log(&Store::troubleA1, 6), one(&Store::troubleA1)},
        {"setting changes", log(&Store::settingA1, 14), one(&Store::settingA1)},
        {"sensor history", log(&Store::sensorA1, 8), one(&Store::sensorA1)},
        {"power events", log(&Store::powerA1, 7), one(&Store::powerA1)},
        // The span of the snapshot holds the benzene-select snapshot too, which stays.
        {"snapshot span", log(&Store::snapA1, 11), one(&Store::snapA1)},
        {"benzene span", log(&Store::benzA1, 16), one(&Store::benzA1)},
        {"leak-check span", log(&Store::leakA1, 13),
         [](const Store& s) { return std::set<int64_t>{s.leakA1, s.leak2A1}; }},
        {"type folder", folder("1.B203/20 I"), one(&Store::trendB2)},
        {"month folder", folder("1.B204/20 M"), one(&Store::aprilB2)},
        {"serial folder", folder("1.B2 S"), [](const Store& s) { return std::set<int64_t>{s.trendB2, s.aprilB2}; }},
        {"model root with two models",
         [](const Store&) { return DeleteTarget{DeleteKind::Root, "ZL-9", {}, 0, 0}; }, one(&Store::other)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open().Execute("DELETE FROM Log_Head; DELETE FROM Interval_Data; DELETE FROM Interval_Event; "
                       "DELETE FROM Alarm_Data; DELETE FROM cHistory; DELETE FROM Bump; DELETE FROM Alarm_Event; "
                       "DELETE FROM Trouble_Event; DELETE FROM Power_Event; DELETE FROM Setting_Event; "
                       "DELETE FROM SnapShot; DELETE FROM Leak; DROP TABLE IF EXISTS SensorHistory");
        QDir(dataFolder_).removeRecursively();
        QDir().mkpath(dataFolder_);
        const Store s = build();
        const auto before = Rows();
        std::set<int64_t> expected = Heads();
        for (int64_t gone : c.gone(s))
            expected.erase(gone);
        const QStringList filesBefore = DataFolderEntries();

        const DeleteResult r = Delete(c.target(s));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.filesLeft.isEmpty());
        EXPECT_EQ(Heads(), expected);
        ExpectNoOrphans();
        // Detail rows of logs that stay are all still there.
        const auto after = Rows();
        for (const auto& [table, relNos] : before) {
            std::vector<int64_t> kept;
            for (int64_t relNo : relNos)
                if (expected.count(relNo) > 0)
                    kept.push_back(relNo);
            EXPECT_EQ(after.at(table), kept) << table.toStdString();
        }
        // Exactly the deleted trend logs' own sample files are gone.
        for (const auto& [seqNo, file] : std::vector<std::pair<int64_t, QString>>{
                 {s.trendA1, s.fileA1}, {s.trendB2, s.fileB2}, {s.aprilB2, s.fileApril}, {s.other, s.fileOther}})
            EXPECT_EQ(QFileInfo::exists(file), expected.count(seqNo) > 0) << file.toStdString();
        EXPECT_LE(DataFolderEntries().size(), filesBefore.size());
    }
}

TEST_F(LogDeleteTest, RootOfTheOnlyModelEmptiesTheStore)
{
    Add({.types = 1});
    Add({.types = 5});
    // A row of a detail table that points to no log goes as well.
    Open().Execute("INSERT INTO Bump (SeqNo, RelNo) VALUES (99, 999)");
    const DeleteResult r = Delete({DeleteKind::Root, "ZL-4", {}, 0, 0});
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.plan.wholeStore);
    for (const auto& [table, rows] : Rows())
        EXPECT_TRUE(rows.empty()) << table.toStdString();
    EXPECT_TRUE(QFileInfo(dataFolder_).isDir());
    EXPECT_TRUE(DataFolderEntries().isEmpty());
}

TEST_F(LogDeleteTest, RootDecidesByTheModelsStoredNow)
{
    // The tree was built when only ZL-4 was stored; a ZL-9 log came in since.
    Add({.types = 1});
    const int64_t later = Add({.types = 1, .model = "ZL-9", .dates = At(3, 9, 9)});
    const QString laterFile = SampleFileOf(later);
    const DeleteResult r = Delete({DeleteKind::Root, "ZL-4", {}, 0, 0});
    EXPECT_FALSE(r.plan.wholeStore);
    EXPECT_EQ(Heads(), std::set<int64_t>{later});
    EXPECT_TRUE(QFileInfo::exists(laterFile));
}

TEST_F(LogDeleteTest, HostileIdsDeleteOnlyTheirOwnFolder)
{
    const QString hostile = "x' OR 'a'='a";
    const int64_t target = Add({.types = 1, .station = hostile});
    const int64_t keep1 = Add({.types = 1, .station = "plain", .dates = At(3, 6, 9)});
    const int64_t keep2 = Add({.types = 5, .model = "ZL-9", .station = hostile, .dates = At(3, 6, 9)});
    const int64_t star = Add({.types = 1, .serial = "A*", .dates = At(3, 7, 9), .names = "N"});
    const int64_t starNeighbour = Add({.types = 1, .serial = "A1", .dates = At(3, 7, 9), .names = "N_S"});
    const QString neighbourFile = SampleFileOf(starNeighbour);
    Delete({DeleteKind::Folder, "ZL-4", ConditionOf("1." + hostile + " T", {false, true, false}), 0, 0});
    EXPECT_EQ(Heads(), (std::set<int64_t>{keep1, keep2, star, starNeighbour}));
    // Its own sample file only: the sampling-mode log's "<name>_S" beside it stays.
    Delete({DeleteKind::Log, "ZL-4", {}, star, 1});
    EXPECT_EQ(Heads(), (std::set<int64_t>{keep1, keep2, starNeighbour}));
    EXPECT_TRUE(QFileInfo::exists(neighbourFile));
    EXPECT_EQ(Heads().count(target), 0u);
}

TEST_F(LogDeleteTest, MonthTextThatIsNoMonthNeverLeavesTheDataFolder)
{
    const QString outside = QDir(dir_.path()).filePath("keep.Dat");
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int64_t odd = Add({.types = 1, .names = "keep", .folderId = QStringLiteral("/..")});
    const DeleteResult r = Delete({DeleteKind::Log, "ZL-4", {}, odd, 1});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(Heads().empty());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(LogDeleteTest, AFailureHalfWayOrALockedDatabaseChangesNothing)
{
    Add({.types = 1});
    Add({.types = 13, .dates = At(3, 5, 11)});
    const auto rows = Rows();
    const QStringList files = DataFolderEntries();
    Open().Execute("CREATE TRIGGER no_leak BEFORE DELETE ON Leak BEGIN SELECT RAISE(ABORT, 'leak rows are held'); END");
    const DeleteResult failed = Delete({DeleteKind::Folder, "ZL-4", ConditionOf("1.A103/20 M"), 0, 0});
    EXPECT_TRUE(failed.error.contains("leak rows are held")) << failed.error.toStdString();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(DataFolderEntries(), files);
    Open().Execute("DROP TRIGGER no_leak");

    db::Connection holder = Open();
    db::Transaction hold(holder);
    const DeleteResult locked = Delete({DeleteKind::Root, "ZL-4", {}, 0, 0});
    EXPECT_FALSE(locked.error.isEmpty());
    hold.Rollback();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(DataFolderEntries(), files);
}

TEST_F(LogDeleteTest, ASampleFileAlreadyGoneIsNoFailure)
{
    const int64_t log = Add({.types = 1});
    QFile::remove(SampleFileOf(log));
    const DeleteResult r = Delete({DeleteKind::Log, "ZL-4", {}, log, 1});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.filesLeft.isEmpty());
    EXPECT_TRUE(Heads().empty());
}

// Two logs of one month whose names make one sample file name ("A/B" and "A:B" are both
// A_B.Dat), as stores made before each log got a file of its own hold them: deleting one leaves
// the file to the other, whose samples still read; deleting the other too, or both at once,
// removes it.
TEST_F(LogDeleteTest, ASampleFileTwoLogsNameGoesWithTheLastOfThem)
{
    struct Case {
        const char* name;
        std::vector<std::function<DeleteTarget(int64_t slash, int64_t colon)>> deletes;
    };
    const auto log = [](bool first) {
        return [first](int64_t slash, int64_t colon) {
            return DeleteTarget{DeleteKind::Log, "ZL-4", {}, first ? slash : colon, 1};
        };
    };
    const Case cases[] = {
        {"\"A/B\", then \"A:B\"", {log(true), log(false)}},
        {"\"A:B\", then \"A/B\"", {log(false), log(true)}},
        {"both in one delete",
         {[this](int64_t, int64_t) { return DeleteTarget{DeleteKind::Folder, "ZL-4", ConditionOf("1.A1 S"), 0, 0}; }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        const int64_t slash = Add({.types = 1, .names = "A/B"});
        const int64_t colon = Add({.types = 1, .dates = At(3, 6, 9), .names = "A:B"});
        // Stored now under a name of its own; put back as a store of before holds it.
        QFile::remove(SampleFileOf(colon));
        Open().Prepare("UPDATE Log_Head SET Names = 'A:B' WHERE SeqNo = ?").Bind(1, colon).Run();
        const QString shared = QFileInfo(SampleFileOf(slash)).absoluteFilePath();
        ASSERT_EQ(QFileInfo(SampleFileOf(colon)).absoluteFilePath(), shared);
        modTrendFile::SampleBuffer samples;
        samples.Put(1, 1, 12.5f, At(3, 6, 9));
        {
            QFile f(shared);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(samples.Bytes());
        }
        for (size_t i = 0; i < c.deletes.size(); ++i) {
            const DeleteResult r = Delete(c.deletes[i](slash, colon));
            ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            EXPECT_EQ(r.filesLeft, QStringList());
            EXPECT_EQ(Journals(), QStringList());
            if (i + 1 < c.deletes.size()) {
                std::vector<modTrendFile::SampleRecord> records;
                QString error;
                ASSERT_TRUE(modTrendFile::ReadSampleFile(shared, records, &error)) << error.toStdString();
                ASSERT_EQ(records.size(), 1u);
                EXPECT_FLOAT_EQ(records[0].values[0], 12.5f);
            }
        }
        EXPECT_TRUE(Heads().empty());
        EXPECT_FALSE(QFileInfo::exists(shared));
    }
}

TEST_F(LogDeleteTest, AFileThatCannotGoIsNamedAndAMissingSensorTableIsEmpty)
{
    // Something at the sample file's place that a file removal cannot take.
    const int64_t log = Add({.types = 1});
    const QString file = SampleFileOf(log);
    QFile::remove(file);
    QDir().mkpath(file + "/inside");
    const DeleteResult r = Delete({DeleteKind::Log, "ZL-4", {}, log, 1});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.filesLeft, QStringList{QFileInfo(file).absoluteFilePath()});
    EXPECT_TRUE(Heads().empty());
    // Its journal stays for the next start to try again.
    EXPECT_EQ(Journals().size(), 1);

    const int64_t sensor = Add({.types = 8, .dates = At(3, 6, 9)});
    Open().Execute("DROP TABLE SensorHistory");
    const DeleteResult s = Delete({DeleteKind::Log, "ZL-4", {}, sensor, 8});
    EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_TRUE(Heads().empty());
}

// A sample file's name goes by one rule on each road that removes it: the delete of its log,
// the start that settles the journal of a store that did not commit, and a store that backs out.
// A file of the store's own goes, and so does a name with another name as well (a hard link: the
// user's file stays under its own name, unchanged); a link, a FIFO or a folder at the name stays
// as it is, with the user's file it leads to, and the name is told.
TEST_F(LogDeleteTest, EveryRoadRemovesOnlyAFileOfTheStoresOwnAtASampleFilesName)
{
    const QString user = dir_.filePath("user.txt");
    const auto native = [](const QString& path) { return QFile::encodeName(path); };
    using Plant = std::function<bool(const QString& at)>;
    struct Kind {
        const char* name;
        std::function<bool(const QString& at)> plant;
        std::function<bool(const QString& at)> stays;  // what was planted is there as it was
    };
    const auto linkedTo = [&](const QString& at) { return QFileInfo(at).symLinkTarget() == QFileInfo(user).absoluteFilePath(); };
    const auto isFifo = [&](const QString& at) {
        struct stat st{};
        return ::lstat(native(at).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const Kind kinds[] = {
        {"a file of the store's",
         [](const QString& at) {
             QFile f(at);
             return f.open(QIODevice::WriteOnly) && f.write("samples") == 7;
         },
         nullptr},
        {"a link to a file of the user's", [&](const QString& at) { return QFile::link(user, at); }, linkedTo},
        {"a hard link to a file of the user's",
         [&](const QString& at) { return ::link(native(user).constData(), native(at).constData()) == 0; }, nullptr},
        {"a FIFO", [&](const QString& at) { return ::mkfifo(native(at).constData(), 0600) == 0; }, isFifo},
        {"a folder", [](const QString& at) { return QDir().mkdir(at); },
         [](const QString& at) { return QFileInfo(at).isDir() && !QFileInfo(at).isSymLink(); }},
    };
    // Each road plants the kind at the name where the file would go, runs, and gives the name and
    // what it told.
    struct Road {
        const char* name;
        std::function<std::pair<QString, QStringList>(const Plant& plant)> run;
    };
    const Road roads[] = {
        {"the delete of a stored log",
         [&](const Plant& plant) -> std::pair<QString, QStringList> {
             const int64_t log = Add({.types = 1});
             const QString file = QFileInfo(SampleFileOf(log)).absoluteFilePath();
             EXPECT_TRUE(QFile::remove(file));
             EXPECT_TRUE(plant(file));
             const DeleteResult r = Delete({DeleteKind::Log, "ZL-4", {}, log, 1});
             EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
             EXPECT_TRUE(Heads().empty());
             return {file, r.filesLeft};
         }},
        {"the start that settles a store's journal",
         [&](const Plant& plant) -> std::pair<QString, QStringList> {
             const QString file = dataFolder_ + "/20/03/T1.Dat";
             EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
             {
                 db::Connection conn = Open();
                 logs::FileJournal journal(conn);
                 db::Transaction tx(conn);
                 QString why;
                 EXPECT_TRUE(journal.Note({{logs::FileJournal::Kind::Placed, file}}, &why) && journal.Sync(&why))
                     << why.toStdString();
                 EXPECT_TRUE(plant(file));
             }  // killed before its commit: no row owns the file
             return {file, Settle()};
         }},
        {"a store that backs out",
         [&](const Plant& plant) -> std::pair<QString, QStringList> {
             const QString file = dataFolder_ + "/20/03/T1.Dat";
             QStringList told;
             db::Connection conn = Open();
             logs::StoreBatch batch(conn);
             {
                 logs::LogScope log(batch);
                 QString why;
                 EXPECT_TRUE(log.PutFile(file, "samples", &why)) << why.toStdString();
                 EXPECT_TRUE(QFile::remove(file));
                 EXPECT_TRUE(plant(file));
             }  // not committed: its file is taken back
             try {
                 batch.Commit();
             } catch (const db::Error& e) {
                 told << e.Text();
             }
             return {file, told};
         }},
    };
    for (const Kind& kind : kinds) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(kind.name) + " through " + road.name);
            for (const QString& journal : Journals())
                QFile::remove(dir_.filePath(journal));
            ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
            QFile::remove(user);
            {
                QFile f(user);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("the user's") == 10);
            }
            const auto [file, told] = road.run(kind.plant);
            if (!kind.stays) {
                EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink());
                EXPECT_EQ(told, QStringList());
            } else {
                EXPECT_TRUE(kind.stays(file));
                EXPECT_TRUE(told.join('\n').contains(file)) << told.join('\n').toStdString();
            }
            QFile f(user);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "the user's");
            struct stat names{};
            EXPECT_EQ(::stat(native(user).constData(), &names), 0);
            EXPECT_EQ(names.st_nlink, nlink_t(1));  // no name of the user's file but its own left
            QFile::remove(file);
            QDir().rmdir(file);
        }
    }
}

// The month's sample files, in the order of their names.
QStringList MonthFiles(const QString& month)
{
    QStringList files;
    for (const QString& name : QDir(month).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files << QDir(month).filePath(name);
    return files;
}

// A copy of the data folder made with `cp -al` (every file a second name of the store's): the
// delete of the month, and the start that settles a delete killed past its commit, remove the
// store's names; the copy keeps every file, with its bytes, and nothing is told.
TEST_F(LogDeleteTest, AHardLinkedCopyOfAMonthKeepsItsFilesAndTheStoresNamesGoWithoutAWord)
{
    const QString month = dataFolder_ + "/20/03";
    const QString copy = dir_.filePath("backup-Data/20/03");
    struct Road {
        const char* name;
        std::function<QStringList(const QStringList& files)> run;  // what was told
    };
    const Road roads[] = {
        {"the delete of the month",
         [&](const QStringList&) {
             const DeleteResult r = Delete({DeleteKind::Folder, "ZL-4", ConditionOf("1.A103/20 M"), 0, 0});
             EXPECT_EQ(r.error, QString());
             EXPECT_EQ(r.filesLeft, QStringList());
             return r.filesLeftLine.isEmpty() ? QStringList() : QStringList{r.filesLeftLine};
         }},
        {"the start after a delete killed past its commit",
         [&](const QStringList& files) {
             LeaveDeleteKilledPastItsCommit(files);
             return Settle();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        for (int day = 1; day <= 5; ++day)
            Add({.types = 1, .dates = At(3, day, 9)});
        const QStringList files = MonthFiles(month);
        ASSERT_EQ(files.size(), 5);
        QDir(dir_.filePath("backup-Data")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QString& file : files) {
            const QString other = QDir(copy).filePath(QFileInfo(file).fileName());
            ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
        }

        EXPECT_EQ(road.run(files), QStringList());
        EXPECT_EQ(Journals(), QStringList());
        EXPECT_EQ(MonthFiles(month), QStringList());
        const QStringList copies = MonthFiles(copy);
        EXPECT_EQ(copies.size(), 5);
        for (const QString& other : copies) {
            QFile f(other);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray(modTrendFile::kRecordSize, '\0'));
            struct stat st{};
            EXPECT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, nlink_t(1));
        }
    }
}

// Many sample files that cannot be removed (a folder stands at each name, which stops root as
// well) are told in one line, by the delete and by the start: how many, the first names with why,
// what to do. The start after a download that never committed says so in the same line.
TEST_F(LogDeleteTest, ManyFilesThatCannotBeRemovedAreToldInOneLine)
{
    const QString month = dataFolder_ + "/20/03";
    constexpr int kFiles = 7;
    struct Language {
        const char* name;
        QString many;      // the count's words, after the count
        QString folder;    // the reason, in brackets after a name
        QString more;      // the files not named, counted
        QString advice;    // what to do, at the end
        QString interrupted;  // what the start says of a download that never committed
    };
    const Language languages[] = {
        {"EN", " files could not be removed: ", " (it is a folder, not a file)", " and 4 more",
         "let this account write into their folders; the next start tries again.",
         "a download was interrupted before its logs were stored, and the files it had already written could not be "
         "taken back: "},
        {"JP", QStringLiteral(" 個のファイルを削除できませんでした: "), QStringLiteral(" (ファイルではなくフォルダーです)"),
         QStringLiteral(" ほか 4 個"), QStringLiteral("次回の起動時にもう一度試みます。"),
         QStringLiteral("ログを保存する前にダウンロードが中断され、すでに書き込まれたファイルを元に戻せませんでした: ")},
    };
    // A folder at the name of each file.
    const auto plantFolders = [](const QStringList& files) {
        for (const QString& file : files) {
            QFile::remove(file);
            EXPECT_TRUE(QDir().mkpath(file + "/inside"));
        }
    };
    // Each road runs on the month's files and gives what it told, and whether it is the start
    // after an interrupted download.
    struct Road {
        const char* name;
        bool interrupted;
        std::function<QStringList(const QStringList& files)> run;
    };
    const Road roads[] = {
        {"the delete of the month", false,
         [&](const QStringList& files) {
             plantFolders(files);
             const DeleteResult r = Delete({DeleteKind::Folder, "ZL-4", ConditionOf("1.A103/20 M"), 0, 0});
             EXPECT_EQ(r.error, QString());
             EXPECT_EQ(r.filesLeft.size(), kFiles);
             return QStringList{r.filesLeftLine};
         }},
        {"the start after a delete killed past its commit", false,
         [&](const QStringList& files) {
             LeaveDeleteKilledPastItsCommit(files);
             plantFolders(files);
             return Settle();
         }},
        {"the start after a download killed before its commit", true,
         [&](const QStringList& files) {
             {
                 db::Connection conn = Open();
                 for (const QString& table : StoreTables())
                     conn.Execute("DELETE FROM " + table);
                 logs::FileJournal journal(conn);
                 db::Transaction tx(conn);
                 std::vector<logs::FileJournal::Entry> notes;
                 for (const QString& file : files)
                     notes.emplace_back(logs::FileJournal::Kind::Placed, file);
                 QString why;
                 EXPECT_TRUE(journal.Note(notes, &why) && journal.Sync(&why)) << why.toStdString();
             }  // killed before its commit: no row owns the files it placed
             plantFolders(files);
             return Settle();
         }},
    };
    for (const Language& language : languages) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(language.name) + " by " + road.name);
            const testsupport::InLanguage in(language.name);
            ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
            for (int day = 1; day <= kFiles; ++day)
                Add({.types = 1, .dates = At(3, day, 9)});
            const QStringList files = MonthFiles(month);
            ASSERT_EQ(files.size(), kFiles);

            const QStringList told = road.run(files);
            ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
            const QString& line = told[0];
            EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
            EXPECT_TRUE(line.contains(QString::number(kFiles) + language.many)) << line.toStdString();
            EXPECT_EQ(line.count(language.folder), 3) << line.toStdString();
            int named = 0;
            for (const QString& file : files)
                named += line.contains(file + language.folder) ? 1 : 0;
            EXPECT_EQ(named, 3) << line.toStdString();
            EXPECT_TRUE(line.contains(language.more)) << line.toStdString();
            EXPECT_TRUE(line.endsWith(language.advice)) << line.toStdString();
            EXPECT_EQ(line.contains(language.interrupted), road.interrupted) << line.toStdString();
            if (QString(language.name) == "JP") {
                EXPECT_EQ(testsupport::EnglishReasonIn(line).toStdString(), "");
            }
            for (const QString& file : files)
                EXPECT_TRUE(QFileInfo::exists(file + "/inside")) << file.toStdString();
            for (const QString& file : files)
                QDir(file).removeRecursively();
            for (const QString& journal : Journals())
                QFile::remove(dir_.filePath(journal));
        }
    }
}

// The whole-store delete names what stands at a row's name and is no file of the store's (a
// link, a FIFO, a folder, a socket), as every delete names it, and leaves it as it is. The start
// that then settles the delete's journal says once what the delete left there, and the journal
// goes: no later start says it again. In both languages.
TEST_F(LogDeleteTest, TheWholeStoreDeleteNamesWhatIsNoFileOfItsOwnAtARowsName)
{
    const QString user = dir_.filePath("user.txt");
    struct Kind {
        const char* name;
        std::function<bool(const QString& at)> plant;
        const char* why;
    };
    const Kind kinds[] = {
        {"a link", [&](const QString& at) { return QFile::link(user, at); }, "it is a link"},
        {"a FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         "it is a FIFO"},
        {"a folder", [](const QString& at) { return QDir().mkdir(at); }, "it is a folder"},
        {"a socket",
         [](const QString& at) {
             const QByteArray native = QFile::encodeName(at);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (size_t(native.size()) >= sizeof address.sun_path)
                 return false;
             std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             if (fd >= 0)
                 ::close(fd);
             return bound;
         },
         "it is a socket"},
    };
    for (const char* language : {"EN", "JP"}) {
        SCOPED_TRACE(language);
        const testsupport::InLanguage inLanguage(language);
        const bool english = QString(language) == "EN";
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        {
            QFile::remove(user);
            QFile f(user);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("the user's") == 10);
        }
        QStringList planted;
        int day = 1;
        for (const Kind& kind : kinds) {
            const QString file = QFileInfo(SampleFileOf(Add({.types = 1, .dates = At(3, day++, 9)}))).absoluteFilePath();
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(kind.plant(file)) << kind.name;
            planted << file;
        }
        const QString own = SampleFileOf(Add({.types = 1, .dates = At(3, day, 9)}));

        const DeleteResult r = Delete({DeleteKind::Root, "ZL-4", {}, 0, 0});
        ASSERT_TRUE(r.plan.wholeStore);
        EXPECT_EQ(r.error, QString());
        EXPECT_TRUE(Heads().empty());
        EXPECT_FALSE(QFileInfo::exists(own));
        EXPECT_EQ(QSet<QString>(r.filesLeft.begin(), r.filesLeft.end()), QSet<QString>(planted.begin(), planted.end()));
        const QString fourLeft = modMain::LoadReason(logs::kTextFilesLeftMany, {"4", ""});
        EXPECT_TRUE(r.filesLeftLine.startsWith(fourLeft)) << r.filesLeftLine.toStdString();
        for (size_t i = 0; english && i < std::size(kinds); ++i) {
            SCOPED_TRACE(kinds[i].name);
            // The first three are named with why, the fourth counted.
            if (r.filesLeftLine.contains(planted[int(i)])) {
                EXPECT_TRUE(r.filesLeftLine.contains(planted[int(i)] + " (" + kinds[i].why)) << r.filesLeftLine.toStdString();
            }
        }
        ASSERT_EQ(Journals().size(), 1);
        const QString journal = QDir::toNativeSeparators(dir_.filePath(Journals()[0]));

        // The next start: one line, with the count and the first names, and the journal gone.
        const QStringList settled = Settle();
        ASSERT_EQ(settled.size(), 1) << settled.join('\n').toStdString();
        const QString& line = settled[0];
        const QString whole = modMain::LoadReason(logs::kTextJournalSettledLeft, {journal, QStringLiteral("\u0001")});
        const qsizetype at = whole.indexOf(QChar(1));
        EXPECT_TRUE(line.startsWith(whole.left(at) + fourLeft)) << line.toStdString();
        EXPECT_TRUE(line.endsWith(whole.mid(at + 1))) << line.toStdString();
        EXPECT_EQ(line.count(QStringLiteral(".Dat (")), 3) << line.toStdString();
        if (!english) {
            EXPECT_EQ(testsupport::EnglishReasonIn(line).toStdString(), "");
        }
        EXPECT_EQ(Journals(), QStringList());
        // Said once: the start after says nothing.
        EXPECT_EQ(Settle(), QStringList());
        for (size_t i = 0; i < std::size(kinds); ++i) {
            SCOPED_TRACE(kinds[i].name);
            EXPECT_TRUE(QFileInfo(planted[int(i)]).isSymLink() || QFileInfo::exists(planted[int(i)]));
        }
        QFile f(user);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "the user's");
    }
}

// A sample file that cannot be removed (its month folder may not be written) is named, and the
// delete's journal stays: the next start removes the file once it can.
TEST_F(LogDeleteTest, AFileThatCannotGoKeepsTheJournalForTheNextStart)
{
    const int64_t log = Add({.types = 1});
    const QString file = QFileInfo(SampleFileOf(log)).absoluteFilePath();
    const QString month = QFileInfo(file).path();
    for (const QString& path : {dir_.path(), dataFolder_, QFileInfo(month).path()})
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dbPath_, QFileDevice::Permissions(0x6666));
    QFile::setPermissions(month, QFileDevice::Permissions(0x5555));
    const testsupport::ChildResult deleted = testsupport::RunWherePermissionsHold([&] {
        const DeleteResult r = Delete({DeleteKind::Log, "ZL-4", {}, log, 1});
        return r.error.isEmpty() && r.filesLeft == QStringList{file} && Journals().size() == 1;
    });
    QFile::setPermissions(month, QFileDevice::Permissions(0x7777));
    if (deleted == testsupport::ChildResult::Unavailable)
        ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as");
    EXPECT_EQ(deleted, testsupport::ChildResult::Passed);
    EXPECT_TRUE(Heads().empty());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Settle(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(Journals(), QStringList());
}

// Emptying the data folder, by a whole-store delete or by the start after one killed past its
// commit, removes the store's own files (sample files, their temporary and kept names, the month
// and year folders left empty) and nothing a user put there.
TEST_F(LogDeleteTest, EmptyingTheDataFolderRemovesOnlyTheStoresOwnFiles)
{
    struct Case {
        const char* name;
        std::function<void()> empty;
    };
    const Case cases[] = {
        {"the whole-store delete",
         [&] {
             const DeleteResult r = Delete({DeleteKind::Root, "ZL-4", {}, 0, 0});
             EXPECT_TRUE(r.plan.wholeStore);
             EXPECT_EQ(r.filesLeft, QStringList());
         }},
        {"the start after a whole-store delete killed past its commit",
         [&] {
             {
                 db::Connection conn = Open();
                 logs::FileJournal journal(conn);
                 db::Transaction tx(conn);
                 QString why;
                 ASSERT_TRUE(journal.Note({{logs::FileJournal::Kind::Emptied, dataFolder_}}, &why));
                 for (const QString& table : StoreTables())
                     conn.Execute("DELETE FROM " + table);
                 ASSERT_TRUE(journal.Sync(&why)) << why.toStdString();
                 tx.Commit();
             }  // left as a crash leaves it
             EXPECT_EQ(Settle(), QStringList());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder_).removeRecursively();
        QDir().mkpath(dataFolder_);
        const QString march = QFileInfo(SampleFileOf(Add({.types = 1}))).path();
        Add({.types = 2, .dates = At(4, 5, 9)});
        const QStringList user = {dataFolder_ + "/notes.txt", march + "/mine.txt", dataFolder_ + "/mine/a.Dat",
                                  dataFolder_ + "/20/readme"};
        for (const QString& path : user) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        for (const char* name : {"/.x.Dat.new", "/.y.Dat.kept", "/.z.Dat.earlier"}) {
            QFile f(march + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        c.empty();
        EXPECT_EQ(DataFolderEntries(),
                  QStringList({"20", "20/03", "20/03/mine.txt", "20/readme", "mine", "mine/a.Dat", "notes.txt"}));
        EXPECT_EQ(Journals(), QStringList());
    }
}

// A delete killed at any file operation, then the start that settles its journal: the rows are
// those before or after the delete, every trend log left has its sample file, and no file under
// the data folder is without its row, whatever kind of delete it was.
TEST_F(LogDeleteTest, ADeleteKilledAtAnyFileOperationLeavesNoFileWithoutItsRowAfterTheStart)
{
    struct Case {
        const char* name;
        bool otherModel;  // a ZL-9 log beside the ZL-4 logs
        std::function<DeleteTarget(const Store&)> target;
    };
    const Case cases[] = {
        {"one alarm trend", true,
         [](const Store& s) { return DeleteTarget{DeleteKind::Log, "ZL-4", {}, s.trendA1, 2}; }},
        {"serial folder", true,
         [this](const Store&) { return DeleteTarget{DeleteKind::Folder, "ZL-4", ConditionOf("1.B2 S"), 0, 0}; }},
        {"model root beside another model", true,
         [](const Store&) { return DeleteTarget{DeleteKind::Root, "ZL-4", {}, 0, 0}; }},
        {"the whole store", false, [](const Store&) { return DeleteTarget{DeleteKind::Root, "ZL-4", {}, 0, 0}; }},
    };
    const QString saved = dir_.filePath("saved");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store before, kept aside to be put back before every run.
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        Store s{};
        s.trendA1 = Add({.types = 2, .dates = At(3, 5, 9)});
        Add({.types = 5, .dates = At(3, 5, 9)});
        s.trendB2 = Add({.types = 1, .serial = "B2", .dates = At(3, 7, 9)});
        s.aprilB2 = Add({.types = 9, .serial = "B2", .dates = At(4, 7, 9)});
        if (c.otherModel)
            Add({.types = 1, .model = "ZL-9", .dates = At(3, 8, 9)});
        const DeleteTarget target = c.target(s);
        ASSERT_NO_FATAL_FAILURE(SaveStore(saved));
        const std::set<int64_t> before = Heads();
        const auto prepare = [&] { RestoreStore(saved); };
        const auto work = [&] { RunOrThrow(target); };
        std::set<int64_t> after;
        prepare();
        work();
        after = Heads();
        ASSERT_NE(after, before);

        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool) {
            SCOPED_TRACE(n);
            {
                db::Connection conn = Open();  // as the start opens it
                EXPECT_EQ(logs::CompleteSampleFileJournals(conn, dataFolder_), QStringList());
            }
            const std::set<int64_t> heads = Heads();
            EXPECT_TRUE(heads == before || heads == after);
            QStringList owned;
            {
                db::Connection conn = Open();
                db::Statement q = conn.Prepare("SELECT SeqNo FROM Log_Head WHERE Types IN (1, 2, 9)");
                while (q.Step())
                    owned << QFileInfo(SampleFileOf(q.ColumnInt64(0))).absoluteFilePath();
            }
            QStringList files;
            QDirIterator it(dataFolder_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            owned.sort();
            files.sort();
            EXPECT_EQ(files, owned);
            EXPECT_TRUE(QDir(dir_.path()).entryList({"ZL4.mdb-files*"}, QDir::Files | QDir::Hidden).isEmpty());
        });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
        EXPECT_GT(points, 5);
    }
}

// A delete killed before its commit leaves its journal. When the database is then moved aside
// (the start makes a new one) or another is put in its place, the journal is not the open
// database's: the start touches no file and names the journal, which stays.
TEST_F(LogDeleteTest, AJournalOfAnotherDatabaseTouchesNoFile)
{
    const QString saved = dir_.filePath("saved");
    for (const StoreOrLog& c : kStoreOrLog) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        const int64_t trend = Add({.types = 1});
        Add({.types = 2, .dates = At(4, 5, 9)});
        const DeleteTarget target = c.target(trend);
        ASSERT_NO_FATAL_FAILURE(SaveStore(saved));
        const std::set<int64_t> before = Heads();
        const QStringList files = DataFolderEntries();
        const auto prepare = [&] { RestoreStore(saved); };
        const auto work = [&] { RunOrThrow(target); };
        int beforeCommit = 0;
        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool finished) {
            if (finished || Journals().isEmpty() || Heads() != before)
                return;  // not killed between its journal and its commit
            SCOPED_TRACE(n);
            ++beforeCommit;
            QFile::remove(dbPath_);
            ASSERT_EQ(modMain::CreateDatabaseFile(dbPath_), QString());
            const QStringList problems = Settle();
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            EXPECT_TRUE(problems[0].contains("another database")) << problems[0].toStdString();
            EXPECT_EQ(DataFolderEntries(), files);
            EXPECT_EQ(Journals().size(), 1);
        });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
        EXPECT_GT(beforeCommit, 0);
    }
}

// A delete killed with its journal left, then the start. On the database it ran on, the start
// settles by the rows: killed before the commit, every file stays and the journal goes; after it,
// the deleted logs' files go. With an older copy of that database put back in its place (the same
// identity, without the trend logs), whose rows cannot tell what the delete did, the start
// removes nothing: the journal stays, and one line says so.
TEST_F(LogDeleteTest, ADeleteKilledWithItsJournalIsSettledOnlyOnTheDatabaseThatRecordedIt)
{
    const QString saved = dir_.filePath("saved");
    const QString older = dir_.filePath("older.mdb");
    const QString setAside = dir_.filePath("killed.mdb");
    for (const StoreOrLog& c : kStoreOrLog) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        Add({.types = 5});
        {
            db::Connection conn = Open();
            ASSERT_FALSE(modMain::ReadOrCreateDatabaseGuid(conn).isEmpty());
        }
        QFile::remove(older);
        ASSERT_TRUE(QFile::copy(dbPath_, older));  // the copy kept before any trend log came
        const int64_t trend = Add({.types = 1});
        Add({.types = 1, .dates = At(4, 5, 9)});
        Add({.types = 2, .dates = At(5, 5, 9)});
        const DeleteTarget target = c.target(trend);
        ASSERT_NO_FATAL_FAILURE(SaveStore(saved));
        const std::set<int64_t> before = Heads();
        const QStringList files = DataFolderEntries();
        const auto prepare = [&] { RestoreStore(saved); };
        const auto work = [&] { RunOrThrow(target); };
        prepare();
        work();
        const QStringList filesAfter = DataFolderEntries();
        ASSERT_NE(filesAfter, files);

        int beforeCommit = 0, afterCommit = 0;
        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool finished) {
            if (finished || Journals().isEmpty())
                return;
            SCOPED_TRACE(n);
            const bool committed = Heads() != before;  // (opening it rolls back what the kill left half-way)
            // The files under the data folder (empty folders may go).
            const auto filesOnly = [this](QStringList entries) {
                entries.removeIf([this](const QString& e) { return !QFileInfo(dataFolder_ + "/" + e).isFile(); });
                return entries;
            };
            const QStringList left = filesOnly(DataFolderEntries());
            // The killed database set aside and the older copy put in its place.
            QFile::remove(setAside);
            ASSERT_TRUE(QFile::rename(dbPath_, setAside));
            ASSERT_TRUE(QFile::copy(older, dbPath_));
            const QStringList problems = Settle();
            EXPECT_EQ(filesOnly(DataFolderEntries()), left);
            if (!committed) {
                ++beforeCommit;
                ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
                EXPECT_TRUE(problems[0].contains("did not record")) << problems[0].toStdString();
                EXPECT_EQ(Journals().size(), 1);
                EXPECT_EQ(DataFolderEntries(), files);
            }
            // The killed database back in its place: settled as its rows and its record say.
            ASSERT_TRUE(QFile::remove(dbPath_));
            ASSERT_TRUE(QFile::rename(setAside, dbPath_));
            EXPECT_EQ(Settle(), QStringList());
            EXPECT_EQ(Journals(), QStringList());
            afterCommit += committed ? 1 : 0;
            EXPECT_EQ(DataFolderEntries(), committed ? filesAfter : files);
        });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
        EXPECT_GT(beforeCommit, 0);
        EXPECT_GT(afterCommit, 0);
    }
}

// A delete killed after its commit (its files not yet removed), then an older backup of the
// database (from before another delete) written over it in place: the same file, but not the
// state the delete began in, and the backup cannot tell whether the delete committed. Every file
// stays, the journal stays, one line names it; the newer database saved aside, put back in place,
// settles the delete as committed.
TEST_F(LogDeleteTest, ADeleteKilledAfterItsCommitWithAnOlderCopyInPlaceKeepsEveryFileAndTheJournal)
{
    const QString saved = dir_.filePath("saved");
    const QString older = dir_.filePath("older.mdb");
    const QString aside = dir_.filePath("newer.mdb");
    const auto filesOnly = [this](QStringList entries) {
        entries.removeIf([this](const QString& e) { return !QFileInfo(dataFolder_ + "/" + e).isFile(); });
        return entries;
    };
    for (const StoreOrLog& c : kStoreOrLog) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeEmptyStore());
        Add({.types = 5});
        // Deletes of a trend log each, journalled; the backup is kept between the two.
        const int64_t first = Add({.types = 1, .dates = At(2, 5, 9)});
        ASSERT_EQ(Delete(DeleteTarget{DeleteKind::Log, "ZL-4", {}, first, 1}).error, QString());
        QFile::remove(older);
        ASSERT_TRUE(QFile::copy(dbPath_, older));
        const int64_t second = Add({.types = 1, .dates = At(2, 6, 9)});
        ASSERT_EQ(Delete(DeleteTarget{DeleteKind::Log, "ZL-4", {}, second, 1}).error, QString());
        const int64_t trend = Add({.types = 1});
        Add({.types = 1, .dates = At(4, 5, 9)});
        Add({.types = 2, .dates = At(5, 5, 9)});
        const DeleteTarget target = c.target(trend);
        ASSERT_NO_FATAL_FAILURE(SaveStore(saved));
        const std::set<int64_t> before = Heads();
        const auto prepare = [&] { RestoreStore(saved); };
        const auto work = [&] { RunOrThrow(target); };
        prepare();
        work();
        const QStringList filesAfter = DataFolderEntries();

        int afterCommit = 0, withFiles = 0;
        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool finished) {
            // (opening it rolls back what the kill left half-way)
            if (finished || Journals().isEmpty() || Heads() == before)
                return;
            SCOPED_TRACE(n);
            ++afterCommit;
            const QStringList left = filesOnly(DataFolderEntries());
            QFile::remove(aside);
            ASSERT_TRUE(QFile::copy(dbPath_, aside));
            ASSERT_NO_FATAL_FAILURE(testsupport::CopyInPlace(older, dbPath_));
            const QStringList problems = Settle();
            EXPECT_EQ(filesOnly(DataFolderEntries()), left);
            // Files the delete had still to remove: the journal stays for them, named.
            if (left != filesOnly(filesAfter)) {
                ++withFiles;
                ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
                ASSERT_EQ(Journals().size(), 1);
                EXPECT_TRUE(problems[0].contains(Journals()[0])) << problems[0].toStdString();
                EXPECT_TRUE(problems[0].contains("was kept and not settled")) << problems[0].toStdString();
            } else {
                EXPECT_EQ(problems, QStringList());
            }

            ASSERT_NO_FATAL_FAILURE(testsupport::CopyInPlace(aside, dbPath_));
            EXPECT_EQ(Settle(), QStringList());
            EXPECT_EQ(Journals(), QStringList());
            EXPECT_EQ(DataFolderEntries(), filesAfter);
        });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
        EXPECT_GT(afterCommit, 0);
        EXPECT_GT(withFiles, 0);
    }
}

}  // namespace
