// The receive engine and the parser's checks, driven through a fake serial control so that
// every tick and every received byte is under the test's control.
#include "LinkTestSupport.h"

#include "link/ImageTransfer.h"
#include "link/InstrumentCommands.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "support/FakeInfraredControl.h"
#include "support/FakeSerialControl.h"
#include "support/FileSizeLimit.h"
#include "support/Watchdog.h"
#include "core/EndRequest.h"

#include <QRegularExpression>
#include <functional>
#include <string>
#include <QTimer>
#include <gtest/gtest.h>

using serial::FakeSerialControl;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetLogFolder(dir.path());
        engine.SetTimerEnabled(false);
        engine.SetRetry(2);
        engine.SetTimeout(1);
        engine.SetInstrument(&inst);
        port->setOpen(true);
    }
    void TearDown() override { modMain::SetReportedModelName(QStringLiteral("ZL-4")); }
    // Lines up, one poll, the instrument answers: connected with Status 6.
    void Connect()
    {
        port->setLines(serial::ModemCts | serial::ModemDsr);
        engine.EngineTick();
        port->receive(Bytes(Frame("RC,R,ZL-4 TEST")));
        ASSERT_TRUE(engine.Connected());
        QCoreApplication::processEvents();
        port->sent.clear();
    }
    // Starts an exchange as an operation does, without waiting.
    void Send(const char* commandText, int32_t status = LinkEngine::StReading)
    {
        engine.SetStatus(status);
        engine.DataSend(Frame(commandText), true);
        port->sent.clear();
    }
    QString LastSent() const { return port->sent.isEmpty() ? QString() : ZmFrame::FromBytes(port->sent.last()); }

    QTemporaryDir dir;
    FakeSerialControl* port = new FakeSerialControl;
    LinkEngine engine{nullptr, port};
    // Raw memory blocks go to the image transfer.
    ImageTransfer transfer{engine};
    clsInstrument inst;
};

