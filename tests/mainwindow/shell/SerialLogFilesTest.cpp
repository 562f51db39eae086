#include "mainwindow/shell/SerialLogFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST_F(SerialLogFiles, WaitForAFileThatCannotVanishIsBounded)
{
    // A folder of the log's name cannot be removed as a file, whoever runs the test.
    QDir(dir.path()).mkdir("SerialLog.log");
    EXPECT_FALSE(seriallog::DeleteAndWait(P("SerialLog.log"), 50));
}
