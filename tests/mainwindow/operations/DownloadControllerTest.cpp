// The Download page's commands, the automatic mode and the link events against a fake link.
#include "Fakes.h"

#include "core/CommandLine.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "core/Database.h"
#include "mainwindow/operations/DownloadController.h"
#include "platform/db/Sqlite.h"
#include "support/RecordingUi.h"

#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <cctype>
#include <utility>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace operations;

namespace {

QString T(int n, const QVariantList& a = {}) { return modMain::LoadMessage(n, a); }

// A step whose two logs the database refused, and why.
StoreCount Refused(const char* why) { return StoreCount{2, true, 0, {QString::fromUtf8(why)}}; }

class DownloadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        modMain::CurrentSettings = modMain::Settings{};
        controller.SetImagePath(dir.filePath(QStringLiteral("ZL4.DAT")));
        // Stores that count what they were asked to do; every type has one unless a test
        // takes it away.
        for (int i = 0; i < kLogTypeCount; ++i)
            controller.Stores().SetRunner(static_cast<LogType>(i), [this](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
                ++storeRuns;
                modesAtStore << gate.Mode();
                return StoreCount{logsPerType, false};
            });
        // The instrument's latest calibration and bump-test rows are stored unless a test
        // stores them in a database of its own.
        controller.SetInstrumentStore([this](const clsInstrument&, QString*) {
            ++infoStores;
            return true;
        });
        host.enabled.fill(false);
        host.SetEnabled(Control::SetPageButton, true);
        host.SetEnabled(Control::ExitButton, true);
        host.SetEnabled(Control::Down0, true);
        host.SetEnabled(Control::Down1, true);
        host.SetEnabled(Control::Down4, true);
        host.SetEnabled(Control::Auto0, true);
        instrument.SetSerialNo(QStringLiteral("SN0001"));
    }
    void TearDown() override { modMain::SetMessageLanguageOverride(QString()); }

    // What the five download buttons show: "10001" is 0 and 4 enabled.
    std::string DownButtons() const
    {
        std::string s;
        for (int i = 0; i < 5; ++i)
            s += host.Enabled(DownButton(i)) ? '1' : '0';
        return s;
    }

    QTemporaryDir dir;
    fakes::FakeLink link;
    fakes::FakeHost host;
    fakes::FakeProgress progress{link};
    // Counts in the link what each operation that took it forgot (FakeLink::failuresForgotten).
    OperationGate gate{&link};
    clsInstrument instrument;
    ui::RecordingUi recorder;
    ui::ScopedUi scopedUi{recorder};
    DownloadController controller{link, host, progress, gate, [this]() -> clsInstrument& { return instrument; }, QString()};
    int storeRuns = 0;
    int infoStores = 0;
    QList<OperationMode> modesAtStore;
    int logsPerType = 1;
};

TEST_F(DownloadFixture, CompleteDownloadReadsFetchesStoresAndEnablesEveryCommand)
{
    controller.cmdDown_Click(0);
    EXPECT_EQ(progress.modesAtLoad.value(0), OperationMode::CompleteDownload);  // the window shows the complete download's texts
    EXPECT_EQ(link.Count(QStringLiteral("EP")), 1);
    EXPECT_EQ(storeRuns, kLogTypeCount);
    EXPECT_EQ(host.ColorOf(T(5415)), kGreen);
    EXPECT_EQ(host.ColorOf(T(5465)), kGreen);
    EXPECT_TRUE(instrument.CommFlags());
    EXPECT_EQ(DownButtons(), "11111");
    EXPECT_TRUE(host.Enabled(Control::SetPageButton));
    EXPECT_TRUE(host.Enabled(Control::ExitButton));
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
    EXPECT_FALSE(progress.loaded);
    EXPECT_TRUE(link.log.first().startsWith(T(5554, {QString()}).left(20)));
    EXPECT_TRUE(link.log.last().startsWith(QStringLiteral("--- All download sequence Finished.")));
    EXPECT_GT(host.dataChanged, 0);
    EXPECT_FALSE(gate.Running());
}

TEST_F(DownloadFixture, CompleteDownloadWithoutInstrumentRestoresTheButtonsAsTheyWere)
{
    link.connected = false;
    controller.cmdDown_Click(0);
    EXPECT_EQ(host.ColorOf(T(5417)), kRed);
    EXPECT_TRUE(link.log.filter(QStringLiteral("----Instrument Download Failed--- ")).size() == 1);
    EXPECT_EQ(link.Count(QStringLiteral("EP")), 0);
    // The user may try again once the instrument answers.
    EXPECT_EQ(DownButtons(), "11001");
    EXPECT_TRUE(host.Enabled(Control::SetPageButton));
    EXPECT_TRUE(host.Enabled(Control::ExitButton));
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
    EXPECT_FALSE(progress.loaded);
}

