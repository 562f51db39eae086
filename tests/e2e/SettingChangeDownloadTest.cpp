// The setting changes of a download from end to end: the simulated instrument serves the
// standard image over a pseudo-terminal, the Download page's controller fetches and stores it,
// and the automatic mode clears the instrument only when every log type is in the database.
#include "mainwindow/operations/Fakes.h"
#include "support/DumpTestSupport.h"
#include "support/MustRun.h"
#include "support/TrendFixture.h"

#include "mainwindow/operations/DownloadController.h"

#include "core/CommandLine.h"
#include "core/Settings.h"

using namespace imagetest;
using operations::LogType;

namespace {

constexpr int kTextSettingEventsFailed = 5490;   // "Setting Event Data Download Failed.~c"
constexpr int kTextDataRemovalComplete = 5434;   // "ZL-4 Data Removal Complete.~c"
constexpr int kTextDataRemovalFailed = 5435;     // "ZL-4 Data Removal Failed.~c"
constexpr int kTextAutoComplete = 5410;          // "ZL-4 Automatic Download Complete.~c"

class SettingChangeDownload : public TrendFixture, public DumpRig {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrendFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSim());
        built = StandardImage();
        ASSERT_EQ(built.expected.settingChanges.size(), 3u);
        ASSERT_NO_FATAL_FAILURE(ServeImage(built.image));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        saved = modMain::CurrentSettings;
    }
    void TearDown() override
    {
        modMain::CurrentSettings = saved;
        TrendFixture::TearDown();
    }

    bool StatusShown(int text) const { return host.Texts().contains(modMain::LoadMessage(text)); }
    std::string StatusLines() const { return host.Texts().join(QLatin1Char('|')).toStdString(); }

    // Every setting change of the image is stored once, under the connected instrument's head row.
    void ExpectChangesStored()
    {
        EXPECT_EQ(CountRows("Log_Head", "Types = 14"), 1);
        EXPECT_EQ(CountRows("Log_Head", "Types = 14 AND SerialNo = '" + inst.SerialNo() + "'"), 1);
        EXPECT_EQ(CountRows("Setting_Event"), int64_t(built.expected.settingChanges.size()));
        for (const ExpectedSettingChange& c : built.expected.settingChanges)
            EXPECT_EQ(CountRows("Setting_Event", "SettingData = '" + c.settingData + "' AND ChangeDate = '"
                                                     + OleDateToDbText(c.changeDate) + "'"),
                      1);
    }

    // The instrument switched on again and the port opened again, as the window does after a
    // switch-off.
    void SwitchOnAndConnect()
    {
        ASSERT_TRUE(sim.Apply(QStringLiteral("power on")));
        link.SetPortOpen(false);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    }

    // Runs the automatic sequence with the data removal chosen.
    void RunAutomaticWithRemoval()
    {
        modMain::CurrentSettings.AutoLoad = true;
        modMain::CurrentSettings.AutoRemoveData = true;
        modMain::CurrentSettings.AutoTerminate = false;
        controller.RunAutomaticDownload();
    }

    BuiltImage built;
    modMain::Settings saved;
    fakes::FakeHost host;
    fakes::FakeProgress progress{link};
    operations::OperationGate gate;
    operations::DownloadController controller{
        link, host, progress, gate, [this]() -> clsInstrument& { return inst; }, imagePath};
};

}  // namespace

TEST_F(SettingChangeDownload, ACompleteDownloadStoresEveryChangeOnce)
{
    controller.cmdDown_Click(0);
    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_FALSE(StatusShown(kTextSettingEventsFailed)) << StatusLines();
    ASSERT_FALSE(inst.SerialNo().isEmpty());
    ExpectChangesStored();

    // A second download stores none.
    controller.cmdDown_Click(0);
    EXPECT_EQ(ServedBlocks(), 1024);
    ExpectChangesStored();
}

