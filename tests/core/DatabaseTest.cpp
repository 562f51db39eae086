/*
 * Exercises the program's SQLite database and its lock file: the created schema against the table
 * definitions, the indexes the queries use, the first and later starts, upgrades of older files,
 * refusal of files that are not the program's, recovery after a creation killed midway, and the
 * lock between real processes and accounts. Each DatabaseTest starts with no database open and its
 * own temporary folder, and most tests go through OpenDatabaseAndLock, then OpenDatabase for a
 * connection, then CloseDatabase. Cases that need a second process use this binary itself as a
 * second copy (LockChild), a fork, or testsupport helpers that run a check under another account
 * or while something is swapped at a name. Where such a helper reports it is unavailable, the test
 * reports that it cannot run here instead of passing. PowerEventTest fills one Log_head row and
 * four power events in SetUp, and its tests read them back.
 */
#include "core/Database.h"
#include "core/DatabaseLock.h"
#include "core/DatabaseQuery.h"
#include "core/DatabaseSchema.h"
#include "core/modMain.h"
#include "DatabaseFixture.h"
#include "support/MustRun.h"
#include "support/KilledChild.h"
#include "support/QueryPlan.h"
#include "support/FileSizeLimit.h"
#include "support/SwapAtOpen.h"
#include "support/OpenWatch.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// When this test binary is started with ZL4_LOCK_CHILD=<path>, it is a second copy of the
// program: it tries the lock, prints "<result>|<computer>|<user>", holds a taken lock until its
// standard input ends, and exits before any test runs.
const bool kIsLockChild = [] {
    const QByteArray path = qgetenv("ZL4_LOCK_CHILD");
    // An unset or empty variable marks an ordinary test run: the flag is false and nothing else in
    // this initializer runs.
    if (path.isEmpty())
        return false;
    modMain::DatabaseLock lock;
    // The names are fixed so the parent can recognise them, in the lock file's bytes and in the
    // refusal message, as this child's.
    const auto result = lock.Acquire(QString::fromLocal8Bit(path), "child-host", "child-user");
    // When this copy takes the lock itself, the holder names are empty, so the parent expects the
    // line that ResultLine(Held, "", "") builds.
    std::printf("%d|%s|%s\n", static_cast<int>(result), lock.HolderComputer().toUtf8().constData(),
                lock.HolderUser().toUtf8().constData());
    // Standard output is a pipe to the parent's QProcess and is buffered; without the flush the
    // parent's wait for a line would time out while this copy sits waiting on standard input.
    std::fflush(stdout);
    if (result == modMain::DatabaseLock::Result::Held) {
        // The lock stays held while this loop reads; it ends only when the parent closes the write
        // channel, and the line's contents are thrown away.
        char line[16];
        while (std::fgets(line, sizeof line, stdin)) {
        }
        // Only this normal end releases, and so deletes, the lock file; a copy killed by Crash
        // never gets here and leaves the file behind.
        lock.Release();
    }
    // _exit skips atexit handlers and static destructors, so the copy neither runs tests nor tears
    // anything down; the parent reads only the printed line, not the exit status.
    _exit(0);
}();

// A second copy of the program holding or trying a lock: the constructor starts it and reads its
// one result line, and the object's lifetime bounds how long a taken lock is held.
class LockChild {
public:
    explicit LockChild(const QString& lockPath)
    {
        // The child gets this process's whole environment plus the variable naming the lock path,
        // which turns it into a lock child.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZL4_LOCK_CHILD", lockPath);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
        // Each wait is capped at ten seconds; if no line comes, line stays empty and the caller's
        // comparison fails instead of hanging.
        process.waitForStarted(10000);
        process.waitForReadyRead(10000);
        // trimmed drops the newline that the child's printf ends with, so the text equals what
        // ResultLine builds.
        line = QString::fromUtf8(process.readLine()).trimmed();
    }
    // Closing standard input ends the child's read loop; it is killed only if it has not ended
    // within ten seconds, and the last wait reaps it. After Finish or Crash these calls meet an
    // ended process.
    ~LockChild()
    {
        process.closeWriteChannel();
        // A child that refused the lock has exited already, so this wait returns at once for it.
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(1000);
    }
    // A normal end: the child releases the lock, which deletes its file, before this returns.
    void Finish()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }
    // QProcess::kill sends SIGKILL on this platform, so the child cannot release: its lock file is
    // left in place, as after a crash.
    void Crash()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;
    QString line;
};

// Builds the line a lock child prints, for comparing whole. For example ResultLine(HeldByOther,
// "host-a", "user-a") gives the enum's number, then "|host-a|user-a".
QString ResultLine(modMain::DatabaseLock::Result result, const QString& computer, const QString& user)
{
    return QStringLiteral("%1|%2|%3").arg(static_cast<int>(result)).arg(computer, user);
}

// ---------------------------------------------------------------- schema