TEST_F(EngineTest, ConnectPollsThenConnectsOnAnswerWithModelName)
{
    SignalRecorder connected(&engine, &LinkEngine::OnConnect);
    port->setLines(serial::ModemCts);
    EXPECT_EQ(engine.LinkState(), LinkEngine::LinkConnecting);
    engine.EngineTick();
    EXPECT_EQ(LastSent(), Frame("RC,R,"));
    EXPECT_EQ(engine.Status(), LinkEngine::StReading);
    port->receive(Bytes(Frame("RC,R, ZL-4 X ")));
    EXPECT_TRUE(engine.Connected());
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(engine.ModelName(), QStringLiteral("ZL-4 X"));
    EXPECT_EQ(modMain::ReportedModelName(), QStringLiteral("ZL-4 X"));
    // OnConnect comes after the answer was handled, once.
    EXPECT_EQ(connected.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(connected.count(), 1);
    port->receive(Bytes(Frame("RC,R,ZL-4 Y")));
    QCoreApplication::processEvents();
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(engine.ModelName(), QStringLiteral("ZL-4 Y"));
    const QStringList log = LogEntries(engine);
    EXPECT_EQ(log.count(QStringLiteral("---StartUp Connect Sequence Finished---")), 1);
}

TEST_F(EngineTest, ConnectAnswerWithoutModelWordIsRefused)
{
    port->setLines(serial::ModemDsr);
    engine.EngineTick();
    port->receive(Bytes(Frame("RC,R,zl-4")));
    EXPECT_FALSE(engine.Connected());
    EXPECT_EQ(LastSent(), Frame("RC,R,")); // polled again at once
    EXPECT_EQ(engine.ModelName(), QStringLiteral("ZL-4"));
}

TEST_F(EngineTest, ConnectPollingGivesUpAfterRetryPolls)
{
    SignalRecorder alarm(&engine, &LinkEngine::AlarmMessage);
    engine.SetRetry(3);
    port->setLines(serial::ModemCts | serial::ModemDsr);
    int polls = 0;
    int tick = 0;
    for (; tick < 60 && engine.LinkState() == LinkEngine::LinkConnecting; ++tick) {
        const auto before = port->sent.size();
        engine.EngineTick();
        polls += int(port->sent.size() - before);
    }
    // Polls on ticks 1, 13 and 25, the give-up on tick 37.
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(tick, 37);
    EXPECT_EQ(engine.LinkState(), LinkEngine::LinkNone);
    EXPECT_EQ(engine.Status(), LinkEngine::StIdle);
    ASSERT_EQ(alarm.count(), 1);
    EXPECT_EQ(alarm.at(0).at(0).toString(),
              QStringLiteral("ZL-4 No Response. Check Port,Cable And Power.\r\n"));
}

// Lines that read on cannot tell of an instrument switched on later: once the polls have given
// up, they start again every few seconds, and give up quietly. Lines that read off start them
// themselves when they come on, so nothing is polled meanwhile.
TEST_F(EngineTest, PollingStartsAgainWhileTheLinesStayOnButNotWhileTheyAreOff)
{
    SignalRecorder alarm(&engine, &LinkEngine::AlarmMessage);
    engine.SetRetry(1);
    port->setLines(serial::ModemCts | serial::ModemDsr);
    const auto untilGivenUp = [this] {
        for (int tick = 0; tick < 30 && engine.LinkState() == LinkEngine::LinkConnecting; ++tick)
            engine.EngineTick();
        return engine.LinkState() == LinkEngine::LinkNone;
    };
    ASSERT_TRUE(untilGivenUp());
    EXPECT_EQ(alarm.count(), 1);
    for (int round = 0; round < 2; ++round) {
        port->sent.clear();
        for (int tick = 1; tick < LinkEngine::kUnconnectedRetryTicks; ++tick)
            engine.EngineTick();
        EXPECT_EQ(engine.LinkState(), LinkEngine::LinkNone);
        engine.EngineTick();
        engine.EngineTick();
        EXPECT_EQ(LastSent(), Frame("RC,R,"));
        ASSERT_TRUE(untilGivenUp());
    }
    EXPECT_EQ(alarm.count(), 1);
    port->setLines(0);
    port->sent.clear();
    for (int tick = 0; tick < 3 * LinkEngine::kUnconnectedRetryTicks; ++tick)
        engine.EngineTick();
    EXPECT_TRUE(port->sent.isEmpty());
    // The lines come on: polling starts, and its giving up is told again.
    port->setLines(serial::ModemDsr);
    ASSERT_TRUE(untilGivenUp());
    EXPECT_EQ(alarm.count(), 2);
}

// After a switch-off the instrument answered, an instrument that connects on lines that tell
// nothing is the one still on when it answered every connect poll, however late: a poll given up
// and sent again whose answer comes after the next one went out was heard. A poll that never
// gets its answer was missed by an instrument that had switched off.
TEST_F(EngineTest, AnInstrumentStillOnAfterItsSwitchOffIsToldByThePollsItAnswered)
{
    struct Case {
        const char* name;
        int pollsGivenUp; // polls sent before the first answer came
        int answers;      // connect answers that come then, one after the other
        bool stillOn;
    };
    const Case cases[] = {
        {"the first poll answered", 0, 1, true},
        {"a poll given up, then both answered late", 1, 2, true},
        {"two polls given up, then all three answered late", 2, 3, true},
        {"a poll missed, the next one answered", 1, 1, false},
        {"two polls missed, the next one answered", 2, 1, false},
    };
    engine.SetRetry(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port->setLines(0);
        engine.SetSwitchOffAnswered(true);
        port->sent.clear();
        port->setLines(serial::ModemCts | serial::ModemDsr);
        engine.EngineTick();
        // Each poll is given up on the 11th tick after it and sent again on the 12th.
        for (int tick = 0; tick < 12 * c.pollsGivenUp; ++tick)
            engine.EngineTick();
        ASSERT_EQ(port->sent.size(), c.pollsGivenUp + 1);
        for (int i = 0; i < c.answers; ++i) {
            port->receive(Bytes(Frame("RC,R,ZL-4 TEST")));
            ASSERT_TRUE(engine.Connected());
        }
        EXPECT_EQ(engine.StillOnAfterSwitchOff(), c.stillOn);
        // Lines that read off tell of an instrument gone whatever it answered.
        port->setLines(0);
        EXPECT_FALSE(engine.StillOnAfterSwitchOff());
    }
}

// The checks of the parser, in their order, each seen from the outside: what is logged,
// whether the answer was taken, and what LastPayload holds.
TEST_F(EngineTest, ParserChecksInOrder)
{
    Connect();
    struct Case {
        const char* name;
        QString answer;
        const char* logged; // nullptr: nothing logged
        bool accepted;
    };
    QString badSum = Frame("VN,R,2.00");
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QString shortBadSum = Frame("VN,R");
    shortBadSum[shortBadSum.size() - 2] = QLatin1Char(shortBadSum.at(shortBadSum.size() - 2) == QLatin1Char('0') ? '1' : '0');
    QString notHex = Frame("VN,R,2.00");
    notHex.replace(notHex.size() - 3, 2, QStringLiteral("G1"));
    QString manyTokens = QStringLiteral("VN,R,");
    for (int i = 0; i < 52; ++i)
        manyTokens += QStringLiteral("%1,").arg(i);
    const Case cases[] = {
        {"checksum", badSum, "<<< Check SUM error >>>", false},
        {"checksum before length", shortBadSum, "<<< Check SUM error >>>", false},
        {"short frame", Frame("VN,R"), "<<< Format error >>>", false},
        {"fourteen characters", Frame("VN,R,"), "<<< Format error >>>", false},
        {"fifteen characters", Frame("VN,R,1"), nullptr, true},
        {"digits not hex", notHex, nullptr, false},
        {"two characters", QStringLiteral("\x03\x04"), nullptr, false},
        {"unknown key", Frame("LR,C,abc"), nullptr, false},
        {"case exact", Frame("vn,r,abc"), nullptr, false},
        {"52 tokens", Frame(manyTokens.toLatin1().constData()), nullptr, false},
        {"accepted", Frame("VN,R,2.00"), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetRetry(0);
        Send("VN,R,");
        const int linesBefore = int(LogEntries(engine).size());
        port->receive(Bytes(c.answer));
        EXPECT_EQ(engine.Status(), c.accepted ? LinkEngine::StDone : LinkEngine::StFailed);
        const QStringList log = LogEntries(engine).mid(linesBefore);
        ASSERT_GE(log.size(), 1);
        EXPECT_TRUE(log.at(0).startsWith(QStringLiteral(" < ")));
        if (c.logged) {
            ASSERT_EQ(log.size(), 2);
            EXPECT_EQ(log.at(1), QString::fromLatin1(c.logged));
        } else {
            EXPECT_EQ(log.size(), 1) << log.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_EQ(inst.VN(), QStringLiteral("2.00"));
}

TEST_F(EngineTest, LastPayloadFollowsEveryCheckedFrame)
{
    Connect();
    Send("VN,R,");
    port->receive(Bytes(Frame("LR,C,a,,b")));
    EXPECT_EQ(engine.LastPayload(), QStringLiteral("a,,b"));
    QString bad = Frame("VN,R,zz");
    bad[bad.size() - 2] = QLatin1Char(bad.at(bad.size() - 2) == QLatin1Char('0') ? '1' : '0');
    port->receive(Bytes(bad));
    EXPECT_EQ(engine.LastPayload(), QStringLiteral("a,,b"));
}

TEST_F(EngineTest, TokensDropEmptyFieldsAndCrCountsAsComma)
{
    Connect();
    Send("VN,R,");
    // Empty fields dropped, a CR splits, a TAB inside a value disappears.
    port->receive(Bytes(Frame("VN,R,,1.\t5\r,x")));
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("1.5"));
}

TEST_F(EngineTest, RejectedAnswerResendsTheRequestThenFails)
{
    Connect();
    Send("VN,R,");
    port->receive(Bytes(Frame("VN,X,1")));
    EXPECT_EQ(LastSent(), Frame("VN,R,"));
    EXPECT_EQ(engine.RetryCounter(), 1);
    port->receive(Bytes(Frame("VN,X,1")));
    EXPECT_EQ(engine.RetryCounter(), 2);
    port->sent.clear();
    port->receive(Bytes(Frame("VN,X,1")));
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_EQ(engine.Status(), LinkEngine::StFailed);
}

TEST_F(EngineTest, RejectedAnswerOutsideAnExchangeIsAnsweredWithNak)
{
    Connect();
    engine.SetStatus(LinkEngine::StConnectedIdle);
    engine.DataSend(Frame("SO,R,"), true);
    port->receive(Bytes(Frame("ZZ,R,?"))); // no rule takes it
    EXPECT_EQ(Bytes(LastSent()), QByteArray("\x02" "0001SO,R,\x15\x03" "D9\x17"));
}

// Commands that must not run twice on the instrument are not sent again on any road that repeats
// a request: a rejected answer, an answer without terminator, the time-out. Another write is
// repeated on each of them, so every road is seen to reach its repeat.
TEST_F(EngineTest, NeverResentCommandsAreNotRepeated)
{
    Connect();
    struct Road {
        const char* name;
        std::function<void()> fail; // one failed attempt of the exchange
    };
    const Road roads[] = {
        {"rejected", [this] { port->receive(Bytes(Frame("XC,W,?"))); }},
        {"without terminator", [this] { port->receive(QByteArray("\r")); }},
        {"time-out", [this] {
             for (int i = 0; i < 11; ++i) // Timeout 1: the 11th tick after the send
                 engine.EngineTick();
         }},
    };
    for (const Road& road : roads) {
        for (const char* cmd : {"XC,W,", "UX,W,", "SZ,W,1111", "S1,W,1", "XH,W,"}) {
            SCOPED_TRACE(std::string(road.name) + " " + cmd);
            const bool repeatable = QLatin1String(cmd) == QLatin1String("XH,W,");
            Send(cmd, LinkEngine::StWriting);
            road.fail();
            EXPECT_EQ(port->sent.size(), repeatable ? 1 : 0);
            if (repeatable) {
                EXPECT_EQ(LastSent(), Frame(cmd));
            }
            road.fail();
            road.fail(); // Retry 2: the third failure ends the exchange
            EXPECT_EQ(port->sent.size(), repeatable ? 2 : 0);
            EXPECT_EQ(engine.Status(), LinkEngine::StFailed);
        }
    }
}

TEST_F(EngineTest, JunkWithoutTerminatorIsDroppedAndTheNextAnswerStillConnects)
{
    port->setLines(serial::ModemCts | serial::ModemDsr);
    engine.EngineTick();
    const QByteArray junk(1000, 'A');
    for (int i = 0; i < 66; ++i) // just past 64 KiB: the 66th piece is dropped with the rest
        port->receive(junk);
    EXPECT_TRUE(ReadLog(engine).contains(QStringLiteral("without a terminator dropped")));
    engine.EngineTick();
    port->receive(Bytes(Frame("RC,R,ZL-4 TEST")));
    EXPECT_TRUE(engine.Connected());
}

TEST_F(EngineTest, MultiBlockAnswerIsAcknowledgedBlockByBlock)
{
    Connect();
    Send("VN,R,");
    port->receive(Bytes(Frame("VN,R,A", ZmFrame::ETB)) + Bytes(Frame("VN,R,dropped")));
    // The ACK send empties the buffer: what followed the ETB block is gone.
    EXPECT_EQ(Bytes(LastSent()), Bytes(ZmFrame::BuildFrame(QStringLiteral("VN,R,") + QChar(ZmFrame::ACK), QChar(ZmFrame::ETB))));
    EXPECT_EQ(engine.Status(), LinkEngine::StReading);
    EXPECT_EQ(engine.ReceiveBuffer(), QString());
    port->receive(Bytes(Frame("VN,R,B", ZmFrame::ETB)));
    EXPECT_EQ(port->sent.size(), 2);
    EXPECT_EQ(port->sent.at(0), port->sent.at(1));
    port->receive(Bytes(Frame("VN,R,C")));
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("C"));
}

TEST_F(EngineTest, TwoAnswersInOneNotificationAreHandledInOrder)
{
    Connect();
    Send("VN,R,");
    port->receive(Bytes(Frame("VN,R,1")) + Bytes(Frame("VN,R,2")) + "\x02" "0001VN");
    EXPECT_EQ(inst.VN(), QStringLiteral("2"));
    EXPECT_EQ(engine.ReceiveBuffer(), QStringLiteral("\x02" "0001VN"));
}

TEST_F(EngineTest, CrEndsAnAnswerOnlyWhileAnExchangeWaitsAndNoFrameIsInProgress)
{
    Connect();
    // A CR inside a frame that is still arriving is part of its data.
    Send("VN,R,");
    const QByteArray withCr = Bytes(Frame("VN,R,7\r"));
    port->receive(withCr.left(12));
    EXPECT_TRUE(port->sent.isEmpty());
    port->receive(withCr.mid(12));
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("7"));
    // A stray CR after the answer was accepted resends nothing.
    port->receive(Bytes(Frame("VN,R,8")) + "\r");
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    // A CR while waiting with no frame begun: the answer came without terminator.
    SignalRecorder retry(&engine, &LinkEngine::ConnectRetry);
    Send("VN,R,");
    port->receive("garbage\r");
    EXPECT_EQ(LastSent(), Frame("VN,R,"));
    port->receive("\r");
    EXPECT_EQ(retry.count(), 1);
    EXPECT_EQ(retry.at(0).at(0).toInt(), 2);
    port->sent.clear();
    port->receive("\r");
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_EQ(engine.Status(), LinkEngine::StFailed);
}

TEST_F(EngineTest, TimeOutRepeatsOnTheTickAfterTimeoutTicksThenFails)
{
    Connect();
    engine.SetTimeout(3);
    EXPECT_EQ(engine.Timeout(), 3);
    Send("VN,R,");
    for (int tick = 1; tick <= 30; ++tick)
        engine.EngineTick();
    EXPECT_TRUE(port->sent.isEmpty());
    engine.EngineTick(); // the 31st tick
    EXPECT_EQ(LastSent(), Frame("VN,R,"));
    for (int tick = 0; tick < 31; ++tick)
        engine.EngineTick();
    EXPECT_EQ(port->sent.size(), 2);
    EXPECT_EQ(engine.Status(), LinkEngine::StReading);
    for (int tick = 0; tick < 31; ++tick)
        engine.EngineTick();
    EXPECT_EQ(engine.Status(), LinkEngine::StFailed);
    EXPECT_FALSE(engine.BytesReceived());
}

TEST_F(EngineTest, RawBlockBytesStayInsideTheBlock)
{
    Connect();
    const QString image = dir.filePath(QStringLiteral("ZL4.DAT"));
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\xFF'));
    }
    transfer.SetBinDumpPath(image);
    transfer.BeginRawBlock(0, 256);
    Send("EP,R,0000", LinkEngine::StRawBlock);
    port->receive(QByteArray(200, 'a'));
    EXPECT_EQ(engine.Status(), LinkEngine::StRawBlock);
    port->receive(QByteArray(100, 'b')); // 44 bytes too many
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(transfer.WritePosition(), 256);
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(200), QByteArray(200, 'a'));
    EXPECT_EQ(bytes.mid(200, 56), QByteArray(56, 'b'));
    EXPECT_EQ(bytes.mid(256), QByteArray(256, '\xFF'));
}

