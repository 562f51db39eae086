#include "logs/LogStore.h"

#include "logs/FileJournal.h"
#include "logs/TextNumbers.h"

#include "core/Database.h"
#include "support/MustRun.h"
#include "support/CopyInPlace.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/KilledChild.h"
#include "support/ReasonTexts.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// From here on this process is as on a file system that cannot swap two names in one step: the
// call that does so fails as it fails on such a file system. False when that cannot be made.
bool RefuseNameSwaps()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Runs work in a forked child that cannot swap names (RefuseNameSwaps); true when work returned true.
bool WithoutNameSwaps(const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        bool passed = false;
        if (RefuseNameSwaps()) {
            try {
                passed = work();
            } catch (...) {
            }
        }
        std::fflush(nullptr);
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
        // And its tables of journals, which the start makes before any store.
        EXPECT_EQ(logs::CompleteFileJournals(create, files_, [](const QString&, bool) { return false; }), QStringList());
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
    QStringList Journals() const
    {
        return QDir(dir_.path()).entryList({"store.db-files*"}, QDir::Files | QDir::Hidden);
    }

    // A table whose deferred foreign key is checked only at COMMIT (FailCommit then makes the
    // batch's commit fail), and its removal.
    void AddDeferredKey() const
    {
        Open().Execute("CREATE TABLE Parent (Id INTEGER PRIMARY KEY);"
                       "CREATE TABLE Child (P INTEGER REFERENCES Parent(Id) DEFERRABLE INITIALLY DEFERRED)");
    }
    void DropDeferredKey() const { Open().Execute("DROP TABLE Child; DROP TABLE Parent"); }
    static void FailCommit(db::Connection& conn) { conn.Execute("INSERT INTO Child VALUES (7)"); }

    // The settling of the next start: a file is owned by the rows named as the file, capitals or
    // not (so "a" and "A" are two log names that map to one file).
    QStringList SettleAtStart() const
    {
        db::Connection start = Open();  // as the start opens it
        return logs::CompleteFileJournals(start, files_, [this](const QString& path, bool) {
            db::Connection conn = Open();
            db::Statement q = conn.Prepare("SELECT COUNT(*) FROM Rows WHERE Name = ? COLLATE NOCASE");
            q.Bind(1, QFileInfo(path).completeBaseName());
            return q.Step() && q.ColumnInt64(0) > 0;
        });
    }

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
    const auto failingCommit = [this](db::Connection& conn) {
        conn.Execute("PRAGMA foreign_keys = ON");
        AddDeferredKey();
    };
    const Case cases[] = {
        {"each log left uncommitted", false, {}, {}, true},
        {"the batch left uncommitted", true, {}, {}, false},
        {"the batch's commit fails", true, failingCommit, FailCommit, true},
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
        if (c.beforeBatch)
            DropDeferredKey();
    }
}

// Some errors (a full disk) make SQLite roll the whole transaction back. The batch's commit then
// fails with that error, the first real cause, not with the journal that could no longer be synced
// inside the transaction; and the file already placed is taken back.
TEST_F(LogStore, ACommitAfterSQLiteRolledBackTheBatchSaysWhatRolledItBack)
{
    Open().Execute("CREATE TRIGGER full BEFORE INSERT ON Rows WHEN NEW.Name = 'b' BEGIN "
                   "SELECT RAISE(ROLLBACK, 'database or disk is full'); END");
    const QString placed = File("19/05/a.Dat");
    QString error;
    {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        ASSERT_TRUE(StoreLog(batch, "a", placed, "a"));
        EXPECT_THROW(StoreLog(batch, "b", File("19/05/b.Dat"), "b"), db::Error);
        EXPECT_FALSE(conn.InTransaction());
        try {
            batch.Commit();
        } catch (const db::Error& e) {
            error = e.Text();
        }
    }
    EXPECT_TRUE(error.contains("database or disk is full")) << error.toStdString();
    EXPECT_FALSE(error.contains("journal")) << error.toStdString();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Read(placed), "<missing>");
    EXPECT_TRUE(Journals().isEmpty()) << Journals().join(", ").toStdString();
}