TEST_F(DatabaseTest, CreatedSchemaHasEveryTableAndColumnInOrder)
{
    // An empty string is success; any other text is the reason for a failure.
    ASSERT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    db::Connection conn = db::Connection::Open(DbPath());

    // Column counts as CreateDatabaseFile makes them, before the columns that only an upgrade adds
    // (Log_head has 167 here and 173 after an opening).
    const struct {
        const char* table;
        int created;
    } expected[] = {
        {"Log_head", 167},      {"Interval_Data", 16}, {"Interval_Event", 11}, {"Alarm_Data", 9},
        {"SnapShot", 55},       {"Leak", 57},          {"Bump", 111},          {"cHistory", 105},
        {"cLatestHist", 95},    {"cLatestBumpHist", 87}, {"Alarm_Event", 6},   {"Trouble_Event", 6},
        {"Power_Event", 5},     {"Setting_Event", 6},  {"T_CERTIFICATE", 13},  {"M_RIGHTUSE", 2},
    };
    // Checking the count first keeps the index into expected in range below.
    ASSERT_EQ(modMain::DatabaseTables().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const modMain::TableDef& def = modMain::DatabaseTables()[i];
        EXPECT_EQ(def.name, expected[i].table);
        const QStringList columns = conn.Columns(def.name);
        EXPECT_EQ(columns.size(), expected[i].created) << expected[i].table;
        // Names and declared types exactly as the schema table gives them.
        db::Statement info = conn.Prepare("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
        info.Bind(1, def.name);
        for (const modMain::ColumnDef& c : def.columns) {
            if (c.addedByUpgrade)
                continue;
            ASSERT_TRUE(info.Step()) << def.name.toStdString() << " ends before " << c.name.toStdString();
            EXPECT_EQ(info.ColumnText(0), c.name);
            EXPECT_EQ(info.ColumnText(1), modMain::SqlTypeOf(c.type).section(' ', 0, 0)) << c.name.toStdString();
            // pk is a column's position in the primary key and 0 for every other column, so only
            // nonzero versus zero is compared.
            EXPECT_EQ(info.ColumnInt64(2) != 0, c.primaryKey) << c.name.toStdString();
        }
    }

    // The stored statements carry the collations (text compared without case).
    for (const modMain::TableDef& def : modMain::DatabaseTables()) {
        // sqlite_master keeps each CREATE statement as it was run, so equality shows the file was
        // made with exactly CreateTableSql's text, collations included.
        db::Statement sql = conn.Prepare("SELECT sql FROM sqlite_master WHERE name = ?");
        sql.Bind(1, def.name);
        ASSERT_TRUE(sql.Step());
        EXPECT_EQ(sql.ColumnText(0), modMain::CreateTableSql(def)) << def.name.toStdString();
    }
    // DatabaseTables()[0] is Log_head, as the expected list above checks.
    EXPECT_TRUE(modMain::CreateTableSql(modMain::DatabaseTables()[0]).contains("\"Names\" TEXT COLLATE NOCASE, "));

    // Spot checks against the column lists: positions, types and sizes.
    const QStringList head = conn.Columns("Log_head");
    EXPECT_EQ(head.mid(0, 12), (QStringList{"SeqNo", "Names", "UserID", "StationID", "SerialNo", "RomNum", "Types",
                                            "LogNo", "Dcount", "FolderID", "Dates", "Last"}));
    // Gas1LoFlag at 44 comes before Gas1Third at 45 and Gas2Name at 46; index 166 being Model
    // makes it the last of the 167 created columns.
    EXPECT_EQ(head.at(22), "Gas1Name");
    EXPECT_EQ(head.at(44), "Gas1LoFlag");
    EXPECT_EQ(head.at(45), "Gas1Third");
    EXPECT_EQ(head.at(46), "Gas2Name");
    EXPECT_EQ(head.at(165), "Gas6Third");
    EXPECT_EQ(head.at(166), "Model");
    EXPECT_EQ(conn.Columns("Bump").mid(9, 17).join(","),
              "Gas1Name,Gas1Full,Gas1Desit,Gas1Point,Gas1Unit,Gas1Ratio,Gas1Enable,Gas1Before,Gas1After,Gas1Judge,"
              "Gas1LoFlag,Gas1Full_l,Gas1Desit_l,Gas1Point_l,Gas1Unit_l,Gas1Change,Gas1Factor");
    EXPECT_EQ(conn.Columns("cLatestHist").mid(72, 5).join(","),
              "Gas5AutoCalisLo,Gas5BeforeLoFlag,Gas5AfterLoFlag,Gas5Point_l,Gas5Unit_l");
    EXPECT_EQ(conn.Columns("Power_Event"), (QStringList{"SeqNo", "RelNo", "LogCnt", "Dates", "Power_Type"}));
    EXPECT_EQ(conn.Columns("M_RIGHTUSE"), (QStringList{"OBJECT", "ADMIN"}));

    // Table and column names are matched here without regard to case: "log_head" and "names" find
    // Log_head.Names.
    EXPECT_EQ(modMain::ColumnSize("log_head", "names"), 40);
    EXPECT_EQ(modMain::ColumnSize("Log_head", "FolderID"), 10);
    EXPECT_EQ(modMain::ColumnSize("Log_head", "Gas3Unit_l"), 5);
    EXPECT_EQ(modMain::ColumnSize("T_CERTIFICATE", "EXECUTOR"), 40);
    EXPECT_EQ(modMain::ColumnSize("M_RIGHTUSE", "ADMIN"), 12);
    EXPECT_EQ(modMain::ColumnSize("Setting_Event", "SettingData"), 0);  // memo: no limit
    // FindColumn returns a pointer, so these lines assume both columns exist in the schema.
    EXPECT_EQ(modMain::FindColumn("Power_Event", "Power_Type")->type, modMain::ColumnType::YesNo);
    EXPECT_EQ(modMain::FindColumn("Log_head", "Gas1MaxDate")->type, modMain::ColumnType::Date);
}

TEST_F(DatabaseTest, CreateLeavesAnExistingFileAndFailsCleanlyInAFolderThatCannotBeWritten)
{
    // An existing file at the path counts as done: success is returned and its bytes stay as they
    // were.
    WriteFile(DbPath(), "not touched");
    EXPECT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    EXPECT_EQ(ReadFile(DbPath()), QByteArray("not touched"));

    WriteFile(dir.filePath("plainfile"), "x");
    // A path under a regular file cannot be made, so creation must fail with a reason and leave
    // nothing at that name.
    const QString impossible = dir.filePath("plainfile/ZL4.mdb");
    EXPECT_NE(modMain::CreateDatabaseFile(impossible), "");
    EXPECT_FALSE(QFileInfo::exists(impossible));
}

TEST_F(DatabaseTest, TextQueriesIgnoreCaseAndInsertSqlIsCheckedAgainstTheSchema)
{
    ASSERT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    db::Connection conn = db::Connection::Open(DbPath());
    // InsertSql gives one placeholder per listed column in the given order, bound here as 1 to 3;
    // Bind returns the statement, so the calls chain.
    conn.Prepare(modMain::InsertSql("Log_head", {"SeqNo", "SerialNo", "Model"})).Bind(1, 1).Bind(2, "AbC123").Bind(3, "ZL-4").Run();
    // Log_Head in another case still names the table, since SQLite table names ignore case; the
    // values match because the columns compare text with NOCASE.
    db::Statement q = conn.Prepare("SELECT SeqNo FROM Log_Head WHERE SerialNo = ? AND Model = ?");
    q.Bind(1, "abc123").Bind(2, "zl-4");
    EXPECT_TRUE(q.Step());
    // A column the schema does not hold raises std::invalid_argument instead of producing SQL.
    EXPECT_THROW(modMain::InsertSql("Log_head", {"NoSuchColumn"}), std::invalid_argument);
}

TEST_F(DatabaseTest, DuplicateCheckAndDetailRowsAreFoundThroughAnIndex)
{
    ASSERT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    db::Connection conn = db::Connection::Open(DbPath());
    const auto plan = [&](const QString& sql) { return QueryPlan(conn, sql); };
    // The check for a log already stored, by its date, user, serial number, station and type, must
    // use the Log_head_Dates index, not scan the table.
    EXPECT_TRUE(plan("SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND StationID = ? AND "
                     "Types = ?")
                    .contains("USING INDEX Log_head_Dates"));
    // With the model, among the instrument's logs of the type by the start, not among all of them
    // (a trend a day gathers thousands).
    EXPECT_TRUE(plan("SELECT 1 FROM Log_head WHERE Dates = ? AND UserID = ? AND SerialNo = ? AND StationID = ? AND "
                     "Types = ? AND Model = ? LIMIT 1")
                    .contains("(Model=? AND SerialNo=? AND Types=? AND Dates=?)"));
    // Whether a new log's name is held already (its sample file's name).
    EXPECT_TRUE(plan("SELECT 1 FROM Log_head WHERE Names = ? AND substr(FolderID, 1, 2) = ? AND "
                     "substr(FolderID, -2) = ? LIMIT 1")
                    .contains("USING INDEX Log_head_Names"));
    EXPECT_TRUE(plan("SELECT Dates FROM Power_Event WHERE RelNo = ?").contains("INDEX Power_Event_RelNo_Dates (RelNo=?)"));
    EXPECT_TRUE(plan("SELECT 1 FROM Setting_Event WHERE RelNo = ? AND ChangeDate = ? LIMIT 1")
                    .contains("INDEX Setting_Event_RelNo_ChangeDate (RelNo=? AND ChangeDate=?)"));
    EXPECT_TRUE(plan("SELECT * FROM Interval_Event WHERE RelNo = ? ORDER BY SeqNo").contains("Interval_Event_RelNo"));
}

// ---------------------------------------------------------------- opening and upgrade

TEST_F(DatabaseTest, FirstStartCreatesFoldersDatabaseIdentityAndLockFile)
{
    // The folder is given with a trailing separator to check that paths built from it get exactly
    // one.
    const QString base = dir.filePath("base");
    const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base + "/");
    ASSERT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened) << opening.problems.join("\n").toStdString();
    EXPECT_TRUE(opening.problems.isEmpty()) << opening.problems.join("\n").toStdString();
    EXPECT_EQ(modMain::DataFolder, base + "/Data");  // a single separator after a trailing one
    EXPECT_EQ(modMain::DatabasePath, base + "/ZL4.mdb");
    EXPECT_TRUE(QFileInfo(modMain::DataFolder).isDir());
    EXPECT_TRUE(modMain::DatabaseAvailable());
    // Lower-case hex in 8-4-4-4-12 groups, the form NewGuidText produces.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(modMain::DatabaseGuid).hasMatch());

    db::Connection conn = modMain::OpenDatabase();
    // The opening leaves 173 columns where CreateDatabaseFile alone makes 167, so a first start
    // also adds the columns marked as added by upgrade.
    EXPECT_EQ(conn.Columns("Log_head").size(), 173);
    EXPECT_EQ(conn.Columns("Log_head").last(), "Gas6UpperLimit");
    // The identity is stored as two M_RIGHTUSE rows: the GUID under ADMIN 'CERTIFICATE', and a
    // count of '0' under OBJECT 'CERTIFICATE_COUNT'.
    EXPECT_EQ(Scalar(conn, "SELECT OBJECT FROM M_RIGHTUSE WHERE ADMIN = 'CERTIFICATE'"), modMain::DatabaseGuid);
    EXPECT_EQ(Scalar(conn, "SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"), "0");

    const QString lockPath = base + "/ZL4.LCK";
    EXPECT_EQ(modMain::LockFilePath(), lockPath);
    // The lock file holds the computer name, then the user name, each ending in CR LF.
    EXPECT_EQ(ReadFile(lockPath), (modMain::DatabaseLock::ComputerName() + "\r\n" + modMain::DatabaseLock::UserName() +
                                   "\r\n").toUtf8());

    // The second start reads the same identity and changes nothing.
    const QString guid = modMain::DatabaseGuid;
    const QByteArray before = ReadFile(base + "/ZL4.mdb");
    // Closing releases the lock and deletes its file, and after it OpenDatabase throws, since no
    // database is open.
    modMain::CloseDatabase();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_THROW(modMain::OpenDatabase(), db::Error);
    // Given without the trailing separator this time, the folder leads to the same database,
    // identity and unchanged bytes.
    ASSERT_EQ(modMain::OpenDatabaseAndLock(base).outcome, modMain::DatabaseOpening::Outcome::Opened);
    EXPECT_EQ(modMain::DatabaseGuid, guid);
    EXPECT_EQ(ReadFile(base + "/ZL4.mdb"), before);
}