TEST_F(DownloadFixture, EveryCommandWithoutInstrumentGivesTheButtonsBackButALineLostMeanwhileDoesNot)
{
    struct Case {
        const char* name;
        int command;
        bool lostDuring;  // the line is lost while the command runs
        std::string buttons;
    };
    const Case cases[] = {
        {"instrument information", 1, false, "11001"},
        {"download logger data", 2, false, "11101"},
        {"clear logger data", 3, false, "11011"},
        {"power off", 4, false, "11001"},
        {"line lost during the complete download", 0, true, "00000"},
        {"line lost during the instrument information", 1, true, "00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i)
            host.SetEnabled(DownButton(i), i == 0 || i == 1 || i == 4 || (i == c.command && i >= 2));
        link.connected = c.lostDuring;  // connected only until the line is lost
        link.getInstrument = !c.lostDuring;
        link.fillInstrument = [&](clsInstrument&) {
            if (c.lostDuring) {
                link.connected = false;
                controller.LinkLost();
            }
        };
        controller.cmdDown_Click(c.command);
        EXPECT_EQ(DownButtons(), c.buttons);
        EXPECT_TRUE(host.Enabled(Control::SetPageButton));
    }
}

TEST_F(DownloadFixture, CancelDuringInstrumentInformationFetchesNothing)
{
    link.cancelDuringInstrument = true;
    link.fillInstrument = [this](clsInstrument&) { progress.PressCancel(); };
    controller.cmdDown_Click(0);
    EXPECT_EQ(host.ColorOf(T(5462)), kRed);
    EXPECT_EQ(link.log.filter(QStringLiteral("---Process to Canceled---")).size(), 1);
    EXPECT_EQ(link.log.filter(QStringLiteral("--- All download sequence Finished.")).size(), 2);
    EXPECT_EQ(link.Count(QStringLiteral("EP")), 0);
    EXPECT_EQ(link.Count(QStringLiteral("IN,R,")), 1);
    EXPECT_EQ(DownButtons(), "11001");
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
}

TEST_F(DownloadFixture, AFailedInstrumentReadReadsAsAFailureEvenAfterBytesArrived)
{
    link.getInstrument = false;
    controller.cmdDown_Click(1);
    EXPECT_EQ(host.ColorOf(T(5416)), kRed);
    EXPECT_FALSE(host.ColorOf(T(5415)).isValid());
    EXPECT_TRUE(link.log.contains(T(5520)));
    EXPECT_EQ(DownButtons(), "11001");
}

// The instrument answered, but the database refused its latest calibration and bump-test rows (a
// full disk): the step reads as failed with the database's reason, never as complete; the logs
// are still downloaded, each step saying for itself; a sequence that stored them reads as failed.
TEST_F(DownloadFixture, InstrumentRowsTheDatabaseRefusesReadAsAFailedStepWithTheReason)
{
    const QString database = dir.filePath(QStringLiteral("ZL4.mdb"));
    ASSERT_EQ(modMain::CreateDatabaseFile(database), QString());
    {
        db::Connection conn = db::Connection::Open(database);
        ASSERT_TRUE(modMain::UpgradeDatabase(conn).isEmpty());
    }
    controller.SetInstrumentStore(
        [&](const clsInstrument& stored, QString* why) { return stored.HistoryUpdate(database, why); });
    const struct {
        const char* name;
        std::function<void()> run;
        std::string buttons;  // the download buttons after it
        int end;              // the sequence's own last status line, if any
    } commands[] = {
        {"Complete Download", [this] { controller.cmdDown_Click(0); }, "11001", 0},
        // A failed step leaves the log commands off.
        {"Instrument Information", [this] { controller.cmdDown_Click(1); }, "11001", 0},
        {"the automatic sequence",
         [this] {
             modMain::CurrentSettings.AutoLoad = true;
             controller.OnConnect();
             modMain::CurrentSettings.AutoLoad = false;
         },
         "11001", 5411},
    };
    for (const bool full : {false, true}) {
        if (full) {
            db::Connection conn = db::Connection::Open(database);
            conn.Execute(QStringLiteral("CREATE TRIGGER Full BEFORE INSERT ON cLatestHist "
                                        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        }
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(command.name) + (full ? " on a full disk" : ""));
            host.lines.clear();
            link.log.clear();
            storeRuns = 0;
            // The automatic sequence switched the instrument off: it is connected again, anew.
            link.connected = true;
            link.stillOnAfterPowerOff = false;
            for (Control c : {Control::Down2, Control::Down3})
                host.SetEnabled(c, false);
            command.run();
            const QStringList shown = host.Texts();
            const QStringList reasons = shown.filter(QStringLiteral("database or disk is full"));
            if (!full) {
                EXPECT_EQ(host.ColorOf(T(5415)), kGreen);
                EXPECT_FALSE(host.ColorOf(T(5416)).isValid());
                EXPECT_TRUE(reasons.isEmpty()) << shown.join('\n').toStdString();
                continue;
            }
            EXPECT_FALSE(host.ColorOf(T(5415)).isValid()) << shown.join('\n').toStdString();
            EXPECT_EQ(host.ColorOf(T(5416)), kRed);
            // The reason, once, right after the failure, without the statement the database refused.
            ASSERT_EQ(reasons.size(), 1) << shown.join('\n').toStdString();
            EXPECT_EQ(shown.indexOf(reasons[0]), host.IndexOf(T(5416)) + 1);
            EXPECT_TRUE(reasons[0].startsWith(T(5369, {QDir::toNativeSeparators(database)}))) << reasons[0].toStdString();
            // The failure line's closing break (the blank line before the next step) follows it.
            EXPECT_TRUE(reasons[0].endsWith(QStringLiteral("database or disk is full\r\n"))) << reasons[0].toStdString();
            EXPECT_EQ(host.ColorOf(reasons[0]), kRed);
            // The communication log has the whole reason and the step's failure.
            EXPECT_EQ(link.log.filter(QStringLiteral("database or disk is full [INSERT")).size(), 1)
                << link.log.join('\n').toStdString();
            EXPECT_EQ(link.log.filter(QStringLiteral("---Instrument Download Failed---.")).size(), 1);
            EXPECT_TRUE(link.log.filter(QStringLiteral("---Instrument Download Finished---")).isEmpty());
            if (command.end) {
                EXPECT_EQ(host.ColorOf(T(command.end)), kRed);
                // The run's summary says why under it: only the instrument's rows failed.
                const qsizetype end = host.IndexOf(T(command.end));
                ASSERT_GE(end, 0) << shown.join('\n').toStdString();
                EXPECT_EQ(shown.value(end + 1).trimmed(), T(20812)) << shown.join('\n').toStdString();
                EXPECT_EQ(host.ColorOf(shown.value(end + 1)), kRed);
            }
            if (command.name != std::string("Instrument Information")) {
                EXPECT_EQ(storeRuns, kLogTypeCount);
                EXPECT_TRUE(link.log.filter(QStringLiteral("--- All download sequence Finished.")).isEmpty());
            }
            EXPECT_EQ(DownButtons(), command.buttons);
        }
    }
    // Stored once for each command on the disk with room, whatever was stored before.
    db::Connection conn = db::Connection::Open(database);
    db::Statement rows = conn.Prepare(QStringLiteral("SELECT COUNT(*) FROM cLatestHist"));
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.ColumnInt64(0), 1);
}

