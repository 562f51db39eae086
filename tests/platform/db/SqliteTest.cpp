#include "platform/db/Sqlite.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/KilledChild.h"
#include "support/MustRun.h"
#include "support/SwapAtOpen.h"
#include "support/Unprivileged.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SqliteTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    db::Connection MakeDb()
    {
        db::Connection conn = db::Connection::Create(PathOf("t.mdb"));
        conn.Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, V REAL, Flag INTEGER, D TEXT)");
        return conn;
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(SqliteTest, OpenRefusesMissingFileAndCreatesNothing)
{
    const QString path = PathOf("none.mdb");
    EXPECT_THROW(db::Connection::Open(path), db::Error);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SqliteTest, OpenRefusesFilesThatAreNotSqliteAndLeavesThemUnchanged)
{
    const QByteArray cases[] = {
        QByteArray(),                                             // empty: SQLite would adopt it
        QByteArray("Standard Jet DB\0\0\0\0", 19) + QByteArray(2000, 'x'),
        QByteArray("SQLite format 3\0", 16),                      // header cut short
    };
    for (const QByteArray& bytes : cases) {
        const QString path = PathOf("other.mdb");
        WriteFile(path, bytes);
        try {
            db::Connection::Open(path);
            ADD_FAILURE() << "opened a non-database of " << bytes.size() << " bytes";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.Text().contains("not an SQLite database")) << e.what();
        }
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(SqliteTest, CreateNeverOverwritesAnExistingFile)
{
    const QString path = PathOf("x.mdb");
    WriteFile(path, "precious");
    EXPECT_THROW(db::Connection::Create(path), db::Error);
    EXPECT_EQ(ReadFile(path), QByteArray("precious"));
}

TEST_F(SqliteTest, CreatedFileIsRecognisedAndReopened)
{
    {
        db::Connection empty = db::Connection::Create(PathOf("empty.mdb"));
    }
    EXPECT_NO_THROW(db::Connection::Open(PathOf("empty.mdb")));  // a new file is a database at once

    {
        db::Connection conn = MakeDb();
    }
    EXPECT_TRUE(db::LooksLikeSqliteFile(PathOf("t.mdb")));
    db::Connection conn = db::Connection::Open(PathOf("t.mdb"));
    EXPECT_TRUE(conn.HasTable("t"));
    EXPECT_TRUE(conn.HasColumn("T", "name"));
    EXPECT_FALSE(conn.HasColumn("T", "Other"));
    EXPECT_EQ(conn.Columns("T"), (QStringList{"SeqNo", "Name", "V", "Flag", "D"}));
}

TEST_F(SqliteTest, BoundValuesRoundTripWithNullsAndApostrophes)
{
    db::Connection conn = MakeDb();
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    conn.Prepare("INSERT INTO T VALUES (?, ?, ?, ?, ?)")
        .Bind(1, 1).Bind(2, QString("O'Neil'; DROP TABLE T; --")).BindSingle(3, 12.3f).BindBool(4, true)
        .BindDateTime(5, when).Run();
    conn.Prepare("INSERT INTO T VALUES (?, ?, ?, ?, ?)")
        .Bind(1, 2).BindNull(2).BindNull(3).BindBool(4, false).BindDateTime(5, QDateTime()).Run();

    db::Statement q = conn.Prepare("SELECT Name, V, Flag, D FROM T WHERE Name = ?");
    q.Bind(1, QString("o'neil'; drop table t; --"));  // NOCASE finds it
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnText(0), "O'Neil'; DROP TABLE T; --");
    EXPECT_EQ(q.ColumnDouble(1), 12.3);
    EXPECT_EQ(q.ColumnInt64(2), -1);
    EXPECT_TRUE(q.ColumnBool(2));
    EXPECT_EQ(q.ColumnText(3), "2024-02-29 23:59:58");
    EXPECT_EQ(q.ColumnDateTime(3), when);
    EXPECT_FALSE(q.Step());

    db::Statement n = conn.Prepare("SELECT Name, V, Flag, D FROM T WHERE SeqNo = 2");
    ASSERT_TRUE(n.Step());
    EXPECT_TRUE(n.IsNull(0));
    EXPECT_TRUE(n.IsNull(1));
    EXPECT_FALSE(n.IsNull(2));
    EXPECT_FALSE(n.ColumnBool(2));
    EXPECT_TRUE(n.IsNull(3));
    EXPECT_FALSE(n.ColumnDateTime(3).isValid());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(n.ColumnValue(0)));
    EXPECT_EQ(n.ColumnIndex("flag"), 2);
}

