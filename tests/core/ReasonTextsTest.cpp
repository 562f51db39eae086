// The reasons the program gives in its own words come from the string table in the language of
// the interface, the platform modules' reasons as well; a system error keeps its own words after
// the text of its case.
#include "core/AppPassword.h"
#include "core/Database.h"
#include "core/SettingsFile.h"
#include "core/modMain.h"
#include "platform/files/OwnFiles.h"
#include "platform/db/Sqlite.h"
#include "platform/files/Reasons.h"

#include "QtPrinters.h"
#include "support/FileSizeLimit.h"
#include "support/ReasonTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

QString Words(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A file of dir named name holding bytes; its path.
QString Written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << name;
    return path;
}

// The platform modules fall back on their English texts only where no string table is linked:
// those texts are the table's.
TEST(ReasonTexts, ThePlatformsEnglishTextsAreTheTables)
{
    const QList<int> numbers = reasons::FallbackNumbers();
    EXPECT_FALSE(numbers.isEmpty());
    for (const int n : numbers)
        EXPECT_EQ(reasons::FallbackText(n).toStdString(), modMain::StoredMessage(n, "EN").toStdString()) << n;
}

// No Japanese text of a reason keeps a piece of its English text.
TEST(ReasonTexts, NoJapaneseReasonHoldsItsEnglishWords)
{
    const testsupport::InLanguage japanese("JP");
    int seen = 0;
    int seenOfSettingsCertificatesAndExports = 0;
    for (const int n : modMain::MessageNumbers("JP")) {
        if (!testsupport::IsReasonNumber(n))
            continue;
        ++seen;
        if (n >= 20600)
            ++seenOfSettingsCertificatesAndExports;
        const QString shown = modMain::LoadReason(n, {"<1>", "<2>", "<3>", "<4>"});
        EXPECT_EQ(testsupport::EnglishReasonIn(shown).toStdString(), "") << n << " " << shown.toStdString();
    }
    EXPECT_GT(seen, 100);
    EXPECT_GE(seenOfSettingsCertificatesAndExports, 17);
}

// A settings file whose lines cannot all be taken: each line's report names the file, the line and
// what holds instead in the language of the interface, and pins the English wording too.
TEST(ReasonTexts, ABadSettingsFileIsToldLineByLineInTheUsersLanguage)
{
    const QString hash = modMain::HashAppPassword("Secret");
    const QString file = "; settings\r\nTimeout\tsoon\r\nZL-4\tjunk\r\nZL-4\t" + hash + "\r\nZL-4\tjunk\r\n";
    const QString path = QDir::toNativeSeparators("/site/ZL4.ini");
    const struct {
        const char* language;
        QStringList told;
    } cases[] = {
        {"JP",
         {"設定ファイル " + path + " の 2 行目「Timeout soon」: この値は使えないため、既定値 3 を使います。",
          "設定ファイル " + path + " の 3 行目「ZL-4」: このプログラムで確認できるパスワードがないため、既定のパスワードを使います。",
          "設定ファイル " + path + " の 5 行目「ZL-4」: このプログラムで確認できるパスワードがないため、前の行のパスワードを使います。"}},
        {"EN",
         {"The settings file " + path + ", line 2 \"Timeout soon\": the value cannot work; the built-in value 3 is used instead.",
          "The settings file " + path + ", line 3 \"ZL-4\": it holds no password this program can check; the built-in "
          "password applies.",
          "The settings file " + path + ", line 5 \"ZL-4\": it holds no password this program can check; the password "
          "of an earlier line applies."}},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        modMain::Settings read;
        QStringList told;
        for (const modMain::ReplacedLine& line : modMain::ReadSettingsText(file, read))
            told << modMain::ReplacedLineText(path, line);
        EXPECT_EQ(told.join(u'\n').toStdString(), c.told.join(u'\n').toStdString()) << c.language;
        if (QLatin1String(c.language) != QLatin1String("JP"))
            continue;
        for (const QString& text : told)
            EXPECT_EQ(testsupport::EnglishReasonIn(text).toStdString(), "") << text.toStdString();
    }
}