// A second name of somebody's file (a hard link) at the database's journal or write-ahead log,
// planted before a batch or inside it before its first write, as during a download: the batch
// fails with the reason and what to do, stores no row and no file, and the file under its other
// name keeps its bytes (its first byte 0, as in many binary formats, which SQLite takes for a
// journal that needs no playing back) and this name.
TEST_F(LogStore, AHardLinkBesideTheDatabaseFailsTheBatchAndKeepsItsFile)
{
    const QString victim = dir_.filePath("clip.bin");
    const QByteArray bytes("\0clip of somebody's", 19);
    const struct {
        const char* name;
        const char* suffix;
        bool inside;
    } cases[] = {
        {"the journal, before the batch", "-journal", false},
        {"the journal, inside the batch", "-journal", true},
        {"the write-ahead log, before the batch", "-wal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(victim, bytes);
        const QString at = dir_.filePath("store.db") + c.suffix;
        const auto plant = [&] { return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(at).constData()) == 0; };
        QString answer = "<stored>";
        {
            db::Connection conn = Open();
            try {
                ASSERT_TRUE(c.inside || plant());
                logs::StoreBatch batch(conn);
                ASSERT_TRUE(!c.inside || plant());
                if (StoreLog(batch, "a", File("19/06/a.Dat"), "a samples"))
                    batch.Commit();
            } catch (const db::Error& e) {
                answer = e.Text();
            }
        }
        EXPECT_TRUE(answer.contains(QDir::toNativeSeparators(at)
                                    + ": it is a hard link: it has another name as well, and writing into it would change "
                                      "the file under that name too. The database cannot be used while it is there: "
                                      "remove it."))
            << answer.toStdString();
        EXPECT_EQ(Read(victim), bytes);
        struct stat st {};
        EXPECT_TRUE(::lstat(QFile::encodeName(at).constData(), &st) == 0 && st.st_nlink == 2) << "the name did not stay";
        ::unlink(QFile::encodeName(at).constData());
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Entries(), QStringList());
        EXPECT_TRUE(Journals().isEmpty()) << Journals().join(", ").toStdString();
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
             switch (testsupport::RunWherePermissionsHold(put)) {
             case testsupport::ChildResult::Passed: return true;
             case testsupport::ChildResult::Failed: return false;
             default: return std::nullopt;
             }
         }},
    };
    QStringList notMade;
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
            notMade << c.name;
            continue;
        }
        EXPECT_TRUE(*failed);
        EXPECT_EQ(Read(target), old);
        EXPECT_EQ(Entries(), before);
    }
    QFile::setPermissions(QFileInfo(target).path(), QFileDevice::Permissions(0x7777));
    if (!notMade.isEmpty())
        ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as: not run: " + notMade.join(", ").toStdString());
}