TEST_F(DatabaseTest, CommandLineFolderTakesPrecedence)
{
    // The fixture clears this path in SetUp, so the override reaches no other test.
    modMain::CmdLineDataPath = dir.filePath("cmd");
    ASSERT_EQ(modMain::OpenDatabaseAndLock(dir.filePath("setting")).outcome, modMain::DatabaseOpening::Outcome::Opened);
    EXPECT_EQ(modMain::DatabasePath, dir.filePath("cmd/ZL4.mdb"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("setting")));
}

TEST_F(DatabaseTest, UpgradeAddsMissingTablesAndColumnsWithTheirFills)
{
    {
        // An older database: Log_head without the low-range flags and upper limits, cLatestHist and
        // cLatestBumpHist without the low-range columns of gases 5 and 6, no certificate tables.
        db::Connection conn = db::Connection::Create(DbPath());
        // An older file: every table but the two certificate tables, each without the columns an
        // upgrade fills or adds.
        for (const modMain::TableDef& t : modMain::DatabaseTables()) {
            if (t.name == "T_CERTIFICATE" || t.name == "M_RIGHTUSE")
                continue;
            modMain::TableDef old = t;
            // Log_head loses twelve columns this way: 173 in the full schema, 161 here.
            std::erase_if(old.columns, [](const modMain::ColumnDef& c) { return c.upgradeFill || c.addedByUpgrade; });
            conn.Execute(modMain::CreateTableSql(old));
        }
        conn.Execute("INSERT INTO Log_head (SeqNo, Names) VALUES (1, 'old'), (2, 'older')");
        conn.Execute("INSERT INTO cLatestHist (SeqNo, SerialNo) VALUES (1, 'S1')");
        conn.Execute("INSERT INTO cLatestBumpHist (SeqNo, SerialNo) VALUES (1, 'S1')");
        // Two stored rows let the check below show that a fill reaches every existing row.
        EXPECT_EQ(conn.Columns("Log_head").size(), 161);
    }
    const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
    ASSERT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened);
    EXPECT_TRUE(opening.problems.isEmpty()) << opening.problems.join("\n").toStdString();

    db::Connection conn = modMain::OpenDatabase();
    EXPECT_EQ(conn.Columns("Log_head").size(), 173);
    EXPECT_EQ(conn.Columns("cLatestHist").size(), 95);
    EXPECT_EQ(conn.Columns("cLatestBumpHist").size(), 87);
    // Existing rows get 0 in the new low-range flags, while the upper limits are added with no
    // fill and stay Null.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM Log_head WHERE Gas1LoFlag = 0 AND Gas6LoFlag = 0"), "2");
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM Log_head WHERE Gas1UpperLimit IS NULL"), "2");
    // In SQLite, Null || text is Null, so a single unfilled column would make Scalar give
    // "<null>"; "0,0,0,[]" shows each is filled, the units with empty text.
    EXPECT_EQ(Scalar(conn, "SELECT Gas5AutoCalisLo || ',' || Gas6AfterLoFlag || ',' || Gas5Point_l || ',[' || "
                           "Gas6Unit_l || ']' FROM cLatestHist"),
              "0,0,0,[]");
    EXPECT_EQ(Scalar(conn, "SELECT Gas5ConcentrationLoFlag || ',' || Gas6ResultLoFlag || ',' || Gas6Point_l || ',[' || "
                           "Gas5Unit_l || ']' FROM cLatestBumpHist"),
              "0,0,0,[]");
    // The missing certificate tables are made and the two identity rows written.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM M_RIGHTUSE"), "2");
    EXPECT_FALSE(modMain::DatabaseGuid.isEmpty());
    // Names beginning with sqlite are SQLite's automatic indexes; all others must be the
    // program's, one for each entry of DatabaseIndexes.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%'"),
              QString::number(modMain::DatabaseIndexes().size()));
    // Rows written afterwards leave unlisted columns Null, as before the upgrade.
    conn.Execute("INSERT INTO Log_head (SeqNo) VALUES (3)");
    EXPECT_EQ(Scalar(conn, "SELECT Gas1LoFlag FROM Log_head WHERE SeqNo = 3"), "<null>");
}

TEST_F(DatabaseTest, UpgradeKeepsStoredFlags)
{
    ASSERT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    {
        db::Connection conn = db::Connection::Open(DbPath());
        // The flag columns exist from creation here, so the opening's upgrade must leave them: 1
        // and -1 come back as stored, not 0.
        conn.Execute("INSERT INTO Log_head (SeqNo, Gas1LoFlag, Gas6LoFlag) VALUES (1, 1, -1)");
    }
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    db::Connection conn = modMain::OpenDatabase();
    EXPECT_EQ(Scalar(conn, "SELECT Gas1LoFlag || ',' || Gas6LoFlag FROM Log_head"), "1,-1");
}

TEST_F(DatabaseTest, IdentityThatCannotBeStoredIsLeftEmptyAndReported)
{
    ASSERT_EQ(modMain::CreateDatabaseFile(DbPath()), "");
    {
        db::Connection conn = db::Connection::Open(DbPath());
        // The trigger makes every insert into M_RIGHTUSE fail, so the opening cannot store an
        // identity.
        conn.Execute("CREATE TRIGGER refuse BEFORE INSERT ON M_RIGHTUSE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
    EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened);
    EXPECT_EQ(modMain::DatabaseGuid, "");
    // The database still opens; the failure is reported as one problem, the GUID stays empty, and
    // no partial row is left behind.
    ASSERT_EQ(opening.problems.size(), 1);
    EXPECT_TRUE(opening.problems.first().contains("identity"));
    db::Connection conn = modMain::OpenDatabase();
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM M_RIGHTUSE"), "0");
}

TEST_F(DatabaseTest, NonSqliteDatabaseIsRefusedAndLeftUntouched)
{
    // Only an empty file counts as no database (see below): a single byte is somebody's file.
    const QByteArray jet = QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4000, '\x5a');
    // Both the long header-like file and a single byte count as a file that is not an SQLite
    // database.
    for (const QByteArray& foreign : {jet, QByteArray("x")}) {
        WriteFile(DbPath(), foreign);
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
        EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase);
        ASSERT_FALSE(opening.problems.isEmpty());
        EXPECT_TRUE(opening.problems.join(" ").contains("not an SQLite database"));
        EXPECT_EQ(ReadFile(DbPath()), foreign);
        EXPECT_FALSE(modMain::DatabaseAvailable());
        EXPECT_TRUE(modMain::DatabasePath.isEmpty());  // stores that keep the path see no database either
        EXPECT_TRUE(modMain::DataFolder.isEmpty());
        EXPECT_THROW(modMain::OpenDatabase(), db::Error);
        // Each round closes, so the next starts with no database open.
        modMain::CloseDatabase();
    }
}

