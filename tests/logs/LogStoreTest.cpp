#include "logs/LogStore.h"

#include "core/Database.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/KilledChild.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// A database with one table of rows and a folder for the files of the logs.
class LogStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        files_ = dir_.filePath("files");
        ASSERT_TRUE(QDir().mkpath(files_));
        db::Connection create = db::Connection::Create(dir_.filePath("store.db"));
        // Rows, and the database's identity, which a file journal names (made at the start).
        create.Execute("CREATE TABLE Rows (Name TEXT); CREATE TABLE M_RIGHTUSE (OBJECT TEXT, ADMIN TEXT)");
        ASSERT_FALSE(modMain::ReadOrCreateDatabaseGuid(create).isEmpty());
    }

    db::Connection Open() const { return db::Connection::Open(dir_.filePath("store.db")); }
    QString File(const QString& relative) const { return QDir(files_).filePath(relative); }

    // One log: its row, then its file, committed when `commit`.
    static bool StoreLog(logs::StoreBatch& batch, const QString& name, const QString& path, const QByteArray& bytes,
                         bool commit = true, QString* reason = nullptr)
    {
        logs::LogScope log(batch);
        db::Statement ins = log.Connection().Prepare("INSERT INTO Rows (Name) VALUES (?)");
        ins.Bind(1, name);
        ins.Run();
        if (!log.PutFile(path, bytes, reason))
            return false;
        if (commit)
            log.Commit();
        return true;
    }

    int64_t Rows(const QString& name = {}) const
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare(name.isEmpty() ? "SELECT COUNT(*) FROM Rows" : "SELECT COUNT(*) FROM Rows WHERE Name = ?");
        if (!name.isEmpty())
            q.Bind(1, name);
        return q.Step() ? q.ColumnInt64(0) : -1;
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QStringList Entries() const { return testsupport::FolderEntries(files_); }

    QTemporaryDir dir_;
    QString files_;
};

TEST_F(LogStore, AStoredLogsFileIsExactlyItsBytesWithItsFoldersMade)
{
    const QString older = File("19/05/a.Dat");
    Write(older, QByteArray(100, 'o'));  // a longer file from before
    const QString fresh = File("20/01/b.Dat");
    {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        QString reason;
        ASSERT_TRUE(StoreLog(batch, "a", older, QByteArray(20, 'n'), true, &reason)) << reason.toStdString();
        ASSERT_TRUE(StoreLog(batch, "b", fresh, QByteArray(), true, &reason)) << reason.toStdString();
        batch.Commit();
    }
    EXPECT_EQ(Read(older), QByteArray(20, 'n'));  // no tail of the longer file
    EXPECT_EQ(Read(fresh), QByteArray());         // a log of no samples has an empty file
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat", "20", "20/01", "20/01/b.Dat"}));
}