TEST_F(SqliteTest, TextIsCutToTheColumnSize)
{
    db::Connection conn = MakeDb();
    conn.Prepare("INSERT INTO T (SeqNo, Name) VALUES (1, ?)").BindText(1, "ABCDEFGHIJ", 5).Run();
    db::Statement q = conn.Prepare("SELECT Name FROM T");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnText(0), "ABCDE");
    EXPECT_EQ(db::CutText("abc", 0), "abc");
    EXPECT_EQ(db::CutText(QString::fromUtf8("a\xF0\x9F\x98\x80"), 2), "a");  // no half surrogate pair
    // A stored text keeps what it holds, as it is: only the shown one hides its control characters.
    const QString stored = QString("a") + QChar(0) + "\x1b\r\n" + QChar(0xDE00) + QChar(0x202E);
    EXPECT_EQ(db::CutText(stored + "bc", int(stored.size())), stored);
}

// An error after which SQLite rolled the transaction back by itself is kept as the reason for
// what fails after it; a transaction the program ends itself, or a new one, has none.
TEST_F(SqliteTest, TheErrorThatRolledATransactionBackIsItsReason)
{
    db::Connection conn = MakeDb();
    conn.Execute("CREATE TRIGGER Full BEFORE INSERT ON T WHEN NEW.SeqNo = 2 "
                 "BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END");
    const struct {
        const char* name;
        std::function<void()> fail;  // the statement that rolls the transaction back
    } roads[] = {
        {"a prepared statement", [&] { conn.Prepare("INSERT INTO T (SeqNo) VALUES (2)").Run(); }},
        {"an executed text", [&] { conn.Execute("INSERT INTO T (SeqNo) VALUES (2)"); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        db::Transaction tx(conn);
        conn.Execute("SAVEPOINT s");
        conn.Prepare("INSERT INTO T (SeqNo) VALUES (1)").Run();
        EXPECT_EQ(conn.RolledBackBy(), QString());
        EXPECT_THROW(road.fail(), db::Error);
        EXPECT_FALSE(conn.InTransaction());
        EXPECT_TRUE(conn.RolledBackBy().contains("database or disk is full")) << qPrintable(conn.RolledBackBy());
        try {
            conn.Execute("RELEASE s");  // a consequence, not the reason: the first stays
        } catch (const db::Error&) {
        }
        EXPECT_TRUE(conn.RolledBackBy().contains("database or disk is full")) << qPrintable(conn.RolledBackBy());
    }
    {
        db::Transaction tx(conn);
        EXPECT_EQ(conn.RolledBackBy(), QString()) << "a new transaction has no reason yet";
        try {
            conn.Prepare("INSERT INTO T (SeqNo) VALUES (3)").Run();
            conn.Prepare("INSERT INTO T (SeqNo) VALUES (3)").Run();  // refused; the transaction stays
        } catch (const db::Error&) {
        }
        EXPECT_TRUE(conn.InTransaction());
        EXPECT_EQ(conn.RolledBackBy(), QString());
    }  // rolled back by the program
    EXPECT_EQ(conn.RolledBackBy(), QString());
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted)
{
    db::Connection conn = MakeDb();
    {
        db::Transaction tx(conn);
        conn.Prepare("INSERT INTO T (SeqNo) VALUES (1)").Run();
        EXPECT_TRUE(conn.InTransaction());
    }
    EXPECT_FALSE(conn.InTransaction());
    {
        db::Transaction tx(conn);
        conn.Prepare("INSERT INTO T (SeqNo) VALUES (2)").Run();
        tx.Commit();
    }
    try {
        db::Transaction tx(conn);
        conn.Prepare("INSERT INTO T (SeqNo) VALUES (3)").Run();
        conn.Prepare("INSERT INTO T (SeqNo) VALUES (2)").Run();  // duplicate key: the whole log is lost
        tx.Commit();
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.Code(), 19);  // SQLITE_CONSTRAINT
    }
    db::Statement q = conn.Prepare("SELECT group_concat(SeqNo) FROM T");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnText(0), "2");
}

TEST_F(SqliteTest, ErrorsNameTheFileAndTheStatement)
{
    db::Connection conn = MakeDb();
    try {
        conn.Prepare("SELECT Missing FROM T");
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.Text().contains("t.mdb")) << e.what();
        EXPECT_TRUE(e.Text().contains("Missing")) << e.what();
    }
    EXPECT_THROW(conn.Prepare("SELECT 1; SELECT 2"), db::Error);
    db::Statement q = conn.Prepare("SELECT SeqNo FROM T");
    EXPECT_THROW(q.ColumnText(3), db::Error);
    EXPECT_THROW(q.ColumnIndex("Nope"), db::Error);
    EXPECT_THROW(conn.Prepare("SELECT :a").ParameterIndex(":b"), db::Error);
}