TEST_F(EngineTest, RawBlockTimeOutSetsBinaryRetryAndCancel)
{
    Connect();
    transfer.SetBinDumpPath(dir.filePath(QStringLiteral("ZL4.DAT")));
    transfer.BeginRawBlock(0, 256);
    Send("EP,R,0000", LinkEngine::StRawBlock);
    for (int i = 0; i < 11; ++i)
        engine.EngineTick();
    EXPECT_TRUE(engine.BinaryRetry());
    EXPECT_TRUE(engine.Cancel());
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_TRUE(LogEntries(engine).contains(QStringLiteral("= timeout =")));
    // The next notification is cancelled, and its bytes are not written.
    port->receive("xyz");
    EXPECT_EQ(engine.Status(), LinkEngine::StCancelled);
    EXPECT_EQ(transfer.BlockBytesReceived(), 0);
}

TEST_F(EngineTest, LostLinesEndAPendingOperationAsFailedAndLeaveRawMode)
{
    for (int32_t pending : {LinkEngine::StReading, LinkEngine::StWriting, LinkEngine::StRawBlock}) {
        SCOPED_TRACE(pending);
        Connect();
        SignalRecorder lost(&engine, &LinkEngine::LinkLost);
        int32_t statusWhenLost = -1;
        auto c = QObject::connect(&engine, &LinkEngine::LinkLost, [&] { statusWhenLost = engine.Status(); });
        Send("VN,R,", pending);
        port->setLines(0);
        QObject::disconnect(c);
        EXPECT_EQ(lost.count(), 1);
        EXPECT_EQ(statusWhenLost, LinkEngine::StFailed);
        EXPECT_EQ(engine.LinkState(), LinkEngine::LinkNone);
        EXPECT_TRUE(LogEntries(engine).last().startsWith(QStringLiteral("--- Disconnected  ")));
    }
}

