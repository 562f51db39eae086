// The link against the simulated instrument on a pseudo-terminal, through the same serial
// control that opens a real port.
#include "LinkTestSupport.h"

#include "core/modMain.h"
#include "platform/serial/UsbConverterFinder.h"

#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// Timeout 1: 10 ticks of 10 ms.
class SimLinkTest : public ::testing::Test, public SimLinkRig {
protected:
    SimLinkTest() : SimLinkRig(1) {}
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSim()); }

    LinkEngine& engine = link.Engine();
};

TEST_F(SimLinkTest, ConnectsThroughTheConverterOverrideAndLogsTheSequence)
{
    qputenv("ZL4_SERIAL_PORT", sim.PtyPath().toLocal8Bit());
    const QStringList found = serial::FindUsbConverterPorts(QStringLiteral("VID_10C4&PID_EA60"));
    qunsetenv("ZL4_SERIAL_PORT");
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(found.first().startsWith(QStringLiteral("COM")));
    link.SetSerialComm(true);
    link.SetCommPort(found.first().mid(3).toInt());
    EXPECT_EQ(engine.SerialControl().portName(), sim.PtyPath());

    SignalRecorder connected(&link, &uclZmif::OnConnect);
    link.SetSettings(QStringLiteral("921600,n,8,1"));
    link.SetHandshaking(2);
    link.SetPortOpen(true);
    ASSERT_TRUE(link.PortOpen());
    ASSERT_TRUE(PumpUntil([&] { return connected.count() == 1; }));
    EXPECT_EQ(link.ModelName(), QStringLiteral("ZL-4 SIM"));
    EXPECT_EQ(modMain::ReportedModelName(), QStringLiteral("ZL-4 SIM"));

    const QString answer = ZmFrame::ShowControlChars(Frame("RC,R,ZL-4 SIM"));
    const QStringList expected = {
        QStringLiteral("---StartUp Connect Sequence Started---"),
        QStringLiteral(" > [STX]0001RC,R,[ETX]FB[EOT]"),
        QStringLiteral(" < ") + answer,
        QStringLiteral("---StartUp Connect Sequence Finished---"),
    };
    EXPECT_EQ(LogEntries(link), expected);
    EXPECT_TRUE(ReadLog(link).endsWith(QStringLiteral("Finished---\r\n\r\n")));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("RC,R")), 1);
}

TEST_F(SimLinkTest, ExchangeStoresTheAnswer)
{
    OpenAndConnect();
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("1.00"));
    EXPECT_EQ(engine.Exchange(QStringLiteral("DW,W,"), LinkEngine::StWriting), LinkEngine::StDone);
}

TEST_F(SimLinkTest, ConnectPollingGivesUpAfterRetryPolls)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("silence on")));
    SignalRecorder alarm(&link, &uclZmif::AlarmMessage);
    OpenPort();
    ASSERT_TRUE(PumpUntil([&] { return alarm.count() == 1; }));
    EXPECT_EQ(alarm.at(0).at(0).toString(),
              QStringLiteral("ZL-4 No Response. Check Port,Cable And Power.\r\n"));
    EXPECT_EQ(engine.LinkState(), LinkEngine::LinkNone);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("RC,R")), 3);
}

// On lines that never change (a pseudo-terminal) no line change can start polling again: an
// instrument switched on after the polls gave up is asked again all the same, and the user is
// told of the missing instrument once, not at every round.
TEST_F(SimLinkTest, AnInstrumentSwitchedOnAfterThePollsGaveUpIsConnected)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("power off")));
    SignalRecorder alarm(&link, &uclZmif::AlarmMessage);
    SignalRecorder connected(&link, &uclZmif::OnConnect);
    OpenPort();
    ASSERT_TRUE(PumpUntil([&] { return alarm.count() == 1; }));
    // A few rounds go by with the instrument off.
    const int roundTicks = LinkEngine::kUnconnectedRetryTicks + 3 * 12;
    PumpUntil([] { return false; }, 3 * roundTicks * 10);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(alarm.count(), 1);
    ASSERT_TRUE(sim.Apply(QStringLiteral("power on")));
    ASSERT_TRUE(PumpUntil([&] { return connected.count() == 1; }));
    EXPECT_EQ(alarm.count(), 1);
}

// The cable pulled and plugged in again: the port that vanished is opened again and the
// instrument connects without a restart of the program.
TEST_F(SimLinkTest, ARePluggedCableIsFoundAgain)
{
    OpenAndConnect();
    SignalRecorder lost(&link, &uclZmif::LinkLost);
    ASSERT_TRUE(sim.Apply(QStringLiteral("pull")));
    ASSERT_TRUE(PumpUntil([&] { return lost.count() == 1; }));
    EXPECT_FALSE(link.PortOpen());
    PumpUntil([] { return false; }, 2 * LinkEngine::kReopenTicks * 10);
    EXPECT_FALSE(link.PortOpen()); // nothing to open while it is out
    SignalRecorder connected(&link, &uclZmif::OnConnect);
    ASSERT_TRUE(sim.Apply(QStringLiteral("plug")));
    ASSERT_TRUE(PumpUntil([&] { return connected.count() == 1; }));
    EXPECT_TRUE(LogEntries(link).filter(QStringLiteral("is open again")).size() == 1);
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
}