// A disk that fills up while a log's file is written, with the Japanese interface: the reason is
// the Japanese text of a full disk with the system's words after it, and no English of the store.
TEST_F(LogStore, AFullDiskIsToldInTheLanguageOfTheInterface)
{
    const QString told = testsupport::WithSmallDisk(files_, "size=64k", [&] {
        const testsupport::InLanguage japanese("JP");
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        QString reason;
        const bool stored = StoreLog(batch, "a", File("19/05/a.Dat"), QByteArray(1 << 20, 's'), true, &reason);
        batch.Commit();
        return stored ? QStringLiteral("<stored>") : reason;
    });
    if (told == testsupport::kNoSmallDisk)
        ZL4_CANNOT_RUN_HERE(told.toStdString());
    EXPECT_EQ(told.toStdString(),
              QStringLiteral("ディスクがいっぱいです。(%1)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC))).toStdString());
    EXPECT_EQ(testsupport::EnglishReasonIn(told).toStdString(), "");
}

// A name of the store's own for a log's file (its place, its temporary name, the name the file
// it replaces waits under) holding what the store never wrote there: the log fails at once with
// a reason naming it, nothing outside the store is written, nothing there is followed, waited on,
// moved or replaced, and the batch's other logs are stored whole. A regular file left at the
// temporary name by an earlier run is the store's own, and goes.
TEST_F(LogStore, ANameOfItsOwnHoldingWhatTheStoreNeverWroteFailsOnlyItsLog)
{
    const QString target = File("19/06/b.Dat");
    const QString other = File("19/06/a.Dat");
    const QString outside = dir_.filePath("outside");
    struct Plant {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* why;
    };
    const Plant plants[] = {
        {"a link to a file outside", [&](const QString& at) { return QFile::link(outside, at); }, "link"},
        {"a FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; }, "FIFO"},
        {"a folder", [](const QString& at) { return QDir().mkdir(at); }, "folder"},
    };
    struct Place {
        const char* name;
        QString at;
        bool fileBefore;  // a stored file of the log is there before, which the new one replaces
    };
    const Place places[] = {
        {"its temporary name", logs::FileJournal::TemporaryOf(target), false},
        {"its own name", target, false},
        {"the name the replaced file waits under", logs::FileJournal::KeptOf(target), true},
    };
    for (const Place& place : places) {
        for (const Plant& plant : plants) {
            SCOPED_TRACE(std::string(plant.name) + " at " + place.name);
            QDir(files_).removeRecursively();
            QDir().mkpath(QFileInfo(target).path());
            Open().Execute("DELETE FROM Rows");
            Write(outside, "outside bytes");
            if (place.fileBefore)
                Write(target, "old samples");
            ASSERT_TRUE(plant.make(place.at));
            const QStringList before = Entries();
            // Bounded: a FIFO opened to write waits for a reader for ever.
            const QString answer = testsupport::WithinSeconds(20, [&] {
                db::Connection conn = Open();
                logs::StoreBatch batch(conn);
                QString reason;
                if (!StoreLog(batch, "a", other, "a samples"))
                    return QString("the other log failed");
                if (StoreLog(batch, "b", target, "b samples", true, &reason))
                    return QString("stored");
                batch.Commit();
                return reason;
            });
            EXPECT_TRUE(answer.startsWith(place.at + ": ")) << answer.toStdString();
            EXPECT_TRUE(answer.contains(plant.why)) << answer.toStdString();
            EXPECT_EQ(Read(outside), "outside bytes");
            EXPECT_EQ(Rows("a"), 1);
            EXPECT_EQ(Rows("b"), 0);
            EXPECT_EQ(Read(other), "a samples");
            QStringList after = before;
            after << "19/06/a.Dat";
            after.sort();
            EXPECT_EQ(Entries(), after);  // what was planted stays as it was; nothing else is left
            EXPECT_EQ(QFileInfo(place.at).isSymLink(), plant.why == std::string("link"));
            if (place.fileBefore) {
                EXPECT_EQ(Read(target), "old samples");
            }
            EXPECT_TRUE(Journals().isEmpty());
        }
    }
    // A regular leftover at the temporary name is replaced.
    QDir(files_).removeRecursively();
    Open().Execute("DELETE FROM Rows");
    Write(logs::FileJournal::TemporaryOf(target), "leftover");
    {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        QString reason;
        ASSERT_TRUE(StoreLog(batch, "b", target, "b samples", true, &reason)) << reason.toStdString();
        batch.Commit();
    }
    EXPECT_EQ(Read(target), "b samples");
    EXPECT_EQ(Entries(), QStringList({"19", "19/06", "19/06/b.Dat"}));
}

// Two logs of one batch whose names map to one file: the later log's file stands only once the
// later log is in; taken back right after its file is placed, it leaves the earlier log's file;
// a batch that does not commit leaves what was there before it. Also where the file system cannot
// swap two names in one step.
TEST_F(LogStore, ALaterLogAtAnEarlierLogsFileTakesBackOnlyItsOwn)
{
    const QString path = File("19/05/a.Dat");
    AddDeferredKey();
    for (const bool swaps : {true, false}) {
        for (const bool fileBefore : {true, false}) {
            for (const bool laterIn : {true, false}) {
                for (const bool batchIn : {true, false}) {
                    SCOPED_TRACE(testing::Message() << (swaps ? "" : "names cannot be swapped, ")
                                                    << (fileBefore ? "a file before" : "no file before")
                                                    << (laterIn ? ", the later log in" : ", the later log taken back")
                                                    << (batchIn ? "" : ", the batch's commit fails"));
                    QDir(files_).removeRecursively();
                    QDir().mkpath(files_);
                    Open().Execute("DELETE FROM Rows");
                    for (const QString& left : Journals())  // from a case that failed
                        QFile::remove(dir_.filePath(left));
                    if (fileBefore)
                        Write(path, "old samples");
                    const QStringList before = Entries();
                    const auto work = [&] {
                        db::Connection conn = Open();
                        conn.Execute("PRAGMA foreign_keys = ON");
                        logs::StoreBatch batch(conn);
                        if (!StoreLog(batch, "a", path, "earlier") || !StoreLog(batch, "A", path, "later", laterIn))
                            return false;
                        if (!batchIn)
                            FailCommit(conn);
                        try {
                            batch.Commit();
                        } catch (const db::Error&) {
                            return !batchIn;
                        }
                        return batchIn;
                    };
                    EXPECT_TRUE(swaps ? work() : WithoutNameSwaps(work));
                    if (batchIn) {
                        EXPECT_EQ(Rows("a"), 1);
                        EXPECT_EQ(Rows("A"), laterIn ? 1 : 0);
                        EXPECT_EQ(Read(path), laterIn ? "later" : "earlier");
                        EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));
                    } else {
                        EXPECT_EQ(Rows(), 0);
                        EXPECT_EQ(Read(path), fileBefore ? "old samples" : "<missing>");
                        EXPECT_EQ(Entries(), before);
                    }
                    EXPECT_EQ(Journals(), QStringList());
                }
            }
        }
    }
}

// A file that cannot be put back or removed when the files of a batch are taken back or let go
// (its folder has become read-only) is left to the next start with the journal, which then puts
// it right; a log whose file cannot be put back keeps its batch from committing.
TEST_F(LogStore, FilesThatCannotBeTakenBackAreLeftToTheNextStart)
{
    const QString path = File("19/05/a.Dat");
    const QString folder = QFileInfo(path).path();
    const QString other = File("20/01/b.Dat");
    const auto lock = [&] { return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0; };
    struct Case {
        const char* name;
        bool fileBefore;
        // The batch's work in the unprivileged child, `lock` at the point where the folder is to
        // become read-only; true when it went as the case expects.
        std::function<bool(db::Connection&)> work;
        bool stored;  // the batch's rows are in
    };
    const Case cases[] = {
        {"the batch left uncommitted", true,
         [&](db::Connection& conn) {
             logs::StoreBatch batch(conn);
             return StoreLog(batch, "a", path, "new samples") && lock();
         },
         false},
        {"the batch's commit fails", false,
         [&](db::Connection& conn) {
             conn.Execute("PRAGMA foreign_keys = ON");
             logs::StoreBatch batch(conn);
             if (!StoreLog(batch, "a", path, "new samples") || !lock())
                 return false;
             FailCommit(conn);
             try {
                 batch.Commit();
             } catch (const db::Error&) {
                 return true;
             }
             return false;
         },
         false},
        {"a log taken back", true,
         [&](db::Connection& conn) {
             logs::StoreBatch batch(conn);
             if (!StoreLog(batch, "b", other, "other samples"))
                 return false;
             {
                 logs::LogScope log(batch);
                 log.Connection().Execute("INSERT INTO Rows (Name) VALUES ('a')");
                 if (!log.PutFile(path, "new samples", nullptr) || !lock())
                     return false;
             }
             try {
                 batch.Commit();
             } catch (const db::Error& e) {
                 return e.Text().contains("a.Dat");
             }
             return false;
         },
         false},
        {"the commit lets go of the replaced file", true,
         [&](db::Connection& conn) {
             logs::StoreBatch batch(conn);
             if (!StoreLog(batch, "a", path, "new samples") || !lock())
                 return false;
             batch.Commit();
             return true;
         },
         true},
    };
    AddDeferredKey();
    // The unprivileged child writes the database and the files, and owns the folder it locks.
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dir_.filePath("store.db"), QFileDevice::Permissions(0x6666));
    // Under root the child is "nobody", which must own the folder it locks.
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    QStringList notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(files_).removeRecursively();
        QDir().mkpath(folder);
        QFile::setPermissions(files_, QFileDevice::Permissions(0x7777));
        Open().Execute("DELETE FROM Rows");
        if (c.fileBefore)
            Write(path, "old samples");
        const QStringList before = Entries();
        if (nobody) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        const testsupport::ChildResult result = testsupport::RunWherePermissionsHold([&] {
            db::Connection conn = Open();
            return c.work(conn);
        });
        if (result == testsupport::ChildResult::Unavailable) {
            notMade << c.name;
            continue;
        }
        EXPECT_EQ(result, testsupport::ChildResult::Passed);
        EXPECT_EQ(Journals().size(), 1);  // the journal stays for the next start
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Journals(), QStringList());
        if (c.stored) {
            EXPECT_EQ(Rows(), 1);
            EXPECT_EQ(Read(path), "new samples");
            EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));
        } else {
            EXPECT_EQ(Rows(), 0);
            EXPECT_EQ(Read(path), c.fileBefore ? "old samples" : "<missing>");
            EXPECT_EQ(Entries(), before);
        }
    }
    if (!notMade.isEmpty())
        ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as: not run: " + notMade.join(", ").toStdString());
}