TEST_F(EngineTest, LineEventsAreLoggedAndEndTheExchange)
{
    Connect();
    struct Case {
        int code;
        const char* text;
        int32_t pendingAfter; // Status after the event while a write waits
    };
    const Case cases[] = {
        {serial::EvBreak, "Break Signal Found. Date = ", LinkEngine::StWriting},
        {serial::EvFraming, "Flame Error. Date = ", LinkEngine::StFailed},
        {serial::EvParity, "Parity Error. Date = ", LinkEngine::StFailed},
        {serial::EvTxFull, "Send Buffer Over Flow. Date = ", LinkEngine::StFailed},
        {serial::EvDeviceControl, "Device Control Memory Error. Date = ", LinkEngine::StFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Send("XH,W,", LinkEngine::StWriting);
        port->raise(c.code);
        EXPECT_EQ(engine.Status(), c.pendingAfter);
        EXPECT_TRUE(LogEntries(engine).last().startsWith(QString::fromLatin1(c.text)));
    }
    // Idle, a device error still reads as the end of nothing pending.
    engine.SetStatus(LinkEngine::StConnectedIdle);
    port->raise(serial::EvDeviceControl);
    EXPECT_EQ(engine.Status(), LinkEngine::StDone);
}

// An error the serial line reports says why the exchange or memory block it cut off failed;
// the events that end nothing as failed, and an error while nothing waits, give no reason.
TEST_F(EngineTest, ALineErrorThatEndsAnExchangeIsItsReason)
{
    Connect();
    struct Case {
        int code;
        int32_t pending;
        int reason; // 0: none
    };
    const Case cases[] = {
        {serial::EvFraming, LinkEngine::StReading, 20830},
        {serial::EvParity, LinkEngine::StWriting, 20831},
        {serial::EvOverrun, LinkEngine::StReading, 20832},
        {serial::EvRxOverflow, LinkEngine::StRawBlock, 20833},
        {serial::EvBreak, LinkEngine::StReading, 0},
        {serial::EvTxFull, LinkEngine::StWriting, 0},
        {serial::EvFraming, LinkEngine::StConnectedIdle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " while " << c.pending);
        engine.ForgetFailure();
        Send("VN,R,", c.pending);
        port->raise(c.code);
        EXPECT_EQ(engine.FailureReason(), c.reason ? modMain::LoadMessage(c.reason) : QString());
        engine.SetStatus(LinkEngine::StConnectedIdle);
    }
}

// A reason belongs to the exchange it ended: the next one starts without it, so an exchange
// that is answered has none, and one that finds the line gone says so rather than repeating the
// error of the one before.
TEST_F(EngineTest, AnExchangeAfterAFailedOneStartsWithoutItsReason)
{
    Connect();
    const QString framing = modMain::LoadMessage(20830);
    const auto failOnAFramingError = [&] {
        QTimer::singleShot(0, &engine, [&] { port->raise(serial::EvFraming); });
        EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StFailed);
        EXPECT_EQ(engine.FailureReason(), framing);
    };

    failOnAFramingError();
    QTimer::singleShot(0, &engine, [&] { port->receive(Bytes(Frame("VN,R,3.00"))); });
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    EXPECT_EQ(engine.FailureReason(), QString());

    failOnAFramingError();
    port->setLines(0);
    ASSERT_EQ(engine.LinkState(), LinkEngine::LinkNone);
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StFailed);
    EXPECT_EQ(engine.FailureReason(), modMain::LoadMessage(20100));
}