// The disk is full only for the moment the journal is made: it fills, the open goes through, and
// the disk is freed again at once.
// A socket of nobody's bound at path (what a server leaves in a folder); false when none could be.
bool PlantSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// What someone who may write the database's folder can put at a name SQLite opens beside the
// database, of a kind whose open waits (a FIFO: not even a signal ends that wait) or may do
// something (a device), a socket, or a second name of a file of somebody's (a hard link, whose file
// SQLite would write its journal into, and then remove this name of it). The statement that meets
// it fails at once with a reason that names it and says what to do, whether it was there when the
// database was opened, came before a write or came inside a transaction before its first write; it
// stays where it is, the file under its other name is as it was, and so is the database.
TEST_F(SqliteTest, WhatSQLiteMayNotWriteBesideTheDatabaseIsRefusedAtOnceWithWhatToDo)
{
    // A file of the user's whose first byte is 0, as in many binary formats: SQLite takes such a
    // journal for one that needs no playing back.
    const QString victim = PathOf("clip.bin");
    const QByteArray victimBytes("\0clip of somebody's", 19);
    WriteFile(victim, victimBytes);
    const struct {
        const char* name;
        const char* words;
        mode_t type;
        std::function<bool(const QByteArray&)> plant;
    } kinds[] = {
        {"FIFO", "it is a FIFO, not a file", S_IFIFO, [](const QByteArray& at) { return ::mkfifo(at.constData(), 0600) == 0; }},
        {"socket", "it is a socket, not a file", S_IFSOCK, PlantSocket},
        // The null device's numbers: whatever SQLite wrote there would be lost.
        {"device", "it is a device, not a file", S_IFCHR,
         [](const QByteArray& at) { return ::mknod(at.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
        {"hard link",
         "it is a hard link: it has another name as well, and writing into it would change the file under that name too",
         S_IFREG, [&victim](const QByteArray& at) { return ::link(QFile::encodeName(victim).constData(), at.constData()) == 0; }},
    };
    enum Moment { AtTheOpen, BeforeAWrite, InATransaction };
    const struct {
        const char* name;
        const char* suffix;
        Moment moment;
    } places[] = {
        {"the journal, at the open", "-journal", AtTheOpen},
        {"the journal, before a write", "-journal", BeforeAWrite},
        {"the journal, inside a transaction", "-journal", InATransaction},
        {"the write-ahead log, at the open", "-wal", AtTheOpen},
        {"the write-ahead log, before a write", "-wal", BeforeAWrite},
    };
    const QString path = PathOf("t.mdb");
    MakeDb().Execute("INSERT INTO T (SeqNo, Name) VALUES (1, 'kept')");
    std::string notPlanted;
    for (const auto& kind : kinds) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(kind.name) + " at " + place.name);
            const QString at = path + place.suffix;
            const QByteArray native = QFile::encodeName(at);
            // Planted in the child, where the moment comes.
            const QString answer = testsupport::WithinSeconds(10, [&]() -> QString {
                try {
                    if (place.moment == AtTheOpen && !kind.plant(native))
                        return QStringLiteral("<not planted> ") + QString::fromLocal8Bit(std::strerror(errno));
                    db::Connection conn = db::Connection::Open(path);
                    if (place.moment == InATransaction)
                        conn.Execute("BEGIN IMMEDIATE");
                    if (place.moment != AtTheOpen && !kind.plant(native))
                        return QStringLiteral("<not planted> ") + QString::fromLocal8Bit(std::strerror(errno));
                    conn.Execute("INSERT INTO T (SeqNo, Name) VALUES (2, 'new')");
                    if (place.moment == InATransaction)
                        conn.Execute("COMMIT");
                } catch (const db::Error& e) {
                    return e.Text();
                }
                return QStringLiteral("<stored>");
            });
            if (answer.startsWith(QLatin1String("<not planted> "))) {
                notPlanted = std::string("no ") + kind.name + " can be made here: " + answer.mid(14).toStdString();
                continue;
            }
            EXPECT_TRUE(db::WithoutStatement(answer).endsWith(
                QDir::toNativeSeparators(at) + ": " + kind.words
                + ". The database cannot be used while it is there: remove it."))
                << answer.toStdString();
            struct stat st {};
            EXPECT_TRUE(::lstat(native.constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind.type)
                << "what was planted did not stay";
            EXPECT_EQ(ReadFile(victim), victimBytes);
            ::unlink(native.constData());
            db::Connection conn = db::Connection::Open(path);
            db::Statement q = conn.Prepare("SELECT group_concat(Name) FROM T");
            ASSERT_TRUE(q.Step());
            EXPECT_EQ(q.ColumnText(0).toStdString(), "kept");
        }
    }
    if (!notPlanted.empty())
        ZL4_CANNOT_RUN_HERE(notPlanted);
}

// A refused open is the reason of the statement that met it, and of no later one: a statement run
// whole, and a value bound to a statement made before, that fail for reasons of their own after
// the FIFO was taken away do not tell the user to remove it.
TEST_F(SqliteTest, ALaterErrorIsNotToldAsTheRefusedOpenOfAnEarlierStatement)
{
    const QString path = PathOf("t.mdb");
    MakeDb().Execute("INSERT INTO T (SeqNo, Name) VALUES (1, 'kept')");
    const QByteArray journal = QFile::encodeName(path + "-journal");
    const QString answer = testsupport::WithinSeconds(10, [&]() -> QString {
        QStringList told;
        db::Connection conn = db::Connection::Open(path);
        db::Statement made = conn.Prepare("SELECT Name FROM T WHERE SeqNo = ?");
        const struct {
            const char* name;
            std::function<void()> fail;
        } laterErrors[] = {
            {"statement", [&] { conn.Execute("INSERT INTO T (SeqNo, Name) VALUES (1, 'twice')"); }},
            {"bind", [&] { made.Bind(2, int64_t{1}); }},
        };
        for (const auto& later : laterErrors) {
            if (::mkfifo(journal.constData(), 0600) != 0)
                return QStringLiteral("<not planted> ") + QString::fromLocal8Bit(std::strerror(errno));
            try {
                conn.Execute("INSERT INTO T (SeqNo, Name) VALUES (2, 'new')");
                told << QStringLiteral("<stored beside a FIFO>");
            } catch (const db::Error& e) {
                told << e.Text();
            }
            ::unlink(journal.constData());
            try {
                later.fail();
                told << QString::fromLatin1(later.name) + QStringLiteral(": <no error>");
            } catch (const db::Error& e) {
                told << QString::fromLatin1(later.name) + QStringLiteral(": ") + e.Text();
            }
        }
        return told.join(u'\n');
    });
    if (answer.startsWith(QLatin1String("<not planted> ")))
        ZL4_CANNOT_RUN_HERE("no FIFO can be made here: " + answer.mid(14).toStdString());
    const QStringList told = answer.split(u'\n');
    ASSERT_EQ(told.size(), 4) << answer.toStdString();
    const QString remove = QStringLiteral("it is a FIFO, not a file. The database cannot be used while it is there: remove it.");
    for (int i : {0, 2})
        EXPECT_TRUE(db::WithoutStatement(told[i]).endsWith(remove)) << told[i].toStdString();
    for (int i : {1, 3}) {
        EXPECT_FALSE(told[i].contains(QStringLiteral("FIFO"))) << told[i].toStdString();
        EXPECT_FALSE(told[i].contains(QStringLiteral("<no error>"))) << told[i].toStdString();
    }
}

// A database kept in write-ahead mode, whose shared memory SQLite maps and writes: a second name
// of somebody's file there is refused as at the journal, and the file keeps its bytes.
TEST_F(SqliteTest, AHardLinkAtTheSharedMemoryOfAWriteAheadLogIsRefused)
{
    const QString path = PathOf("t.mdb");
    {
        db::Connection conn = MakeDb();
        db::Statement mode = conn.Prepare("PRAGMA journal_mode = WAL");
        ASSERT_TRUE(mode.Step());
        ASSERT_EQ(mode.ColumnText(0).toStdString(), "wal");
    }
    const QString victim = PathOf("clip.bin");
    const QByteArray victimBytes("\0clip of somebody's", 19);
    WriteFile(victim, victimBytes);
    const QString at = path + "-shm";
    ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(at).constData()), 0);
    QString answer = "<stored>";
    try {
        db::Connection::Open(path).Execute("INSERT INTO T (SeqNo, Name) VALUES (1, 'new')");
    } catch (const db::Error& e) {
        answer = e.Text();
    }
    EXPECT_TRUE(db::WithoutStatement(answer).endsWith(
        QDir::toNativeSeparators(at)
        + ": it is a hard link: it has another name as well, and writing into it would change the file under that name "
          "too. The database cannot be used while it is there: remove it."))
        << answer.toStdString();
    EXPECT_EQ(ReadFile(victim), victimBytes);
    EXPECT_EQ(QFileInfo(at).exists(), true);
}