// What takes a placed file's name while its batch runs (a link to a file of the test's folder, a
// FIFO, a folder) is not replaced when the batch is taken back: it stays as it is, the file from
// before waits under its kept name, and the journal stays. The next start names it, and puts the
// file back once the name is cleared.
TEST_F(LogStore, WhatTakesAPlacedFilesNameMeanwhileIsNeverReplacedByTheFileTakenBack)
{
    const QString path = File("19/05/a.Dat");
    const QString user = dir_.filePath("user.txt");
    struct Case {
        const char* name;
        std::function<bool()> plant;
        const char* why;
    };
    const Case cases[] = {
        {"a link", [&] { return QFile::link(user, path); }, "it is a link, not a sample file the store wrote"},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "it is a FIFO, not a file"},
        {"a folder", [&] { return QDir().mkdir(path); }, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(files_).removeRecursively();
        Write(path, "old samples");
        Write(user, "user");
        {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            ASSERT_TRUE(StoreLog(batch, "a", path, "new samples"));
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(c.plant());
        }  // not committed: taken back
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Read(logs::FileJournal::KeptOf(path)), "old samples");
        EXPECT_EQ(Read(user), "user");
        ASSERT_EQ(Journals().size(), 1);
        const QStringList problems = SettleAtStart();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(path + " (" + c.why + ")")) << problems[0].toStdString();
        EXPECT_EQ(Read(logs::FileJournal::KeptOf(path)), "old samples");
        EXPECT_EQ(Read(user), "user");
        const QFileInfo planted(path);
        if (planted.isDir() && !planted.isSymLink())
            ASSERT_TRUE(QDir().rmdir(path));
        else
            ASSERT_TRUE(QFile::remove(path));
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Read(path), "old samples");
        EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));
        EXPECT_EQ(Journals(), QStringList());
    }
}

