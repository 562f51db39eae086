// The communication log when it cannot be written: the line is lost, the exchange goes on, and
// the user is told the file and the system's reason once for each time it stops working.
#include "support/FileSizeLimit.h"
#include "support/MustRun.h"

#include "link/SerialLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SerialLogFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log.SetFolder(dir.path());
        log.SetFailureHandler([this](const QString& text) { told << text; });
    }

    QTemporaryDir dir;
    SerialLog log;
    QStringList told;
};

TEST_F(SerialLogFailure, AFileThatCannotBeOpenedIsToldOnceUntilItCanBeWrittenAgain)
{
    ASSERT_TRUE(QDir().mkpath(log.Path()));  // a folder in the file's place: no account may write it
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(log.Write(QStringLiteral("RC,R")));
    ASSERT_EQ(told.size(), 1);
    const QString start = QStringLiteral("The communication log %1 cannot be written: ").arg(QDir::toNativeSeparators(log.Path()));
    EXPECT_TRUE(told[0].startsWith(start)) << qPrintable(told[0]);
    EXPECT_GT(told[0].size(), start.size()) << "the system's reason is missing";

    ASSERT_TRUE(QDir().rmdir(log.Path()));
    EXPECT_TRUE(log.Write(QStringLiteral("RC,R")));
    EXPECT_TRUE(log.Write(QStringLiteral("RC,R")));
    EXPECT_EQ(told.size(), 1);

    // It stops working a second time: that is told again.
    ASSERT_TRUE(QFile::remove(log.Path()));
    ASSERT_TRUE(QDir().mkpath(log.Path()));
    EXPECT_FALSE(log.Write(QStringLiteral("RC,R")));
    EXPECT_EQ(told.size(), 2);
}

// A full disk, in both ways of writing: a line at a time, and held open through a transfer.
TEST_F(SerialLogFailure, AFullDiskIsToldOnceWithTheSystemsReason)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held open" : "opened for each line");
        QFile::remove(log.Path());
        const QString childTold = testsupport::WithFileSizeLimit(200, [&] {
            if (held)
                log.Hold();
            int failed = 0;
            for (int i = 0; i < 40; ++i)
                failed += log.Write(QStringLiteral(" > RC,R\x04")) ? 0 : 1;
            log.Release();
            return QString::number(failed) + QLatin1Char('|') + told.join(QLatin1Char('|'));
        });
        const QStringList parts = childTold.split(QLatin1Char('|'));
        ASSERT_EQ(parts.size(), 2) << qPrintable(childTold);
        EXPECT_GT(parts[0].toInt(), 0) << "the limit was never reached";
        // The limit falls inside a line: the write is cut short, and the reason is the one of
        // the write that fails after it (EFBIG here, "No space left on device" on a full disk).
        EXPECT_EQ(QFile(log.Path()).size() % 19, 200 % 19) << "no line was cut short";
        EXPECT_EQ(parts[1].toStdString(),
                  QStringLiteral("The communication log %1 cannot be written: %2")
                      .arg(QDir::toNativeSeparators(log.Path()), QString::fromLocal8Bit(std::strerror(EFBIG)))
                      .toStdString());
        EXPECT_LE(QFile(log.Path()).size(), 200);
    }
}

// On a disk that is full (a small one of its own), the line cut short is told with the system's
// reason, not as an unknown error.
TEST_F(SerialLogFailure, AFullDiskIsNamedAsTheSystemNamesIt)
{
    const QString disk = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    log.SetFolder(disk);
    const QString childTold = testsupport::WithSmallDisk(disk, "size=4k", [&] {
        for (int i = 0; i < 400 && told.isEmpty(); ++i)
            log.Write(QStringLiteral(" > RC,R\x04"));
        return told.join(QLatin1Char('|'));
    });
    if (childTold == testsupport::kNoSmallDisk)
        ZL4_CANNOT_RUN_HERE(childTold.toStdString());
    EXPECT_EQ(childTold.toStdString(), QStringLiteral("The communication log %1 cannot be written: The disk is full. (%2)")
                                           .arg(QDir::toNativeSeparators(log.Path()),
                                                QString::fromLocal8Bit(std::strerror(ENOSPC)))
                                           .toStdString());
}