// The database's own name holding a FIFO: the check of its header, made before SQLite is let near
// it, answers at once.
TEST_F(SqliteTest, AFifoAtTheDatabasesNameIsRefusedAtOnce)
{
    const QString path = PathOf("t.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString answer = testsupport::WithinSeconds(10, [&]() -> QString {
        const bool looks = db::LooksLikeSqliteFile(path);
        try {
            db::Connection::Open(path);
        } catch (const db::Error& e) {
            return (looks ? "looks like one; " : "") + e.Text();
        }
        return QStringLiteral("<opened>");
    });
    EXPECT_EQ(answer.toStdString(), (QDir::toNativeSeparators(path) + ": not a database file").toStdString());
}

namespace momentary {

using SystemOpen = int (*)(const char*, int, int);
SystemOpen g_inner = nullptr;
QByteArray g_disk;

int OpenOnAFullDisk(const char* path, int flags, int mode)
{
    if (!(flags & O_CREAT) || !QByteArray(path).endsWith("-journal"))
        return g_inner(path, flags, mode);
    QList<QByteArray> fillers;
    for (int n = 0;; ++n) {
        const QByteArray filler = g_disk + "/filler" + QByteArray::number(n);
        const int fd = ::open(filler.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        ::close(fd);
        fillers << filler;
    }
    const int fd = g_inner(path, flags, mode);
    const int err = errno;
    for (const QByteArray& filler : fillers)
        ::unlink(filler.constData());
    errno = err;
    return fd;
}

// From now on SQLite's opens in this process go through OpenOnAFullDisk.
void Install(const QString& disk)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    g_disk = QFile::encodeName(disk);
    g_inner = reinterpret_cast<SystemOpen>(vfs->xGetSystemCall(vfs, "open"));
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenOnAFullDisk));
}

}  // namespace momentary

