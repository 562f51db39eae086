#include "DatabaseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names beside the database where an interrupted creation leaves its files (the database
// being built and its journal) are removed at the start by the removal rule: a link, a FIFO or a
// folder put there stays as it is, each start names it with its reason, and no database is built
// over it; a database already there is used as before.
TEST_F(DatabaseTest, WhatIsNoFileAtTheBuildingNamesIsKeptAndNamed)
{
    const struct {
        const char* what;
        const char* reason;  // for the database's building name; the journal's says "journal"
        std::function<bool(const QString& at, const QString& notes)> plant;
    } kinds[] = {
        {"a link", "it is a link, not a %1 the program wrote",
         [](const QString& at, const QString& notes) { return QFile::link(notes, at); }},
        {"a FIFO", "it is a FIFO, not a file",
         [](const QString& at, const QString&) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; }},
        {"a folder", "it is a folder, not a file", [](const QString& at, const QString&) { return QDir().mkdir(at); }},
    };
    const struct {
        const char* suffix;
        const char* noun;
    } names[] = {{".new", "database"}, {".new-journal", "journal"}};
    int n = 0;
    for (const auto& kind : kinds) {
        for (const auto& name : names) {
            for (const bool databaseThere : {true, false}) {
                SCOPED_TRACE(std::string(kind.what) + " at ZL4.mdb" + name.suffix
                             + (databaseThere ? ", the database there" : ", no database yet"));
                const QString base = dir.filePath(QString::number(n));
                ASSERT_TRUE(QDir().mkpath(base));
                const QString database = base + "/ZL4.mdb";
                const QString notes = base + "/notes.txt";
                WriteFile(notes, "the user's own notes\n");
                if (databaseThere) {
                    ASSERT_EQ(modMain::OpenDatabaseAndLock(base).outcome, modMain::DatabaseOpening::Outcome::Opened);
                    modMain::OpenDatabase().Execute("INSERT INTO Log_head (SeqNo, Names) VALUES (1, 'kept')");
                    modMain::CloseDatabase();
                }
                const QString at = database + QString::fromLatin1(name.suffix);
                ASSERT_TRUE(kind.plant(at, notes));
                const Seen before = Look(at);
                const QString reason = QString::fromUtf8(kind.reason).replace("%1", QLatin1String(name.noun));
                const QString told = at + ": cannot be removed: " + reason;

                const modMain::DatabaseOpening opening = modMain::OpenDatabaseAndLock(base);
                const QString said = opening.problems.join('\n');
                EXPECT_TRUE(opening.problems.contains("Database error. " + told)) << said.toStdString();
                if (databaseThere) {
                    EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::Opened) << said.toStdString();
                    db::Connection conn = modMain::OpenDatabase();
                    db::Statement q = conn.Prepare("SELECT Names FROM Log_head");
                    ASSERT_TRUE(q.Step());
                    EXPECT_EQ(q.ColumnText(0), "kept");
                } else {
                    EXPECT_EQ(opening.outcome, modMain::DatabaseOpening::Outcome::NoDatabase);
                    modMain::CloseDatabase();
                    EXPECT_EQ(modMain::CreateDatabaseFile(database), told);
                    EXPECT_FALSE(QFileInfo::exists(database)) << "a database was built over it";
                }
                modMain::CloseDatabase();
                EXPECT_EQ(Look(at), before) << "what was at the name was taken away";
                EXPECT_EQ(ReadFile(notes), QByteArray("the user's own notes\n"));
                ++n;
            }
        }
    }
    EXPECT_EQ(n, 12);
}

}  // namespace
