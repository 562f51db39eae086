// The history step of a download's store on a real image and database: every calibration and
// bump test stored once, a second pass storing nothing, and a history that cannot be stored or
// read shown in the status box, since the step has no lines of its own.
#include "Fakes.h"
#include "support/TrendFixture.h"

#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

using namespace operations;

namespace {

class HistoryRunner : public TrendFixture {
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
    int RedLines(const fakes::FakeHost& host, const QString& containing)
    {
        int n = 0;
        for (const auto& line : host.lines)
            n += line.color == kRed && line.text.contains(containing) ? 1 : 0;
        return n;
    }

    imagetest::BuiltImage built;
    QString imagePath;
    fakes::FakeLink link;
    clsInstrument instrument;
};

}  // namespace

TEST_F(HistoryRunner, EveryEntrySetOfTheImageIsStoredOnce)
{
    fakes::FakeHost host;
    StoreSequence stores(link, host);
    ASSERT_TRUE(stores.HasRunner(LogType::History));
    EXPECT_EQ(stores.RunStep(LogType::History, imagePath, instrument), StoreOutcome::Stored);
    int calibrations = 0, bumps = 0;
    for (const imagetest::ExpectedHistory& h : built.expected.histories)
        (h.types == 3 ? calibrations : bumps) += 1;
    EXPECT_EQ(CountRows("cHistory"), calibrations);
    EXPECT_EQ(CountRows("Bump"), bumps);
    EXPECT_EQ(CountRows("Log_Head", "Types IN (3, 10)"), 2);
    EXPECT_TRUE(host.lines.isEmpty());  // the step writes no line when all is well

    EXPECT_EQ(stores.RunStep(LogType::History, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(CountRows("cHistory"), calibrations);
    EXPECT_EQ(CountRows("Bump"), bumps);
}

TEST_F(HistoryRunner, AHistoryThatCannotBeStoredOrReadIsAFailureThatSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"the database refuses the rows",
         [this] {
             db::Connection conn = db::Connection::Open(dbPath_);
             conn.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Bump BEGIN SELECT RAISE(ABORT, 'no room'); END");
         },
         "no room"},
        {"the image is missing", [this] { QFile::remove(imagePath); }, "Cannot read the memory image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        fakes::FakeHost host;
        StoreSequence stores(link, host);
        // An earlier step's failure already spoke; the history's is shown all the same.
        stores.SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&) {
            StoreCount count;
            count.error = true;
            count.reasons << QStringLiteral("interval trouble");
            return count;
        });
        const StoreReport report = stores.Run(imagePath, instrument);
        EXPECT_EQ(report.outcome[static_cast<size_t>(LogType::History)], StoreOutcome::Failed);
        EXPECT_FALSE(report.AllStored());
        EXPECT_EQ(RedLines(host, modMain::LoadMessage(modMain::kTextDatabaseError, {QString()}).trimmed()), 2);
        EXPECT_EQ(RedLines(host, c.says), 1);
    }
}
