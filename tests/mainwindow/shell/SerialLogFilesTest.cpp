#include "mainwindow/shell/SerialLogFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

class SerialLogFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString P(const QString& name) { return QDir(dir.path()).filePath(name); }

    // The folder emptied but for a file of the user's, kept.txt, that links may lead to.
    void Clear()
    {
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(P(name)).isDir() && !QFileInfo(P(name)).isSymLink())
                QDir(P(name)).removeRecursively();
            else
                QFile::remove(P(name));
        }
        Write(P("kept.txt"), "the user's");
    }

    // What can stand at a log's name and is no log, with the reason the line gives.
    struct Planting {
        const char* name;
        std::function<bool(const QString& at)> plant;
        QString why;
    };
    std::vector<Planting> NoLogs()
    {
        return {
            {"a link to a file", [this](const QString& at) { return QFile::link(P("kept.txt"), at); },
             "it is a link, not a communication log the program wrote"},
            {"a FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
             "it is a FIFO, not a file"},
            {"a folder", [](const QString& at) { return QDir().mkdir(at); }, "it is a folder, not a file"},
        };
    }

    // What is at path, as lstat sees it, with a file's bytes and where a link leads.
    static QString Shape(const QString& path)
    {
        struct stat st{};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return "<missing>";
        if (S_ISLNK(st.st_mode))
            return "link to " + QFile::symLinkTarget(path);
        if (S_ISFIFO(st.st_mode))
            return "FIFO";
        if (S_ISDIR(st.st_mode))
            return "folder";
        return "file " + QString::fromUtf8(Read(path));
    }
};

}  // namespace

TEST_F(SerialLogFiles, RotationWithAllGenerationsDropsTheOldest)
{
    Write(P("SerialLog.log"), "current");
    for (int n = 1; n <= 9; ++n)
        Write(P(seriallog::GenerationName(n)), QByteArray::number(n));
    EXPECT_EQ(seriallog::RotateSerialLogs(dir.path()), "");
    EXPECT_FALSE(QFile::exists(P("SerialLog.log")));
    EXPECT_EQ(Read(P("SerialLog1.log")), "current");
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(Read(P(seriallog::GenerationName(n))), QByteArray::number(n - 1)) << n;
}

TEST_F(SerialLogFiles, RotationKeepsGaps)
{
    Write(P("SerialLog.log"), "current");
    Write(P("SerialLog3.log"), "three");
    EXPECT_EQ(seriallog::RotateSerialLogs(dir.path()), "");
    EXPECT_EQ(Read(P("SerialLog1.log")), "current");
    EXPECT_EQ(Read(P("SerialLog4.log")), "three");
    EXPECT_FALSE(QFile::exists(P("SerialLog2.log")));
    EXPECT_FALSE(QFile::exists(P("SerialLog3.log")));
}

TEST_F(SerialLogFiles, ArchivingTwiceInOneSecondKeepsBothLogs)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    Write(P("SerialLog.log"), "first");
    const QString a = seriallog::ArchiveSerialLog(dir.path(), now);
    Write(P("SerialLog.log"), "second");
    const QString b = seriallog::ArchiveSerialLog(dir.path(), now);
    EXPECT_TRUE(a.endsWith("ErrorLogs/SerialLog_20240305_070809.log")) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_EQ(Read(a), "first");
    EXPECT_EQ(Read(b), "second");
    EXPECT_FALSE(QFile::exists(P("SerialLog.log")));
}

TEST_F(SerialLogFiles, ArchivingWithoutLogStillMakesTheFolder)
{
    EXPECT_EQ(seriallog::ArchiveSerialLog(dir.path()), "");
    EXPECT_TRUE(QFileInfo(P("ErrorLogs")).isDir());
}