// A system error in each language: the words of its case, ending with their full stop, with the
// system's own in brackets after them; an error no text names keeps its words alone. The
// platform's refusals follow the language too.
TEST(ReasonTexts, SystemErrorsAndRefusalsFollowTheLanguage)
{
    const struct {
        const char* language;
        int err;
        QString expected;
    } cases[] = {
        {"JP", ENOSPC, QStringLiteral("ディスクがいっぱいです。(%1)").arg(Words(ENOSPC))},
        {"JP", EROFS, QStringLiteral("読み取り専用です。(%1)").arg(Words(EROFS))},
        {"JP", EACCES, QStringLiteral("アクセス権がありません。(%1)").arg(Words(EACCES))},
        {"JP", ENOENT, QStringLiteral("ファイルまたはフォルダーがありません。(%1)").arg(Words(ENOENT))},
        {"JP", EIO, QStringLiteral("入出力エラーが起きました。(%1)").arg(Words(EIO))},
        {"JP", EFBIG, Words(EFBIG)},
        {"EN", ENOSPC, QStringLiteral("The disk is full. (%1)").arg(Words(ENOSPC))},
        {"EN", EACCES, QStringLiteral("There is no permission to access it. (%1)").arg(Words(EACCES))},
        {"EN", EFBIG, Words(EFBIG)},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        EXPECT_EQ(ownfiles::ErrnoText(c.err).toStdString(), c.expected.toStdString()) << c.language << " " << c.err;
    }
    const testsupport::InLanguage japanese("JP");
    EXPECT_EQ(ownfiles::CannotRead(ENOENT),
              QStringLiteral("読み込めません (ファイルまたはフォルダーがありません。(%1))").arg(Words(ENOENT)));
    struct stat st{};
    st.st_mode = S_IFLNK | 0777;
    const ownfiles::Kind journal{"journal", "the store", 100, reasons::kTextJournal, reasons::kTextTheStore};
    EXPECT_EQ(ownfiles::Refusal(st, journal), QStringLiteral("リンクであり、保存処理が書いたジャーナルではありません"));
}

// The platform's reasons follow the language the table is switched to after the start installed
// it, and insert their arguments as they stand: neither a sequence nor the model word in a path
// is replaced, whichever model answered.
TEST(ReasonTexts, ThePlatformsReasonsFollowTheLanguageAndKeepTheirArguments)
{
    modMain::SetReportedModelName("ZL-4S");
    const struct {
        const char* language;
        const char* told;
    } cases[] = {
        {"JP", "削除できません: /data/ZL-4 ~1~c"},
        {"EN", "cannot be removed: /data/ZL-4 ~1~c"},
        {"JP", "削除できません: /data/ZL-4 ~1~c"},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        EXPECT_EQ(reasons::Say(reasons::kTextCannotRemove, {"/data/ZL-4 ~1~c"}).toStdString(), c.told) << c.language;
    }
    modMain::SetReportedModelName("ZL-4");
}

// SQLite's words keep theirs after the text of their case too: a database file whose pages are
// no database's, in each language.
TEST(ReasonTexts, ABrokenDatabaseIsToldWithTheTextOfItsCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = Written(dir, "ZL4.mdb", QByteArray("SQLite format 3", 16) + QByteArray(4080, '\x5a'));
    const struct {
        const char* language;
        QString told;
    } cases[] = {
        {"JP", QStringLiteral(": データベースが壊れています。(file is not a database)")},
        {"EN", QStringLiteral(": The database is damaged. (file is not a database)")},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        QString text;
        try {
            db::Connection::Open(path);
        } catch (const db::Error& e) {
            text = e.Text();
        }
        EXPECT_TRUE(text.contains(c.told)) << c.language << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(u'~')) << text.toStdString();
    }
}

// What the database module could not do is told in the user's language before SQLite's or the
// system's words, and keeps its English words in English.
TEST(ReasonTexts, WhatTheDatabaseCouldNotDoFollowsTheLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = Written(dir, "notes.txt", "not a database");
    const QString database = dir.filePath("ZL4.mdb");
    { db::Connection made = db::Connection::Create(database); }
    auto onDatabase = [database](const std::function<void(db::Connection&)>& work) {
        return [database, work] {
            db::Connection conn = db::Connection::Open(database);
            work(conn);
        };
    };
    const struct {
        const char* name;
        std::function<void()> work;
        QString japanese;
        QString english;
    } cases[] = {
        {"missing file", [&] { db::Connection::Open(dir.filePath("none.mdb")); }, QStringLiteral("データベースファイルがありません"),
         QStringLiteral("the database file does not exist")},
        {"folder", [&] { db::Connection::Open(dir.path()); }, QStringLiteral("データベースファイルではありません"),
         QStringLiteral("not a database file")},
        {"other file", [&] { db::Connection::Open(text); }, QStringLiteral("SQLite データベースではありません"),
         QStringLiteral("the file is not an SQLite database; it was left unchanged")},
        {"file there", [&] { db::Connection::Create(text); }, QStringLiteral("データベースファイルを作成できません: "),
         QStringLiteral("cannot create the database file: ")},
        {"bad statement", onDatabase([](db::Connection& c) { c.Prepare("SELEC 1"); }),
         QStringLiteral("SQL 文を準備できません"), QStringLiteral("cannot prepare a statement")},
        {"two statements", onDatabase([](db::Connection& c) { c.Prepare("SELECT 1; SELECT 2"); }),
         QStringLiteral("SQL 文は 1 つだけ"), QStringLiteral("one statement expected")},
        {"failed statement", onDatabase([](db::Connection& c) { c.Execute("INSERT INTO Absent VALUES (1)"); }),
         QStringLiteral("SQL 文の実行に失敗しました: no such table"), QStringLiteral("statement failed: no such table")},
        {"no such parameter", onDatabase([](db::Connection& c) { c.Prepare("SELECT :a").ParameterIndex(":b"); }),
         QStringLiteral(":b という名前のパラメーターはありません"), QStringLiteral("no parameter named :b")},
        {"no such column", onDatabase([](db::Connection& c) { c.Prepare("SELECT 1").ColumnText(4); }),
         QStringLiteral("結果列 4 はありません"), QStringLiteral("no result column 4")},
    };
    for (const auto& c : cases) {
        for (const char* language : {"JP", "EN"}) {
            const testsupport::InLanguage inLanguage(language);
            QString told;
            try {
                c.work();
            } catch (const db::Error& e) {
                told = e.Text();
            }
            const bool japanese = QLatin1String(language) == QLatin1String("JP");
            EXPECT_TRUE(told.contains(japanese ? c.japanese : c.english)) << c.name << " " << language << ": " << told.toStdString();
            if (japanese) {
                EXPECT_EQ(testsupport::EnglishReasonIn(told).toStdString(), "") << c.name << ": " << told.toStdString();
            }
        }
    }
}

