#include "logs/modTrendFile.h"
#include "logs/FilesLeft.h"
#include "support/FileSizeLimit.h"
#include "support/ReasonTexts.h"

#include <QDir>
#include <functional>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace modTrendFile;

TEST(TrendFile, ZeroIsStoredApartFromNeverWritten)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.Dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const OleDate t = OleDateFromParts(2019, 5, 31, 8, 0, 0);
    ASSERT_TRUE(PutTrendPoint(3, file, 2, 0.0f, t));
    file.flush();
    file.seek(52);
    EXPECT_EQ(qFromLittleEndian<float>(file.read(4).constData()), -100.0f);
    float v = 1;
    ASSERT_TRUE(GetTrendPoint(3, file, 2, v));
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(GetTrendPoint(3, file, 1, v));
    EXPECT_EQ(v, -101.0f);
    EXPECT_FALSE(PutTrendPoint(1, file, 4, 1.0f, t));
}

TEST(TrendFile, BufferWritesTheSameBytesAsPointWrites)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.Dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    SampleBuffer buffer;
    const OleDate t = OleDateFromParts(2020, 1, 1, 0, 0, 0);
    ASSERT_TRUE(PutTrendPoint(5, file, 3, 21.5f, t));
    ASSERT_TRUE(buffer.Put(5, 3, 21.5f, t));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray direct = file.readAll();
    EXPECT_EQ(direct.size(), 100);
    EXPECT_EQ(direct, buffer.Bytes());

    const std::vector<SampleRecord> records = SampleRecords(buffer.Bytes());
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].time, 0.0);
    EXPECT_EQ(records[0].values[0], -101.0f);
    EXPECT_EQ(records[4].time, t);
    EXPECT_EQ(records[4].values[2], 21.5f);
    EXPECT_EQ(records[4].values[1], -101.0f);
    EXPECT_FALSE(buffer.Put(SampleBuffer::kMaxRecords + 1, 1, 1.0f, t));
}

TEST(TrendFile, NamesAndPaths)
{
    EXPECT_EQ(SafeFileName("a<b>c|d?e"), "a_b_c_d_e");
    EXPECT_EQ(SafeFileName("iv05140309_AB123"), "iv05140309_AB123");
    EXPECT_EQ(SafeFileName("../x/y"), "___x_y");
    EXPECT_EQ(SafeFileName(QString("a") + QChar(19) + QChar(20)), QString("a_") + QChar(20));
    EXPECT_EQ(SampleFilePath("/data", "05/19", "iv1_A/B"), "/data/19/05/iv1_A_B.Dat");
    EXPECT_EQ(SampleFilePath("/data", "05.19", "x"), "/data/19/05/x.Dat");

    std::vector<SampleRecord> records;
    QString error;
    EXPECT_FALSE(ReadSampleFile("/nonexistent/x.Dat", records, &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// What may stand at a sample file's name instead of the file the store wrote, and a word of the
// reason it is refused for.
TEST(SampleFileRead, WhatIsNoSampleFileOfTheStoresIsRefusedAtOnceWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.Dat");
    const QString good = dir.filePath("good.Dat");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kRecordSize * 3, '\1'));
    }
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "FIFO"},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", path); }, "link"},
        {"a link to a good sample file", [&] { return QFile::link(good, path); }, "link"},
        {"a folder", [&] { return QDir().mkdir(path); }, "folder"},
        {"a file over the bound",
         [&] {
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.resize(kMaxSampleFileBytes + 1);
         },
         "larger than any sample file the store writes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        // Bounded in time and memory: a FIFO waited on, or /dev/zero read to its end, fails here.
        const QString answer = testsupport::WithMemoryLimitWithinSeconds(256 << 20, 10, [&] {
            std::vector<SampleRecord> records;
            QString error;
            return ReadSampleFile(path, records, &error) || !records.empty() ? QString("read") : error;
        });
        EXPECT_TRUE(answer.startsWith("Cannot read the sample file " + path + ": ")) << answer.toStdString();
        EXPECT_TRUE(answer.contains(c.why)) << answer.toStdString();
        QFile::remove(path);
        QDir().rmdir(path);
    }
    // The largest file the store writes is read whole.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(kMaxSampleFileBytes));
    }
    std::vector<SampleRecord> records;
    QString error;
    EXPECT_TRUE(ReadSampleFile(path, records, &error)) << error.toStdString();
    EXPECT_EQ(records.size(), size_t(SampleBuffer::kMaxRecords));
}

// What a file held against the samples its log was stored with: cut short only when it holds
// fewer whole records; a partial record is no sample, and a file longer than the count shows
// what it holds without a word.
TEST(SampleFileRead, HeldAgainstTheStoredCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.Dat");
    struct Case {
        qint64 bytes, stored, held;
        bool cutShort;
    };
    for (const Case& c : {Case{1010, 360, 50, true}, Case{7200, 360, 360, false}, Case{7190, 360, 359, true},
                          Case{7210, 360, 360, false}, Case{8000, 360, 400, false}, Case{0, 360, 0, true},
                          Case{1010, 0, 50, false}, Case{1010, -5, 50, false}}) {
        SCOPED_TRACE(c.bytes);
        SCOPED_TRACE(c.stored);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(QByteArray(c.bytes, '\1')), c.bytes);
        }
        std::vector<SampleRecord> records;
        SampleFileFill fill;
        QString error;
        ASSERT_TRUE(ReadSampleFile(path, c.stored, records, fill, &error)) << error.toStdString();
        EXPECT_EQ(qint64(records.size()), c.held);
        EXPECT_EQ(fill.held, c.held);
        EXPECT_EQ(fill.path, path);
        EXPECT_EQ(fill.CutShort(), c.cutShort);
        EXPECT_EQ(fill.Notice().isEmpty(), !c.cutShort);
    }
}

// The notice in both languages: the file's name (bounded, as every name shown is) and how many
// of how many samples, each count joined to its noun where a line could part them.
TEST(SampleFileRead, TheNoticeOfAFileCutShort)
{
    const QString path = "/data/20/03/al05100000_A1.Dat";
    SampleFileFill fill{path, 50, 360};
    {
        const testsupport::InLanguage pinned("EN");
        EXPECT_EQ(fill.Notice(), "The sample file " + path
                                     + " holds only 50 of the 360\u00A0samples its log was stored with: the file was cut short.");
    }
    {
        const testsupport::InLanguage pinned("JP");
        EXPECT_EQ(fill.Notice(), "サンプルファイル " + path
                                     + " には、このログを保存したときの 360\u00A0件のうち 50\u00A0件のサンプルしかありません。"
                                       "ファイルが途中で切れています。");
    }
    // A name of a megabyte, with a line break in it, is shown by its end within the bound.
    fill.path = "/data/" + QString(1 << 20, u'x') + "\n" + "tail.Dat";
    const testsupport::InLanguage pinned("EN");
    const QString notice = fill.Notice();
    EXPECT_LT(notice.size(), logs::FilesLeft::kMostNameChars + 120);
    EXPECT_FALSE(notice.contains(u'\n'));
    EXPECT_TRUE(notice.contains("tail.Dat holds only 50 of the 360\u00A0samples")) << notice.left(300).toStdString();
}

}  // namespace
