// The setting-change step of a download's store on a real image and database: every change of
// the image stored once, its status lines only in service mode but a failure in every mode.
#include "Fakes.h"
#include "support/TrendFixture.h"

#include "core/CommandLine.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/StoreSequence.h"

using namespace operations;

namespace {

// Message numbers for the step's status lines and its log lines. The tests compare the texts these
// numbers load, not the numbers themselves.
constexpr int kStart = 5487, kStoring = 5488, kComplete = 5489, kFailedLine = 5490, kNoDataLine = 5491;
constexpr int kLogStart = 5593, kLogFinished = 5595;

class SettingEventsStep : public TrendFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first; a fatal failure there stops this setup before the image is
        // built.
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        built = imagetest::StandardImage();
        imagePath = dir_.filePath(QStringLiteral("ZL4.DAT"));
        // The standard image, together with the setting changes expected from it, is written as
        // ZL4.DAT.
        ASSERT_TRUE(imagetest::WriteImageFile(imagePath, built.image));
    }
    void TearDown() override
    {
        // ServiceMode is global, so it is reset here for tests that do not set it.
        modMain::ServiceMode = false;
        modMain::SetMessageLanguageOverride(QString());
        TrendFixture::TearDown();
    }
    // Returns the colour of the host line with this message's text, or an invalid colour if no
    // such line was shown.
    QColor ColorOf(int text) const { return host.ColorOf(modMain::LoadMessage(text)); }
    bool Logged(int text) const
    {
        // The log messages take two arguments. The first 20 characters, formatted with empty
        // arguments, form the prefix searched for in the link's log.
        const QString head = modMain::LoadMessage(text, {QString(), QString()}).left(20);
        return !link.log.filter(head).isEmpty();
    }

    imagetest::BuiltImage built;
    QString imagePath;
    fakes::FakeLink link;
    fakes::FakeHost host;
    clsInstrument instrument;
};

}  // namespace

TEST_F(SettingEventsStep, EveryChangeOfTheImageIsStoredOnce)
{
    // The image carries three setting changes.
    ASSERT_EQ(built.expected.settingChanges.size(), 3u);
    StoreSequence stores(link, host);
    ASSERT_TRUE(stores.HasRunner(LogType::SettingEvents));
    EXPECT_EQ(stores.RunStep(LogType::SettingEvents, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head"), QStringLiteral("Types = 14")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("Setting_Event")), 3);
    // Each change must be stored exactly once, matched by data, Pno and date in the database's
    // text form.
    for (const imagetest::ExpectedSettingChange& c : built.expected.settingChanges)
        EXPECT_EQ(CountRows(QStringLiteral("Setting_Event"), "SettingData = '" + c.settingData + "' AND Pno = '" + c.pno
                                                                 + "' AND ChangeDate = '" + OleDateToDbText(c.changeDate) + "'"),
                  1);
    // Outside service mode the step shows nothing when it went well; the log has its lines.
    EXPECT_TRUE(host.lines.isEmpty()) << host.Texts().join('|').toStdString();
    EXPECT_TRUE(Logged(kLogStart));
    EXPECT_TRUE(Logged(kLogFinished));

    // The same image again stores nothing and is no failure.
    EXPECT_EQ(stores.RunStep(LogType::SettingEvents, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(CountRows(QStringLiteral("Setting_Event")), 3);
    EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 1);
}

TEST_F(SettingEventsStep, ServiceModeShowsTheStepsLines)
{
    // In service mode, each stage of a good store shows a green line.
    modMain::ServiceMode = true;
    StoreSequence stores(link, host);
    EXPECT_EQ(stores.RunStep(LogType::SettingEvents, imagePath, instrument), StoreOutcome::Stored);
    EXPECT_EQ(ColorOf(kStart), kGreen);
    EXPECT_EQ(ColorOf(kStoring), kGreen);
    EXPECT_EQ(ColorOf(kComplete), kGreen);

    const QString blank = dir_.filePath(QStringLiteral("blank.dat"));
    // An image of the same size filled with 0xFF bytes yields NoData, shown in the no-data colour.
    ASSERT_TRUE(imagetest::WriteImageFile(blank, QByteArray(int(built.image.size()), char(0xFF))));
    EXPECT_EQ(stores.RunStep(LogType::SettingEvents, blank, instrument), StoreOutcome::NoData);
    EXPECT_EQ(ColorOf(kNoDataLine), kNoData);
}

// A store that fails is red in every mode, with the database's words, and counts as not stored.
TEST_F(SettingEventsStep, AFailedStoreShowsInEveryMode)
{
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // Renaming the table makes the step's insert fail. The braces close the connection before
        // the store runs.
        conn.Execute(QStringLiteral("ALTER TABLE Setting_Event RENAME TO Setting_Event_Away"));
    }
    for (bool service : {false, true}) {
        SCOPED_TRACE(service ? "service mode" : "normal mode");
        modMain::ServiceMode = service;
        host.lines.clear();
        StoreSequence stores(link, host);
        StoreReport report;
        // The report is filled for this one step only, so NotHeld can be checked for it.
        report.outcome[size_t(LogType::SettingEvents)] = stores.RunStep(LogType::SettingEvents, imagePath, instrument);
        EXPECT_EQ(report.outcome[size_t(LogType::SettingEvents)], StoreOutcome::Failed);
        EXPECT_TRUE(report.NotHeld().contains(LogType::SettingEvents));
        EXPECT_EQ(ColorOf(kFailedLine), kRed) << host.Texts().join('|').toStdString();
        // No completion line is shown, and the start line appears only in service mode.
        EXPECT_EQ(ColorOf(kComplete).isValid(), false);
        EXPECT_EQ(ColorOf(kStart).isValid(), service);
        // The database's reason names the table; exactly one such line is expected, and it is red.
        const QStringList why = host.Texts().filter(QStringLiteral("Setting_Event"));
        ASSERT_EQ(why.size(), 1) << host.Texts().join('|').toStdString();
        EXPECT_EQ(host.ColorOf(why.first()), kRed);
        // The failed step leaves no head row behind.
        EXPECT_EQ(CountRows(QStringLiteral("Log_Head")), 0);
    }
}
