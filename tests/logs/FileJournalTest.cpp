// The file journals a start settles are outside input: it acts on a journal only when the journal
// names the open database and every line names the store's own files under its data folder;
// anything else stays as it is, with one line saying which journal and why.
#include "logs/FileJournal.h"
#include "logs/JournalFormat.h"

#include "core/Database.h"
#include "core/DatabaseSchema.h"
#include "logs/TextNumbers.h"
#include "logs/modTrendFile.h"
#include "platform/db/Sqlite.h"
#include "support/MustRun.h"
#include "support/FileSizeLimit.h"
#include "support/FolderEntries.h"
#include "support/ReasonTexts.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A database folder base/ with ZL4.mdb (no logs stored) and its Data folder, and a folder outside/
// beside it holding files no journal may touch.
class FileJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.filePath("base");
        data_ = base_ + "/Data";
        outside_ = dir_.filePath("outside");
        database_ = base_ + "/ZL4.mdb";
        ASSERT_TRUE(QDir().mkpath(data_));
        ASSERT_EQ(modMain::CreateDatabaseFile(database_), QString());
        db::Connection conn = db::Connection::Open(database_);
        identity_ = modMain::ReadOrCreateDatabaseGuid(conn);
        ASSERT_FALSE(identity_.isEmpty());
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A journal as a crash left it beside the database.
    QString Plant(const QByteArray& bytes)
    {
        const QString journal = base_ + "/ZL4.mdb-files-1-0";
        Write(journal, bytes);
        return journal;
    }
    QByteArray Head() const { return "D " + identity_.toUtf8() + "\n"; }
    // The same with a token, a database file and a counter, none of them this database's.
    QByteArray Marked() const { return Head().chopped(1) + " 0f8e4c2a-1b7d 2049:12 3\n"; }

    QStringList Settle()
    {
        db::Connection conn = db::Connection::Open(database_);  // as the start opens it
        return logs::CompleteSampleFileJournals(conn, data_);
    }
    QStringList Journals() const { return QDir(base_).entryList({"ZL4.mdb-files*"}, QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
    QString base_, data_, outside_, database_, identity_;
};

// A FIFO at path whose writer, a thread, gives bytes to the first reader and then closes it, as a
// journal would read. Gone, it lets the writer through when nothing read.
class FedFifo {
public:
    FedFifo(const QString& path, const QByteArray& bytes) : path_(QFile::encodeName(path))
    {
        if (::mkfifo(path_.constData(), 0600) != 0)
            return;
        std::atomic<bool> running{false};
        writer_ = std::thread([this, bytes, &running] {
            running = true;
            const int fd = ::open(path_.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)!::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
                ::close(fd);
            }
        });
        // The tests fork a child right after: a thread still starting then may hold a lock of the
        // allocator (the sanitizers' does), which the child would wait on for ever. Once running,
        // the writer only waits in its open.
        while (!running)
            std::this_thread::yield();
    }
    ~FedFifo()
    {
        if (!writer_.joinable())
            return;
        // A reader of its own, in which the writer's few bytes fit, lets its open go through.
        const int fd = ::open(path_.constData(), O_RDWR | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
    }
    FedFifo(const FedFifo&) = delete;
    FedFifo& operator=(const FedFifo&) = delete;
    bool Made() const { return writer_.joinable(); }

private:
    QByteArray path_;
    std::thread writer_;
};

// The journal is left as it was and named once, by its file name, as kept.
void ExpectKeptAndNamedOnce(const QStringList& problems, const QString& journal, const QByteArray& bytes)
{
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains(QFileInfo(journal).fileName())) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains("kept")) << problems[0].toStdString();
    EXPECT_EQ(QFile(journal).exists() ? QFile(journal).size() : -1, bytes.size());
}

