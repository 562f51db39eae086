#include "platform/db/Sqlite.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

// An error's text without the statement it names in brackets at its end.
QString WithoutStatement(const QString& text)
{
    const qsizetype open = text.lastIndexOf(QStringLiteral(" ["));
    return open > 0 && text.endsWith(QLatin1Char(']')) ? text.left(open) : text;
}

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

// A full disk that leaves no room for the rollback journal: SQLite says only "unable to open
// database file" (and keeps the error of its read-only retry, "No such file or directory"); the
// error names the system's reason.
TEST_F(SqliteTest, AJournalAFullDiskCannotMakeIsNamedWithTheSystemsReason)
{
    const QString disk = PathOf("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString path = disk + "/t.mdb";
    // Four files in all on the disk: its folder, the database and two more take them.
    const QString text = testsupport::WithSmallDisk(disk, "size=1m,nr_inodes=4", [&] {
        try {
            db::Connection::Create(path).Execute("CREATE TABLE T (SeqNo INTEGER PRIMARY KEY)");
            db::Connection conn = db::Connection::Open(path);
            for (int n = 0; n < 8; ++n)
                QFile(disk + "/filler" + QString::number(n)).open(QIODevice::WriteOnly);
            conn.Execute("INSERT INTO T (SeqNo) VALUES (1)");
        } catch (const db::Error& e) {
            return e.Text();
        }
        return QStringLiteral("<stored>");
    });
    if (text == testsupport::kNoSmallDisk)
        GTEST_SKIP() << text.toStdString();
    EXPECT_EQ(WithoutStatement(text).toStdString(),
              (QDir::toNativeSeparators(path) + ": statement failed: unable to open database file: "
               + QString::fromLocal8Bit(std::strerror(ENOSPC)))
                  .toStdString());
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
    EXPECT_EQ(WithoutStatement(text).toStdString(),
              (QDir::toNativeSeparators(PathOf("t.mdb")) + ": statement failed: disk I/O error: "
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
        GTEST_SKIP() << "running with rights that ignore file permissions and no ordinary account to check as";
    EXPECT_EQ(result, testsupport::ChildResult::Passed);
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