// What stands at the current log's name and is no file (a link, a FIFO, a folder) is kept and
// told at once, with its reason; nothing waits for it to vanish.
TEST_F(SerialLogFiles, WhatCannotBeDeletedAtTheCurrentLogsNameIsToldAtOnce)
{
    for (const Planting& p : NoLogs()) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.plant(P("SerialLog.log")));
        const QString shape = Shape(P("SerialLog.log"));
        EXPECT_EQ(seriallog::RemoveCurrentLog(dir.path()), P("SerialLog.log") + ": cannot be deleted: " + p.why);
        EXPECT_EQ(Shape(P("SerialLog.log")), shape);
        EXPECT_EQ(Read(P("kept.txt")), "the user's");
    }
    Clear();
    Write(P("SerialLog.log"), "old run");
    EXPECT_EQ(seriallog::RemoveCurrentLog(dir.path()), "");
    EXPECT_EQ(Shape(P("SerialLog.log")), "<missing>");
    EXPECT_EQ(seriallog::RemoveCurrentLog(dir.path()), "");
}

// A link (to a file of the test's folder), a FIFO or a folder at any name of the rotation stays
// as it is, and the rotation stops where it meets it, with its reason, as at any failure: the
// generations above it shifted, the rest as they were. At the current log's name it is no log:
// every generation shifts, and the start's removal names it.
TEST_F(SerialLogFiles, WhatIsNoLogAtAGenerationsNameStaysAndStopsTheRotationThereWithItsReason)
{
    const auto name = [](int n) { return n == 0 ? QString("SerialLog.log") : seriallog::GenerationName(n); };
    const auto content = [](int n) { return n == 0 ? QByteArray("current") : QByteArray::number(n); };
    for (const Planting& p : NoLogs()) {
        for (int at = 0; at <= seriallog::kGenerations; ++at) {
            SCOPED_TRACE(std::string(p.name) + " at " + name(at).toStdString());
            Clear();
            for (int n = 0; n <= seriallog::kGenerations; ++n) {
                if (n != at) {
                    Write(P(name(n)), content(n));
                }
            }
            ASSERT_TRUE(p.plant(P(name(at))));
            const QString planted = Shape(P(name(at)));

            const QStringList lines = seriallog::StartRunLog(dir.path(), true);

            if (at == 0) {
                EXPECT_EQ(lines, QStringList{P(name(0)) + ": cannot be deleted: " + p.why});
            } else if (at == seriallog::kGenerations) {
                EXPECT_EQ(lines, QStringList{"Cannot delete " + P(name(at)) + ": " + p.why});
            } else {
                EXPECT_EQ(lines, QStringList{"Cannot rename " + P(name(at)) + " to " + P(name(at + 1)) + ": " + p.why});
            }
            // Above the planted name every generation took the one below it; the name just above
            // it is free (its generation moved on, and the planted thing did not follow), unless
            // it is the oldest, which had nowhere to go; below it nothing moved, and the last
            // run's log stays at its name for this run's lines to follow it: the rotation could
            // not keep it.
            for (int n = 0; n <= seriallog::kGenerations; ++n) {
                SCOPED_TRACE(name(n).toStdString());
                if (n == at) {
                    EXPECT_EQ(Shape(P(name(n))), planted);
                } else if (at == 0 && n == 1) {
                    EXPECT_EQ(Shape(P(name(n))), "<missing>");
                } else if (n > at + 1 || (at == 0 && n > 1)) {
                    EXPECT_EQ(Shape(P(name(n))), "file " + content(n - 1));
                } else if (n == at + 1) {
                    EXPECT_EQ(Shape(P(name(n))), n < seriallog::kGenerations ? QString("<missing>") : "file " + content(n));
                } else if (n == 0) {
                    EXPECT_EQ(Shape(P(name(n))), "file current");
                } else {
                    EXPECT_EQ(Shape(P(name(n))), "file " + content(n));
                }
            }
            EXPECT_EQ(Read(P("kept.txt")), "the user's");
        }
    }
}