// A line naming anything but the store's own files under this database's Data folder: no line of
// the journal is acted on, not even its good first line (a sample file no row owns, which a
// settled journal would remove).
TEST_F(FileJournalTest, ALineNamingAnythingButTheStoresOwnFilesLeavesEveryFileAndTheJournal)
{
    const QByteArray good = "X Data/19/05/stray.Dat\n";
    struct Case {
        const char* name;
        QByteArray line;
    };
    const QByteArray absolute = QFile::encodeName(outside_ + "/victim.txt");
    // The store writes none of these shapes: a line that has one is not the store's, even where
    // it comes back to a sample file of this database.
    const QByteArray ownFile = "19/05/stray.Dat";
    const Case cases[] = {
        {"a file above the database's folder", "X ../outside/victim.txt\n"},
        {"a folder above it emptied", "E ../outside\n"},
        {"a folder above it made", "M ../outside/empty\n"},
        {"an absolute path", "X " + absolute + "\n"},
        {"back into its own data folder through ..", "X Data/../Data/" + ownFile + "\n"},
        {"back into a folder of its own through ..", "X Data/19/../" + ownFile + "\n"},
        {"back in from above the database's folder", "X ../base/Data/" + ownFile + "\n"},
        {"an absolute path into its own data folder", "X " + QFile::encodeName(data_) + "/" + ownFile + "\n"},
        {"dots percent-encoded", "X Data/%2E%2E/%2e%2e/outside/victim.txt\n"},
        {"a way out through a link in the data folder", "X Data/li/05/a.Dat\n"},
        {"a way out through a link in a year folder the line before names", "X Data/19/lm/a.Dat\n"},
        {"a file of the data folder that is no sample file", "X Data/notes.txt\n"},
        {"a file beside the sample files that is none", "R Data/19/05/notes.txt\n"},
        {"a sample file's name one folder too high", "P Data/19/x.Dat\n"},
        {"the data folder as a file", "X Data\n"},
        {"a folder below the data folder emptied", "E Data/19\n"},
        {"a folder three levels down made", "M Data/19/05/sub\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data_).removeRecursively();
        QDir(outside_).removeRecursively();
        Write(data_ + "/19/05/stray.Dat", "no row");
        Write(data_ + "/19/05/notes.txt", "user");
        Write(data_ + "/19/x.Dat", "user");
        Write(data_ + "/notes.txt", "user");
        Write(outside_ + "/victim.txt", "user");
        Write(outside_ + "/05/a.Dat", "user");
        ASSERT_TRUE(QDir().mkpath(outside_ + "/empty"));
        ASSERT_TRUE(QFile::link(outside_, data_ + "/li"));
        ASSERT_TRUE(QFile::link(outside_ + "/05", data_ + "/19/lm"));
        const QStringList dataBefore = testsupport::FolderEntries(data_);
        const QStringList outsideBefore = testsupport::FolderEntries(outside_);
        const QByteArray bytes = Head() + good + c.line;
        const QString journal = Plant(bytes);

        const QStringList problems = Settle();
        ExpectKeptAndNamedOnce(problems, journal, bytes);
        // The line's path as it writes it, percent-decoded.
        const QString named = QString::fromUtf8(QByteArray::fromPercentEncoding(c.line.mid(2).trimmed()));
        EXPECT_TRUE(problems.value(0).contains(named)) << problems.join('\n').toStdString();
        EXPECT_EQ(testsupport::FolderEntries(data_), dataBefore);
        EXPECT_EQ(testsupport::FolderEntries(outside_), outsideBefore);
        QFile::remove(journal);
    }
}

// A journal that cannot be read as the store writes it, or that belongs to another database or
// names none, is not acted on: the file it names stays, and so does the journal. As no start will
// settle it as it stands, its line says what the user can do about it.
TEST_F(FileJournalTest, AJournalThatCannotBeReadOrIsNotThisDatabasesIsKeptAndNamed)
{
    const QByteArray line = "X Data/19/05/stray.Dat\n";
    const QString never = ". No start can settle it, and the files it names stay as they are: remove it once they "
                          "are not needed.";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString end;  // how its line ends: the reason, then the advice
    };
    const Case cases[] = {
        {"empty", "", ": it is empty. It names no file: remove it."},
        {"all NUL", QByteArray(96, '\0'), never},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe some bytes\n", never},
        {"its last line cut short", Head() + line.chopped(5), ": its last line is cut short" + never},
        {"a kind the store does not write", Head() + "Q Data/19/05/stray.Dat\n", never},
        {"a line without its path", Head() + "X\n" + line, never},
        {"no database named (a journal of the earlier form)", line, ": it names no database" + never},
        {"another database named", "D 0f8e4c2a-1b7d-4e59-9a3c-6d2f1e0b8a74\n" + line,
         ": it belongs to another database. Put back the database it was made for, or remove it once the files "
         "it names are not needed."},
        {"its database named twice", Head() + Head() + line, never},
        {"a counter that is no number", Head().chopped(1) + " 0f8e4c2a-1b7d 2049:12 -3\n" + line, never},
        {"a word after its counter", Head().chopped(1) + " 0f8e4c2a-1b7d 2049:12 3 4\n" + line, never},
        {"its committed line before an entry", Head().chopped(1) + " 0f8e4c2a-1b7d 2049:12 3\nC\n" + line, never},
        {"a committed line without marks to go with it", Head() + line + "C\n", never},
        // Only its last line says that its transaction committed.
        {"an entry after its committed line", Marked() + line + "C\n" + line, never},
        {"its committed line twice", Marked() + line + "C\nC\n", never},
        // The line a start adds when it could not settle a rollback comes after the entries, and
        // holds its reason.
        {"an entry after a line of an unfinished settling", Marked() + line + "U why\n" + line, never},
        {"a line of an unfinished settling without its reason", Marked() + line + "U\n", never},
        {"a line of an unfinished settling before an entry", Marked() + "U why\n" + line, never},
        {"a reason of two lines", Marked() + line + "U why%0Awhy\n", never},
        {"a committed line after a line of an unfinished settling", Marked() + line + "U why\nC\n", never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(data_ + "/19/05/stray.Dat", "no row");
        const QString journal = Plant(c.bytes);
        const QStringList problems = Settle();
        ExpectKeptAndNamedOnce(problems, journal, c.bytes);
        EXPECT_TRUE(problems.value(0).endsWith(c.end)) << problems.value(0).toStdString();
        EXPECT_EQ(Read(data_ + "/19/05/stray.Dat"), "no row");
        QFile::remove(journal);
    }
    // The same line in a journal of this database is settled: the file no row owns goes.
    Plant(Head() + line);
    EXPECT_EQ(Settle(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(data_ + "/19/05/stray.Dat"));
    EXPECT_EQ(Journals(), QStringList());
}

// With the Japanese interface, a journal the start keeps is told in Japanese: its reason, from the
// settling and from the file module alike, and the advice after it. Paths stay as they are.
TEST_F(FileJournalTest, AKeptJournalIsToldInTheLanguageOfTheInterface)
{
    const testsupport::InLanguage japanese("JP");
    const QString never = QStringLiteral(
        "。起動時に整理できないため、記載されたファイルはそのまま残されます。それらが不要になったら削除してください。");
    const QByteArray line = "X Data/19/05/stray.Dat\n";
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
        QString end;  // after the journal's name
    };
    const Case cases[] = {
        {"empty", [&](const QString& j) { Write(j, ""); },
         QStringLiteral(" は整理されずに残されました: 中身が空です。ファイルを指していません。削除してください。")},
        {"its last line cut short", [&](const QString& j) { Write(j, Head() + line.chopped(5)); },
         QStringLiteral(" は整理されずに残されました: 最終行が途中で切れています") + never},
        {"another database named",
         [&](const QString& j) { Write(j, "D 0f8e4c2a-1b7d-4e59-9a3c-6d2f1e0b8a74\n" + line); },
         QStringLiteral(" は整理されずに残されました: 別のデータベースのものです。作成元のデータベースを元に戻すか、"
                        "記載されたファイルが不要になったら削除してください。")},
        {"a line naming no file of the store", [&](const QString& j) { Write(j, Head() + "X ../outside/a.txt\n"); },
         QStringLiteral(" は整理されずに残されました: 2 行目の ../outside/a.txt は、このデータベースの"
                        "サンプルファイルではありません")
             + never},
        {"a FIFO", [](const QString& j) { ::mkfifo(QFile::encodeName(j).constData(), 0600); },
         QStringLiteral(" は整理されずに残されました: ファイルではなく FIFO です") + never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString journal = base_ + "/ZL4.mdb-files-1-0";
        c.plant(journal);
        const QStringList problems = Settle();
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        EXPECT_EQ(problems[0].toStdString(), (QStringLiteral("ジャーナル ") + QDir::toNativeSeparators(journal) + c.end).toStdString());
        EXPECT_EQ(testsupport::EnglishReasonIn(problems[0]).toStdString(), "");
        QFile::remove(journal);
    }
}

// A file the settling cannot remove is named, and the journal stays for the next start, which
// removes it once it can.
// The start takes out the marks of the journals it settled. A database that cannot take the
// change for the moment (another connection writing, read-only just now) puts it off to the next
// start without a word; a statement that cannot be made ready to run (a trigger of the marks
// table names a table that is not there) is told, not passed over.
TEST_F(FileJournalTest, MarksThatCannotBeClearedForTheMomentWaitAndAStatementThatCannotRunIsTold)
{
    EXPECT_EQ(Settle(), QStringList());  // the start that makes the tables of marks
    std::optional<db::Connection> writer;
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> make;
        bool told;
    };
    const Case cases[] = {
        {"another connection writing",
         [&](db::Connection& conn) {
             conn.SetBusyTimeout(0);
             writer.emplace(db::Connection::Open(database_));
             writer->Execute("BEGIN IMMEDIATE");
         },
         false},
        {"read-only for the moment", [](db::Connection& conn) { conn.Execute("PRAGMA query_only = 1"); }, false},
        {"a statement that cannot be prepared",
         [](db::Connection& conn) {
             conn.Execute("CREATE TRIGGER Wrong BEFORE DELETE ON FileJournalMarks BEGIN DELETE FROM Missing; END");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Connection conn = db::Connection::Open(database_);  // as the start opens it
        c.make(conn);
        const QStringList problems = logs::CompleteSampleFileJournals(conn, data_);
        writer.reset();
        if (!c.told) {
            EXPECT_EQ(problems, QStringList());
        } else {
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems[0].contains("FileJournalMarks") && problems[0].contains("Missing"))
                << problems[0].toStdString();
        }
    }
}

TEST_F(FileJournalTest, ASettlingThatFailsKeepsTheJournalForTheNextStart)
{
    const QString stray = data_ + "/19/05/stray.Dat";
    Write(stray, "no row");
    Plant(Head() + "X Data/19/05/stray.Dat\n");
    const QString month = QFileInfo(stray).path();
    for (const QString& path : {dir_.path(), base_, data_, data_ + "/19"})
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(database_, QFileDevice::Permissions(0x6666));
    QFile::setPermissions(month, QFileDevice::Permissions(0x5555));  // its file cannot be removed
    const testsupport::ChildResult failed = testsupport::RunWherePermissionsHold([&] {
        const QStringList problems = Settle();
        return problems.size() == 1 && problems[0].contains(stray) && Journals().size() == 1
               && QFileInfo::exists(stray);
    });
    QFile::setPermissions(month, QFileDevice::Permissions(0x7777));
    if (failed == testsupport::ChildResult::Unavailable)
        ZL4_CANNOT_RUN_HERE("root here, and no ordinary account to check as");
    EXPECT_EQ(failed, testsupport::ChildResult::Passed);
    EXPECT_EQ(Journals().size(), 1);
    EXPECT_EQ(Settle(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_EQ(Journals(), QStringList());
}

// A file kept aside goes back to its place only over nothing or a regular file: a link (to a
// file of the user's, or leading nowhere), a FIFO or a folder at its place stays as it is, and so
// does the kept copy, with the journal. However many files cannot be put back, they are one line:
// counted, the first few named with why, and what to do, in the language of the interface. Once
// the names are cleared, the next start puts every file back.
TEST_F(FileJournalTest, FilesThatCannotBePutBackAreOneLineAndTheirKeptCopiesWait)
{
    const QString victim = outside_ + "/victim.txt";
    struct Planted {
        const char* name;
        std::function<bool(const QString&)> plant;
    };
    const Planted planted[] = {
        {"a", [&](const QString& at) { return QFile::link(victim, at); }},
        {"b", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; }},
        {"c", [](const QString& at) { return QDir().mkdir(at); }},
        {"d", [&](const QString& at) { return QFile::link(outside_ + "/nowhere", at); }},
        {"e", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; }},
    };
    struct Case {
        const char* language;
        QString count;  // the summary's start
        QString named;  // the first three names with why
        QString advice;
    };
    const QString month = data_ + "/19/05/";
    const Case cases[] = {
        {"EN", "5 files could not be put back: ",
         month + "a.Dat (it is a link, not a sample file the store wrote); " + month + "b.Dat (it is a FIFO, not a file); "
             + month + "c.Dat (it is a folder, not a file) and 2 more",
         "Remove what is at those names yourself"},
        {"JP", QStringLiteral("5 個のファイルを元に戻せませんでした: "),
         month + QStringLiteral("a.Dat (リンクであり、保存処理が書いたサンプルファイルではありません)、") + month
             + QStringLiteral("b.Dat (ファイルではなく FIFO です)、") + month
             + QStringLiteral("c.Dat (ファイルではなくフォルダーです) ほか 2 個"),
         QStringLiteral("ご自身で削除するか")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const testsupport::InLanguage language(c.language);
        QDir(data_).removeRecursively();
        QDir(outside_).removeRecursively();
        Write(victim, "user");
        QByteArray lines = Head();
        for (const Planted& p : planted) {
            const QString path = month + p.name + ".Dat";
            Write(logs::FileJournal::KeptOf(path), QByteArray("kept ") + p.name);
            ASSERT_TRUE(p.plant(path)) << p.name;
            lines += QByteArray("R Data/19/05/") + p.name + ".Dat\n";
        }
        const QString journal = Plant(lines);
        const QStringList dataBefore = testsupport::FolderEntries(data_);

        const QStringList problems = Settle();
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        const QString& line = problems[0];
        EXPECT_EQ(line, modMain::LoadReason(logs::kTextJournalFilesLeft,
                                            {journal, c.count + c.named, modMain::LoadReason(logs::kTextFilesLeftAdvice)}));
        EXPECT_TRUE(line.contains(c.advice)) << line.toStdString();
        if (QString(c.language) == "JP") {
            EXPECT_EQ(testsupport::EnglishReasonIn(line).toStdString(), "");
        }
        EXPECT_EQ(testsupport::FolderEntries(data_), dataBefore);
        EXPECT_EQ(Read(victim), "user");
        EXPECT_EQ(Journals().size(), 1);

        // The names cleared, the next start puts each file back.
        for (const Planted& p : planted) {
            const QString path = month + p.name + ".Dat";
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                ASSERT_TRUE(QDir().rmdir(path));
            else
                ASSERT_TRUE(QFile::remove(path));
        }
        EXPECT_EQ(Settle(), QStringList());
        for (const Planted& p : planted) {
            EXPECT_EQ(Read(month + p.name + ".Dat"), QByteArray("kept ") + p.name);
        }
        EXPECT_EQ(testsupport::FolderEntries(data_),
                  QStringList({"19", "19/05", "19/05/a.Dat", "19/05/b.Dat", "19/05/c.Dat", "19/05/d.Dat", "19/05/e.Dat"}));
        EXPECT_EQ(Journals(), QStringList());
    }
}

// What takes a journal's name while its transaction runs (a FIFO, a link to a file of the test's
// folder) is not removed as the journal goes: it stays as it is, and the next start names it.
TEST_F(FileJournalTest, WhatTakesAJournalsNameMeanwhileStaysAndTheNextStartNamesIt)
{
    const QString victim = outside_ + "/victim.txt";
    struct Case {
        const char* name;
        std::function<bool(const QString&)> plant;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
         "it is a FIFO, not a file"},
        {"a link", [&](const QString& at) { return QFile::link(victim, at); }, "it is a link, not a journal the store wrote"},
    };
    EXPECT_EQ(Settle(), QStringList());  // the start, which makes the database's tables of journals
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(victim, "user");
        QString name;
        {
            db::Connection conn = db::Connection::Open(database_);
            logs::FileJournal journal(conn);
            db::Transaction tx(conn);
            QString why;
            ASSERT_TRUE(journal.Note({{logs::FileJournal::Kind::Placed, data_ + "/19/05/a.Dat"}}, &why)) << why.toStdString();
            ASSERT_EQ(Journals().size(), 1);
            name = base_ + "/" + Journals()[0];
            ASSERT_TRUE(QFile::remove(name));
            ASSERT_TRUE(c.plant(name));
            ASSERT_TRUE(journal.Sync(&why)) << why.toStdString();
            tx.Commit();
            journal.Committed();
            journal.Finish();
        }
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(Read(victim), "user");
        const QStringList problems = Settle();
        ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
        EXPECT_TRUE(problems[0].contains(QFileInfo(name).fileName() + " was kept") && problems[0].contains(c.why))
            << problems[0].toStdString();
        ASSERT_TRUE(QFile::remove(name));
    }
}

// A note that the disk takes only in part leaves the journal with its whole lines, which the
// start reads as the store wrote them.
TEST_F(FileJournalTest, ANoteCutShortByAFullDiskLeavesWholeLines)
{
    const QString placed = data_ + "/19/05/a.Dat";
    EXPECT_EQ(Settle(), QStringList());  // the start, which makes the database's tables of journals
    const QString result = testsupport::WithFileSizeLimit(160, [&] {
        db::Connection conn = db::Connection::Open(database_);
        logs::FileJournal journal(conn);
        QString why;
        if (!journal.Note({{logs::FileJournal::Kind::Placed, placed}}, &why))
            return QString("first note: ") + why;
        std::vector<logs::FileJournal::Entry> more;
        for (int i = 0; i < 20; ++i)
            more.emplace_back(logs::FileJournal::Kind::Placed, data_ + QString("/19/05/b%1.Dat").arg(i));
        return journal.Note(more, &why) ? QString("all written") : QString("refused");
    });  // left as a crash leaves it
    ASSERT_EQ(result, "refused");
    const QStringList journals = Journals();
    ASSERT_EQ(journals.size(), 1);
    const QByteArray written = Read(base_ + "/" + journals[0]);
    const qsizetype firstLine = written.indexOf('\n') + 1;
    EXPECT_TRUE(written.startsWith(Head().chopped(1) + ' ')) << written.toStdString();  // and its marks
    EXPECT_EQ(written.mid(firstLine), "P Data/19/05/a.Dat\n");
    Write(placed, "no row");
    EXPECT_EQ(Settle(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(placed));
    EXPECT_EQ(Journals(), QStringList());
}

// Under a journal's name, anything but a regular file of its own (a link, even to a journal the
// store could have written, a FIFO) or a file larger than any journal the store writes is not read
// and not acted on: the start goes on at once (reading a FIFO would wait for ever, /dev/zero would
// fill the memory), removes nothing and names it once, saying why.
TEST_F(FileJournalTest, AJournalThatIsNoFileOfItsOwnOrTooLargeIsKeptUnreadAndNamed)
{
    const QString stray = data_ + "/19/05/stray.Dat";
    const QByteArray acted = Head() + "X Data/19/05/stray.Dat\n";  // read and acted on, the stray file would go
    const QString journal = base_ + "/ZL4.mdb-files-1-0";
    const QString fifo = outside_ + "/fifo";
    std::optional<FedFifo> fed;
    struct Case {
        const char* name;
        std::function<bool()> make;  // puts it under the journal's name
        const char* why;             // a word of the line's reason
    };
    const Case cases[] = {
        {"a link to a FIFO",
         [&] {
             fed.emplace(fifo, acted);
             return fed->Made() && QFile::link(fifo, journal);
         },
         "link"},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", journal); }, "link"},
        {"a link to a journal of this database",
         [&] {
             Write(outside_ + "/journal", acted);
             return QFile::link(outside_ + "/journal", journal);
         },
         "link"},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(journal).constData(), 0600) == 0; }, "FIFO"},
        {"a file larger than any journal",
         [&] {
             Write(journal, acted);
             return ::truncate(QFile::encodeName(journal).constData(), logs::FileJournal::kMaxJournalBytes + 1) == 0;
         },
         "larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(outside_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside_));
        Write(stray, "no row");
        ASSERT_TRUE(c.make());
        const QStringList outsideBefore = testsupport::FolderEntries(outside_);
        // In a child that may take little more memory and time, so that a journal read without
        // bound or waited on fails there instead of filling the machine's memory or hanging.
        const QString answer =
            testsupport::WithMemoryLimitWithinSeconds(512 << 20, 20, [&] { return Settle().join('\n'); });
        fed.reset();
        EXPECT_NE(answer, testsupport::kChildFailed);
        EXPECT_NE(answer, testsupport::kTimedOut);
        const QStringList problems = answer.split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(problems.size(), 1) << answer.toStdString();
        const QString line = problems.value(0);
        EXPECT_TRUE(line.contains(QFileInfo(journal).fileName())) << line.toStdString();
        EXPECT_TRUE(line.contains("kept")) << line.toStdString();
        EXPECT_TRUE(line.contains(c.why)) << line.toStdString();
        EXPECT_TRUE(QFileInfo::exists(journal));
        EXPECT_EQ(Read(stray), "no row");
        EXPECT_EQ(testsupport::FolderEntries(outside_), outsideBefore);
        QFile::remove(journal);
    }
}