TEST_F(EngineTest, PasswordsAreMaskedInTheLog)
{
    Connect();
    Send("MP,W,1,4321", LinkEngine::StWriting);
    port->receive(Bytes(Frame("MP,W,1,4321")));
    const QString log = ReadLog(engine);
    EXPECT_FALSE(log.contains(QStringLiteral("4321")));
    EXPECT_TRUE(log.contains(QStringLiteral(" > [STX]0001MP,W,1,****[ETX]")));
    EXPECT_TRUE(log.contains(QStringLiteral(" < [STX]0001MP,W,1,****[ETX]")));
}

TEST_F(EngineTest, LogLinesAreTimeBlankTextCrLf)
{
    engine.DataSend(Frame("RC,R,"), true);
    engine.AddLog(QStringLiteral("one\rtwo"));
    const QString log = ReadLog(engine);
    const QRegularExpression re(QStringLiteral(
        "^\\d\\d:\\d\\d:\\d\\d  > \\[STX\\]0001RC,R,\\[ETX\\]FB\\[EOT\\]\r\n\\d\\d:\\d\\d:\\d\\d one\rtwo\r\n$"));
    EXPECT_TRUE(re.match(log).hasMatch()) << log.toStdString();
}

TEST_F(EngineTest, LiveReadingPoll)
{
    Connect();
    engine.SetStatus(LinkEngine::StConnectedIdle);
    engine.DensityTick();
    EXPECT_EQ(LastSent(), Frame("DN,R,"));
    EXPECT_EQ(engine.Status(), LinkEngine::StReading);
    engine.DensityTick(); // still pending a second later
    EXPECT_EQ(engine.Status(), LinkEngine::StConnectedIdle);
    EXPECT_TRUE(LogEntries(engine).last().startsWith(QStringLiteral("--- Current reading download time out.Date= ")));
}