// After the switch-off command, the link tells whether the instrument that connects now is the
// one that was told to switch off and never went away.
TEST_F(SimLinkTest, TheLinkTellsAnInstrumentThatStayedOnFromOneThatWent)
{
    struct Case {
        const char* name;
        const char* poweroff;       // how the instrument takes "RO,W"
        const char* beforeSwitchOff; // a control command before it
        bool acknowledged;
        bool stillOn;
    };
    const Case cases[] = {
        {"switched off, then on again", "off", nullptr, true, false},
        {"acknowledged but still on", "stay", nullptr, true, true},
        {"refused", "refuse", nullptr, false, true},
        {"never told: the cable was pulled", "stay", "pull", false, false},
    };
    // Whether the switch-off was answered is what is tried here, not how soon: the simulator
    // shares the computer with the test and may be slow to answer.
    link.SetTimeout(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!link.Connected()) {
            ASSERT_TRUE(sim.Apply(QStringLiteral("power on")));
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        }
        ASSERT_TRUE(sim.Apply(QStringLiteral("setting poweroff=") + QLatin1String(c.poweroff)));
        SignalRecorder lost(&link, &uclZmif::LinkLost);
        if (c.beforeSwitchOff) {
            ASSERT_TRUE(sim.Apply(QLatin1String(c.beforeSwitchOff)));
            ASSERT_TRUE(PumpUntil([&] { return lost.count() == 1; }));
        }
        EXPECT_TRUE(link.BodyPowerOff());
        EXPECT_EQ(link.PowerOffAcknowledged(), c.acknowledged);
        if (c.beforeSwitchOff) {
            ASSERT_TRUE(sim.Apply(QStringLiteral("plug")));
        }
        // The main window opens the port again after a switch-off.
        SignalRecorder connected(&link, &uclZmif::OnConnect);
        const int unheard = sim.Query(QStringLiteral("unheard")).toInt();
        OpenPort();
        if (!c.stillOn && !c.beforeSwitchOff) {
            // Off: it is switched on again once a poll has come while it was off.
            ASSERT_TRUE(PumpUntil([&] { return sim.Query(QStringLiteral("unheard")).toInt() > unheard; }));
            ASSERT_TRUE(sim.Apply(QStringLiteral("power on")));
        }
        ASSERT_TRUE(PumpUntil([&] { return connected.count() == 1; }));
        // One that stayed on may have answered a poll late, after it was sent again: the answer
        // to the poll sent again is then still on its way.
        if (c.stillOn)
            PumpUntil([&] { return link.StillOnAfterPowerOff(); });
        EXPECT_EQ(link.StillOnAfterPowerOff(), c.stillOn);
    }
}

TEST_F(SimLinkTest, AnswerFaultsAreRetriedUntilAGoodAnswer)
{
    OpenAndConnect();
    struct Case {
        const char* fault;
        const char* logged; // a line the fault leaves in the log, or nullptr
    };
    const Case cases[] = {
        {"checksum 1", "<<< Check SUM error >>>"},
        {"garble 1", "<<< Check SUM error >>>"},
        {"drop 1", nullptr},
        {"checksum 2", "<<< Check SUM error >>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.Apply(QStringLiteral("reset"));
        ASSERT_TRUE(sim.Apply(QString::fromLatin1(c.fault)));
        EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
        const int expectedRequests = QString::fromLatin1(c.fault).endsWith(QLatin1Char('2')) ? 3 : 2;
        EXPECT_EQ(sim.RequestCount(QStringLiteral("VN,R")), expectedRequests);
        if (c.logged) {
            EXPECT_TRUE(LogEntries(link).contains(QString::fromLatin1(c.logged)));
        }
    }
}

TEST_F(SimLinkTest, SilenceTimesOutAfterTheRetries)
{
    OpenAndConnect();
    sim.Apply(QStringLiteral("reset"));
    sim.Apply(QStringLiteral("silence on"));
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StFailed);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("VN,R")), 4); // the request and Retry repeats
    EXPECT_FALSE(engine.BytesReceived());
}

TEST_F(SimLinkTest, DelayedAnswerWithinTheTimeOutIsTaken)
{
    OpenAndConnect();
    sim.Apply(QStringLiteral("reset"));
    sim.Apply(QStringLiteral("delay 30"));
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("VN,R")), 1);
}