// A backup made with `cp -al` gives the database a second name in another folder. The database is
// the user's and is opened as it is found: the rule that writes in place only into a file with one
// name is for SQLite's files beside it, so the database opens and stores, and the row is seen under
// the other name as well, since it is the same file (what a copy made with hard links is).
TEST_F(SqliteTest, ADatabaseWithASecondNameOpensAndStores)
{
    MakeDb();
    const QString path = PathOf("t.mdb");
    ASSERT_TRUE(QDir().mkpath(PathOf("backup")));
    const QString second = PathOf("backup/t.mdb");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    {
        db::Connection conn = db::Connection::Open(path);
        db::Transaction tx(conn);
        conn.Prepare("INSERT INTO T (SeqNo, Name) VALUES (1, ?)").Bind(1, "stored").Run();
        tx.Commit();
    }
    for (const QString& name : {path, second}) {
        SCOPED_TRACE(name.toStdString());
        db::Connection conn = db::Connection::Open(name);
        db::Statement q = conn.Prepare("SELECT Name FROM T WHERE SeqNo = 1");
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.ColumnText(0).toStdString(), "stored");
    }
    EXPECT_EQ(QFileInfo(path).size(), QFileInfo(second).size());
}

// Someone who may write the database's folder puts a symbolic link at one of SQLite's names at the
// very moment SQLite opens it, after every look at the name. No open goes through it: the file it
// leads to (another database of the user's, in the same folder) keeps its bytes, the statement
// fails with the reason, and the link stays. A database just made and not opened is not removed
// either, since what is at its name is no longer the file that was made.
TEST_F(SqliteTest, ASymbolicLinkPutAtANameAsSQLiteOpensItIsNeitherFollowedNorRemoved)
{
    const QString path = PathOf("t.mdb");
    const QString other = PathOf("other.mdb");
    const QString remove = QStringLiteral(": it is a link, not a file SQLite wrote. The database cannot be used while it is there: remove it.");
    enum Work { Store, Make };
    const struct {
        const char* what;
        const char* suffix;
        bool writeAheadLog;
        Work work;
        QString told;  // how the error ends, its statement left out
    } cases[] = {
        {"the database, as it is opened", "", false, Store, ": " + QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"the database, as it is made", "", false, Make, QDir::toNativeSeparators(path) + remove},
        {"the journal", "-journal", false, Store, QDir::toNativeSeparators(path + "-journal") + remove},
        {"the write-ahead log", "-wal", true, Store, QDir::toNativeSeparators(path + "-wal") + remove},
        {"the shared memory of the write-ahead log", "-shm", true, Store, QDir::toNativeSeparators(path + "-shm") + remove},
    };
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                          | QFile::WriteOther;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : {path, path + "-journal", path + "-wal", path + "-shm", other})
            ::unlink(QFile::encodeName(name).constData());
        {
            db::Connection conn = db::Connection::Create(other);
            conn.Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY, Name TEXT)");
            conn.Execute("INSERT INTO T VALUES (1, 'the user''s')");
        }
        if (c.work == Store) {
            db::Connection conn = MakeDb();
            if (c.writeAheadLog) {
                db::Statement mode = conn.Prepare("PRAGMA journal_mode = WAL");
                ASSERT_TRUE(mode.Step());
                ASSERT_EQ(mode.ColumnText(0).toStdString(), "wal");
            }
        }
        QFile::setPermissions(path, everyone);
        QFile::setPermissions(other, everyone);
        QFile::setPermissions(dir.path(), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        const QByteArray otherBefore = ReadFile(other);
        const QString at = path + c.suffix;
        bool put = false;
        std::string why;
        const testsupport::SwapEnd end = testsupport::SwapAtOpen(
            at, [](int flags) { return (flags & O_ACCMODE) == O_RDWR; }, 10,
            [&] { put = testsupport::PutAt(at, testsupport::Put::SymbolicLink, other); },
            [&] {
                QString told = QStringLiteral("<stored>");
                try {
                    if (c.work == Make) {
                        db::Connection::Create(path);
                    } else {
                        db::Connection::Open(path).Execute("INSERT INTO T (SeqNo, Name) VALUES (2, 'new')");
                    }
                } catch (const db::Error& e) {
                    told = db::WithoutStatement(e.Text());
                }
                if (told.endsWith(c.told))
                    return true;
                std::fprintf(stderr, "told: %s\n", told.toUtf8().constData());
                return false;
            },
            &why);
        if (end == testsupport::SwapEnd::Unavailable)
            ZL4_CANNOT_RUN_HERE("nothing can be put at the name as it is opened: " + why);
        EXPECT_TRUE(put);
        EXPECT_EQ(end, testsupport::SwapEnd::Passed) << "0 passed, 1 failed, 2 timed out, 3 not reached";
        EXPECT_EQ(ReadFile(other), otherBefore) << "written through the link";
        EXPECT_TRUE(QFileInfo(at).isSymLink()) << "the link was taken away";
    }
}