TEST_F(EngineTest, GarbageAndBrokenFramesNeverCrash)
{
    Connect();
    engine.SetRetry(50);
    Send("VN,R,");
    const QByteArray inputs[] = {
        QByteArray("\x04"), QByteArray("\x17\x17\x04"), QByteArray("\x02\x03\x04"),
        QByteArray(300, '\x04'), QByteArray("\x02" "0001\xFF\xFE,\x80,\x03" "00\x04"),
        QByteArray(5000, 'x') + "\x04", QByteArray("\x00\x01\x02\r", 4),
    };
    for (const QByteArray& in : inputs)
        port->receive(in);
    EXPECT_NE(engine.Status(), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QString());
}

TEST_F(EngineTest, ActiveTransportFollowsSerialCommAndInfraredAvailability)
{
    auto* ir = new serial::FakeInfraredControl;
    auto* serialPort = new FakeSerialControl;
    LinkEngine both(nullptr, serialPort, ir);
    both.SetLogFolder(dir.path());
    both.SetTimerEnabled(false);
    ir->setCommPort(7);
    both.SetSerialComm(false);
    EXPECT_TRUE(both.InfraredActive());
    both.SetCommPort(4);
    EXPECT_EQ(both.CommPort(), 7);
    EXPECT_EQ(serialPort->commPort(), 4);
    both.DataSend(Frame("RC,R,"), true);
    EXPECT_EQ(ir->sent.size(), 1);
    EXPECT_TRUE(serialPort->sent.isEmpty());
    ir->setAvailable(false);
    EXPECT_EQ(both.CommPort(), 4);
    both.DataSend(Frame("RC,R,"), true);
    EXPECT_EQ(serialPort->sent.size(), 1);
}