// What SQLite refuses to open beside the database is told in the user's language, what to do
// included.
TEST(ReasonTexts, AFifoBesideTheDatabaseIsToldWithWhatToDoInTheUsersLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("ZL4.mdb");
    db::Connection::Create(database).Execute("CREATE TABLE T (A INTEGER)");
    const QString journal = database + "-journal";
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    const struct {
        const char* language;
        QString told;
    } cases[] = {
        {"JP", QStringLiteral("%1: ファイルではなく FIFO です。これがある間はデータベースを使用できません。削除してください。")},
        {"EN", QStringLiteral("%1: it is a FIFO, not a file. The database cannot be used while it is there: remove it.")},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage inLanguage(c.language);
        const QString told = testsupport::WithinSeconds(10, [&]() -> QString {
            try {
                db::Connection::Open(database);
            } catch (const db::Error& e) {
                return e.Text();
            }
            return QStringLiteral("<opened>");
        });
        EXPECT_TRUE(told.contains(c.told.arg(QDir::toNativeSeparators(journal)))) << c.language << ": " << told.toStdString();
        if (QLatin1String(c.language) == QLatin1String("JP")) {
            EXPECT_EQ(testsupport::EnglishReasonIn(told).toStdString(), "") << told.toStdString();
        }
    }
}

// A link at the name of the database's journal at the start: its whole red line in each language,
// the case SQLite met in the program's words with SQLite's own in brackets after them, and the
// link named with what to do. In Japanese no word in Latin letters stands outside the brackets
// and the paths.
TEST(ReasonTexts, ALinkAtTheJournalsNameIsOneRedLineInTheUsersLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    modMain::CloseDatabase();
    {
        const testsupport::InLanguage english("EN");
        ASSERT_EQ(modMain::OpenDatabaseAndLock(dir.path()).outcome, modMain::DatabaseOpening::Outcome::Opened);
        modMain::CloseDatabase();
    }
    const QString database = QDir::toNativeSeparators(dir.filePath("ZL4.mdb"));
    const QString journal = database + "-journal";
    const QString notes = Written(dir, "notes.txt", "the user's notes\n");
    ASSERT_TRUE(QFile::link(notes, dir.filePath("ZL4.mdb-journal")));
    const struct {
        const char* language;
        QString line;
    } cases[] = {
        {"JP", QStringLiteral("データベースエラー。%1: SQL 文の実行に失敗しました: データベースのファイルを開けません。"
                              "(unable to open database file): %2: リンクであり、SQLiteが書いたファイルではありません。"
                              "これがある間はデータベースを使用できません。削除してください。")},
        {"EN", QStringLiteral("Database error. %1: statement failed: A file of the database cannot be opened. "
                              "(unable to open database file): %2: it is a link, not a file SQLite wrote. The database "
                              "cannot be used while it is there: remove it.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const testsupport::InLanguage language(c.language);
        const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(dir.path());
        modMain::CloseDatabase();
        EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase);
        ASSERT_EQ(opening.problems.size(), 1) << opening.problems.join(u'\n').toStdString();
        const QString line = opening.problems.at(0);
        EXPECT_EQ(line.toStdString(), c.line.arg(database, journal).toStdString());
        if (QLatin1String(c.language) == QLatin1String("JP")) {
            EXPECT_EQ(testsupport::LatinWordIn(line, {database, journal}).toStdString(), "") << line.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("ZL4.mdb-journal")).isSymLink());
    EXPECT_EQ(QFileInfo(notes).size(), 17);
}

}  // namespace