TEST_F(DownloadFixture, AnInvalidInstrumentClockAddsItsLine)
{
    link.getInstrument = false;
    link.fillInstrument = [](clsInstrument& i) { i.SetFailLine(QStringLiteral("HC,R")); };
    controller.cmdDown_Click(1);
    EXPECT_EQ(host.ColorOf(T(5590)), kRed);
}

TEST_F(DownloadFixture, InstrumentInformationEnablesTheLogCommands)
{
    controller.cmdDown_Click(1);
    EXPECT_EQ(DownButtons(), "11111");
    EXPECT_EQ(link.Count(QStringLiteral("BO,R,")), 1);
    EXPECT_EQ(link.Count(QStringLiteral("SO,R,")), 1);
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
}

// A gas that the settings file locks is enabled when the instrument reports it disabled, and
// its change flag raised (the next upload writes it); nothing else changes.
TEST_F(DownloadFixture, RefreshingThePagesEnablesOnlyALockedDisabledGas)
{
    const struct {
        int gas;
        bool enabled, locked;
    } cases[] = {{0, false, true}, {1, false, true}, {0, false, false}, {1, false, false},
                 {0, true, true},  {1, true, true},  {0, true, false},  {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gas " << c.gas << (c.enabled ? " enabled" : " disabled")
                                        << (c.locked ? " locked" : ""));
        const int other = 1 - c.gas;
        modMain::CurrentSettings.GasLocked = {false, false, false};
        modMain::CurrentSettings.GasLocked[size_t(c.gas)] = c.locked;
        for (int g = 0; g < 2; ++g) {
            instrument.SetGasEnabled(g, g == c.gas ? c.enabled : false);
            instrument.SetChange_GasEnable(g, false);
        }
        const int refreshedBefore = host.refreshed;
        controller.RefreshInstrumentPages();
        EXPECT_EQ(instrument.GasEnabled(c.gas), c.enabled || c.locked);
        EXPECT_EQ(instrument.Change_GasEnable(c.gas), !c.enabled && c.locked);
        EXPECT_FALSE(instrument.GasEnabled(other));
        EXPECT_FALSE(instrument.Change_GasEnable(other));
        EXPECT_EQ(host.refreshed, refreshedBefore + 1);
    }
}

// How the link's fetch ended (it repeats a transfer cut off by a time-out once by itself:
// the link suite tests that road) and what the controller makes of it.
struct FetchCase {
    const char* name;
    DumpOutcome outcome;
    bool failedLine;
    bool stored;
};