TEST_F(SimLinkTest, MultiBlockAnswerIsAcknowledgedUntilItsLastBlock)
{
    OpenAndConnect();
    sim.Apply(QStringLiteral("version A1,B2,C3"));
    sim.Apply(QStringLiteral("split VN,R 3"));
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("C3"));
    const QString ack = QStringLiteral(" > ")
        + ZmFrame::ShowControlChars(ZmFrame::AckFrame(Frame("VN,R,"), QChar(ZmFrame::ACK)));
    EXPECT_EQ(LogEntries(link).count(ack), 2);
    EXPECT_TRUE(ack.endsWith(QStringLiteral("[ACK][ETX]") + ZmFrame::ChecksumDigits(ZmFrame::TextChecksum(QStringLiteral("\x02" "0001VN,R,\x06\x03"))) + QStringLiteral("[ETB]")));
}

TEST_F(SimLinkTest, PulledCableRaisesLinkLostAndFailsThePendingOperation)
{
    OpenAndConnect();
    SignalRecorder lost(&link, &uclZmif::LinkLost);
    sim.Apply(QStringLiteral("silence on"));
    link.SetTimeout(10); // the pull, not the time-out, ends the wait
    QTimer::singleShot(50, [this] { sim.Apply(QStringLiteral("pull")); });
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StFailed);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(engine.LinkState(), LinkEngine::LinkNone);
    EXPECT_FALSE(link.PortOpen());
    EXPECT_TRUE(LogEntries(link).last().startsWith(QStringLiteral("--- Disconnected  ")));
    // Nothing more happens on the closed port.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(SimLinkTest, ReopeningThePortConnectsAgain)
{
    OpenAndConnect();
    link.SetPortOpen(false);
    EXPECT_FALSE(link.PortOpen());
    SignalRecorder connected(&link, &uclZmif::OnConnect);
    link.SetPortOpen(true);
    ASSERT_TRUE(link.PortOpen());
    // The lines of a re-opened pseudo-terminal count as on again: polling restarts.
    ASSERT_TRUE(PumpUntil([&] { return sim.RequestCount(QStringLiteral("RC,R")) >= 2; }));
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
}

TEST_F(SimLinkTest, LivePollReadsOnceASecondWhileSwitchedOn)
{
    OpenAndConnect();
    link.SetStatus(LinkEngine::StConnectedIdle);
    QList<QList<float>> readings;
    QObject::connect(&link, &uclZmif::Densty, [&](float& a, float& b, float& c, float& d, float& e) {
        readings.append({a, b, c, d, e});
    });
    link.SetRunDensty(true);
    EXPECT_TRUE(link.RunDensty());
    ASSERT_TRUE(PumpUntil([&] { return !readings.isEmpty(); }, 3000));
    link.SetRunDensty(false);
    EXPECT_FALSE(link.RunDensty());
    EXPECT_NE(link.Status(), LinkEngine::StReading);
    EXPECT_EQ(readings.first(), (QList<float>{20.9f, 0.0f, -101.0f, -101.0f, 1.5f}));
    EXPECT_TRUE(LogEntries(link).contains(QStringLiteral(" > [STX]0001DN,R,[ETX]FE[EOT]")));
}

TEST(SimProcessSwitches, CommandLineSwitchesMirrorTheControlCommands)
{
    SimLinkRig rig(1);
    ASSERT_NO_FATAL_FAILURE(rig.StartSim({QStringLiteral("--model=ZL-4 CLI")}));
    ASSERT_NO_FATAL_FAILURE(rig.OpenPort());
    ASSERT_TRUE(PumpUntil([&] { return rig.link.Connected(); }));
    EXPECT_EQ(rig.link.ModelName(), QStringLiteral("ZL-4 CLI"));
}

// A control command the simulator refuses (a mistyped fault) fails the test that sent it, so
// a test of that fault cannot pass without it.
TEST(SimProcessReplies, ARefusedCommandFailsTheTestThatSentIt)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start()) << sim.ErrorText().toStdString();
    ::testing::TestPartResultArray failures;
    bool applied = true;
    QString value = QStringLiteral("unchanged");
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        applied = sim.Apply(QStringLiteral("delay thirty"));
        value = sim.Query(QStringLiteral("get NO-SUCH-KEY"));
    }
    EXPECT_FALSE(applied);
    EXPECT_EQ(value, QString());
    ASSERT_EQ(failures.size(), 2);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), ::testing::HasSubstr("delay thirty"));
    EXPECT_THAT(failures.GetTestPartResult(1).message(), ::testing::HasSubstr("no value"));
    // What the simulator takes passes quietly.
    EXPECT_TRUE(sim.Apply(QStringLiteral("delay 30")));
    EXPECT_EQ(sim.Query(QStringLiteral("count")), QStringLiteral("0"));
}