TEST_F(EngineTest, InfraredLinkUpStartsPollingAndAnswersAreKept)
{
    auto* ir = new serial::FakeInfraredControl;
    LinkEngine irLink(nullptr, new FakeSerialControl, ir);
    irLink.SetLogFolder(dir.path());
    irLink.SetTimerEnabled(false);
    irLink.SetRetry(2);
    ir->raise(serial::IrEvLinkUp);
    EXPECT_EQ(irLink.LinkState(), LinkEngine::LinkConnecting);
    irLink.EngineTick();
    ASSERT_EQ(ir->sent.size(), 1);
    ir->receive(Bytes(Frame("RC,R,ZL-4\r1")));
    EXPECT_TRUE(irLink.Connected());
    EXPECT_EQ(irLink.LastIrAnswer(), Frame("RC,R,ZL-4\r1").replace(QChar(ZmFrame::CR), QLatin1Char(',')));
    // A engine-up while connected changes nothing; a socket error fails and is reported.
    ir->raise(serial::IrEvLinkUp);
    EXPECT_TRUE(irLink.Connected());
    SignalRecorder irError(&irLink, &LinkEngine::IrDAError);
    ir->raise(serial::IrEvSocketError, 10060);
    EXPECT_EQ(irLink.Status(), LinkEngine::StFailed);
    ASSERT_EQ(irError.count(), 1);
    EXPECT_EQ(irError.at(0).at(0).toInt(), 10060);
}