class FetchRoads : public DownloadFixture, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchRoads, AFetchedImageIsStoredAndAFailureStoresNothing)
{
    const FetchCase& c = GetParam();
    link.fetches = {c.outcome};
    // What the link says of the failure; only an image file that could not be written is the
    // user's to mend, so only that reason reaches the status box.
    const QString why = QStringLiteral("The memory image /app/ZL4.DAT could not be written: Permission denied");
    link.dumpError = c.outcome == DumpOutcome::Done ? QString() : why;
    controller.cmdDown_Click(2);
    EXPECT_EQ(link.Count(QStringLiteral("EP")), 1);
    EXPECT_EQ(host.ColorOf(T(5466)).isValid(), c.failedLine);
    if (c.failedLine) {
        EXPECT_EQ(host.ColorOf(T(5466)), kRed);
    }
    if (c.outcome == DumpOutcome::FileError) {
        EXPECT_EQ(host.ColorOf(why), kRed);
        EXPECT_EQ(host.IndexOf(why), host.IndexOf(T(5466)) + 1) << "the reason right after the failure";
    } else {
        EXPECT_FALSE(host.ColorOf(why).isValid());
    }
    EXPECT_EQ(storeRuns > 0, c.stored);
    // The instrument's serial number is read again after an image that came.
    EXPECT_EQ(link.Count(QStringLiteral("IN,R,")), c.stored ? 1 : 0);
    EXPECT_EQ(progress.modesAtLoad.value(0), OperationMode::MemoryTransfer);
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
    EXPECT_EQ(DownButtons(), "11001");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchRoads,
    ::testing::Values(FetchCase{"fetched", DumpOutcome::Done, false, true},
                      FetchCase{"timedOutAgainAfterTheRepeat", DumpOutcome::TimedOut, true, false},
                      FetchCase{"cablePulled", DumpOutcome::LinkLost, true, false},
                      FetchCase{"imageFileFailed", DumpOutcome::FileError, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The log download is a step of the complete download and of the automatic sequence: its
// transfer runs as a memory transfer, and the operation that called it gets its own mode back
// for the stores and the rest of its run.
TEST_F(DownloadFixture, ANestedLogDownloadGivesTheOuterModeBack)
{
    const struct {
        const char* name;
        int command;  // -1: the automatic sequence of a connection
        OperationMode outer;
    } cases[] = {
        {"complete download", 0, OperationMode::CompleteDownload},
        {"download logger data", 2, OperationMode::MemoryTransfer},
        {"automatic", -1, OperationMode::Automatic},  // last: it switches the instrument off
    };
    QList<OperationMode> modesAtFetch;
    link.onBinDump = [&] { modesAtFetch << gate.Mode(); };
    for (const auto& c : cases) {
        modesAtFetch.clear();
        modesAtStore.clear();
        modMain::CurrentSettings.AutoLoad = c.command < 0;
        if (c.command < 0)
            controller.OnConnect();
        else
            controller.cmdDown_Click(c.command);
        EXPECT_EQ(modesAtFetch, QList<OperationMode>{OperationMode::MemoryTransfer}) << c.name;
        EXPECT_EQ(modesAtStore, QList<OperationMode>(kLogTypeCount, c.outer)) << c.name;
        EXPECT_EQ(gate.Mode(), OperationMode::Idle) << c.name;
    }
}

TEST_F(DownloadFixture, CancelDuringTheFetchStoresNothingAndWritesNoFailure)
{
    link.cancelDuringDump = true;
    controller.cmdDown_Click(2);
    EXPECT_EQ(storeRuns, 0);
    EXPECT_FALSE(host.ColorOf(T(5466)).isValid());
    EXPECT_EQ(link.Count(QStringLiteral("IN,R,")), 1);
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
}

TEST_F(DownloadFixture, ClearLoggerDataRoads)
{
    recorder.answers = {ui::Answer::No};
    controller.cmdDown_Click(3);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(DownButtons(), "11001");

    link.dataClear = false;
    link.failureReason = QStringLiteral("The instrument did not answer for 12 s.");
    controller.cmdDown_Click(3);
    EXPECT_EQ(host.ColorOf(T(5435)), kRed);
    EXPECT_EQ(host.ColorOf(link.failureReason), kRed) << "the failure line says why";
    EXPECT_TRUE(link.log.contains(T(5559)));

    link.connected = false;
    controller.cmdDown_Click(3);
    EXPECT_EQ(host.ColorOf(T(5436)), kRed);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 1);
}

TEST_F(DownloadFixture, ClearLoggerDataNamesTheLogTypesTheLastDownloadDidNotStore)
{
    // The interval trend failed, two alarm trend logs were left out for their headers, the
    // power events have no store yet; the rest were stored or had no data.
    controller.Stores().SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return Refused("/data/ZL4.mdb: database is locked");
    });
    controller.Stores().SetRunner(LogType::AlarmTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return StoreCount{3, false, 2};
    });
    controller.Stores().SetRunner(LogType::TroubleEvents, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return StoreCount{};
    });
    controller.Stores().SetRunner(LogType::PowerEvents, nullptr);
    const QString lost = T(5374, {QStringLiteral("Interval Trend, Alarm Trend, Power Events")}) + T(5343);
    const QString plain = T(5343);
    const QString all = T(5374, {QStringLiteral("Interval Trend, Alarm Trend, Alarm Events, Trouble Events, "
                                                "Calibration History, BumpTest, Power Events, Setting Events")})
                        + T(5343);
    const struct {
        const char* name;
        std::function<void()> before;
        QString question;
        ui::Answer answer = ui::Answer::No;
    } steps[] = {
        {"after that download", [this] { controller.cmdDown_Click(0); }, lost},
        {"another instrument", [this] { instrument.SetSerialNo(QStringLiteral("SN0002")); }, plain, ui::Answer::Yes},
        {"the same one again", [this] { instrument.SetSerialNo(QStringLiteral("SN0001")); }, lost, ui::Answer::Yes},
        {"once it was cleared", [] {}, plain},
        {"after a download that stored everything",
         [this] {
             for (LogType t : {LogType::IntervalTrend, LogType::AlarmTrend, LogType::PowerEvents})
                 controller.Stores().SetRunner(t, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
                     return StoreCount{1, false};
                 });
             controller.cmdDown_Click(2);
         },
         plain},
        {"after a download whose image did not come",
         [this] {
             link.fetches = {DumpOutcome::TimedOut};
             controller.cmdDown_Click(2);
         },
         all},
        {"after a download cancelled during the transfer",
         [this] {
             controller.cmdDown_Click(2);  // stores everything again
             link.cancelDuringDump = true;
             controller.cmdDown_Click(2);
             link.cancelDuringDump = false;
         },
         all},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        recorder.messages.clear();
        recorder.answers = {step.answer};
        controller.cmdDown_Click(3);
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_EQ(recorder.messages[0].text.toStdString(), step.question.toStdString());
        EXPECT_EQ(recorder.messages[0].title, T(5344));
        // The warning that logs would be lost has No as its default button.
        EXPECT_EQ(recorder.messages[0].buttons, step.question == plain ? ui::Buttons::YesNo : ui::Buttons::YesNoDefaultNo);
    }
}

// Return on the Clear question answers its default button (what the recording services answer
// with no answer queued): after a download that left logs out, that keeps the instrument's memory;
// after one that stored everything, it clears it as ever.
TEST_F(DownloadFixture, ReturnOnTheClearQuestionKeepsLogsThatWereNeverStored)
{
    controller.Stores().SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return Refused("/data/ZL4.mdb: database or disk is full");
    });
    controller.cmdDown_Click(2);
    controller.cmdDown_Click(3);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_FALSE(host.ColorOf(T(5434)).isValid());

    controller.Stores().SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return StoreCount{1, false};
    });
    controller.cmdDown_Click(2);
    controller.cmdDown_Click(3);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 1);
    EXPECT_EQ(recorder.messages.size(), 2);
}

TEST_F(DownloadFixture, PowerOffLeavesTheDownloadCommandsDisabledUntilTheNextConnection)
{
    host.SetEnabled(Control::SetPageButton, false);
    controller.cmdDown_Click(4);
    const bool exitAfter = host.Enabled(Control::ExitButton);
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    EXPECT_EQ(host.restarted, 1);
    EXPECT_EQ(DownButtons(), "00000");
    EXPECT_FALSE(host.Enabled(Control::SetPageButton));  // restored from its saved state
    EXPECT_TRUE(exitAfter);
    EXPECT_FALSE(instrument.CommFlags());
    EXPECT_EQ(host.ColorOf(T(5407)), kGreen);
}

TEST_F(DownloadFixture, EveryCommandEndsWithTheClockCheck)
{
    instrument.SetSysDateOffset(2.0);
    controller.cmdDown_Click(1);
    EXPECT_EQ(host.lines.last().text, T(5591));
    EXPECT_EQ(host.lines.last().color, kRed);
}