// A batch taken back whose new file cannot go (its month folder may not be written), then a start
// that finds it rolled back and cannot remove the file either, then another store: the journal is
// kept, and the start after says what happened to it (an earlier start could not finish, and
// why), not that another copy of the database is in place. Stored again, in a folder that may be
// written, the log settles it. In both languages, each a start of its own all along.
TEST_F(LogStore, AJournalAnEarlierStartCouldNotSettleIsToldAsSuchAfterTheNextStore)
{
    const QString path = File("19/05/a.Dat");
    const QString folder = QFileInfo(path).path();
    struct Case {
        const char* language;
        QString earlier;  // what the line says of the earlier start
        QString cannot;   // the earlier start's reason, after the file's name
        QString advice;   // what to do
        QString interrupted;  // what the first start says happened
        QString firstAdvice;  // and what to do then
    };
    const Case cases[] = {
        {"EN", "an earlier start found that the store it belongs to was not completed, but could not finish settling it",
         " (There is no permission to access it. (Permission denied))",
         "Once the cause is mended, the next complete download settles it.",
         "a download was interrupted before its logs were stored, and the files it had already written could not be "
         "taken back: A file could not be removed: ",
         "or let this account write into their folders; the next start tries again."},
        {"JP", QStringLiteral("以前の起動時に、このジャーナルの保存が完了していなかったことが分かりましたが、整理を終えられませんでした"),
         QStringLiteral(" (アクセス権がありません。(Permission denied))"),
         QStringLiteral("原因を取り除けば、次の完全なダウンロードで整理されます。"),
         QStringLiteral("ログを保存する前にダウンロードが中断され、すでに書き込まれたファイルを元に戻せませんでした: "
                        "ファイルを削除できませんでした: "),
         QStringLiteral("このアカウントがそれらのフォルダーに書き込めるようにしてください。次回の起動時にもう一度試みます。")},
    };
    // The unprivileged child writes the database and the journals; under root it is "nobody",
    // which must own the folder it locks.
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dir_.filePath("store.db"), QFileDevice::Permissions(0x6666));
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const testsupport::InLanguage language(c.language);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(files_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(files_, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(File("19"), QFileDevice::Permissions(0x7777));
        Open().Execute("DELETE FROM Rows");
        if (nobody) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        const testsupport::ChildResult result = testsupport::RunWherePermissionsHold([&] {
            {
                db::Connection conn = Open();
                logs::StoreBatch batch(conn);
                if (!StoreLog(batch, "a", path, "new samples") || ::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
                    return false;
            }  // not committed: taken back, the new file staying
            // The start finds the batch rolled back and cannot remove its file either: one line
            // says that a download was interrupted, which file it could not take back and why,
            // and what to do.
            const QStringList problems = SettleAtStart();
            const bool told = problems.size() == 1 && Journals().size() == 1
                              && problems[0].startsWith(modMain::LoadReason(logs::kTextJournalKept,
                                                                            {QDir::toNativeSeparators(dir_.filePath(Journals()[0])), ""})
                                                            .chopped(1))
                              && problems[0].contains(c.interrupted + path + c.cannot)
                              && problems[0].endsWith(c.firstAdvice);
            if (!told)
                std::fprintf(stderr, "the first start said: %s\n", qPrintable(problems.join('\n')));
            return told && QFileInfo::exists(path);
        });
        if (result == testsupport::ChildResult::Unavailable)
            ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as");
        ASSERT_EQ(result, testsupport::ChildResult::Passed);
        {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            ASSERT_TRUE(StoreLog(batch, "b", File("20/01/b.Dat"), "b"));
            batch.Commit();
        }
        ASSERT_EQ(Journals().size(), 1);
        const QString journal = QDir::toNativeSeparators(dir_.filePath(Journals()[0]));
        for (int start = 0; start < 2; ++start) {  // every start says the same
            const QStringList problems = SettleAtStart();
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            const QString& line = problems[0];
            EXPECT_TRUE(line.startsWith(modMain::LoadReason(logs::kTextJournalKept, {journal, ""}).chopped(1)))
                << line.toStdString();
            EXPECT_TRUE(line.contains(c.earlier)) << line.toStdString();
            EXPECT_TRUE(line.contains(path + c.cannot)) << line.toStdString();
            EXPECT_TRUE(line.endsWith(c.advice)) << line.toStdString();
            EXPECT_FALSE(line.contains("copy") || line.contains(QStringLiteral("コピー"))) << line.toStdString();
            if (QString(c.language) == "JP") {
                EXPECT_EQ(testsupport::EnglishReasonIn(line).toStdString(), "");
            }
            EXPECT_EQ(Read(path), "new samples");
        }
        // The next complete download, the folder mended: the log is stored again, and the start
        // after settles the journal.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            ASSERT_TRUE(StoreLog(batch, "a", path, "stored again"));
            batch.Commit();
        }
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Journals(), QStringList());
        EXPECT_EQ(Read(path), "stored again");
    }
}

// A batch killed at any file operation of its store is settled at the next start: either nothing
// of it is left (the file it replaced as it was) or all of it, and no journal, temporary file or
// file kept aside remains. Also where two logs of the batch (their names map to one file) place
// the same file.
TEST_F(LogStore, ABatchKilledAtAnyFileOperationIsSettledWholeOrAbsentAtTheNextStart)
{
    const QString replaced = File("19/05/a.Dat");
    const QString fresh = File("20/01/b.Dat");
    const auto store = [](logs::StoreBatch& batch, const char* name, const QString& path, const QByteArray& bytes,
                          bool commit = true) {
        if (!StoreLog(batch, name, path, bytes, commit))
            throw std::runtime_error("not stored");
    };
    struct Case {
        const char* name;
        std::function<void(logs::StoreBatch&)> logs;
    };
    const Case cases[] = {
        {"a file a log",
         [&](logs::StoreBatch& b) {
             store(b, "a", replaced, "new a");
             store(b, "b", fresh, "new b");
         }},
        {"a later log over the replaced file, taken back",
         [&](logs::StoreBatch& b) {
             store(b, "a", replaced, "new a");
             store(b, "A", replaced, "new A", false);
             store(b, "b", fresh, "new b");
         }},
        {"a later log over the replaced file, in",
         [&](logs::StoreBatch& b) {
             store(b, "a", replaced, "new a");
             store(b, "A", replaced, "new A");
             store(b, "b", fresh, "new b");
         }},
        {"a later log over a new file, taken back",
         [&](logs::StoreBatch& b) {
             store(b, "b", fresh, "new b");
             store(b, "B", fresh, "new B", false);
             store(b, "a", replaced, "new a");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepare = [&] {
            QDir(files_).removeRecursively();
            QDir().mkpath(files_);
            Open().Execute("DELETE FROM Rows");
            Write(replaced, "old samples");
        };
        const auto work = [&] {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            c.logs(batch);
            batch.Commit();
        };
        prepare();
        const QStringList before = Entries();
        work();
        const QStringList after = Entries();
        const int64_t rows = Rows();
        const QByteArray replacedAfter = Read(replaced);
        const QByteArray freshAfter = Read(fresh);

        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool) {
            SCOPED_TRACE(n);
            EXPECT_EQ(SettleAtStart(), QStringList());
            if (Rows() == 0) {
                EXPECT_EQ(Entries(), before);
                EXPECT_EQ(Read(replaced), "old samples");
            } else {
                EXPECT_EQ(Rows(), rows);
                EXPECT_EQ(Entries(), after);
                EXPECT_EQ(Read(replaced), replacedAfter);
                EXPECT_EQ(Read(fresh), freshAfter);
            }
            EXPECT_EQ(Journals(), QStringList());
        });
        if (points == 0 && IsSkipped()) {
            return;  // no kill points here: skipped with the reason (under CI it failed)
        }
        EXPECT_GT(points, 10);
    }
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
        // The stored log keeps its own samples unless the batch committed.
        const QByteArray left = Read(replaced);
        EXPECT_EQ(left.toStdString(), Rows("a") == 2 ? "new a" : "old samples");
        EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));  // nothing kept aside or half-written
        EXPECT_EQ(QDir(dir_.path()).entryList({"store.db-files*"}, QDir::Files | QDir::Hidden), QStringList());
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(setAside, 0);
}

