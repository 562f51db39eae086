// Files that replace older ones: a write that fails part-way (here a file-size limit, as a full
// disk) keeps the old file and says why.
#include "core/SafeSaveFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class SafeSaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("ZL4.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }
    QByteArray Content() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    static constexpr char kOld[] = "old settings\r\n";
    QTemporaryDir dir;
    QString path;
};

TEST_F(SafeSaveFileTest, AWriteCutShortKeepsTheOldFileAndGivesTheSystemsReason)
{
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct {
        const char* name;
        std::vector<int> pieces;  // sizes of the writes
        rlim_t limit;
        const char* writes;       // which writes reported success
        bool replaced;
    } cases[] = {
        {"within the limit", {40, 60}, 100, "11", true},
        {"the first write past the limit", {5000}, 100, "0", false},
        {"a later write past the limit", {60, 60, 10}, 100, "100", false},
        {"one byte past the limit", {100, 1}, 100, "10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray whole;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            whole += QByteArray(c.pieces[i], char('a' + i));
        const QString answer = testsupport::WithFileSizeLimit(c.limit, [&] {
            SafeSaveFile file(path);
            QString writes;
            qsizetype at = 0;
            for (int size : c.pieces) {
                writes += file.Write(whole.mid(at, size)) ? QLatin1Char('1') : QLatin1Char('0');
                at += size;
            }
            return writes + (file.Commit() ? QStringLiteral("|committed") : QStringLiteral("|") + file.ErrorText());
        });
        if (c.replaced) {
            EXPECT_EQ(answer, QString::fromLatin1(c.writes) + "|committed");
            EXPECT_EQ(Content(), whole);
        } else {
            EXPECT_EQ(answer, QString::fromLatin1(c.writes) + "|" + tooLarge);
            EXPECT_EQ(Content(), QByteArray(kOld));
        }
        EXPECT_EQ(Files(), QStringList{"ZL4.ini"});  // no temporary file left
        SafeSaveFile::Save(path, kOld);
    }
}

TEST_F(SafeSaveFileTest, AFileThatCannotBeCreatedIsReportedAndWritesNothing)
{
    const QString missing = dir.filePath("no/such/folder/ZL4.ini");
    SafeSaveFile file(missing);
    EXPECT_FALSE(file.ErrorText().isEmpty());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(SafeSaveFile::Save(missing, "x"), file.ErrorText());
    EXPECT_EQ(Content(), QByteArray(kOld));
}

}  // namespace