// Somebody else's SQLite file under the database's name is refused and stays as it was; an SQLite
// file without tables is an empty database, and one that holds even one of the program's tables
// is an older database of the program: both get what they lack.
TEST_F(DatabaseTest, ASqliteFileWithoutAnyOfTheProgramsTablesIsRefusedAndLeftUntouched)
{
    struct Case {
        const char* name;
        const char* sql;  // run on a new SQLite file
        bool refused;
    };
    // A view or a user_version alone makes no table; LOG_HEAD in capitals counts as the program's
    // own table because SQLite table names ignore case.
    const Case cases[] = {
        {"foreign tables", "CREATE TABLE customers (id INTEGER, name TEXT); INSERT INTO customers VALUES (1, 'x');"
                           "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT, item TEXT);"
                           "INSERT INTO orders (item) VALUES ('y');",
         true},
        {"one foreign table", "CREATE TABLE notes (text TEXT);", true},
        {"no table at all", "PRAGMA user_version = 7;", false},
        {"a view only", "CREATE VIEW v AS SELECT 1;", false},
        {"one of ours beside foreign ones", "CREATE TABLE notes (text TEXT); CREATE TABLE LOG_HEAD (SeqNo INTEGER);",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh SQLite file made by Create and the case's statements.
        QFile::remove(DbPath());
        {
            db::Connection conn = db::Connection::Create(DbPath());
            conn.Execute(QString::fromUtf8(c.sql));
        }
        const QByteArray before = ReadFile(DbPath());
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
        if (c.refused) {
            EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase);
            // The problem list is compared whole: exactly one message, with the path in native
            // separators.
            EXPECT_EQ(opening.problems, QStringList{"Database error. " + QDir::toNativeSeparators(DbPath()) +
                                                    " is not a database of this program. It was left unchanged; no "
                                                    "logs can be stored in this run."});
            EXPECT_EQ(ReadFile(DbPath()), before);
            EXPECT_FALSE(modMain::DatabaseAvailable());
            EXPECT_TRUE(modMain::DatabasePath.isEmpty());
            EXPECT_TRUE(modMain::DatabaseGuid.isEmpty());
            EXPECT_THROW(modMain::OpenDatabase(), db::Error);
        } else {
            ASSERT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened)
                << opening.problems.join("\n").toStdString();
            EXPECT_TRUE(opening.problems.isEmpty()) << opening.problems.join("\n").toStdString();
            db::Connection conn = modMain::OpenDatabase();
            EXPECT_EQ(conn.Columns("Log_head").size(), 173);
            EXPECT_EQ(conn.Columns("M_RIGHTUSE").size(), 2);
            EXPECT_FALSE(modMain::DatabaseGuid.isEmpty());
        }
        modMain::CloseDatabase();
    }
}

// ---------------------------------------------------------------- a crash while the database is created

// The start after the crash has a whole database in place and no leftover beside it.
void ExpectUsableDatabase(const QString& base)
{
    // Also asserts that nothing but the lock file and the database is left in the folder: no
    // building file, journal or probe. Closing at the end lets the next case open its own folder.
    const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base);
    ASSERT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened) << opening.problems.join("\n").toStdString();
    EXPECT_TRUE(opening.problems.isEmpty()) << opening.problems.join("\n").toStdString();
    db::Connection conn = modMain::OpenDatabase();
    EXPECT_EQ(conn.Columns("Log_head").size(), 173);
    EXPECT_EQ(conn.Columns("M_RIGHTUSE").size(), 2);
    EXPECT_FALSE(modMain::DatabaseGuid.isEmpty());
    // entryList sorts by name by default, so the expected list is in that order.
    const QStringList files = QDir(base).entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{"ZL4.LCK", "ZL4.mdb"}));
    modMain::CloseDatabase();
}

TEST_F(DatabaseTest, WhatACrashDuringCreationLeftIsReplacedByAWholeDatabase)
{
    // The creation builds the database under this name and moves it to ZL4.mdb only when it is
    // whole, as the cases below assume.
    const auto building = [](const QString& base) { return base + "/ZL4.mdb.new"; };
    // Creates the first count tables in schema order, on whatever transaction state the connection
    // is in.
    const auto createTables = [](db::Connection& conn, size_t count) {
        for (size_t i = 0; i < count; ++i)
            conn.Execute(modMain::CreateTableSql(modMain::DatabaseTables()[i]));
    };
    const struct {
        const char* left;
        std::function<void(const QString& base)> crash;
    } cases[] = {
        {"an empty ZL4.mdb: the file made, its first page never written",
         [](const QString& base) { WriteFile(base + "/ZL4.mdb", ""); }},
        {"an empty file under the building name",
         [&](const QString& base) { WriteFile(building(base), ""); }},
        {"the building file with its header and no table",
         [&](const QString& base) { testsupport::KilledAfter([&] { db::Connection::Create(building(base)).Execute("SELECT 1"); }); }},
        {"half the tables in a transaction never committed, with its journal",
         [&](const QString& base) {
             testsupport::KilledAfter([&] {
                 // Without the static, the connection's destructor would close it at the end of
                 // the lambda, which rolls the transaction back and removes the journal before the
                 // kill.
                 static std::optional<db::Connection> conn;  // still open when the child is killed
                 conn.emplace(db::Connection::Create(building(base)));
                 // One open transaction around eight of the sixteen tables, so the kill leaves it
                 // uncommitted with its journal beside the file.
                 conn->Execute("BEGIN");
                 createTables(*conn, 8);
             });
             EXPECT_TRUE(QFileInfo::exists(building(base) + "-journal"));
         }},
        {"every table committed, the rename not made",
         [&](const QString& base) {
             testsupport::KilledAfter([&] {
                 // Without BEGIN each CREATE commits by itself: the building file holds every
                 // table but was never renamed.
                 db::Connection conn = db::Connection::Create(building(base));
                 createTables(conn, modMain::DatabaseTables().size());
             });
         }},
        {"an empty ZL4.mdb beside a building file", [&](const QString& base) {
             WriteFile(base + "/ZL4.mdb", "");
             WriteFile(building(base), "half");
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Each case gets a numbered folder with Data already made, so the next start has only the
        // database to deal with.
        const QString base = dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(base + "/Data"));
        c.crash(base);
        ExpectUsableDatabase(base);
    }
}

TEST_F(DatabaseTest, ACreationKilledAtAnyMomentLeavesADatabaseTheNextStartUses)
{
    const auto startCreation = [](const QString& base) {
        // Output still buffered when forking would be written twice, once by each process.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child creates and exits with _exit, skipping the test framework's and static
            // objects' cleanup in the copy.
            modMain::CreateDatabaseFile(base + "/ZL4.mdb");
            ::_exit(0);
        }
        return child;
    };
    // How long a creation in a child takes here, to spread the kills over it and past its end.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("timing")));
    const pid_t timed = startCreation(dir.filePath("timing"));
    ASSERT_GT(timed, 0);
    ASSERT_EQ(::waitpid(timed, nullptr, 0), timed);
    // The measured span is floored at 1000 µs so the kill moments stay spread even if the creation
    // was very quick.
    const qint64 spanUs = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);

    // Kill k waits 2 × span × k / 24 µs: with a span of 40000 µs, k = 6 waits 20000 µs and k = 23
    // about 76667, so the later kills fall after a creation that has finished.
    constexpr int kMoments = 24;
    for (int k = 0; k < kMoments; ++k) {
        SCOPED_TRACE(k);
        const QString base = dir.filePath(QStringLiteral("kill%1").arg(k));
        ASSERT_TRUE(QDir().mkpath(base + "/Data"));
        const pid_t child = startCreation(base);
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(2 * spanUs * k / kMoments));
        ::kill(child, SIGKILL);
        // Reaping makes sure the child is gone before the next start looks at the folder.
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        ExpectUsableDatabase(base);
    }
}