TEST_F(DownloadFixture, ASecondCommandWhileOneRunsDoesNothingAndTheExitButtonIsLocked)
{
    bool exitEnabledDuring = true;
    link.fillInstrument = [&](clsInstrument&) {
        exitEnabledDuring = host.Enabled(Control::ExitButton);
        controller.cmdDown_Click(2);
        controller.RunAutomaticDownload();
    };
    controller.cmdDown_Click(1);
    EXPECT_FALSE(exitEnabledDuring);
    EXPECT_EQ(link.Count(QStringLiteral("EP")), 0);
    EXPECT_EQ(link.Count(QStringLiteral("GetInstrument")), 1);
    EXPECT_TRUE(host.Enabled(Control::ExitButton));
}

// Each command starts without the reason the last one failed with: a reason left standing would
// be told under the next failure line as if it were its own. A command clicked while another
// runs does nothing, so it forgets nothing of the running one either.
TEST_F(DownloadFixture, EveryCommandStartsWithoutTheLastReasonAndOneThatCannotRunForgetsNone)
{
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Complete Download", [this] { controller.cmdDown_Click(0); }},
        {"Instrument Information", [this] { controller.cmdDown_Click(1); }},
        {"Download Logger Data", [this] { controller.cmdDown_Click(2); }},
        {"the automatic sequence", [this] { controller.RunAutomaticDownload(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        link.connected = true;
        link.stillOnAfterPowerOff = false;
        link.failuresForgotten = 0;
        command.run();
        EXPECT_EQ(link.failuresForgotten, 1);
    }
    link.connected = true;
    link.failuresForgotten = 0;
    int forgottenMeanwhile = -1;
    link.fillInstrument = [&](clsInstrument&) {
        controller.cmdDown_Click(0);
        controller.RunAutomaticDownload();
        forgottenMeanwhile = link.failuresForgotten;
    };
    controller.cmdDown_Click(1);
    EXPECT_EQ(forgottenMeanwhile, 1);
}

// ---- automatic mode ----------------------------------------------------------------------

TEST_F(DownloadFixture, AutomaticModeDownloadsSwitchesOffAndEndsWhenAsked)
{
    modMain::CurrentSettings.AutoLoad = true;
    modMain::CurrentSettings.AutoTerminate = true;
    controller.OnConnect();
    EXPECT_EQ(progress.modesAtLoad.value(0), OperationMode::Automatic);
    EXPECT_EQ(host.ColorOf(modMain::LoadMessageFor(5401, QStringLiteral("ZL-4"))), kAutoStart);
    EXPECT_EQ(storeRuns, kLogTypeCount);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    EXPECT_EQ(host.ColorOf(T(5410)), kAutoResult);
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(host.paused, 20);
    EXPECT_EQ(DownButtons(), "11001");  // as the connection left them: not enabled by the sequence
    EXPECT_EQ(gate.Mode(), OperationMode::Idle);
}

TEST_F(DownloadFixture, AutomaticRemovalClearsOnlyWhenEveryLogTypeWasStored)
{
    modMain::CurrentSettings.AutoLoad = true;
    modMain::CurrentSettings.AutoRemoveData = true;
    modMain::CurrentSettings.AutoTerminate = true;
    controller.Stores().SetRunner(LogType::PowerEvents, nullptr);  // a type that cannot be stored
    controller.RunAutomaticDownload();
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_EQ(host.ColorOf(T(5435)), kRed);
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    EXPECT_EQ(host.ColorOf(T(5411)), kRed);
    EXPECT_EQ(host.ended, 0);

    // Every type has a store, but logs were left out for their headers: they are not held either.
    auto again = [this](const char* serial) {
        link.calls.clear();
        link.connected = true;
        link.status = kConnectedIdle;
        host.lines.clear();
        instrument.SetSerialNo(QString::fromLatin1(serial));  // not taken for a refused power-off
    };
    again("SN0002");
    controller.Stores().SetRunner(LogType::PowerEvents, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) { return StoreCount{0, false}; });
    controller.Stores().SetRunner(LogType::AlarmTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) { return StoreCount{3, false, 1}; });
    controller.RunAutomaticDownload();
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_EQ(host.ColorOf(T(5435)), kRed);
    EXPECT_EQ(host.ended, 0);

    // With every type stored the data is removed before the switch-off.
    again("SN0003");
    controller.Stores().SetRunner(LogType::AlarmTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) { return StoreCount{3, false}; });
    controller.RunAutomaticDownload();
    EXPECT_EQ(link.calls.indexOf(QStringLiteral("XC,W,")) < link.calls.indexOf(QStringLiteral("RO,W,")), true);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 1);
    EXPECT_EQ(host.ColorOf(T(5434)), kGreen);
    EXPECT_EQ(host.ended, 1);
}

TEST_F(DownloadFixture, AStoreFailureKeepsTheInstrumentsData)
{
    modMain::CurrentSettings.AutoRemoveData = true;
    controller.Stores().SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) { return StoreCount{2, true}; });
    controller.RunAutomaticDownload();
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_EQ(host.ColorOf(T(5421)), kRed);
    EXPECT_EQ(host.archived, 1);
}

// How a download's stores ended, and what the automatic run and the complete download make of
// it: a store that failed fails the run (no automatic termination, the commands as after a
// failure); a type without data or without a store yet does not.
struct StoreEnd {
    const char* name;
    std::function<void(StoreSequence&)> runners;
    bool failed;
};

const QString kReadOnly = QStringLiteral("/data/ZL4.mdb: statement failed: attempt to write a readonly database");
const QString kStatement = QStringLiteral(" [INSERT INTO Log_Head (SeqNo) VALUES (?)]");

const StoreEnd kStoreEnds[] = {
    {"everything stored", [](StoreSequence&) {}, false},
    {"no data and no store yet",
     [](StoreSequence& s) {
         s.SetRunner(LogType::AlarmTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) { return StoreCount{}; });
         s.SetRunner(LogType::AlarmEvents, nullptr);
     },
     false},
    {"the database refused the interval trend",
     [](StoreSequence& s) {
         s.SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
             return Refused("/data/ZL4.mdb: statement failed: attempt to write a readonly database "
                            "[INSERT INTO Log_Head (SeqNo) VALUES (?)]");
         });
     },
     true},
};