// A line the full disk cut short is told at once, even when no line follows it; once the disk has
// room again, the next line first ends the cut one with why it is short, and starts a line of its
// own. In both ways of writing.
TEST_F(SerialLogFailure, ALineCutShortIsToldAndEndedWithItsReasonByTheNextLineWritten)
{
    const QString disk = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    log.SetFolder(disk);
    const QString entry = QStringLiteral(" > RC,R\x04");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held open" : "opened for each line");
        const QString answer = testsupport::WithSmallDisk(disk, "size=8k", [&] {
            // A page of the disk is taken, so that freeing it gives the log room again.
            QFile filler(disk + "/filler");
            if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(4096, 'x')) != 4096 || !filler.flush())
                return QStringLiteral("<no filler>");
            filler.close();
            if (held)
                log.Hold();
            int lines = 0;
            while (lines < 1000 && log.Write(entry))
                ++lines;
            const QString toldAtTheCut = told.join(QLatin1Char('|'));
            filler.remove();
            log.Write(QStringLiteral("after"));
            log.Release();
            QFile written(log.Path());
            if (!written.open(QIODevice::ReadOnly))
                return QStringLiteral("<log unreadable>");
            return toldAtTheCut + QLatin1Char('\n') + QString::fromUtf8(written.readAll());
        });
        if (answer == testsupport::kNoSmallDisk)
            ZL4_CANNOT_RUN_HERE(answer.toStdString());
        const qsizetype split = answer.indexOf(QLatin1Char('\n'));
        ASSERT_GT(split, 0) << qPrintable(answer);
        const QString reason = "The disk is full. (" + QString::fromLocal8Bit(std::strerror(ENOSPC)) + ")";
        EXPECT_EQ(answer.left(split).toStdString(),
                  QStringLiteral("The communication log %1 cannot be written: %2")
                      .arg(QDir::toNativeSeparators(log.Path()), reason)
                      .toStdString());
        QStringList lines = answer.mid(split + 1).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 4) << qPrintable(answer);
        ASSERT_EQ(lines.takeLast(), QString());  // every line ends
        const QString after = lines.takeLast();
        const QString note = lines.takeLast();
        const QString cut = lines.takeLast();
        EXPECT_EQ(after.mid(8).toStdString(), " after");
        EXPECT_EQ(note.mid(8).toStdString(), (" The line above was cut short: " + reason).toStdString());
        // "hh:mm:ss " and the entry, as far as the disk took it.
        EXPECT_TRUE(cut.size() > 0 && cut.size() < 9 + entry.size()) << "no line was cut short: " << qPrintable(cut);
        EXPECT_TRUE(entry.startsWith(cut.mid(9))) << qPrintable(cut);
        for (const QString& whole : lines)
            EXPECT_EQ(whole.mid(9).toStdString(), entry.toStdString());
        told.clear();
    }
}

// What someone else put at the log's name (a link to a file elsewhere, a second name of it, a FIFO
// with or without a reader) is neither written through nor waited on: the line is lost, the user
// is told why once, and the file elsewhere stays as it was. In both ways of writing.
TEST_F(SerialLogFailure, WhatIsNoFileOfItsOwnAtItsNameIsRefusedAtOnce)
{
    const QString outside = dir.filePath("outside.txt");
    const QByteArray native = QFile::encodeName(log.Path());
    int reader = -1;
    struct Case {
        const char* name;
        std::function<bool()> plant;
        const char* why;  // a word of the reason
    };
    const Case cases[] = {
        {"a link to a file elsewhere", [&] { return QFile::link(outside, log.Path()); }, "link"},
        {"a second name of a file elsewhere",
         [&] { return ::link(QFile::encodeName(outside).constData(), native.constData()) == 0; }, "another name"},
        {"a FIFO nobody reads", [&] { return ::mkfifo(native.constData(), 0600) == 0; }, "FIFO"},
        {"a FIFO that is read",
         [&] {
             reader = ::mkfifo(native.constData(), 0600) == 0 ? ::open(native.constData(), O_RDONLY | O_NONBLOCK) : -1;
             return reader >= 0;
         },
         "FIFO"},
    };
    for (const Case& c : cases) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", held open" : ", opened for each line"));
            QFile::remove(log.Path());
            {
                QFile f(outside);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("before");
            }
            ASSERT_TRUE(c.plant());
            const QString childTold = testsupport::WithinSeconds(10, [&] {
                if (held)
                    log.Hold();
                int written = 0;
                for (int i = 0; i < 3; ++i)
                    written += log.Write(QStringLiteral(" > RC,R\x04")) ? 1 : 0;
                log.Release();
                return QString::number(written) + QLatin1Char('|') + told.join(QLatin1Char('|'));
            });
            if (reader >= 0)
                ::close(reader);
            reader = -1;
            const QStringList parts = childTold.split(QLatin1Char('|'));
            ASSERT_EQ(parts.size(), 2) << qPrintable(childTold);
            EXPECT_EQ(parts[0], "0");
            const QString start = QStringLiteral("The communication log %1 cannot be written: ")
                                      .arg(QDir::toNativeSeparators(log.Path()));
            EXPECT_TRUE(parts[1].startsWith(start)) << qPrintable(parts[1]);
            EXPECT_TRUE(parts[1].contains(QLatin1String(c.why))) << qPrintable(parts[1]);
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "before");
        }
    }
    QFile::remove(log.Path());
}

}  // namespace