// A file an earlier run made beside the database to ask the system why SQLite could not open a
// file, left there when that run was killed: the start removes it once its process has ended.
TEST_F(DatabaseTest, TheStartRemovesTheProbesOfEndedRunsBesideTheDatabase)
{
    // The first opening makes the database so that the second one, after the probes are planted,
    // meets them beside an existing file.
    const pid_t ended = testsupport::EndedProcess();
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    modMain::CloseDatabase();
    // Probe names are the database path, ".zl4-probe-", a process id and "-0": one with the id
    // from EndedProcess, one with this process's own id.
    const QString endedProbe = DbPath() + ".zl4-probe-" + QString::number(ended) + "-0";
    const QString liveProbe = DbPath() + ".zl4-probe-" + QString::number(::getpid()) + "-0";
    for (const QString& probe : {endedProbe, liveProbe})
        ASSERT_TRUE(QFile(probe).open(QIODevice::WriteOnly));
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    EXPECT_FALSE(QFileInfo::exists(endedProbe));
    EXPECT_TRUE(QFileInfo::exists(liveProbe));  // its run goes on
}

// A FIFO at the name of the database's journal, which SQLite opens at the first statement to see
// whether a transaction is left to roll back: the start goes on without the database at once,
// its reason names the FIFO and says what to do, and the FIFO stays.
TEST_F(DatabaseTest, AFifoAtTheJournalsNameLeavesTheStartWithoutTheDatabaseAtOnceAndSaysWhatToDo)
{
    // The database is made and closed first, so the second start meets the FIFO beside an existing
    // database.
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    modMain::CloseDatabase();
    const QString journal = DbPath() + "-journal";
    const QByteArray native = QFile::encodeName(journal);
    // The FIFO is made directly at the journal's name.
    ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    // Opening a FIFO for reading waits for a writer, so the start runs under a ten-second bound;
    // outcome and problems come back as one text, "<outcome>|<problems joined by |>".
    const QString answer = testsupport::WithinSeconds(10, [&] {
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
        return QString::number(int(opening.outcome)) + QLatin1Char('|') + opening.problems.join(QLatin1Char('|'));
    });
    EXPECT_EQ(answer.section(QLatin1Char('|'), 0, 0), QString::number(int(modMain::DatabaseOpening::Outcome::NoDatabase)))
        << answer.toStdString();
    // section from 1 to the end takes every problem, since they were joined with the same
    // separator.
    const QString problem = answer.section(QLatin1Char('|'), 1);
    EXPECT_TRUE(problem.startsWith("Database error. " + QDir::toNativeSeparators(DbPath()) + ": ")) << problem.toStdString();
    // It ends with what to do: the statement that met the FIFO is no words for the user.
    EXPECT_TRUE(problem.endsWith(QDir::toNativeSeparators(journal)
                                 + ": it is a FIFO, not a file. The database cannot be used while it is there: remove it."))
        << problem.toStdString();
    struct stat st{};
    EXPECT_TRUE(::lstat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was taken away";
    // Once it is gone, the database is as it was.
    ::unlink(native.constData());
    EXPECT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
}

TEST_F(DatabaseTest, ALeftoverBuildingFileIsNeitherTakenForTheDatabaseNorInTheWay)
{
    // A real database with one row and its identity, to compare with after the stray file has been
    // met.
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    modMain::OpenDatabase().Execute("INSERT INTO Log_head (SeqNo, Names) VALUES (1, 'kept')");
    const QString guid = modMain::DatabaseGuid;
    modMain::CloseDatabase();
    {
        // A whole database of its own under the building name.
        db::Connection other = db::Connection::Create(DbPath() + ".new");
        other.Execute(modMain::CreateTableSql(*modMain::FindTable("Log_head")));
        other.Execute("INSERT INTO Log_head (SeqNo, Names) VALUES (1, 'stray')");
    }
    // The file list check there also shows the stray building file was removed.
    ExpectUsableDatabase(Base());
    ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
    db::Connection conn = modMain::OpenDatabase();
    EXPECT_EQ(Scalar(conn, "SELECT Names FROM Log_head"), "kept");
    EXPECT_EQ(modMain::DatabaseGuid, guid);
}

TEST_F(DatabaseTest, FolderThatCannotBeCreatedLeavesNoDatabaseAndSaysSo)
{
    WriteFile(dir.filePath("file"), "x");
    // The base is a regular file, or a folder under one: neither folder can be made.
    for (const QString& base : {dir.filePath("file"), dir.filePath("file/sub")}) {
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base);
        EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase);
        ASSERT_EQ(opening.problems.size(), 1);
        EXPECT_TRUE(opening.problems.first().startsWith("Database error. The ")) << opening.problems.first().toStdString();
        EXPECT_TRUE(modMain::DataFolder.isEmpty());
        EXPECT_TRUE(modMain::DatabasePath.isEmpty());
        EXPECT_FALSE(modMain::DatabaseAvailable());
        try {
            modMain::OpenDatabase();
            ADD_FAILURE();
        } catch (const db::Error& e) {
            // The error names the reason: no database is open.
            EXPECT_TRUE(e.Text().contains("No database is open"));
        }
    }
}

TEST_F(DatabaseTest, ReadOnlyFolderWithoutLockFileGivesNoDatabase)
{
    const QString base = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(base + "/Data"));
    ASSERT_EQ(modMain::CreateDatabaseFile(base + "/ZL4.mdb"), "");
    // Read and search rights without write, for owner, group and others.
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::ExeOther;
    QFile::setPermissions(base, readable);
    const auto opensNothing = [base] {
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base);
        return opening.outcome == modMain::DatabaseOpening::Outcome::NoDatabase &&
               opening.problems.join(" ").contains("ZL4.LCK") && !modMain::DatabaseAvailable() &&
               !QFileInfo::exists(base + "/ZL4.LCK") && modMain::DataFolder.isEmpty() &&
               modMain::DatabasePath.isEmpty();
    };
    // Both checks must say the folder is not writable; an account whose rights ignore folder
    // permissions passes them and takes the branch below.
    if (!QFileInfo(base).isWritable() && ::access(QFile::encodeName(base).constData(), W_OK) != 0) {
        EXPECT_TRUE(opensNothing());
    } else {
        // Root ignores folder permissions: check as an ordinary account.
        QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
        const testsupport::ChildResult result = testsupport::RunUnprivileged(opensNothing);
        // Owner rights are restored here, before the report that the test cannot run, and again at
        // the end, so the folder can be emptied afterwards.
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (result == testsupport::ChildResult::Unavailable)
            ZL4_CANNOT_RUN_HERE("running with rights that ignore folder permissions and no ordinary account to check as "
                                "(the folder-under-a-file case covers the failure path)");
        EXPECT_EQ(result, testsupport::ChildResult::Passed);
    }
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// ---------------------------------------------------------------- lock between real processes