// A line naming what no sample file of the store's can be, a name longer than the store gives
// (the log's Names cut to their column, made safe, ".Dat") or a path longer than the system can
// name, is not the store's: no line of the journal is acted on, the journal stays, and its one line
// names the name shortened, however long it is (a journal damaged or planted); the start goes on
// at once. The longest name the store gives, and a path just within the system's limit, are the
// store's and settled.
TEST_F(FileJournalTest, ANameLongerThanAnyTheStoreGivesIsNoneOfItsAndIsNamedShortened)
{
    const int size = modMain::ColumnSize("Log_head", "Names");
    ASSERT_GT(size, 0);
    const QChar a(0x3042);  // three bytes in UTF-8, as long as a character of a name gets
    const QString longest = modTrendFile::SafeFileName(db::CutText(QString(size + 20, a), size)) + ".Dat";
    // A data folder of its own, so deep that only a short name below it is within PATH_MAX.
    QString deep = base_ + "/deep";
    while (deep.size() < 3990 - 201)
        deep += '/' + QString(200, 'd');
    deep += '/' + QString(3990 - deep.size() - 1, 'd');
    ASSERT_TRUE(QDir().mkpath(deep + "/19/05"));
    ASSERT_LT(QFile::encodeName(deep + "/19/05/a.Dat").size(), PATH_MAX);
    ASSERT_GE(QFile::encodeName(deep + "/19/05/" + longest).size(), PATH_MAX);
    struct Case {
        const char* name;
        QString data;  // the data folder
        QString file;  // in its month folder
        bool stores;   // a name the store gives
    };
    const Case cases[] = {
        {"the longest name the store gives", data_, longest, true},
        {"a character longer", data_, a + longest, false},
        {"a name of 1 MiB", data_, QString(1 << 20, 'a') + ".Dat", false},
        {"a name of 10 MiB", data_, QString(10 << 20, 'a') + ".Dat", false},
        {"a short name within the system's limit of a path", deep, "a.Dat", true},
        {"the longest name beyond it", deep, longest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString month = c.data + "/19/05/";
        Write(month + "stray.Dat", "no row");  // goes where the journal is acted on
        const bool canBe = QFile::encodeName(month + c.file).size() < PATH_MAX && c.file.size() < 256;
        if (canBe)
            Write(month + c.file, "no row");
        const QByteArray named = QUrl::toPercentEncoding(QDir(base_).relativeFilePath(month + c.file), "/");
        const QByteArray bytes = Head() + "X " + QUrl::toPercentEncoding(QDir(base_).relativeFilePath(month + "stray.Dat"), "/")
                                 + "\nX " + named + "\n";
        const QString journal = Plant(bytes);
        // In a child whose time is bounded, so that a settling held by the name fails there.
        const QString answer = testsupport::WithinSeconds(60, [&] {
            db::Connection conn = db::Connection::Open(database_);
            return logs::CompleteSampleFileJournals(conn, c.data).join('\n');
        });
        ASSERT_NE(answer, testsupport::kChildFailed);
        ASSERT_NE(answer, testsupport::kTimedOut);
        if (c.stores) {
            EXPECT_EQ(answer, "");
            EXPECT_FALSE(QFileInfo::exists(month + c.file));
            EXPECT_FALSE(QFileInfo::exists(month + "stray.Dat"));
            EXPECT_EQ(Journals(), QStringList());
            continue;
        }
        const QStringList problems = answer.split('\n');
        ExpectKeptAndNamedOnce(problems, journal, bytes);
        EXPECT_LT(problems.value(0).size(), 1000) << problems.value(0).left(2000).toStdString();
        const QString path = QDir(base_).relativeFilePath(month + c.file);  // as the line writes it, decoded
        EXPECT_TRUE(problems.value(0).contains(path.left(150))) << problems.value(0).left(2000).toStdString();
        // A name cut to be shown says so where it was cut.
        EXPECT_EQ(problems.value(0).contains(QChar(0x2026)), path.size() > 200) << problems.value(0).toStdString();
        EXPECT_EQ(Read(month + "stray.Dat"), "no row");
        if (canBe) {
            EXPECT_EQ(Read(month + c.file), "no row");
        }
        QFile::remove(journal);
    }
}

// A line naming no file of the store is quoted as the path it writes, decoded, by the rule of
// every text shown: a planted line of NUL, ESC and CR bytes, written as they stand or
// percent-encoded, and bytes that are no UTF-8 show none of them.
TEST_F(FileJournalTest, ALineNamingNoFileOfTheStoreIsQuotedDecodedWithoutItsControlCharacters)
{
    const QByteArray planted = QByteArray("X Data/\0\x1b[2J\r", 13) + "%1B%0D%00%FF/evil%E3%81%82.Dat\n";
    const QByteArray bytes = Head() + planted;
    const QString journal = Plant(bytes);
    const QStringList problems = Settle();
    ExpectKeptAndNamedOnce(problems, journal, bytes);
    const QString n(QChar::ReplacementCharacter);
    const QString quoted = "Data/" + n + n + "[2J" + n + n + n + n + n + "/evil" + QChar(0x3042) + ".Dat";
    const QString line = problems.value(0);
    EXPECT_TRUE(line.contains("line 2 names " + quoted + ",")) << line.toStdString();
    for (const QString& raw : {QString(QChar(0)), QString("\x1b"), QString("\r"), QString("%1B"), QString("%0D"), QString("%00")})
        EXPECT_FALSE(line.contains(raw)) << line.toStdString();
}

// The reason a start notes in a journal it could not settle is written as it is shown later,
// within its bound: without the control characters that would make the journal's line unreadable
// to the next start, and cut before a pair that stands at its bound.
TEST_F(FileJournalTest, AReasonNotedInAJournalIsWrittenAsShownAndReadBack)
{
    namespace journal = logs::journal;
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString why = "a\nb\x1b" + QString(1995, 'x') + pair + "tail";
    ASSERT_TRUE(why.left(2000).back().isHighSurrogate());
    const QString n(QChar::ReplacementCharacter);
    const QString shown = "a" + n + "b" + n + QString(1995, 'x') + QChar(0x2026);
    const QString path = Plant(Marked() + "X Data/19/05/stray.Dat\n");
    const journal::JournalReading before = journal::ReadJournal(path, identity_, data_);
    ASSERT_EQ(before.suspect.toStdString(), "");

    journal::NoteUnfinished(path, before, why);
    const journal::JournalReading after = journal::ReadJournal(path, identity_, data_);
    EXPECT_EQ(after.suspect.toStdString(), "");
    EXPECT_EQ(after.unfinished.value_or("<none>"), shown);
    // Noted once: the same reason again adds nothing.
    const qint64 size = QFileInfo(path).size();
    journal::NoteUnfinished(path, after, why);
    EXPECT_EQ(QFileInfo(path).size(), size);
}

// A journal of the form before journals carried the counter (a token and the database file, no
// counter) holds no proof of a rollback: without its mark, in the very file it was made beside,
// it is kept with one line and its file stays; with its mark it is settled as committed.
TEST_F(FileJournalTest, AJournalWithoutACounterIsSettledOnlyByItsMark)
{
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(database_).constData(), &st), 0);
    const QByteArray token = "0f8e4c2a-1b7d-4e59-9a3c-6d2f1e0b8a74";
    const QByteArray bytes = Head().chopped(1) + ' ' + token + ' ' + QByteArray::number(quint64(st.st_dev)) + ':'
                             + QByteArray::number(quint64(st.st_ino)) + "\nP Data/19/05/placed.Dat\n";
    const QString placed = data_ + "/19/05/placed.Dat";
    Write(placed, "no row");
    const QString journal = Plant(bytes);
    ExpectKeptAndNamedOnce(Settle(), journal, bytes);
    EXPECT_EQ(Read(placed), "no row");

    db::Connection conn = db::Connection::Open(database_);
    conn.Execute("CREATE TABLE IF NOT EXISTS FileJournalMarks (Token TEXT PRIMARY KEY)");
    conn.Prepare("INSERT INTO FileJournalMarks (Token) VALUES (?)").Bind(1, QString::fromLatin1(token)).Run();
    EXPECT_EQ(Settle(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(placed));  // committed, and no row owns it
    EXPECT_EQ(Journals(), QStringList());
}