// Whatever keeps a log or a batch from its commit takes the files back that went with its rows: a
// new file and the folders made for it go, a replaced file is back as it was.
TEST_F(LogStore, RowsThatAreNotCommittedTakeTheirFilesBack)
{
    struct Case {
        const char* name;
        bool commitLogs;
        std::function<void(db::Connection&)> beforeBatch;
        std::function<void(db::Connection&)> inBatch;
        bool commitBatch;
    };
    const auto failingCommit = [](db::Connection& conn) {
        // A deferred foreign key is checked only at COMMIT, which then fails.
        conn.Execute("PRAGMA foreign_keys = ON; CREATE TABLE Parent (Id INTEGER PRIMARY KEY);"
                     "CREATE TABLE Child (P INTEGER REFERENCES Parent(Id) DEFERRABLE INITIALLY DEFERRED)");
    };
    const Case cases[] = {
        {"each log left uncommitted", false, {}, {}, true},
        {"the batch left uncommitted", true, {}, {}, false},
        {"the batch's commit fails", true, failingCommit,
         [](db::Connection& conn) { conn.Execute("INSERT INTO Child VALUES (7)"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(files_).removeRecursively();
        QDir().mkpath(files_);
        const QString replaced = File("19/05/a.Dat");
        Write(replaced, "old samples");
        const QString fresh = File("20/01/b.Dat");
        const QStringList before = Entries();
        {
            db::Connection conn = Open();
            conn.Execute("DELETE FROM Rows");
            if (c.beforeBatch)
                c.beforeBatch(conn);
            logs::StoreBatch batch(conn);
            ASSERT_TRUE(StoreLog(batch, "a", replaced, "new samples", c.commitLogs));
            ASSERT_TRUE(StoreLog(batch, "b", fresh, "more samples", c.commitLogs));
            if (c.inBatch)
                c.inBatch(conn);
            if (c.commitBatch) {
                bool commitFailed = false;
                try {
                    batch.Commit();
                } catch (const db::Error&) {
                    commitFailed = true;
                }
                EXPECT_EQ(commitFailed, c.beforeBatch != nullptr);
            }
        }
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Read(replaced), "old samples");
        EXPECT_EQ(Entries(), before);  // no new file or folder, no copy kept aside
        if (c.beforeBatch) {
            db::Connection conn = Open();
            conn.Execute("DROP TABLE Child; DROP TABLE Parent");
        }
    }
}

TEST_F(LogStore, OneLogTakenBackLeavesTheOthersOfItsBatch)
{
    const QString kept = File("19/05/a.Dat");
    const QString dropped = File("19/05/b.Dat");
    {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        ASSERT_TRUE(StoreLog(batch, "a", kept, "a"));
        ASSERT_TRUE(StoreLog(batch, "b", dropped, "b", false));
        batch.Commit();
    }
    EXPECT_EQ(Rows("a"), 1);
    EXPECT_EQ(Rows("b"), 0);
    EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));
}

// A file that cannot be written fails its log with a reason; the old file stays as it was and
// nothing made for the new one is left behind.
TEST_F(LogStore, AFileThatCannotBeWrittenKeepsTheOldOne)
{
    const QString target = File("19/05/a.Dat");
    const QByteArray big(1 << 20, 's');
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // Runs `put` as the case needs it; nullopt when the case cannot be made here.
        std::function<std::optional<bool>(const std::function<bool()>&)> run;
    };
    const auto inProcess = [](const std::function<bool()>& put) -> std::optional<bool> { return put(); };
    const Case cases[] = {
        {"a folder stands where the file goes",
         [&] { QDir().mkpath(target); }, inProcess},
        {"the disk fills up while it is written",
         [&] { Write(target, "old samples"); },
         [](const std::function<bool()>& put) -> std::optional<bool> {
             return testsupport::WithFileSizeLimit(256 * 1024, [&] { return QString(put() ? "failed" : "stored"); })
                    == "failed";
         }},
        {"its folder may not be written",
         [&] {
             Write(target, "old samples");
             QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
             QFile::setPermissions(dir_.filePath("store.db"), QFileDevice::Permissions(0x6666));
             QFile::setPermissions(target, QFileDevice::Permissions(0x6666));  // only the folder is in the way
             QFile::setPermissions(QFileInfo(target).path(), QFileDevice::Permissions(0x5555));
         },
         [](const std::function<bool()>& put) -> std::optional<bool> {
             switch (testsupport::RunUnprivileged(put)) {
             case testsupport::ChildResult::Passed: return true;
             case testsupport::ChildResult::Failed: return false;
             default: return std::nullopt;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::setPermissions(QFileInfo(target).path(), QFileDevice::Permissions(0x7777));
        QDir(files_).removeRecursively();
        QDir().mkpath(files_);
        c.setUp();
        const QByteArray old = Read(target);
        const QStringList before = Entries();
        // True when the log failed with a reason and its row went with it.
        const auto put = [&] {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            QString reason;
            const bool failed = !StoreLog(batch, "a", target, big, true, &reason) && !reason.isEmpty();
            batch.Commit();
            return failed && Rows("a") == 0;
        };
        const std::optional<bool> failed = c.run(put);
        if (!failed) {
            std::printf("[ SKIPPED  ] %s: cannot be made here\n", c.name);
            continue;
        }
        EXPECT_TRUE(*failed);
        EXPECT_EQ(Read(target), old);
        EXPECT_EQ(Entries(), before);
    }
    QFile::setPermissions(QFileInfo(target).path(), QFileDevice::Permissions(0x7777));
}

// A batch killed at any file operation of its store is settled at the next start: either nothing
// of it is left (the file it replaced as it was) or all of it, and no journal, temporary file or
// file kept aside remains.
TEST_F(LogStore, ABatchKilledAtAnyFileOperationIsSettledWholeOrAbsentAtTheNextStart)
{
    const QString replaced = File("19/05/a.Dat");
    const QString fresh = File("20/01/b.Dat");
    const auto prepare = [&] {
        QDir(files_).removeRecursively();
        QDir().mkpath(files_);
        Open().Execute("DELETE FROM Rows");
        Write(replaced, "old samples");
    };
    const auto work = [&] {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        if (!StoreLog(batch, "a", replaced, "new a") || !StoreLog(batch, "b", fresh, "new b"))
            throw std::runtime_error("not stored");
        batch.Commit();
    };
    // A file is owned by the row named as the file.
    const auto owned = [&](const QString& path, bool) { return Rows(QFileInfo(path).completeBaseName()) > 0; };
    prepare();
    const QStringList before = Entries();
    work();
    const QStringList after = Entries();

    const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool) {
        SCOPED_TRACE(n);
        {
            db::Connection conn = Open();  // as the start opens it
            EXPECT_EQ(logs::CompleteFileJournals(conn, files_, owned), QStringList());
        }
        if (Rows() == 0) {
            EXPECT_EQ(Entries(), before);
            EXPECT_EQ(Read(replaced), "old samples");
        } else {
            EXPECT_EQ(Rows(), 2);
            EXPECT_EQ(Entries(), after);
            EXPECT_EQ(Read(replaced), "new a");
            EXPECT_EQ(Read(fresh), "new b");
        }
        EXPECT_EQ(QDir(dir_.path()).entryList({"store.db-files*"}, QDir::Files | QDir::Hidden), QStringList());
    });
    if (points == 0)
        GTEST_SKIP();
    EXPECT_GT(points, 10);
}