TEST_F(DatabaseTest, SecondProcessIsRefusedWhileTheFirstHoldsTheLock)
{
    // This process holds the lock, so the child started below is the second copy and must be
    // refused.
    const QString lockPath = dir.filePath("ZL4.LCK");
    modMain::DatabaseLock lock;
    ASSERT_EQ(lock.Acquire(lockPath, "host-a", "user-a"), modMain::DatabaseLock::Result::Held);
    {
        LockChild child(lockPath);
        // The refused child reads the holder's names from the lock file and prints them.
        EXPECT_EQ(child.line, ResultLine(modMain::DatabaseLock::Result::HeldByOther, "host-a", "user-a"));
    }
    // Leaving the block ended the child; the file still holds this process's names.
    EXPECT_EQ(ReadFile(lockPath), QByteArray("host-a\r\nuser-a\r\n"));  // the refused copy changed nothing
    lock.Release();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

TEST_F(DatabaseTest, OpeningIsRefusedWithText300WhileAnotherProcessHoldsTheDatabase)
{
    // The child takes the lock in base before the opening, which has to make Data and the database
    // under it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Data")));
    LockChild child(dir.filePath("ZL4.LCK"));
    ASSERT_EQ(child.line, ResultLine(modMain::DatabaseLock::Result::Held, "", ""));

    const modMain::DatabaseOpening refused = modMain::OpenDatabaseAndLock(Base());
    EXPECT_EQ(refused.outcome, modMain::DatabaseOpening::Outcome::HeldByOther);
    // The message names the holder from the lock file's two lines, user first, then computer.
    EXPECT_EQ(refused.message, "A data base is being used for child-user on child-host.");
    EXPECT_FALSE(modMain::DatabaseAvailable());
    EXPECT_TRUE(modMain::DataFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DbPath()));  // nothing created under another copy's lock
    modMain::CloseDatabase();                    // must not delete the holder's file
    EXPECT_EQ(ReadFile(dir.filePath("ZL4.LCK")), QByteArray("child-host\r\nchild-user\r\n"));

    child.Finish();  // the holder ends normally and deletes its file
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("ZL4.LCK")));
    EXPECT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
}

TEST_F(DatabaseTest, AnotherAccountThatMayNotWriteTheHeldLockFileIsToldWhoHoldsIt)
{
    const QString lockPath = dir.filePath("ZL4.LCK");
    modMain::DatabaseLock lock;
    ASSERT_EQ(lock.Acquire(lockPath, "host-a", "user-a"), modMain::DatabaseLock::Result::Held);
    // Others may enter and read the folder but not write it, so the other account can neither
    // write the held file nor replace its name.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The lambda runs under another account and returns whether it was refused with the right
    // holder; RunUnprivileged gives Passed, a failure, or Unavailable when there is no such
    // account.
    const testsupport::ChildResult result = testsupport::RunUnprivileged([lockPath] {
        modMain::DatabaseLock other;
        return other.Acquire(lockPath, "host-b", "user-b") == modMain::DatabaseLock::Result::HeldByOther &&
               other.HolderComputer() == "host-a" && other.HolderUser() == "user-a";
    });
    if (result == testsupport::ChildResult::Unavailable)
        ZL4_CANNOT_RUN_HERE("no other account to check as");
    EXPECT_EQ(result, testsupport::ChildResult::Passed);
    EXPECT_EQ(ReadFile(lockPath), QByteArray("host-a\r\nuser-a\r\n"));
}

TEST_F(DatabaseTest, LockFileLeftByACrashedRunOfAnotherAccountIsReplacedWhereTheFolderAllowsIt)
{
    const QString lockPath = dir.filePath("ZL4.LCK");
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    for (const bool folderWritable : {true, false}) {
        // The names of a run that has ended: nobody holds a lock on this file.
        WriteFile(lockPath, "host-a\r\nuser-a\r\n");  // no process holds it; other accounts may only read it
        QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Write right on the folder for group and others decides whether the other account may
        // replace the file by name.
        QFile::setPermissions(dir.path(), folderWritable ? readable | QFile::WriteGroup | QFile::WriteOther : readable);
        const testsupport::ChildResult result = testsupport::RunUnprivileged([&] {
            modMain::DatabaseLock lock;
            const modMain::DatabaseLock::Result taken = lock.Acquire(lockPath, "host-b", "user-b");
            if (!folderWritable)
                return taken == modMain::DatabaseLock::Result::Failed && ReadFile(lockPath) == "host-a\r\nuser-a\r\n";
            if (taken != modMain::DatabaseLock::Result::Held || ReadFile(lockPath) != "host-b\r\nuser-b\r\n")
                return false;
            lock.Release();
            return !QFileInfo::exists(lockPath);
        });
        // Back to owner-only write so the next round, and the removal, can change the folder.
        QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
        if (result == testsupport::ChildResult::Unavailable)
            ZL4_CANNOT_RUN_HERE("no other account to check as");
        EXPECT_EQ(result, testsupport::ChildResult::Passed) << "folder writable: " << folderWritable;
        // Removed so the next round writes the leftover file afresh.
        QFile::remove(lockPath);
    }
}

TEST_F(DatabaseTest, LockFileLeftByACrashedRunHoldsNothing)
{
    const QString lockPath = dir.filePath("ZL4.LCK");
    {
        LockChild child(lockPath);
        ASSERT_EQ(child.line, ResultLine(modMain::DatabaseLock::Result::Held, "", ""));
        // The killed child never releases, so its file stays at the name with no process holding
        // its lock.
        child.Crash();
    }
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    modMain::DatabaseLock lock;
    // The leftover file holds nothing, so the lock is taken and the file gets the new names.
    EXPECT_EQ(lock.Acquire(lockPath, "host-b", "user-b"), modMain::DatabaseLock::Result::Held);
    EXPECT_EQ(ReadFile(lockPath), QByteArray("host-b\r\nuser-b\r\n"));
}

TEST_F(DatabaseTest, LockFileThatCannotBeWrittenIsAFailureNotAnotherHolder)
{
    WriteFile(dir.filePath("file"), "x");
    modMain::DatabaseLock lock;
    // A path under a regular file cannot be opened: that is a failure with its reason, not a
    // report that someone else holds the lock.
    EXPECT_EQ(lock.Acquire(dir.filePath("file/ZL4.LCK"), "h", "u"), modMain::DatabaseLock::Result::Failed);
    EXPECT_TRUE(lock.ErrorText().contains("cannot be written")) << lock.ErrorText().toStdString();
    EXPECT_FALSE(lock.IsHeld());
    // A failure leaves no holder names, so the caller cannot take it for a refusal.
    EXPECT_EQ(lock.HolderComputer(), "");
}