// Names that differ only in ASCII letter case make one file, as the store decides when it names a
// log: a row owns the file of its name in any such case, and the start does not remove it; a name
// that differs otherwise (a letter beyond ASCII in another case, another letter) owns no file of
// the row's.
TEST_F(FileJournalTest, ARowOwnsItsFileInAnyLetterCaseTheStoresNamingTakesForOne)
{
    {
        db::Connection conn = db::Connection::Open(database_);
        db::Statement ins = conn.Prepare("INSERT INTO Log_Head (SeqNo, Types, FolderID, Names) VALUES (?, 1, '05/19', ?)");
        ins.Bind(1, int64_t{1}).Bind(2, "Abc/x").Run();
        ins.Reset();
        ins.Bind(1, int64_t{2}).Bind(2, QString::fromUtf8("\xc3\xa4rger")).Run();  // "ärger"
    }
    struct Case {
        const char* file;
        bool owned;
    };
    const Case cases[] = {
        {"Abc_x.Dat", true},
        {"abc_X.Dat", true},
        {"ABC_X.Dat", true},
        {"Abd_x.Dat", false},
        {"\xc3\xa4rger.Dat", true},
        {"\xc3\x84rger.Dat", false},  // "Ärger": NOCASE tells it apart, and so does the store
        {"\xc3\xa4RGER.Dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = data_ + "/19/05/" + QString::fromUtf8(c.file);
        db::Connection conn = db::Connection::Open(database_);
        EXPECT_EQ(logs::SampleFileOwned(conn, data_, path, false), c.owned);
        // A delete's journal naming it, committed: the start removes it only where no row owns it.
        Write(path, "samples");
        const QByteArray bytes = Head() + "X Data/19/05/" + QUrl::toPercentEncoding(QString::fromUtf8(c.file)) + "\n";
        Plant(bytes);
        EXPECT_EQ(Settle(), QStringList());
        EXPECT_EQ(QFileInfo::exists(path), c.owned);
        QFile::remove(path);
    }
}

}  // namespace
