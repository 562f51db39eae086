// Which text of the string table stands before a system error's own words: one table of the
// errno values and SQLite result codes a user can act on, and of those that keep their words alone.
#include "platform/files/Reasons.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(Reasons, EachSystemErrorAUserCanActOnHasTheTextOfItsCase)
{
    using namespace reasons;
    const struct {
        const char* name;
        int err;
        int sqlite;
        int text;
    } cases[] = {
        {"ENOSPC", ENOSPC, 0, kTextDiskFull},
        {"EDQUOT", EDQUOT, 0, kTextDiskFull},
        {"SQLITE_FULL", 0, kSqliteFull, kTextDiskFull},
        {"EROFS", EROFS, 0, kTextReadOnly},
        {"SQLITE_READONLY", 0, kSqliteReadOnly, kTextReadOnly},
        {"EACCES", EACCES, 0, kTextNoPermission},
        {"EPERM", EPERM, 0, kTextNoPermission},
        {"SQLITE_PERM", 0, kSqlitePerm, kTextNoPermission},
        // SQLite's words are what its case is told before: the system's error has its own after them.
        {"SQLITE_CANTOPEN", 0, kSqliteCantOpen, kTextCannotOpenFile},
        {"SQLITE_CANTOPEN with EACCES", EACCES, kSqliteCantOpen, kTextCannotOpenFile},
        {"SQLITE_CANTOPEN with ENOSPC", ENOSPC, kSqliteCantOpen, kTextCannotOpenFile},
        {"ENOENT", ENOENT, 0, kTextNoSuchFile},
        {"ENOTDIR", ENOTDIR, 0, kTextNoSuchFile},
        {"EIO", EIO, 0, kTextIoError},
        {"SQLITE_IOERR", 0, kSqliteIoErr, kTextIoError},
        {"SQLITE_BUSY", 0, kSqliteBusy, kTextDatabaseBusy},
        {"SQLITE_LOCKED", 0, kSqliteLocked, kTextDatabaseBusy},
        {"SQLITE_CORRUPT", 0, kSqliteCorrupt, kTextDatabaseBroken},
        {"SQLITE_NOTADB", 0, kSqliteNotADb, kTextDatabaseBroken},
        // SQLite's code decides over an errno left from another call.
        {"SQLITE_BUSY with ENOSPC", ENOSPC, kSqliteBusy, kTextDatabaseBusy},
        // The system's or SQLite's words alone: no case a user can act on is known.
        {"SQLITE_CONSTRAINT", 0, 19, 0},
        {"EFBIG", EFBIG, 0, 0},
        {"EEXIST", EEXIST, 0, 0},
        {"EINVAL", EINVAL, 0, 0},
        {"no error", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemTextNumber(c.err, c.sqlite), c.text) << c.name;
}

// The one expander of the table's sequences, the edge cases no text of the table has included.
TEST(Reasons, TheSequencesOfAStoredTextAreReplacedOnceAndALastTildeStays)
{
    const struct {
        const char* stored;
        QStringList args;
        const char* expected;
    } cases[] = {
        {"~2/~1", {"one", "two"}, "two/one"},
        {"[~3]", {"one", "two"}, "[]"},
        {"a~cb a~Cb", {}, "a\r\nb a\r\nb"},
        {"a~tb a~Tb", {}, "a\tb a\tb"},
        {"[~0]", {"one"}, "[]"},
        {"[~x]", {}, "[]"},
        {"[~~]", {}, "[]"},
        {"[~~1]", {"one"}, "[1]"},
        // A "~" with nothing after it is no sequence: it stays, as a lone "~" text does.
        {"end~", {}, "end~"},
        {"~", {}, "~"},
        {"[~~~", {}, "[~"},
        // An argument is inserted as it stands: its sequences and the model word are not read.
        {"[~1]", {"PROGRA~1~c~t~2"}, "[PROGRA~1~c~t~2]"},
        {"[~1]", {"ZL-4 ~"}, "[ZL-4 ~]"},
        {"~1~2", {"~", "1"}, "~1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reasons::Expand(QString::fromUtf8(c.stored), c.args).toStdString(), c.expected) << c.stored;
}

// The reasons come from the string table once the program's start has installed it, with nothing
// of the core named here: a number of the table that is no reason of this module, and this
// module's own reasons in the language of the interface (the suite runs once with LANGUAGE=ja).
TEST(ReasonsFromTheStart, TheStringTableIsInstalledAndFollowsTheLanguage)
{
    const bool japanese = QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ja"));
    if (qEnvironmentVariableIsSet("ZL4_TEST_EXPECT_JAPANESE")) {
        ASSERT_TRUE(japanese) << "the interface language did not follow LANGUAGE";
    }
    EXPECT_EQ(reasons::Say(99).toStdString(), japanese ? "既に起動しています。" : "It has already started.");
    EXPECT_EQ(reasons::Say(reasons::kTextIsFifo).toStdString(),
              japanese ? "ファイルではなく FIFO です" : "it is a FIFO, not a file");
    EXPECT_EQ(reasons::Say(reasons::kTextCannotRemove, {"ZL-4 ~1"}).toStdString(),
              japanese ? "削除できません: ZL-4 ~1" : "cannot be removed: ZL-4 ~1");
}

// Each case the program knows is said in the language of the interface, a sentence with its full
// stop, with the system's or SQLite's own words in brackets after it: one text of the table left in
// English among the Japanese ones, or a case told with the words alone, is caught here by its case.
TEST(ReasonsFromTheStart, EachCaseTextIsSaidInTheLanguageOfTheInterface)
{
    using namespace reasons;
    const bool japanese = QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ja"));
    const struct {
        const char* name;
        int err;
        int sqlite;
        const char* english;  // the case's text before the words in brackets
        const char* japanese;
    } cases[] = {
        {"ENOSPC", ENOSPC, 0, "The disk is full. ", "ディスクがいっぱいです。"},
        {"EDQUOT", EDQUOT, 0, "The disk is full. ", "ディスクがいっぱいです。"},
        {"EROFS", EROFS, 0, "It is read-only. ", "読み取り専用です。"},
        {"EACCES", EACCES, 0, "There is no permission to access it. ", "アクセス権がありません。"},
        {"EPERM", EPERM, 0, "There is no permission to access it. ", "アクセス権がありません。"},
        {"ENOENT", ENOENT, 0, "The file or folder does not exist. ", "ファイルまたはフォルダーがありません。"},
        {"ENOTDIR", ENOTDIR, 0, "The file or folder does not exist. ", "ファイルまたはフォルダーがありません。"},
        {"EIO", EIO, 0, "An input/output error occurred. ", "入出力エラーが起きました。"},
        {"SQLITE_FULL", 0, kSqliteFull, "The disk is full. ", "ディスクがいっぱいです。"},
        {"SQLITE_READONLY", 0, kSqliteReadOnly, "It is read-only. ", "読み取り専用です。"},
        {"SQLITE_PERM", 0, kSqlitePerm, "There is no permission to access it. ", "アクセス権がありません。"},
        {"SQLITE_IOERR", 0, kSqliteIoErr, "An input/output error occurred. ", "入出力エラーが起きました。"},
        {"SQLITE_BUSY", 0, kSqliteBusy, "The database is in use. ", "データベースが使用中です。"},
        {"SQLITE_LOCKED", 0, kSqliteLocked, "The database is in use. ", "データベースが使用中です。"},
        {"SQLITE_CORRUPT", 0, kSqliteCorrupt, "The database is damaged. ", "データベースが壊れています。"},
        {"SQLITE_NOTADB", 0, kSqliteNotADb, "The database is damaged. ", "データベースが壊れています。"},
        {"SQLITE_CANTOPEN", 0, kSqliteCantOpen, "A file of the database cannot be opened. ",
         "データベースのファイルを開けません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString words = c.err != 0 ? QString::fromLocal8Bit(std::strerror(c.err)) : QStringLiteral("the words");
        const QString said = c.err != 0 ? SystemReason(c.err) : WithCaseText(SystemTextNumber(0, c.sqlite), words);
        EXPECT_EQ(said.toStdString(),
                  (QString::fromUtf8(japanese ? c.japanese : c.english) + QLatin1Char('(') + words + QLatin1Char(')'))
                      .toStdString());
    }
}

}  // namespace