// Only when every type has its store can a run clear the instrument.
TEST_F(SettingChangeDownload, TheAutomaticRunWithRemovalStoresEveryTypeClearsAndSwitchesOff)
{
    for (int i = 0; i < operations::kLogTypeCount; ++i) {
        if (!controller.Stores().HasRunner(static_cast<LogType>(i)))
            ZL4_CANNOT_RUN_HERE("the logs of " + operations::LogTypeName(static_cast<LogType>(i)).toStdString()
                                + " are not stored yet, so no automatic run clears the instrument");
    }
    RunAutomaticWithRemoval();
    EXPECT_TRUE(StatusShown(kTextDataRemovalComplete)) << StatusLines();
    EXPECT_TRUE(StatusShown(kTextAutoComplete)) << StatusLines();
    ExpectChangesStored();
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 1);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("RO,W")), 1);
    const int64_t heads = CountRows("Log_Head");
    EXPECT_GE(heads, int64_t(built.expected.intervals.size() + built.expected.alarms.size() + 1));

    // Switched on again, the instrument holds no logs.
    ASSERT_NO_FATAL_FAILURE(SwitchOnAndConnect());
    operations::StoreReport report;
    ASSERT_TRUE(controller.DownloadLogData(&report)) << StatusLines();
    EXPECT_EQ(ReadFile(imagePath), QByteArray(0x20000, char(0xFF)));
    for (int i = 0; i < operations::kLogTypeCount; ++i)
        EXPECT_EQ(report.outcome[size_t(i)], operations::StoreOutcome::NoData) << i;
    EXPECT_EQ(CountRows("Log_Head"), heads);
}

// A table the database refuses: the setting-change step fails in red (also outside service
// mode), the run fails and the instrument keeps its data.
TEST_F(SettingChangeDownload, ARefusedTableFailsTheStepAndKeepsTheInstrumentsData)
{
    {
        db::Connection other = db::Connection::Open(dbPath_);
        other.Execute(QStringLiteral("DROP TABLE Setting_Event"));
    }
    ASSERT_FALSE(modMain::ServiceMode);
    RunAutomaticWithRemoval();
    EXPECT_EQ(ServedBlocks(), 512);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(kTextSettingEventsFailed)), operations::kRed) << StatusLines();
    EXPECT_FALSE(host.Texts().filter(QStringLiteral("no such table: Setting_Event")).isEmpty()) << StatusLines();
    EXPECT_EQ(host.ColorOf(modMain::LoadMessage(kTextDataRemovalFailed)), operations::kRed) << StatusLines();
    EXPECT_FALSE(StatusShown(kTextDataRemovalComplete));
    EXPECT_FALSE(StatusShown(kTextAutoComplete));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,W")), 0);
    EXPECT_EQ(CountRows("Log_Head", "Types = 14"), 0);

    // Switched on again, it still serves every log.
    ASSERT_NO_FATAL_FAILURE(SwitchOnAndConnect());
    ASSERT_TRUE(controller.DownloadLogData()) << StatusLines();
    EXPECT_EQ(ReadFile(imagePath), built.image);
}

// A record whose change time is no date: a line in the communication log, and every change,
// that one as of 1900-01-01, stored.
TEST_F(SettingChangeDownload, AnUnreadableChangeTimeIsALineInTheLogAndTheRestIsStored)
{
    QByteArray image = built.image;
    const qint64 at = kSettingFirst + 3 * kSettingRecordSize;
    image.replace(at, 8, QByteArray("\x18\x0E\x01\x00\x00\x00\x00\x04", 8));  // month 14
    image.replace(at + 8, kSettingImageBytes, ImageBuilder::DefaultSettingImage());
    ASSERT_NO_FATAL_FAILURE(ServeImage(image));
    controller.cmdDown_Click(0);
    EXPECT_FALSE(StatusShown(kTextSettingEventsFailed)) << StatusLines();
    EXPECT_FALSE(LogEntries(link).filter(QStringLiteral("Setting change 120880 L")).isEmpty()) << ReadLog(link).toStdString();
    EXPECT_EQ(CountRows("Setting_Event"), int64_t(built.expected.settingChanges.size() + 1));
    EXPECT_EQ(CountRows("Setting_Event", "ChangeDate = '1900-01-01 00:00:00' AND Pno = '4'"), 1);
}