// The same when a log stored before owns the file the batch replaces (another log whose file
// lands at the same place): a kill while that file is set aside, before the new one is in its
// place, must not cost the stored log its samples; the file at the place is the old or the new
// one, never none.
TEST_F(LogStore, ABatchKilledWhileAStoredLogsFileIsSetAsideLeavesThatLogAFile)
{
    const QString replaced = File("19/05/a.Dat");
    const auto prepare = [&] {
        QDir(files_).removeRecursively();
        QDir().mkpath(files_);
        Open().Execute("DELETE FROM Rows; INSERT INTO Rows (Name) VALUES ('a')");
        Write(replaced, "old samples");
    };
    const auto work = [&] {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        if (!StoreLog(batch, "a", replaced, "new a"))
            throw std::runtime_error("not stored");
        batch.Commit();
    };
    const auto owned = [&](const QString& path, bool) { return Rows(QFileInfo(path).completeBaseName()) > 0; };
    int setAside = 0;
    const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool) {
        SCOPED_TRACE(n);
        if (!QFileInfo::exists(replaced) && QFileInfo::exists(logs::FileJournal::KeptOf(replaced)))
            ++setAside;
        {
            db::Connection conn = Open();  // as the start opens it
            EXPECT_EQ(logs::CompleteFileJournals(conn, files_, owned), QStringList());
        }
        const QByteArray left = Read(replaced);
        EXPECT_TRUE(left == "old samples" || left == "new a") << left.toStdString();
        EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));  // nothing kept aside or half-written
        EXPECT_EQ(QDir(dir_.path()).entryList({"store.db-files*"}, QDir::Files | QDir::Hidden), QStringList());
    });
    if (points == 0)
        GTEST_SKIP();
    EXPECT_GT(setAside, 0);
}

}  // namespace