class StoreEnds : public DownloadFixture, public ::testing::WithParamInterface<StoreEnd> {};

TEST_P(StoreEnds, AStoreThatFailedFailsTheAutomaticRun)
{
    modMain::CurrentSettings.AutoLoad = true;
    modMain::CurrentSettings.AutoTerminate = true;
    GetParam().runners(controller.Stores());
    controller.RunAutomaticDownload();
    const bool failed = GetParam().failed;
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    EXPECT_EQ(host.ColorOf(T(5411)).isValid(), failed);
    EXPECT_EQ(host.ColorOf(T(5410)).isValid(), !failed);
    EXPECT_EQ(host.ended, failed ? 0 : 1);
    EXPECT_EQ(link.log.last().startsWith(QStringLiteral("---Automatic Mode Failed Finished---")), failed);
    if (failed) {
        EXPECT_EQ(host.ColorOf(T(5411)), kRed);
        // The failed type's line, then why, then the run's result.
        const QStringList texts = host.Texts();
        const qsizetype typeLine = host.IndexOf(T(5421));
        const qsizetype reasonLine = host.IndexOf(T(5369, {kReadOnly}));
        ASSERT_GE(typeLine, 0) << texts.join('|').toStdString();
        EXPECT_EQ(reasonLine, typeLine + 1) << texts.join('|').toStdString();
        EXPECT_EQ(host.ColorOf(T(5369, {kReadOnly})), kRed);
        EXPECT_LT(reasonLine, host.IndexOf(T(5411)));
        EXPECT_TRUE(link.log.contains(kReadOnly + kStatement)) << link.log.join('\n').toStdString();
    }
}

TEST_P(StoreEnds, AStoreThatFailedFailsTheCompleteDownload)
{
    GetParam().runners(controller.Stores());
    controller.cmdDown_Click(0);
    const bool failed = GetParam().failed;
    // After a failure the commands are given back as they were; the log commands stay off.
    EXPECT_EQ(DownButtons(), failed ? "11001" : "11111");
    EXPECT_EQ(link.log.filter(QStringLiteral("--- All download sequence Finished.")).size(), failed ? 0 : 1);
    EXPECT_EQ(host.ColorOf(T(5369, {kReadOnly})).isValid(), failed);
    EXPECT_EQ(link.log.contains(kReadOnly + kStatement), failed);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreEnds, ::testing::ValuesIn(kStoreEnds), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
});

TEST_F(DownloadFixture, EveryStoreFailureOfADownloadSaysItsFirstReasonAndEveryReasonIsLogged)
{
    controller.Stores().SetRunner(LogType::IntervalTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return Refused("/data/ZL4.mdb: database is locked");
    });
    controller.Stores().SetRunner(LogType::AlarmTrend, [](const QString&, OperationsLink&, clsInstrument&, logs::StoreBatch*) {
        return StoreCount{1, true, 0, {QStringLiteral("The log A1 was not stored: its sample file /data/x.Dat cannot be written (No space left on device)."),
                                       QStringLiteral("/data/ZL4.mdb: database disk image is malformed")}, false, true};
    });
    for (int download = 0; download < 2; ++download)
        controller.cmdDown_Click(2);
    // Under each failure line its own, with that line's closing break after it: in each
    // download the interval trend's, then the alarm trend's, a different one.
    const QString locked = T(5369, {QStringLiteral("/data/ZL4.mdb: database is locked")}) + QStringLiteral("\r\n");
    // The sample file's reason introduced as the sample file's, not the database's.
    const QString sample = T(20815, {QStringLiteral("The log A1 was not stored: its sample file /data/x.Dat cannot be written "
                                                    "(No space left on device).")}) + QStringLiteral("\r\n");
    EXPECT_EQ(host.Texts().filter(QRegularExpression(QStringLiteral("^(Database error|The sample file could not)"))),
              (QStringList{locked, sample, locked, sample}));
    EXPECT_EQ(host.Texts().value(host.IndexOf(T(5426)) + 1), sample);
    EXPECT_EQ(host.ColorOf(T(5426)), kRed);
    for (const char* reason : {"/data/ZL4.mdb: database is locked", "/data/ZL4.mdb: database disk image is malformed",
                               "The log A1 was not stored: its sample file /data/x.Dat cannot be written (No space left on device)."})
        EXPECT_EQ(link.log.count(QString::fromUtf8(reason)), 2) << reason;
}

TEST_F(DownloadFixture, AutomaticModeCancelledStillSwitchesOffAndKeepsRunning)
{
    modMain::CurrentSettings.AutoRemoveData = true;
    modMain::CurrentSettings.AutoTerminate = true;
    link.cancelDuringDump = true;
    controller.RunAutomaticDownload();
    EXPECT_EQ(storeRuns, 0);
    EXPECT_EQ(link.Count(QStringLiteral("XC,W,")), 0);
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    EXPECT_EQ(host.ColorOf(T(5411)), kRed);
    EXPECT_EQ(host.ended, 0);
}