// Where names cannot be swapped, a batch placing the file of a stored log twice (by two logs, the
// later in or taken back, or by one log), killed at any file operation: the place holds a whole
// file or none (never one cut short while the stored log's file waits aside), and the next start
// leaves a whole file there, the one the committed rows say when the batch is in.
TEST_F(LogStore, WithoutNameSwapsABatchKilledOverAStoredLogsFileLeavesAWholeFile)
{
    const QString path = File("19/05/a.Dat");
    const QByteArray old = "old samples", earlier = "earlier samples", later = "later samples";
    const auto whole = [&](const QByteArray& bytes) { return bytes == old || bytes == earlier || bytes == later; };
    struct Case {
        const char* name;
        std::function<bool(logs::StoreBatch&)> logs;
        QByteArray stored;  // the file once the batch is in
    };
    const Case cases[] = {
        {"the later log in",
         [&](logs::StoreBatch& b) { return StoreLog(b, "a", path, earlier) && StoreLog(b, "A", path, later); }, later},
        {"the later log taken back",
         [&](logs::StoreBatch& b) { return StoreLog(b, "a", path, earlier) && StoreLog(b, "A", path, later, false); },
         earlier},
        {"one log placing it twice",
         [&](logs::StoreBatch& b) {
             logs::LogScope log(b);
             log.Connection().Execute("INSERT INTO Rows (Name) VALUES ('a')");
             if (!log.PutFile(path, earlier, nullptr) || !log.PutFile(path, later, nullptr))
                 return false;
             log.Commit();
             return true;
         },
         later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepare = [&] {
            QDir(files_).removeRecursively();
            QDir().mkpath(files_);
            Open().Execute("DELETE FROM Rows; INSERT INTO Rows (Name) VALUES ('a')");  // the stored log
            Write(path, old);
        };
        const auto work = [&] {
            if (!RefuseNameSwaps())
                throw std::runtime_error("names can be swapped");
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            if (!c.logs(batch))
                throw std::runtime_error("not stored");
            batch.Commit();
        };
        const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool) {
            SCOPED_TRACE(n);
            const QByteArray placed = Read(path);
            EXPECT_TRUE(placed == "<missing>" || whole(placed)) << placed.toStdString();
            EXPECT_EQ(SettleAtStart(), QStringList());
            const QByteArray left = Read(path);
            if (Rows() > 1)
                EXPECT_EQ(left, c.stored);
            else
                EXPECT_TRUE(whole(left)) << left.toStdString();
            EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));  // nothing aside or half-written
            EXPECT_EQ(Journals(), QStringList());
        });
        if (points == 0 && IsSkipped())
            return;  // no kill points here: skipped with the reason (under CI it failed)
    }
}

// A start that finds a stored log's file kept aside and another file at its place drops the kept
// one only for a whole file: not for an empty one (what bytes written in place and cut off leave),
// nor when there is none.
TEST_F(LogStore, TheStartDropsAKeptFileOnlyForAWholeOneInItsPlace)
{
    const QString path = File("19/05/a.Dat");
    struct Case {
        const char* name;
        std::optional<QByteArray> placed;  // at the place when the start settles
        QByteArray left;
    };
    const Case cases[] = {
        {"a whole file in its place", QByteArray("new samples"), "new samples"},
        {"an empty file in its place", QByteArray(), "old samples"},
        {"no file in its place", std::nullopt, "old samples"},
    };
    Open().Execute("INSERT INTO Rows (Name) VALUES ('a')");  // the stored log
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(files_).removeRecursively();
        {
            // A batch over the stored log's file, killed after its commit, its journal left.
            db::Connection conn = Open();
            logs::FileJournal journal(conn);
            db::Transaction tx(conn);
            QString why;
            ASSERT_TRUE(journal.Note({{logs::FileJournal::Kind::Replaced, path}}, &why) && journal.Sync(&why))
                << why.toStdString();
            tx.Commit();
        }
        Write(logs::FileJournal::KeptOf(path), "old samples");
        if (c.placed)
            Write(path, *c.placed);
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Read(path), c.left);
        EXPECT_EQ(Entries(), QStringList({"19", "19/05", "19/05/a.Dat"}));
        EXPECT_EQ(Journals(), QStringList());
    }
}

