// The trend steps of a download's store on a real image and database: every log of the image
// stored once, a second pass storing nothing, and a log the database refuses reported as a
// failure while the other logs are kept whole.
#include "Fakes.h"
#include "support/TrendFixture.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

#include <QSet>

using namespace operations;

namespace {

// Each test starts from TrendFixture's database and the standard image written to ZL4.DAT in the
// fixture's folder. `built` keeps the logs that image was built from, so stored rows can be
// checked against what was put in.
class StoreRunners : public TrendFixture {
protected:
    void SetUp() override
    {
        TrendFixture::SetUp();
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        built = imagetest::StandardImage();
        imagePath = dir_.filePath(QStringLiteral("ZL4.DAT"));
        ASSERT_TRUE(imagetest::WriteImageFile(imagePath, built.image));
    }
    void TearDown() override
    {
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }

    // Reads the Names of every Log_Head row whose Types equals `types` into a set. A log stored
    // twice would still show once here, which is why the tests also compare row counts.
    QSet<QString> StoredNames(int types)
    {
        QSet<QString> names;
        db::Connection conn = db::Connection::Open(dbPath_);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT Names FROM Log_Head WHERE Types = ?"));
        q.Bind(1, int64_t(types));
        while (q.Step())
            names.insert(q.ColumnText(0));
        return names;
    }
    // Only logs marked as stored are expected in the database. Logs of the image that are meant to
    // be left out do not count against it.
    static QSet<QString> ExpectedNames(const std::vector<imagetest::ExpectedLog>& logs)
    {
        QSet<QString> names;
        for (const imagetest::ExpectedLog& log : logs)
            if (log.stored)
                names.insert(log.names);
        return names;
    }

    imagetest::BuiltImage built;
    QString imagePath;
    fakes::FakeLink link;
    clsInstrument instrument;
};

TEST_F(StoreRunners, EveryTrendLogOfTheImageIsStoredOnce)
{
    const StoreCount intervals = StoreIntervalTrend(imagePath, link, instrument);
    const StoreCount alarms = StoreAlarmTrend(imagePath, link, instrument);
    EXPECT_FALSE(intervals.error);
    EXPECT_FALSE(alarms.error);
    EXPECT_EQ(intervals.logs, int(built.expected.intervals.size()));
    EXPECT_EQ(alarms.logs, int(built.expected.alarms.size()));
    EXPECT_EQ(StoredNames(1), ExpectedNames(built.expected.intervals));
    EXPECT_EQ(StoredNames(2), ExpectedNames(built.expected.alarms));
    // Row counts taken after the first pass are the baseline that the repeat pass must leave
    // unchanged.
    const int64_t rows = CountRows(QStringLiteral("Log_Head"));
    const int64_t events = CountRows(QStringLiteral("Interval_Event"));

    // The same image again: nothing new, and nothing counts as a failure.
    EXPECT_FALSE(StoreIntervalTrend(imagePath, link, instrument).error);
    EXPECT_FALSE(StoreAlarmTrend(imagePath, link, instrument).error);
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), rows);
    EXPECT_EQ(CountRows(QStringLiteral("Interval_Event")), events);
}

TEST_F(StoreRunners, ALogTheDatabaseRefusesFailsAloneAndIsReported)
{
    // Interval logs with events cannot be stored; those without still are, and nothing of a
    // refused log stays behind.
    int withEvents = 0;
    for (const imagetest::ExpectedLog& log : built.expected.intervals)
        withEvents += log.stored && !log.events.empty() ? 1 : 0;
    // The image must hold both kinds of interval log. With no log carrying events, nothing would
    // be refused. With every log carrying events, nothing would be kept, and a per-log failure
    // could not be told from a whole-step failure.
    ASSERT_GT(withEvents, 0);
    ASSERT_LT(withEvents, int(ExpectedNames(built.expected.intervals).size()));
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // Renaming the detail table makes every insert of an interval event fail. Log_Head still
        // accepts heads, and logs without events never touch the renamed table.
        conn.Execute(QStringLiteral("ALTER TABLE Interval_Event RENAME TO Interval_Event_Away"));
    }
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, imagePath, instrument), StoreOutcome::Failed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5421)), kRed);
    EXPECT_EQ(host.archived, 1);
    // Heads of refused logs are not kept. For example, 5 expected names with 2 of them carrying
    // events leave 3 rows.
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")),
              int64_t(ExpectedNames(built.expected.intervals).size()) - withEvents);
    // The alarm trend is not touched by the interval trend's failure.
    EXPECT_EQ(stores.RunStep(LogType::AlarmTrend, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(StoredNames(2), ExpectedNames(built.expected.alarms));
}

TEST_F(StoreRunners, LogsWithARefusedHeaderAreCountedAndTheStepSaysSo)
{
    // A fresh image of two interval logs replaces the standard one. The first log's serial number
    // is 20 bytes of 0xFF, and the test expects the reader to skip it. The second has only its
    // start set.
    imagetest::ImageBuilder b;
    imagetest::IntervalLogPlan unwritten;
    unwritten.serialNo = QByteArray(20, char(0xFF));
    b.AddIntervalLog(unwritten);
    imagetest::IntervalLogPlan good;
    good.start = {19, 6, 1, 8, 0, 0};
    b.AddIntervalLog(good);
    ASSERT_TRUE(imagetest::WriteImageFile(imagePath, b.Image()));
    // The runner called directly reports the skip count. The same image then goes through
    // StoreSequence to check the line it writes.
    EXPECT_EQ(StoreIntervalTrend(imagePath, link, instrument).skipped, 1);

    fakes::FakeHost host;
    StoreSequence stores(link, host);
    // Clearing the link's log ensures the skip message found below comes from this step alone.
    link.log.clear();
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_TRUE(link.log.contains(QStringLiteral("1 log(s) could not be read and were skipped (see the lines above).")))
        << link.log.join('\n').toStdString();
    // Only the good log gets a head row.
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 1);
}

TEST_F(StoreRunners, AnImageThatCannotBeReadIsAFailureNotAnEmptyInstrument)
{
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    // A path that is never written, so the image cannot be read at all.
    const QString missing = dir_.filePath(QStringLiteral("gone.dat"));
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, missing, instrument), StoreOutcome::Failed);
    EXPECT_EQ(stores.RunStep(LogType::AlarmTrend, missing, instrument), StoreOutcome::Failed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5421)), kRed);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5426)), kRed);
    // The no-data line (5443) has no valid colour, meaning it was never shown. An unreadable image
    // is reported as a failure, not as an instrument without logs.
    EXPECT_FALSE(host.ColorOf(modMain::LoadMessage(5443)).isValid());
    // A readable image without logs is still "no data".
    QByteArray blank(int(built.image.size()), char(0xFF));
    const QString empty = dir_.filePath(QStringLiteral("blank.dat"));
    ASSERT_TRUE(imagetest::WriteImageFile(empty, blank));
    EXPECT_EQ(stores.RunStep(LogType::IntervalTrend, empty, instrument), StoreOutcome::NoData);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(5443)), kNoData);
}

}  // namespace