// A log is a regular file whatever its link count: one with a second name moves, and one at the
// name it goes to is replaced, each other name keeping its bytes. What the rotation never reaches
// (the oldest name, past a gap) it leaves alone and says nothing of.
TEST_F(SerialLogFiles, ALogWithASecondNameMovesAndWhatTheRotationNeverReachesIsLeftUnsaid)
{
    const auto link = [this](const char* file, const QString& name) {
        return ::link(QFile::encodeName(P(file)).constData(), QFile::encodeName(P(name)).constData()) == 0;
    };
    const auto links = [this](const char* file) {
        struct stat st{};
        return ::stat(QFile::encodeName(P(file)).constData(), &st) == 0 ? int(st.st_nlink) : -1;
    };
    Clear();
    Write(P("other.txt"), "other");
    Write(P("SerialLog.log"), "current");
    Write(P("SerialLog8.log"), "8");
    ASSERT_TRUE(link("other.txt", "SerialLog9.log"));
    ASSERT_TRUE(link("kept.txt", "SerialLog3.log"));
    EXPECT_EQ(seriallog::RotateSerialLogs(dir.path()), "");
    EXPECT_EQ(Shape(P("SerialLog9.log")), "file 8");
    EXPECT_EQ(Shape(P("SerialLog4.log")), "file the user's");
    EXPECT_EQ(Shape(P("SerialLog3.log")), "<missing>");
    EXPECT_EQ(Shape(P("SerialLog1.log")), "file current");
    EXPECT_EQ(Read(P("other.txt")), "other");
    EXPECT_EQ(links("other.txt"), 1);
    EXPECT_EQ(Read(P("kept.txt")), "the user's");
    EXPECT_EQ(links("kept.txt"), 2);  // its own name and SerialLog4.log's

    Clear();
    Write(P("SerialLog.log"), "current");
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("SerialLog9.log")).constData(), 0600), 0);
    EXPECT_EQ(seriallog::RotateSerialLogs(dir.path()), "");
    EXPECT_EQ(Shape(P("SerialLog9.log")), "FIFO");
    EXPECT_EQ(Shape(P("SerialLog1.log")), "file current");
}

// The archive takes only a regular file from the log's name: anything else stays and the caller
// is told why; a name in the archive folder holding anything (a link leading nowhere as well) is
// never taken over.
TEST_F(SerialLogFiles, TheArchiveMovesOnlyALogAndNeverOverWhatIsThere)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QString first = P("ErrorLogs/SerialLog_20240305_070809.log");
    for (const Planting& p : NoLogs()) {
        SCOPED_TRACE(p.name);
        Clear();
        ASSERT_TRUE(p.plant(P("SerialLog.log")));
        const QString shape = Shape(P("SerialLog.log"));
        QString failure = "<not told>";
        EXPECT_EQ(seriallog::ArchiveSerialLog(dir.path(), now, &failure), "");
        EXPECT_EQ(failure, "Cannot rename " + P("SerialLog.log") + " to " + first + ": " + p.why);
        EXPECT_EQ(Shape(P("SerialLog.log")), shape);
        EXPECT_EQ(Shape(first), "<missing>");
    }
    Clear();
    QDir(dir.path()).mkdir("ErrorLogs");
    ASSERT_TRUE(QFile::link(P("nowhere"), first));
    ASSERT_EQ(::link(QFile::encodeName(P("kept.txt")).constData(), QFile::encodeName(P("SerialLog.log")).constData()), 0);
    QString failure = "<not told>";
    const QString archived = seriallog::ArchiveSerialLog(dir.path(), now, &failure);
    EXPECT_EQ(archived, P("ErrorLogs/SerialLog_20240305_070809_2.log"));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Shape(archived), "file the user's");
    EXPECT_EQ(Shape(first), "link to " + P("nowhere"));
    EXPECT_EQ(Shape(P("SerialLog.log")), "<missing>");
    EXPECT_EQ(Read(P("kept.txt")), "the user's");
}