// A batch killed with its journal left, then an older copy of its database (the same identity,
// without the batch's rows) put back in the database's place: the copy cannot tell a batch that
// rolled back from one that committed, so a file the batch placed (perhaps the only samples of a
// log of the copy set aside) stays as the kill left it, the journal stays, and one line says so.
// The database the batch ran on, put back, then settles it whole or absent as ever.
TEST_F(LogStore, ABatchKilledWithItsJournalIsSettledOnlyOnTheDatabaseThatRecordedIt)
{
    const QString replaced = File("19/05/a.Dat");
    const QString fresh = File("20/01/b.Dat");
    const QString database = dir_.filePath("store.db");
    const QString older = dir_.filePath("older.db");
    const QString setAside = dir_.filePath("killed.db");
    ASSERT_TRUE(QFile::copy(database, older));
    const auto putInPlace = [&](const QString& copy) {
        for (const QString& name : QDir(dir_.path()).entryList({"store.db", "store.db-journal"}, QDir::Files))
            QFile::remove(dir_.filePath(name));
        return QFile::copy(copy, database);
    };
    const auto prepare = [&] {
        QDir(files_).removeRecursively();
        QDir().mkpath(files_);
        for (const QString& journal : Journals())
            QFile::remove(dir_.filePath(journal));
        putInPlace(older);
        Write(replaced, "old samples");
    };
    const auto work = [&] {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        if (!StoreLog(batch, "a", replaced, "new a") || !StoreLog(batch, "b", fresh, "new b"))
            throw std::runtime_error("not stored");
        batch.Commit();
    };
    const auto filesOnly = [this](QStringList entries) {
        entries.removeIf([this](const QString& e) { return !QFileInfo(File(e)).isFile(); });
        return entries;
    };
    prepare();
    const QStringList before = Entries();
    work();
    const QStringList after = Entries();
    int kept = 0, keptCommitted = 0;
    const int points = testsupport::ForEachKillPoint(prepare, work, [&](int n, bool finished) {
        if (finished || Journals().isEmpty())
            return;
        SCOPED_TRACE(n);
        const int64_t rows = Rows();  // (opening it rolls back what the kill left half-way)
        const QStringList left = filesOnly(Entries());
        QFile::remove(setAside);
        ASSERT_TRUE(QFile::rename(database, setAside));
        ASSERT_TRUE(putInPlace(older));
        const QStringList problems = SettleAtStart();
        EXPECT_EQ(filesOnly(Entries()), left);
        if (QFileInfo::exists(fresh)) {
            ++kept;
            keptCommitted += rows > 0 ? 1 : 0;
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            EXPECT_TRUE(problems[0].contains("did not record")) << problems[0].toStdString();
            EXPECT_EQ(Journals().size(), 1);
        }
        // The database the batch ran on, back in its place.
        ASSERT_TRUE(QFile::remove(database));
        ASSERT_TRUE(QFile::rename(setAside, database));
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Entries(), Rows() == 0 ? before : after);
        EXPECT_EQ(Journals(), QStringList());
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(kept, 0);
    EXPECT_GT(keptCommitted, 0);
}

// A batch of two logs ("a" over a file kept aside, "b" at a new place) killed after its commit,
// with its journal, the kept file or the new files left: the state a start after a crash between
// the commit and the files' settling finds. A journalled store ran before, so that the database
// has its counter of journals; older is a copy of it from before one more such store.
class LogStoreKilledAfterCommit : public LogStore {
protected:
    void SetUp() override
    {
        LogStore::SetUp();
        StoreOne("z", File("18/01/z.Dat"));
        ASSERT_TRUE(QFile::copy(Database(), older_));
        StoreOne("y", File("18/02/y.Dat"));
        ASSERT_TRUE(QFile::copy(Database(), saved_));
    }

    QString Database() const { return dir_.filePath("store.db"); }
    QString Replaced() const { return File("19/05/a.Dat"); }
    QString Fresh() const { return File("20/01/b.Dat"); }

    void StoreOne(const char* name, const QString& path) const
    {
        db::Connection conn = Open();
        logs::StoreBatch batch(conn);
        ASSERT_TRUE(StoreLog(batch, name, path, name));
        batch.Commit();
    }

    // Runs check at every kill point of the batch at which it had committed and left its journal;
    // returns how many there were.
    int ForEachKillAfterCommit(const std::function<void()>& check)
    {
        const auto prepare = [&] {
            for (const QString& journal : Journals())
                QFile::remove(dir_.filePath(journal));
            QFile::remove(Database());
            QFile::copy(saved_, Database());
            QDir(files_).removeRecursively();
            Write(File("18/01/z.Dat"), "z");
            Write(File("18/02/y.Dat"), "y");
            Write(Replaced(), "old samples");
        };
        const auto work = [&] {
            db::Connection conn = Open();
            logs::StoreBatch batch(conn);
            if (!StoreLog(batch, "a", Replaced(), "new a") || !StoreLog(batch, "b", Fresh(), "new b"))
                throw std::runtime_error("not stored");
            batch.Commit();
        };
        int committed = 0;
        testsupport::ForEachKillPoint(prepare, work, [&](int n, bool finished) {
            // (opening it rolls back what the kill left half-way)
            if (finished || Journals().isEmpty() || Rows("a") == 0)
                return;
            SCOPED_TRACE(n);
            ++committed;
            check();
        });
        return committed;
    }

    // The files under the data folder, none of the folders (empty ones may go).
    QStringList FilesOnly() const
    {
        QStringList entries = Entries();
        entries.removeIf([this](const QString& e) { return !QFileInfo(File(e)).isFile(); });
        return entries;
    }

    // One line that names the journal as kept, and the journal still there.
    void ExpectJournalKeptAndNamed(const QStringList& problems) const
    {
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        ASSERT_EQ(Journals().size(), 1);
        EXPECT_TRUE(problems[0].contains(Journals()[0])) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains("was kept and not settled")) << problems[0].toStdString();
    }

    QString older_ = dir_.filePath("older.db");
    QString saved_ = dir_.filePath("saved.db");
};