TEST_F(DownloadFixture, ServiceModeKeepsTheFramListBesideTheImageNotInTheCurrentFolder)
{
    modMain::ServiceMode = true;
    controller.RunAutomaticDownload();
    modMain::ServiceMode = false;
    EXPECT_EQ(link.romDumpPath, dir.filePath(QStringLiteral("DumpEF.dat")));
    // Kept under its name with the 14-digit stamp, in the same folder.
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("DumpEF.dat*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().size(), QStringLiteral("DumpEF.dat").size() + 14);
}

// Only a regular file is kept under its stamped name: what else stands at the image's or the
// list's name (a FIFO, a link to a file of the test's folder, a folder) stays as it is, and a red
// line says which and why.
TEST_F(DownloadFixture, ServiceModeKeepsOnlyAFileUnderItsStampedNameAndSaysWhatItLeft)
{
    const QString image = dir.filePath(QStringLiteral("ZL4.DAT"));
    const QString list = dir.filePath(QStringLiteral("DumpEF.dat"));
    const QString user = dir.filePath(QStringLiteral("user.txt"));
    struct Case {
        const char* name;
        std::function<bool()> plant;
        QString at;
        QString why;
    };
    const Case cases[] = {
        {"a FIFO at the image's name", [&] { return ::mkfifo(QFile::encodeName(image).constData(), 0600) == 0; }, image,
         QStringLiteral("it is a FIFO, not a file")},
        {"a link at the list's name", [&] { return QFile::link(user, list); }, list,
         QStringLiteral("it is a link, not a listing the program wrote")},
        {"a folder at the list's name", [&] { return QDir().mkdir(list); }, list, QStringLiteral("it is a folder, not a file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QFileInfo entry(dir.filePath(name));
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        {
            QFile f(user);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(c.plant());
        const QFileInfo before(c.at);
        host.lines.clear();
        // Another instrument each run: the one before was switched off.
        instrument.SetSerialNo(QStringLiteral("SN000%1").arg(&c - cases + 1));
        link.connected = true;
        link.status = kConnectedIdle;
        modMain::ServiceMode = true;
        controller.RunAutomaticDownload();
        modMain::ServiceMode = false;
        const QStringList told = host.Texts().filter(QStringLiteral("Cannot rename"));
        ASSERT_EQ(told.size(), 1) << host.Texts().join('\n').toStdString();
        const QRegularExpression line(QStringLiteral("^Cannot rename %1 to %1[0-9]{14}: %2$")
                                          .arg(QRegularExpression::escape(c.at), QRegularExpression::escape(c.why)));
        EXPECT_TRUE(line.match(told[0]).hasMatch()) << told[0].toStdString();
        EXPECT_EQ(host.ColorOf(told[0]), kRed);
        // Left as it was, and nothing under the stamped name.
        const QFileInfo after(c.at);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.exists() || after.isSymLink(), true);
        EXPECT_EQ(QDir(dir.path()).entryList({QFileInfo(c.at).fileName() + "?*"}, QDir::AllEntries | QDir::System),
                  QStringList());
    }
}

TEST_F(DownloadFixture, AConnectionDuringAnotherOperationIsDownloadedOnceThatOperationEnds)
{
    // What happens meanwhile, and what the connection ends with once the operation is over.
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        int automaticRuns;
        std::string buttons;
    };
    const Case cases[] = {
        {"the line is lost", [this] { link.connected = false; }, 0, "00000"},
        {"automatic mode is switched off", [] { modMain::CurrentSettings.AutoLoad = false; }, 0, "11001"},
        {"nothing", [] {}, 1, "00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modMain::CurrentSettings.AutoLoad = true;
        link.connected = true;
        link.status = kConnectedIdle;
        link.calls.clear();
        for (int i = 0; i < 5; ++i)
            host.SetEnabled(DownButton(i), false);
        {
            OperationGate::Scope other(gate);
            controller.OnConnect();
            EXPECT_EQ(link.Count(QStringLiteral("GetInstrument")), 0);  // one operation at a time
            c.meanwhile();
        }
        EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), c.automaticRuns);
        EXPECT_EQ(DownButtons(), c.buttons);
        EXPECT_FALSE(gate.Running());
    }
}

// Who switched the instrument off, how it took it, and what the link saw until it answered again.
struct SwitchedOffBy {
    const char* name;
    bool byCommand;  // the Power Off command, else the automatic sequence of a connection
    bool answered;   // the instrument acknowledged the switch-off
    bool lostSince;  // the link lost the instrument before it answered again
    int fetches;     // memory images fetched once it answered again
    bool refused;    // its answering again reads as a refused switch-off
    DumpOutcome firstFetch = DumpOutcome::Done;  // how the automatic sequence's fetch ended
};

class RefusedPowerOff : public DownloadFixture, public ::testing::WithParamInterface<SwitchedOffBy> {};

TEST_P(RefusedPowerOff, OnlyAnInstrumentThatWasNeverLostSinceItsSwitchOffIsNotDownloadedAgain)
{
    const SwitchedOffBy& c = GetParam();
    modMain::CurrentSettings.AutoLoad = true;
    link.failureReason = QStringLiteral("The instrument did not answer for 3 s.");
    instrument.SetCommFlags(true);
    link.powerOffAnswered = c.answered;
    if (c.firstFetch != DumpOutcome::Done)
        link.fetches.push_back(c.firstFetch);
    bool pressCancel = c.firstFetch == DumpOutcome::Cancelled;
    link.onBinDump = [&] {
        if (std::exchange(pressCancel, false))
            progress.PressCancel();
    };
    if (c.byCommand)
        controller.cmdDown_Click(4);
    else
        controller.OnConnect();
    ASSERT_EQ(link.Count(QStringLiteral("RO,W,")), 1);
    // Complete only when the instrument confirmed the switch-off.
    EXPECT_EQ(host.ColorOf(T(5407)), c.answered ? kGreen : QColor());
    EXPECT_EQ(host.ColorOf(T(5408)), c.answered ? QColor() : kRed);
    if (!c.answered) {
        EXPECT_EQ(host.ColorOf(link.failureReason), kRed) << "the failure line says why";
    }
    if (c.lostSince)
        link.stillOnAfterPowerOff = false;
    const int fetchesBefore = link.Count(QStringLiteral("EP"));
    host.lines.clear();
    link.connected = true;
    link.status = kConnectedIdle;
    controller.OnConnect();
    EXPECT_EQ(link.Count(QStringLiteral("EP")) - fetchesBefore, c.fetches);
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), c.refused ? 1 : 2);
    EXPECT_EQ(link.log.count(T(5505)), c.refused ? 1 : 0);
    if (!c.refused)
        return;
    EXPECT_EQ(host.ColorOf(T(5408)), kRed);
    EXPECT_EQ(host.ColorOf(T(20822)), kRed) << "the failure line says why";
    EXPECT_EQ(DownButtons(), "11001");
    // A third connection is downloaded as usual.
    controller.OnConnect();
    EXPECT_EQ(link.Count(QStringLiteral("RO,W,")), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPowerOff,
    ::testing::Values(SwitchedOffBy{"AutomaticSequenceStillOn", false, true, false, 0, true},
                      SwitchedOffBy{"PowerOffCommandStillOn", true, true, false, 0, true},
                      SwitchedOffBy{"SwitchedOffAndOnAgain", false, true, true, 1, false},
                      SwitchedOffBy{"PowerOffCommandThenOffAndOn", true, true, true, 1, false},
                      SwitchedOffBy{"NeverAnswered", false, false, false, 1, false},
                      // A run whose image did not arrive is worth another one; a cancelled one is not.
                      SwitchedOffBy{"ImageDidNotArriveStillOn", false, true, false, 1, false, DumpOutcome::TimedOut},
                      SwitchedOffBy{"ImageCancelledStillOn", false, true, false, 0, true, DumpOutcome::Cancelled}),
    [](const ::testing::TestParamInfo<SwitchedOffBy>& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, TheAutomaticSequenceRunsAfterTheConnectHandlerReturns)
{
    modMain::CurrentSettings.AutoLoad = true;
    std::function<void()> pending;
    controller.SetDeferral([&](std::function<void()> f) { pending = std::move(f); });
    controller.OnConnect();
    EXPECT_EQ(link.Count(QStringLiteral("GetInstrument")), 0);
    EXPECT_TRUE(host.Enabled(Control::Option0));
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(link.Count(QStringLiteral("GetInstrument")), 1);
}

TEST_F(DownloadFixture, ConnectionAndLostLine)
{
    host.enabled.fill(false);
    controller.OnConnect();
    EXPECT_EQ(host.ColorOf(T(5432)), kBlue);
    EXPECT_EQ(host.lamps[1], LampColor::Green);
    EXPECT_EQ(DownButtons(), "11001");
    EXPECT_TRUE(host.Enabled(Control::Option2));

    controller.LinkLost();
    EXPECT_EQ(host.lamps[0], LampColor::Green);
    EXPECT_EQ(host.lamps[1], LampColor::Grey);
    EXPECT_EQ(DownButtons(), "00000");
    EXPECT_FALSE(host.Enabled(Control::Option0));
    EXPECT_EQ(link.status, kFailed);

    link.connected = false;
    host.lines.clear();
    controller.OnConnect();
    EXPECT_TRUE(host.lines.isEmpty());
}

TEST_F(DownloadFixture, LiveReadingsOfADisabledGasAreNoValue)
{
    int refreshed = 0;
    controller.RefreshCalReadings = [&] { ++refreshed; };
    instrument.SetGasEnabled(0, true);
    instrument.SetGasEnabled(1, false);
    controller.Densty(12.5f, 20.9f);
    EXPECT_FLOAT_EQ(controller.LiveReadings[0], 12.5f);
    EXPECT_FLOAT_EQ(controller.LiveReadings[1], -101.0f);
    EXPECT_EQ(refreshed, 0);
    controller.CalFrameOpen = true;
    controller.Densty(1, 2);
    EXPECT_EQ(refreshed, 1);
    controller.ConnectRetry(3);
    EXPECT_EQ(host.lines.last().text, T(5412, {QStringLiteral("3")}));
}

struct AutoBoxCase {
    const char* name;
    int index;
    bool checkedBefore;
    ui::Answer answer;
    bool autoLoad, autoRemove;
    bool box0, box1;
    bool box1Enabled;
};

class AutoBoxes : public DownloadFixture, public ::testing::WithParamInterface<AutoBoxCase> {};

TEST_P(AutoBoxes, TheQuestionDecides)
{
    const AutoBoxCase& c = GetParam();
    modMain::CurrentSettings.AutoLoad = c.index != 0 || !c.checkedBefore ? true : false;
    host.SetAutoChecked(0, c.index == 0 ? c.checkedBefore : true);
    host.SetAutoChecked(1, c.index == 1 ? c.checkedBefore : false);
    host.SetEnabled(Control::Auto1, true);
    recorder.answers = {c.answer};
    controller.AutoLoadClickGuard = true;
    controller.chkAutoLoad_Click(c.index);
    EXPECT_EQ(modMain::CurrentSettings.AutoLoad, c.autoLoad);
    EXPECT_EQ(modMain::CurrentSettings.AutoRemoveData, c.autoRemove);
    EXPECT_EQ(host.AutoChecked(0), c.box0);
    EXPECT_EQ(host.AutoChecked(1), c.box1);
    EXPECT_EQ(host.Enabled(Control::Auto1), c.box1Enabled);
    EXPECT_TRUE(controller.AutoLoadClickGuard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoBoxes,
    ::testing::Values(AutoBoxCase{"checkYes", 0, true, ui::Answer::Yes, true, false, true, false, true},
                      AutoBoxCase{"checkNo", 0, true, ui::Answer::No, false, false, false, false, false},
                      AutoBoxCase{"uncheckNo", 0, false, ui::Answer::No, true, false, true, false, true},
                      AutoBoxCase{"removalNo", 1, true, ui::Answer::No, true, false, true, false, true},
                      AutoBoxCase{"removalYes", 1, true, ui::Answer::Yes, true, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, AutoBoxClicksAreIgnoredWhileTheGuardIsDown)
{
    host.SetAutoChecked(0, true);
    controller.AutoLoadClickGuard = false;
    controller.chkAutoLoad_Click(0);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_FALSE(modMain::CurrentSettings.AutoLoad);
}

}  // namespace

namespace {

TEST_F(DownloadFixture, OnlyTheInfraredSocketErrorsAreReported)
{
    controller.IrDAError(10054);
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty());
    controller.IrDAError(10060);
    EXPECT_EQ(host.ColorOf(T(5371)), kRed);
    EXPECT_EQ(host.lamps[0], LampColor::Red);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].title, T(5372));
}

}  // namespace