// A symbolic link at the database's name when it is opened: SQLite is asked never to open the
// database through one (SQLITE_OPEN_NOFOLLOW), so the file it leads to keeps its bytes and the link
// stays; the header check before it only looked.
TEST_F(SqliteTest, ASymbolicLinkAtTheDatabasesNameIsNotOpened)
{
    const QString other = PathOf("other.mdb");
    db::Connection::Create(other).Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY)");
    const QByteArray before = ReadFile(other);
    const QString path = PathOf("t.mdb");
    ASSERT_TRUE(QFile::link(other, path));
    QString told = QStringLiteral("<stored>");
    try {
        db::Connection::Open(path).Execute("INSERT INTO T (SeqNo) VALUES (1)");
    } catch (const db::Error& e) {
        told = e.Text();
    }
    EXPECT_TRUE(told.startsWith(QDir::toNativeSeparators(path) + ": cannot open the database: ")) << told.toStdString();
    EXPECT_EQ(ReadFile(other), before);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// The statement is cut off at the last " [": a folder's name may hold one too (a data folder kept
// as "ZL4 [old]"), and an error without a statement keeps such a name whole.
TEST_F(SqliteTest, AnErrorIsCutAtItsStatementAlsoInAFolderWhoseNameHoldsABracket)
{
    ASSERT_TRUE(QDir().mkpath(PathOf("ZL4 [old]")));
    const QString path = PathOf("ZL4 [old]/t.mdb");
    const QString file = QDir::toNativeSeparators(path);
    db::Connection::Create(path).Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY)");
    const struct {
        const char* what;
        std::function<void()> fail;
        QString withoutStatement;
    } cases[] = {
        {"a statement that fails", [&] { db::Connection::Open(path).Prepare("SELECT Missing FROM T"); },
         file + ": cannot prepare a statement: no such column: Missing"},
        {"no statement", [&] { db::Connection::Open(PathOf("ZL4 [old]/none.mdb")); },
         QDir::toNativeSeparators(PathOf("ZL4 [old]/none.mdb")) + ": the database file does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString told;
        try {
            c.fail();
        } catch (const db::Error& e) {
            told = e.Text();
        }
        EXPECT_EQ(db::WithoutStatement(told).toStdString(), c.withoutStatement.toStdString()) << told.toStdString();
    }
}