// A FIFO at the lock file's name (free, or locked by someone) is no lock file: the start fails
// at once with the reason and leaves it where it is, instead of waiting on it for ever or taking
// it away.
TEST_F(DatabaseTest, AFifoAtTheLockFilesNameIsRefusedAtOnceAndLeftAlone)
{
    const QString lockPath = dir.filePath("ZL4.LCK");
    const QByteArray native = QFile::encodeName(lockPath);
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked by someone" : "free");
        // A new FIFO each round; the one before was unlinked at the end of its round.
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        int holder = -1;
        if (locked) {
            // O_NONBLOCK keeps the test's own open from waiting on the FIFO.
            holder = ::open(native.constData(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(holder, 0);
            struct flock lock{};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // An open file description's write lock on the FIFO, which the lock taking finds held
            // by someone.
            ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
        }
        // The try runs under a ten-second bound, since opening a FIFO can wait for ever; result
        // and error text come back as "<result>|<text>".
        const QString answer = testsupport::WithinSeconds(10, [&] {
            modMain::DatabaseLock lock;
            const auto result = lock.Acquire(lockPath, "h", "u");
            return QString::number(int(result)) + QLatin1Char('|') + lock.ErrorText();
        });
        // The holder is kept until the try is over, so that in the locked round the FIFO is locked
        // throughout.
        if (holder >= 0)
            ::close(holder);
        EXPECT_EQ(answer.section(QLatin1Char('|'), 0, 0), QString::number(int(modMain::DatabaseLock::Result::Failed)))
            << answer.toStdString();
        EXPECT_TRUE(answer.contains("FIFO")) << answer.toStdString();
        struct stat st{};
        // lstat shows the FIFO itself is still at the name.
        EXPECT_TRUE(::lstat(native.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was taken away";
        ::unlink(native.constData());
    }
}

using testsupport::OpenWatch;

// Whatever else is at the lock file's name is no lock file of the program's: taking the lock,
// and so the start, refuses it with the reason, never opens it, and leaves it and the user's file
// as they were. (A regular file with another name is a lock file whose name may be replaced:
// DatabaseLockTest.)
TEST_F(DatabaseTest, WhatIsNoLockFileAtItsNameIsRefusedUnopenedAndLeftAsItWas)
{
    // A separate folder stands for the user's home, with the file that a link at the lock's name
    // points to.
    QTemporaryDir home;
    const QString notes = home.filePath("notes.txt");
    const QString lockPath = dir.filePath("ZL4.LCK");
    const QByteArray native = QFile::encodeName(lockPath);
    // For each kind: its name for the trace, the reason text the refusal must contain, and a
    // planter that returns whether it could make that kind at the lock's name.
    const std::vector<std::tuple<const char*, const char*, std::function<bool()>>> kinds = {
        {"link", "it is a link", [&] { return QFile::link(notes, lockPath); }},
        {"FIFO", "it is a FIFO", [&] { return ::mkfifo(native.constData(), 0600) == 0; }},
        {"device", "it is a device", [&] { return ::mknod(native.constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }},
        {"folder", "it is a folder", [&] { return QDir().mkdir(lockPath); }},
        {"socket", "it is a socket",
         [&] {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // Copying at most sizeof − 1 bytes keeps the zeroed last byte as the path's
             // terminator.
             std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         }},
    };
    QStringList notPlanted;
    // Each kind is tried twice: by DatabaseLock directly and through the whole start.
    for (const bool throughTheStart : {false, true}) {
        for (const auto& [kind, reason, plant] : kinds) {
            SCOPED_TRACE(std::string(kind) + (throughTheStart ? ", through the start" : ", at the lock"));
            WriteFile(notes, "the user's own notes\n");
            // A kind that cannot be made here is noted and reported at the end, not counted as a
            // failure.
            if (!plant()) {
                notPlanted << QString::fromUtf8(kind);
                continue;
            }
            const Seen lockBefore = Look(lockPath);
            const Seen notesBefore = Look(notes);
            // The watch starts after both looks, because Look reads a regular file's bytes and
            // that open would otherwise be seen.
            const OpenWatch watch({lockPath, notes});
            ASSERT_TRUE(watch.Usable());

            QString said;
            if (throughTheStart) {
                const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(Base());
                said = opening.problems.join(QLatin1Char(' '));
                EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase) << said.toStdString();
                EXPECT_FALSE(modMain::DatabaseAvailable());
                EXPECT_FALSE(QFileInfo::exists(DbPath())) << "a database was made without its lock";
                modMain::CloseDatabase();
            } else {
                modMain::DatabaseLock lock;
                EXPECT_EQ(lock.Acquire(lockPath, "h", "u"), modMain::DatabaseLock::Result::Failed);
                EXPECT_FALSE(lock.IsHeld());
                said = lock.ErrorText();
                // Release on a lock never taken must leave what is at the name untouched, as the
                // looks below check.
                lock.Release();
            }
            EXPECT_TRUE(said.contains(lockPath) && said.contains(QString::fromUtf8(reason))) << said.toStdString();
            EXPECT_FALSE(watch.SawOpen()) << "opened before it was looked at";
            // Seen compares kind, inode, number of names, size, content change time and bytes, so
            // any write or replacement would show.
            EXPECT_EQ(Look(lockPath), lockBefore);
            EXPECT_EQ(Look(notes), notesBefore);

            // rmdir removes the folder case; every other kind is unlinked by name, which leaves
            // the notes file behind a link intact.
            if (!QDir().rmdir(lockPath))
                ::unlink(native.constData());
            QFile::remove(notes);
            QFile::remove(DbPath());
        }
    }
    if (!notPlanted.isEmpty())
        ZL4_CANNOT_RUN_HERE("cannot be planted here: " + notPlanted.join(", ").toStdString());
}

// Between the look at the lock file's name and its open, someone may put another thing there: the
// open descriptor is looked at again, and neither the read-write open nor the read-only one for an
// account that may not write the file (the road to "in use by" and to replacing a crashed run's
// file) empties or waits on what it finds. What is replaced is only ever a name: a file with a
// second name there loses that name and keeps its bytes.
TEST_F(DatabaseTest, WhatIsPutAtTheLockFilesNameAsItIsOpenedIsRefusedAndLeftAsItWas)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString notes = home.filePath("notes.txt");
    const QString lockPath = dir.filePath("ZL4.LCK");
    const QByteArray native = QFile::encodeName(lockPath);
    const QString swapPath = dir.filePath("swap");
    const QByteArray swapNative = QFile::encodeName(swapPath);
    // These pick the open at which the swap is made, by its access mode: the read-only open or the
    // read-write one.
    const auto readOnly = [](int flags) { return (flags & O_ACCMODE) == O_RDONLY; };
    const auto readWrite = [](int flags) { return (flags & O_ACCMODE) == O_RDWR; };
    // The link is made under a side name and renamed over the lock's name, so the name is never
    // empty; the notes file then has two names.
    const auto linkToNotes = [&] {
        return ::link(QFile::encodeName(notes).constData(), swapNative.constData()) == 0
               && ::rename(swapNative.constData(), native.constData()) == 0;
    };
    const auto fifo = [&] {
        return ::mkfifo(swapNative.constData(), 0644) == 0 && ::rename(swapNative.constData(), native.constData()) == 0;
    };
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    const auto writable = readable | QFile::WriteGroup | QFile::WriteOther;
    struct Case {
        const char* what;
        bool leftFile;        // a crashed run's lock file, which the account may only read, is there first
        bool folderWritable;  // for the account
        bool notesWritable;   // for the account
        std::function<bool(int)> at;
        std::function<bool()> swap;
        const char* reason;  // of the refusal; null: the name is replaced and the lock taken
    };
    const Case cases[] = {
        {"a link to the user's file, at the read-write open", false, true, true, readWrite, linkToNotes, nullptr},
        {"a link to the user's file, at the read-only open before the replacement", true, true, false, readOnly,
         linkToNotes, nullptr},
        {"a FIFO the account may not write, at the read-only open", true, false, false, readOnly, fifo, "it is a FIFO"},
    };
    // Others may not write the home folder, so the account cannot touch the notes file by its
    // folder.
    QFile::setPermissions(home.path(), readable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(notes, "the user's own notes\n");
        // Whether the account may write the notes file decides which open it can reach through a
        // link to it.
        QFile::setPermissions(notes, c.notesWritable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther
                                                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        if (c.leftFile) {
            WriteFile(lockPath, "host-a\r\nuser-a\r\n");
            QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        }
        QFile::setPermissions(dir.path(), c.folderWritable ? writable : readable);
        bool swapped = false;
        std::string why;
        // SwapAtOpen runs the swap when the lock's path is opened with flags that c.at accepts,
        // bounded by ten seconds, and reports how the check lambda ended; why receives the reason
        // when it is unavailable.
        const testsupport::SwapEnd end = testsupport::SwapAtOpen(
            lockPath, c.at, 10, [&] { swapped = c.swap(); },
            [&] {
                modMain::DatabaseLock lock;
                const auto result = lock.Acquire(lockPath, "host-b", "user-b");
                const bool expected = c.reason ? result == modMain::DatabaseLock::Result::Failed
                                                     && lock.ErrorText().contains(QString::fromUtf8(c.reason))
                                               : result == modMain::DatabaseLock::Result::Held
                                                     && ReadFile(lockPath) == QByteArray("host-b\r\nuser-b\r\n");
                if (!expected)
                    std::fprintf(stderr, "result %d: %s\n", int(result), lock.ErrorText().toUtf8().constData());
                return expected;
            },
            &why);
        // Owner-only write again before the checks, so the cleanup below can change the folder.
        QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
        if (end == testsupport::SwapEnd::Unavailable)
            ZL4_CANNOT_RUN_HERE("nothing can be put at the name as it is opened: " + why);
        EXPECT_TRUE(swapped);
        EXPECT_EQ(end, testsupport::SwapEnd::Passed) << "0 passed, 1 failed, 2 timed out, 3 not reached";
        EXPECT_EQ(ReadFile(notes), QByteArray("the user's own notes\n"));
        struct stat st{};
        // A refusal must leave what was put there; a replacement must take the name from the notes
        // file, which is then back to one name with its bytes unchanged.
        if (c.reason) {
            EXPECT_EQ(::lstat(native.constData(), &st), 0) << "what was put there was taken away";
        } else {
            ASSERT_EQ(::lstat(QFile::encodeName(notes).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, 1u) << "the name replaced is still the user's file's";
        }
        ::unlink(native.constData());
        QFile::remove(notes);
    }
}

TEST_F(DatabaseTest, ReleaseDeletesOnlyTheFileThisProcessLocked)
{
    const QString lockPath = dir.filePath("ZL4.LCK");
    modMain::DatabaseLock lock;
    ASSERT_EQ(lock.Acquire(lockPath, "h", "u"), modMain::DatabaseLock::Result::Held);
    // The locked file is deleted and another file written at the same name.
    QFile::remove(lockPath);
    WriteFile(lockPath, "someone else\r\n");
    lock.Release();
    EXPECT_EQ(ReadFile(lockPath), QByteArray("someone else\r\n"));
    // The lock file's name is ZL4.LCK in the database's own folder.
    EXPECT_EQ(modMain::DatabaseLock::LockPathFor("/a/b/ZL4.mdb"), "/a/b/ZL4.LCK");
}

// ---------------------------------------------------------------- query helpers

TEST(DatabaseQueryTest, SqlQuoteAndIdForStorage)
{
    // SqlQuote doubles apostrophes and IdForStorage keeps them. With blanks 1, blank or empty text
    // becomes a single space; with 0, blank text becomes empty. Other text keeps its surrounding
    // blanks.
    const struct {
        const char* text;
        int16_t blanks;
        const char* quoted;
        const char* stored;
    } cases[] = {
        {"O'Neil", 0, "O''Neil", "O'Neil"},
        {"''", 0, "''''", "''"},
        {"  plain  ", 0, "  plain  ", "  plain  "},
        {"   ", 1, " ", " "},
        {"   ", 0, "", ""},
        {"", 1, " ", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modMain::SqlQuote(c.text, c.blanks), c.quoted) << c.text;
        EXPECT_EQ(modMain::IdForStorage(c.text, c.blanks), c.stored) << c.text;
    }
}

TEST(DatabaseQueryTest, EmptyIdPlaceholderByKind)
{
    // For every kind 0 to 4, text that is not blank is returned trimmed.
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(modMain::EmptyIdPlaceholder("  AB12 ", kind), "AB12");
    // Blank or empty text gives 16 dashes for kinds 0 and 1, 20 for kinds 2 and 3, and "*" for
    // kind 4.
    EXPECT_EQ(modMain::EmptyIdPlaceholder("", 0), QString(16, '-'));
    EXPECT_EQ(modMain::EmptyIdPlaceholder(" ", 1), QString(16, '-'));
    EXPECT_EQ(modMain::EmptyIdPlaceholder("", 2), QString(20, '-'));
    EXPECT_EQ(modMain::EmptyIdPlaceholder("", 3), QString(20, '-'));
    EXPECT_EQ(modMain::EmptyIdPlaceholder("", 4), "*");
}

TEST(DatabaseQueryTest, NewGuidTextForm)
{
    const QString a = modMain::NewGuidText();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(a).hasMatch()) << a.toStdString();
    // Two calls give different texts.
    EXPECT_NE(a, modMain::NewGuidText());
}

// SetUp opens a database and, in one transaction, stores one Log_head row and four power events
// for it (RelNo 1): on at 8, off at 12, on at 13, off at 17.
class PowerEventTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(modMain::OpenDatabaseAndLock(Base()).outcome, modMain::DatabaseOpening::Outcome::Opened);
        db::Connection conn = modMain::OpenDatabase();
        db::Transaction tx(conn);
        // As stored: UserID "O'Neil", StationID " " (blank text with blanks 1), SerialNo "SN'01"
        // trimmed, Types 7, Model "ZL'4", as the next test reads back.
        conn.Prepare(modMain::InsertSql("Log_head", {"SeqNo", "UserID", "StationID", "SerialNo", "Types", "Model"}))
            .Bind(1, 1).Bind(2, modMain::IdForStorage("O'Neil", 0)).Bind(3, modMain::IdForStorage("  ", 1))
            .Bind(4, modMain::EmptyIdPlaceholder(" SN'01 ", 2)).Bind(5, 7).Bind(6, "ZL'4").Run();
        db::Statement ev = conn.Prepare(modMain::InsertSql("Power_Event", {"SeqNo", "RelNo", "Dates", "Power_Type"}));
        // Hours of the same day in time order; on is true for a power-on.
        const struct { int h; bool on; } events[] = {{8, true}, {12, false}, {13, true}, {17, false}};
        int seq = 0;
        for (const auto& e : events) {
            // Reset lets the one prepared statement run again with new bindings.
            ev.Reset();
            ev.Bind(1, ++seq).Bind(2, 1).Bind(3, OleDateToDbText(At(e.h))).BindBool(4, e.on).Run();
        }
        tx.Commit();
    }
    static OleDate At(int hour, int minute = 0) { return OleDateFromParts(2024, 5, 6, hour, minute); }
};

TEST_F(PowerEventTest, ValuesWithApostrophesAreStoredAndFoundIntact)
{
    db::Connection conn = modMain::OpenDatabase();
    db::Statement q = conn.Prepare("SELECT UserID, StationID, SerialNo, Model FROM Log_Head WHERE UserID = ? AND SerialNo = ?");
    // Bound values need no quoting of apostrophes, and lower case "o'neil" matches because the
    // column compares without case.
    q.Bind(1, "o'neil").Bind(2, "SN'01");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnText(0), "O'Neil");
    EXPECT_EQ(q.ColumnText(1), " ");
    EXPECT_EQ(q.ColumnText(2), "SN'01");
    EXPECT_EQ(q.ColumnText(3), "ZL'4");
}