// An older backup of the database (the same identity, from before another store) written over it
// in place after the kill: the same file, no mark, but not the state the batch began in. It
// cannot tell whether the batch committed, so every file stays as the kill left it (the new
// files may hold the only samples of the logs of the database saved aside), the journal stays,
// and one line names it. The newer database saved aside, put back, finds all its samples.
TEST_F(LogStoreKilledAfterCommit, AnOlderCopyWrittenInPlaceKeepsEveryFileAndTheJournal)
{
    const QString aside = dir_.filePath("newer.db");
    const int points = ForEachKillAfterCommit([&] {
        const QStringList left = FilesOnly();
        QFile::remove(aside);
        ASSERT_TRUE(QFile::copy(Database(), aside));
        ASSERT_NO_FATAL_FAILURE(testsupport::CopyInPlace(older_, Database()));
        ASSERT_NO_FATAL_FAILURE(ExpectJournalKeptAndNamed(SettleAtStart()));
        EXPECT_EQ(FilesOnly(), left);

        ASSERT_NO_FATAL_FAILURE(testsupport::CopyInPlace(aside, Database()));
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Read(Replaced()), "new a");
        EXPECT_EQ(Read(Fresh()), "new b");
        EXPECT_EQ(Read(File("18/02/y.Dat")), "y");
        EXPECT_EQ(FilesOnly(), QStringList({"18/01/z.Dat", "18/02/y.Dat", "19/05/a.Dat", "20/01/b.Dat"}));
        EXPECT_EQ(Journals(), QStringList());
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
}

// A backup of the very state the batch began in (the same counter) written over the database in
// place once the journal says the batch committed: the journal's last line tells that state from
// a rollback, so every file stays as the kill left it and the journal stays, named. (Killed
// between the commit and that line, the backup reads as the rollback it equals.)
TEST_F(LogStoreKilledAfterCommit, TheStateBeforeTheBatchWrittenInPlaceAfterItsCommittedLineKeepsEveryFile)
{
    int told = 0;
    const int points = ForEachKillAfterCommit([&] {
        ASSERT_EQ(Journals().size(), 1);
        if (!Read(dir_.filePath(Journals()[0])).endsWith("\nC\n"))
            return;
        ++told;
        const QStringList left = FilesOnly();
        ASSERT_NO_FATAL_FAILURE(testsupport::CopyInPlace(saved_, Database()));
        ASSERT_NO_FATAL_FAILURE(ExpectJournalKeptAndNamed(SettleAtStart()));
        EXPECT_EQ(FilesOnly(), left);
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(told, 0);
}

// The table of marks dropped after the kill: what is missing is no evidence of a rollback, so
// nothing is removed or put back and the journal stays, named.
TEST_F(LogStoreKilledAfterCommit, MarksDroppedAfterTheCommitRemoveNothing)
{
    int withKept = 0;
    const int points = ForEachKillAfterCommit([&] {
        const QStringList left = Entries();
        // Read as a rollback, the file kept aside would go back over the stored log's new one.
        const bool keptLeft = QFileInfo::exists(logs::FileJournal::KeptOf(Replaced()));
        Open().Execute("DROP TABLE FileJournalMarks");
        const QStringList problems = SettleAtStart();
        EXPECT_EQ(Entries(), left);
        if (keptLeft) {
            ++withKept;
            ASSERT_NO_FATAL_FAILURE(ExpectJournalKeptAndNamed(problems));
        } else {
            EXPECT_EQ(problems, QStringList());  // nothing left to settle that a rollback would undo
        }
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(withKept, 0);
}

// A start that keeps a journal because a file cannot go yet (the kept file's folder may not be
// written) keeps the journal's mark with it: the start after, once the file can go, still reads
// the batch as committed and settles it so (the stored log's new file stays, the kept one goes).
TEST_F(LogStoreKilledAfterCommit, AJournalKeptByAStartKeepsItsMarkForTheNextStart)
{
    int withKept = 0;
    const int points = ForEachKillAfterCommit([&] {
        const QString kept = logs::FileJournal::KeptOf(Replaced());
        if (!QFileInfo::exists(kept) || !QFileInfo::exists(Replaced()))
            return;
        ++withKept;
        const QString month = QFileInfo(Replaced()).path();
        for (const QString& path : {dir_.path(), files_, File("19")})
            QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files))
            QFile::setPermissions(dir_.filePath(name), QFileDevice::Permissions(0x6666));
        QFile::setPermissions(month, QFileDevice::Permissions(0x5555));
        const testsupport::ChildResult first = testsupport::RunWherePermissionsHold([&] {
            const QStringList problems = SettleAtStart();
            return problems.size() == 1 && problems[0].contains(kept) && Journals().size() == 1
                   && QFileInfo::exists(kept);
        });
        QFile::setPermissions(month, QFileDevice::Permissions(0x7777));
        if (first == testsupport::ChildResult::Unavailable)
            ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as");
        EXPECT_EQ(first, testsupport::ChildResult::Passed);
        EXPECT_EQ(SettleAtStart(), QStringList());
        EXPECT_EQ(Read(Replaced()), "new a");
        EXPECT_FALSE(QFileInfo::exists(kept));
        EXPECT_EQ(Journals(), QStringList());
    });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GT(withKept, 0);
}

}  // namespace