// A full disk that leaves no room for the rollback journal: SQLite says only "unable to open
// database file" and keeps the error of its read-only retry, "No such file or directory"; the
// error names the full disk, also when the disk had room again a moment later.
TEST_F(SqliteTest, AJournalAFullDiskCannotMakeIsNamedWithTheSystemsReason)
{
    const struct {
        const char* name;
        const char* disk;
        bool forAMoment;
    } cases[] = {
        // Four files in all on the disk: its folder, the database and two more take them.
        {"full", "size=1m,nr_inodes=4", false},
        {"full for a moment", "size=1m,nr_inodes=8", true},
    };
    const QString disk = PathOf("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString path = disk + "/t.mdb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = testsupport::WithSmallDisk(disk, c.disk, [&] {
            try {
                db::Connection::Create(path).Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY)");
                db::Connection conn = db::Connection::Open(path);
                if (c.forAMoment) {
                    momentary::Install(disk);
                } else {
                    for (int n = 0; n < 8; ++n)
                        QFile(disk + "/filler" + QString::number(n)).open(QIODevice::WriteOnly);
                }
                conn.Execute("INSERT INTO T (SeqNo) VALUES (1)");
            } catch (const db::Error& e) {
                return e.Text();
            }
            return QStringLiteral("<stored>");
        });
        if (text == testsupport::kNoSmallDisk)
            ZL4_CANNOT_RUN_HERE(text.toStdString());
        EXPECT_EQ(db::WithoutStatement(text).toStdString(),
                  (QDir::toNativeSeparators(path)
                   + ": statement failed: A file of the database cannot be opened. (unable to open database file): "
                     "The disk is full. ("
                   + QString::fromLocal8Bit(std::strerror(ENOSPC)) + ")")
                      .toStdString());
    }
}

// A statement whose journal cannot be made (a link to nowhere holds its name, which is never
// followed), killed at each of its file operations in turn: nothing is left beside the database
// that the next start does not clear.
TEST_F(SqliteTest, AStatementThatCannotMakeItsJournalKilledAtAnyMomentLeavesNothingBeside)
{
    const QString path = PathOf("t.mdb");
    const QStringList expected = {"t.mdb", "t.mdb-journal"};
    const int points = testsupport::ForEachKillPoint(
        [&] {
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            MakeDb();
            QFile::link(PathOf("nowhere"), path + "-journal");
        },
        [&] {
            try {
                db::Connection::Open(path).Execute("INSERT INTO T (SeqNo) VALUES (1)");
            } catch (const db::Error& e) {
                if (db::WithoutStatement(e.Text()).endsWith(QDir::toNativeSeparators(path) + "-journal: it is a link, not a file SQLite wrote. "
                                                        "The database cannot be used while it is there: remove it."))
                    return;  // the child ends well only with the link named as the reason
                throw;
            }
            throw std::runtime_error("stored without a journal");
        },
        [&](int n, bool) {
            SCOPED_TRACE(n);
            db::RemoveProbeLeftovers(path);  // as the next start does
            EXPECT_EQ(testsupport::FolderEntries(dir.path()).join(", ").toStdString(), expected.join(", ").toStdString());
        });
    if (points == 0 && IsSkipped())
        return;  // no kill points here: skipped with the reason (under CI it failed)
    EXPECT_GE(points, 1);
}