TEST_F(EngineTest, PropertiesAndDefaults)
{
    EXPECT_EQ(engine.ModelName(), QStringLiteral("ZL-4"));
    EXPECT_EQ(engine.Status(), LinkEngine::StIdle);
    EXPECT_EQ(engine.CommPort(), 4);
    EXPECT_EQ(engine.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_FALSE(engine.DTREnable());
    EXPECT_FALSE(engine.RTSEnable());
    // A time-out too long for the 16-bit tick count is held at its largest, not wrapped.
    engine.SetTimeout(4000);
    EXPECT_EQ(engine.Timeout(), 3276);
    engine.SetTimeout(3);
    EXPECT_EQ(engine.Timeout(), 3);
    InstrumentCommands commands{engine};
    commands.SetFactCal(4, 77);
    EXPECT_EQ(commands.FactCal(4), 77);
    EXPECT_THROW(commands.FactCal(5), std::out_of_range);
    EXPECT_THROW(commands.SetFactCal(-1, 1), std::out_of_range);
    Connect();
    EXPECT_FALSE(engine.DisConnect());
    EXPECT_TRUE(engine.Connected());
    EXPECT_EQ(engine.Status(), LinkEngine::StConnectedIdle);
}

// The answer wakes the wait, but a live-reading poll handled in the same turn of events sets
// Status 4 again before the operation reads it: the operation must go on waiting, not take the
// pending request for its outcome.
TEST_F(EngineTest, AWaitGoesOnWhenTheSameTurnSetsThePendingStatusAgain)
{
    Connect();
    engine.SetStatus(LinkEngine::StConnectedIdle);
    QTimer::singleShot(0, &engine, [&] {
        port->receive(Bytes(Frame("VN,R,3.00")));
        engine.DensityTick();
        QTimer::singleShot(0, &engine, [&] { port->receive(Bytes(Frame("DN,R,1,2,3,4,5"))); });
    });
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    EXPECT_EQ(inst.VN(), QStringLiteral("3.00"));
    EXPECT_EQ(LastSent(), Frame("DN,R,"));
}

TEST_F(EngineTest, AnExchangeWithNoInstrumentFailsInsteadOfWaitingForever)
{
    ASSERT_EQ(engine.LinkState(), LinkEngine::LinkNone);
    EXPECT_EQ(engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StFailed);
    // The frame still went out and was logged.
    EXPECT_EQ(LastSent(), Frame("VN,R,"));
    EXPECT_TRUE(LogEntries(engine).last().startsWith(QStringLiteral(" > [STX]0001VN,R,")));
}

namespace {

// An engine connected to a fake port that answers nothing more, with no time-out to end a wait.
struct Link {
    void Connect()
    {
        engine.SetLogFolder(dir.path());
        engine.SetTimerEnabled(false);
        engine.SetRetry(2);
        engine.SetTimeout(3000);
        engine.SetInstrument(&inst);
        port->setOpen(true);
        port->setLines(serial::ModemCts | serial::ModemDsr);
        engine.EngineTick();
        port->receive(Bytes(Frame("RC,R,ZL-4 TEST")));
        ASSERT_TRUE(engine.Connected());
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    FakeSerialControl* port = new FakeSerialControl;
    LinkEngine engine{nullptr, port};
    ImageTransfer transfer{engine};
    clsInstrument inst;
};

}  // namespace

// The program's end cancels what the link waits for, whatever it is, and sends nothing after it:
// an instrument gone silent holds the end no longer than a turn of events.
TEST(EngineEnd, TheProgramsEndEndsEveryWaitAndNothingIsSentAfterIt)
{
    struct Case {
        const char* name;
        bool exchange;                       // the wait's Status reads cancelled
        std::function<void(Link&)> wait;
    };
    const Case cases[] = {
        {"read exchange", true, [](Link& l) { l.engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading); }},
        {"write exchange", true, [](Link& l) { l.engine.Exchange(QStringLiteral("XC,W,"), LinkEngine::StWriting); }},
        {"raw memory block", true,
         [](Link& l) {
             // As the image transfer waits for a block.
             l.transfer.SetBinDumpPath(l.dir.filePath(QStringLiteral("ZL4.DAT")));
             l.transfer.BeginRawBlock(0, 256);
             l.engine.DataSend(Frame("EP,R,0000"), true);
             l.engine.SetStatus(LinkEngine::StRawBlock);
             l.engine.WaitWhile([&l] { return l.engine.Status() == LinkEngine::StRawBlock; });
         }},
        {"pause", false, [](Link& l) { l.engine.WaitMilliseconds(3600 * 1000); }},
        {"engine ticks", false, [](Link& l) { l.engine.WaitTicks(1000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Link l;  // each case on an engine of its own: the end is for good
        ASSERT_NO_FATAL_FAILURE(l.Connect());

        // Nothing answers; the end comes while the wait runs.
        QTimer::singleShot(50, &l.engine, [&l] { l.engine.EndForExit(); });
        {
            const support::Watchdog watchdog(10, std::string("the ended ") + c.name);
            c.wait(l);
        }
        EXPECT_TRUE(l.engine.Ending());
        if (c.exchange) {
            EXPECT_EQ(l.engine.Status(), LinkEngine::StCancelled);
        }
        EXPECT_TRUE(l.engine.Cancel());
        EXPECT_TRUE(LogEntries(l.engine).contains(
            QStringLiteral("= Program ending: the running operation is cancelled, nothing more is sent =")));

        // From now on nothing leaves the link: an exchange ends at once as cancelled, a raw block
        // is never asked for, connect polling sends nothing.
        l.port->sent.clear();
        EXPECT_EQ(l.engine.Exchange(QStringLiteral("RO,W,"), LinkEngine::StWriting), LinkEngine::StCancelled);
        l.engine.DataSend(Frame("EP,R,0001"), true);
        l.port->setLines(0);
        for (int i = 0; i < 200; ++i)
            l.engine.EngineTick();
        l.port->setLines(serial::ModemCts | serial::ModemDsr);
        for (int i = 0; i < 200; ++i)
            l.engine.EngineTick();
        EXPECT_TRUE(l.port->sent.isEmpty()) << ZmFrame::FromBytes(l.port->sent.value(0)).toStdString();
    }
}

// A wait begun once the end is asked (the automatic run's pauses before the removal and the
// switch-off, connect polling's ticks) returns at once instead of holding the end for its time,
// whether the signal's request is all there is yet or the end has been carried out.
TEST(EngineEnd, AWaitBegunAfterTheEndReturnsAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(Link&)> wait;
    };
    const Case waits[] = {
        {"pause", [](Link& l) { l.engine.WaitMilliseconds(3600 * 1000); }},
        {"engine ticks", [](Link& l) { l.engine.WaitTicks(1000000); }},
        {"engine ticks, engine off", [](Link& l) { l.engine.SetTimerEnabled(false); l.engine.WaitTicks(1000000); }},
        {"a value that never changes", [](Link& l) { l.engine.WaitWhile([] { return true; }); }},
    };
    for (const bool carriedOut : {false, true}) {
        for (const Case& c : waits) {
            SCOPED_TRACE(std::string(c.name) + (carriedOut ? ", end carried out" : ", end asked by a signal"));
            // In a child of its own: a wait that goes on ends there at the bound, not here.
            const QString answer = testsupport::WithinSeconds(10, [&] {
                Link l;
                l.Connect();
                if (!l.engine.Connected())
                    return QStringLiteral("not connected");
                endrequest::Ask();
                if (carriedOut)
                    l.engine.EndForExit();
                c.wait(l);
                c.wait(l);  // the automatic run pauses twice
                return QStringLiteral("returned");
            });
            EXPECT_EQ(answer.toStdString(), "returned");
        }
    }
}

// The application's own end (QCoreApplication::exit) ends every event loop and returns at once
// from every new one: a wait of the link that went on would spin at full speed for ever. It ends
// as the program's end does.
TEST(EngineEnd, AWaitEndsWhenTheApplicationEnds)
{
    Link l;
    ASSERT_NO_FATAL_FAILURE(l.Connect());

    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    {
        const support::Watchdog watchdog(10, "the exchange the application's end left");
        EXPECT_EQ(l.engine.Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StCancelled);
    }
    EXPECT_TRUE(l.engine.Ending());

    // The application's exit is withdrawn (QCoreApplication::exec clears it) so that the suites
    // after this one run their event loops again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    bool ran = false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, [&] { ran = true; loop.quit(); });
    loop.exec();
    EXPECT_TRUE(ran);
}
