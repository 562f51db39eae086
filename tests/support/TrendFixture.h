#pragma once
// A temporary database folder with ZL4.mdb and its Data folder, set as the program's current
// database for the duration of a test, plus checks of sample files (and of the sample buffers a
// parse builds) against the image builder.
#include "core/Database.h"
#include "logs/modTrendFile.h"
#include "platform/db/Sqlite.h"
#include "support/FolderEntries.h"
#include "support/ImageBuilder.h"
#include "support/LocaleGuard.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TrendFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        dataFolder_ = dir_.filePath("Data");
        QDir().mkpath(dataFolder_);
        dbPath_ = dir_.filePath("ZL4.mdb");
        ASSERT_EQ(modMain::CreateDatabaseFile(dbPath_), QString());
        {
            db::Connection conn = db::Connection::Open(dbPath_);  // as the start-up opens it
            ASSERT_TRUE(modMain::UpgradeDatabase(conn).isEmpty());
        }
        modMain::DataFolder = dataFolder_;
        modMain::DatabasePath = dbPath_;
    }
    void TearDown() override
    {
        modMain::DataFolder.clear();
        modMain::DatabasePath.clear();
    }

    int64_t CountRows(const QString& table, const QString& where = {})
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? "" : " WHERE " + where));
        return q.Step() ? q.ColumnInt64(0) : -1;
    }

    QString SamplePath(const imagetest::ExpectedLog& log) const
    {
        return QDir(dataFolder_).filePath(log.folderYear + "/" + log.folderMonth + "/" + log.names + ".Dat");
    }

    void ExpectSampleFile(const imagetest::ExpectedLog& log)
    {
        std::vector<modTrendFile::SampleRecord> records;
        QString error;
        ASSERT_TRUE(modTrendFile::ReadSampleFile(SamplePath(log), records, &error)) << error.toStdString();
        ExpectRecords(records, log);
    }

    // The samples a parse built for the log (in memory: parsing writes no file).
    void ExpectSamples(const modTrendFile::SampleBuffer& samples, const imagetest::ExpectedLog& log)
    {
        ExpectRecords(modTrendFile::SampleRecords(samples.Bytes()), log);
    }

    // Every file and folder under the data folder, hidden ones included, relative to it.
    QStringList DataFolderEntries() const { return testsupport::FolderEntries(dataFolder_); }

    LocaleGuard locale_{QLocale::c()};
    QTemporaryDir dir_;
    QString dataFolder_;
    QString dbPath_;

private:
    static void ExpectRecords(const std::vector<modTrendFile::SampleRecord>& records, const imagetest::ExpectedLog& log)
    {
        ASSERT_EQ(records.size(), log.samples.size()) << log.names.toStdString();
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(OleDateToSeconds(records[i].time), OleDateToSeconds(log.samples[i].time)) << "record " << i + 1;
            for (size_t c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(records[i].values[c], log.samples[i].values[c]) << "record " << i + 1 << " ch " << c + 1;
        }
    }
};