// Beside the database lie things of a probe's or a similar name that a killed probe did not leave:
// the start removes only an empty file of exactly a probe's name whose process has ended.
TEST_F(SqliteTest, TheStartRemovesOnlyProbesOfEndedProcesses)
{
    MakeDb();
    const QByteArray dead = QByteArray::number(testsupport::EndedProcess());
    const QByteArray live = QByteArray::number(::getpid());
    const QString victim = PathOf("victim.txt");
    WriteFile(victim, "not ours");
    enum Kind { File, Written, Link, Folder, HardLink, Fifo };
    const struct {
        QByteArray name;
        Kind kind;
        bool removed;
    } planted[] = {
        {"t.mdb.zl4-probe-" + dead + "-0", File, true},
        {"t.mdb.zl4-probe-" + dead + "-17", File, true},
        {"t.mdb.zl4-probe-" + live + "-0", File, false},  // its process is alive
        {"t.mdb.zl4-probe-" + dead + "-1", Link, false},
        {"t.mdb.zl4-probe-" + dead + "-2", Folder, false},
        {"t.mdb.zl4-probe-" + dead + "-3", HardLink, false},
        {"t.mdb.zl4-probe-" + dead + "-4", Fifo, false},
        {"t.mdb.zl4-probe-" + dead + "-5", Written, false},  // a probe was never written
        {"t.mdb.zl4-probe-" + dead + "-", File, false},
        {"t.mdb.zl4-probe-" + dead + "-05", File, false},
        {"t.mdb.zl4-probe-0" + dead + "-0", File, false},
        {"t.mdb.zl4-probe--0", File, false},
        {"t.mdb.zl4-probe-" + dead + "-0.bak", File, false},
        {"t.mdb.zl4-probe-" + dead + "-0-0", File, false},
        {"x.mdb.zl4-probe-" + dead + "-0", File, false},  // another file's
        {"t.mdb.zl4-probe-99999999999-0", File, false},
    };
    QStringList stay = {"t.mdb", "victim.txt"};
    for (const auto& p : planted) {
        const QString at = PathOf(QFile::decodeName(p.name));
        const QByteArray native = QFile::encodeName(at);
        switch (p.kind) {
        case File: WriteFile(at, {}); break;
        case Written: WriteFile(at, "somebody's notes"); break;
        case Link: ASSERT_TRUE(QFile::link(victim, at)); break;
        case Folder: ASSERT_TRUE(QDir().mkpath(at)); break;
        case HardLink: ASSERT_EQ(::link(QFile::encodeName(victim).constData(), native.constData()), 0); break;
        case Fifo: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
        }
        if (!p.removed)
            stay << QFile::decodeName(p.name);
    }
    stay.sort();
    db::RemoveProbeLeftovers(PathOf("t.mdb"));
    EXPECT_EQ(testsupport::FolderEntries(dir.path()).join(", ").toStdString(), stay.join(", ").toStdString());
    EXPECT_EQ(ReadFile(victim), QByteArray("not ours"));
}

// A write the system refuses part of the way (the disk fills): SQLite's "disk I/O error" is named
// with the system's reason of the write that failed.
TEST_F(SqliteTest, AWriteTheSystemRefusesIsNamedWithTheSystemsReason)
{
    MakeDb().Execute("INSERT INTO T (SeqNo, Name) VALUES (1, 'kept')");
    const QString text = testsupport::WithFileSizeLimit(QFileInfo(PathOf("t.mdb")).size(), [this] {
        try {
            db::Connection conn = db::Connection::Open(PathOf("t.mdb"));
            conn.Execute("INSERT INTO T (SeqNo, Name) VALUES (2, zeroblob(100000))");
        } catch (const db::Error& e) {
            return e.Text();
        }
        return QStringLiteral("<stored>");
    });
    EXPECT_EQ(db::WithoutStatement(text).toStdString(),
              (QDir::toNativeSeparators(PathOf("t.mdb"))
               + ": statement failed: An input/output error occurred. (disk I/O error): "
               + QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    // Nothing of the write is in the file.
    db::Connection conn = db::Connection::Open(PathOf("t.mdb"));
    db::Statement q = conn.Prepare("SELECT COUNT(*) FROM T");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnInt64(0), 1);
}

TEST_F(SqliteTest, SingleIsStoredAsItsShortestDecimal)
{
    EXPECT_EQ(db::SingleToStored(12.3f), 12.3);
    EXPECT_EQ(db::SingleToStored(-101.0f), -101.0);
    EXPECT_EQ(db::SingleToStored(0.1f), 0.1);
}

TEST_F(SqliteTest, ReadOnlyFileOpensReadOnlyAndRefusesWrites)
{
    {
        db::Connection conn = MakeDb();
    }
    const QString path = PathOf("t.mdb");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFileInfo(path).isWritable()) {
        db::Connection conn = db::Connection::Open(path);
        EXPECT_TRUE(conn.IsReadOnly());
        EXPECT_THROW(conn.Prepare("INSERT INTO T (SeqNo) VALUES (1)").Run(), db::Error);
        return;
    }
    // Root ignores file permissions: check as an ordinary account.
    const QByteArray before = ReadFile(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const testsupport::ChildResult result = testsupport::RunUnprivileged([path] {
        db::Connection conn = db::Connection::Open(path);
        if (!conn.IsReadOnly())
            return false;
        try {
            conn.Prepare("INSERT INTO T (SeqNo) VALUES (1)").Run();
        } catch (const db::Error&) {
            return true;
        }
        return false;
    });
    if (result == testsupport::ChildResult::Unavailable)
        ZL4_CANNOT_RUN_HERE("running with rights that ignore file permissions and no ordinary account to check as");
    EXPECT_EQ(result, testsupport::ChildResult::Passed);
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