TEST_F(PowerEventTest, FindPowerEventDatesFindsThePeriodAroundAMoment)
{
    const struct {
        OleDate moment;
        OleDate before;
        OleDate after;
    } cases[] = {
        {At(10), At(8), At(12)},     // inside the first period
        {At(13), At(8), At(17)},     // exactly at a power-on: strict comparison takes the earlier one
        {At(12, 30), At(8), At(17)},   // between periods: the off at 12 lies before the moment
        {At(18), At(13), At(18)},    // no power-off afterwards
        {At(7), At(7), At(7)},       // no power-on before
    };
    for (const auto& c : cases) {
        OleDate before = 0;
        OleDate after = 0;
        // The model in lower case and the serial with a leading blank still find the stored log.
        modMain::FindPowerEventDates("zl'4", " SN'01", c.moment, before, after);
        EXPECT_EQ(before, c.before) << OleDateToDbText(c.moment).toStdString();
        EXPECT_EQ(after, c.after) << OleDateToDbText(c.moment).toStdString();
    }
    OleDate before = 0;
    OleDate after = 0;
    // With no matching log, both results are the moment itself, as for a moment with no power-on
    // before it.
    modMain::FindPowerEventDates("other", "SN'01", At(10), before, after);
    EXPECT_EQ(before, At(10));
    EXPECT_EQ(after, At(10));
}

}  // namespace
