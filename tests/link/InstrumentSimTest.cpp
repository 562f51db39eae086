// Reading the whole instrument, uploading settings, setting the clock and running the
// calibration and instrument commands against the simulated instrument on a pseudo-terminal.
#include "LinkTestSupport.h"

#include "core/OleDate.h"
#include "core/modMain.h"
#include "platform/serial/SerialControl.h"
#include "support/LocaleGuard.h"
#include "support/ReasonTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

// Readable failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What the simulated instrument holds for these tests, over its built-in defaults.
constexpr const char* kState = R"(# test instrument
IN=SIM-42
XS=STATION-X
XZ=USER-Y
XS,05=FIVE
XS,7F=LAST STATION
XZ,10=SIXTEEN
A1=30,19.0
A2=60,18.0
A3=150,23.5
SA=100,20.9
XP=300
VP=0456
)";

} // namespace

// Timeout 1: 10 ticks of 10 ms.
class InstrumentSimTest : public ::testing::Test, public SimLinkRig {
protected:
    InstrumentSimTest() : SimLinkRig(1) {}
    void SetUp() override
    {
        // The state file is written and closed before StartSim so the simulator sees all of
        // kState; StartSim gets it as the argument "state <path>".
        QFile state(dir.filePath(QStringLiteral("instrument.state")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(kState);
        state.close();
        ASSERT_NO_FATAL_FAILURE(StartSim({}, {QStringLiteral("state ") + state.fileName()}));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        // Runs only once the link is connected; each ASSERT above returns from SetUp on failure,
        // so no test body runs against a half-started rig.
        ASSERT_TRUE(sim.Apply(QStringLiteral("reset")));
    }
    // What the instrument holds under a key; empty when it holds nothing there.
    QString Held(const QString& key)
    {
        // A reply "ok SIM-42" yields "SIM-42" after the three-character prefix is cut. Any other
        // reply must begin with "error no value" or a non-fatal failure is recorded; both of those
        // cases return an empty string.
        const QString reply = sim.Command(QStringLiteral("get ") + key);
        if (reply.startsWith(QLatin1String("ok ")))
            return reply.mid(3);
        EXPECT_TRUE(reply.startsWith(QLatin1String("error no value"))) << reply.toStdString();
        return {};
    }
    QStringList Taken()
    {
        // The simulator joins the frames it took with '|'. An empty reply is turned into an empty
        // list because splitting an empty QString would give one empty item and never compare
        // equal to QStringList().
        const QString reply = sim.Query(QStringLiteral("taken"));
        return reply.isEmpty() ? QStringList() : reply.split(QLatin1Char('|'));
    }
    // Names of the raised change flags of the instrument object.
    static QStringList RaisedFlags(const clsInstrument& i)
    {
        // Plain flags are listed by their Info name, gas flags for channels 0 and 1 with the
        // channel appended (for example "Change_Warn1"), and each list index once as "list n" when
        // either its station or its user entry is changed.
        QStringList raised;
        for (int f = 0; f < clsInstrument::kFlagCount; ++f)
            if (i.FlagValue(clsInstrument::Flag(f)))
                raised.append(QString::fromLatin1(clsInstrument::Info(clsInstrument::Flag(f)).name));
        for (int g = 0; g < 2; ++g)
            for (int f = 0; f < clsInstrument::kGasFlagCount; ++f)
                if (i.FlagValue(clsInstrument::GasFlag(f), g))
                    raised.append(QString::fromLatin1(clsInstrument::Info(clsInstrument::GasFlag(f)).name)
                                  + QString::number(g));
        for (int n = 0; n < clsInstrument::kListEntries; ++n)
            if (i.Change_StationList(n) || i.Change_UserList(n))
                raised.append(QStringLiteral("list %1").arg(n));
        return raised;
    }

    // Built with each fixture as English (United States), so expected texts such as "19.5" do not
    // depend on the machine's locale.
    LocaleGuard locale{QLocale::English, QLocale::UnitedStates};
};

TEST_F(InstrumentSimTest, ReadsTheWholeInstrumentAsTheInstrumentHoldsIt)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    EXPECT_EQ(link.Status(), LinkEngine::StDone);
    // 129 requests each for XS,R and XZ,R are the ID plus the 128 list entries. The other 30 of
    // the 288 are the remaining single reads.
    EXPECT_EQ(sim.RequestCount(), 288);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XS,R")), 129);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XZ,R")), 129);
    // The last request is user list entry 7F (127), so both lists are read last and in full.
    EXPECT_TRUE(sim.Query(QStringLiteral("last")).startsWith(QStringLiteral("<02>0001XZ,R,7F<03>")));

    EXPECT_EQ(inst.SerialNo(), Held("IN"));
    EXPECT_EQ(inst.StationID(), Held("XS"));
    EXPECT_EQ(inst.UserID(), Held("XZ"));
    EXPECT_EQ(inst.DummySerial(), Held("HN"));
    EXPECT_EQ(inst.U2(), Held("U2"));
    for (int n = 0; n < 128; ++n) {
        // Entries are keyed by two upper-case hex digits: 5 gives "05", 31 gives "1F", 127 gives
        // "7F".
        const QString entry = QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(inst.StationList(n), Held(QStringLiteral("XS,") + entry)) << n;
        EXPECT_EQ(inst.UserList(n), Held(QStringLiteral("XZ,") + entry)) << n;
    }
    EXPECT_EQ(inst.StationList(5), "FIVE");
    // From kState: XS,05=FIVE, and XZ,10 is entry 16 because 10 is hex.
    EXPECT_EQ(inst.UserList(16), "SIXTEEN");
    // A1=30,19.0 holds the warning levels of channels 0 and 1 in order; A3=150 gives the channel 0
    // high alarm.
    EXPECT_FLOAT_EQ(inst.Warning(0), 30.0f);
    EXPECT_FLOAT_EQ(inst.Warning(1), 19.0f);
    EXPECT_FLOAT_EQ(inst.AlarmH(0), 150.0f);
    // -101 is the value kept where the instrument holds none; the upload tests send it as stars.
    EXPECT_FLOAT_EQ(inst.Stel(1), -101.0f);
    EXPECT_FLOAT_EQ(inst.AutoCalib(0), 100.0f);
    EXPECT_EQ(inst.Intervals(), 300);
    // VP=0456 is parsed as a number, so the leading zero is dropped.
    EXPECT_EQ(inst.RomNumber(), 456);
    EXPECT_EQ(inst.CalLimit(), 30);
    EXPECT_EQ(inst.gasName(0), "CO");
    // An oxygen channel reports "%": the unit by which the Set page recognises oxygen.
    EXPECT_EQ(inst.gasName(1), "O2");
    EXPECT_EQ(inst.GasUnit(1), "%");
    EXPECT_EQ(inst.GasPoint(1), 1);
    EXPECT_FLOAT_EQ(inst.AlarmHiLimit(0), 300.0f);
    EXPECT_FLOAT_EQ(inst.CalLoLimit(1), 15.0f);
    EXPECT_EQ(inst.SpecNo(), Held("BS"));
    EXPECT_EQ(inst.CalInitialGo(), 1);
    EXPECT_EQ(inst.AnalogValue(15), 16);
    // OLE dates count days, so 5.0 / 86400 allows five seconds between the instrument's clock and
    // the host's.
    EXPECT_NEAR(inst.SysDateOffset(), 0.0, 5.0 / 86400);

    // Nothing read counts as edited (the serial number answer leaves the bump function's flag
    // as its set left it; nothing uploads that value).
    EXPECT_EQ(RaisedFlags(inst), QStringList{QStringLiteral("Change_BumpFunction")});
    // Clears the simulator's record so Taken() lists only what the following upload sends.
    // SetInstrument returns false when it has no row to send.
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    EXPECT_FALSE(link.SetInstrument(inst, false));
    EXPECT_EQ(Taken(), QStringList());
}

TEST_F(InstrumentSimTest, AnEmptyGasChannelLeavesNoFlagToResend)
{
    // A 33-character channel field: 3 + 10 for the name + 8 + 8 for the right-justified numbers +
    // 4 for the unit. The second channel is 33 stars, which the reader takes as an empty channel.
    const QString co = QStringLiteral("001") + QStringLiteral("CO").leftJustified(10)
                       + QStringLiteral("500").rightJustified(8) + QStringLiteral("1").rightJustified(8)
                       + QStringLiteral("ppm ");
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting GJ=") + co + QLatin1Char(',') + QString(33, QLatin1Char('*'))));
    ASSERT_TRUE(link.GetInstrument(inst));
    EXPECT_FALSE(inst.GasEnabled(1));
    EXPECT_FALSE(inst.Change_Warn(1));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    EXPECT_FALSE(link.SetInstrument(inst, false));
    EXPECT_EQ(Taken(), QStringList());
}

TEST_F(InstrumentSimTest, ARefusedAnswerInTheMiddleStopsTheRead)
{
    // "X,Y" cannot be parsed as two numbers, so the first A1 request and its three retries all
    // fail.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting A1=X,Y"))); // the alarm levels cannot be read
    EXPECT_FALSE(link.GetInstrument(inst));
    EXPECT_EQ(link.Status(), LinkEngine::StFailed);
    EXPECT_EQ(sim.RequestCount(QStringLiteral("A1,R")), 4); // the request and its retries
    EXPECT_EQ(sim.RequestCount(QStringLiteral("A2,R")), 0);
    // Only the station ID was read, not its list, and the values read before A1 stay in inst.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XS,R")), 1);
    EXPECT_EQ(inst.SerialNo(), "SIM-42");
    EXPECT_EQ(inst.StationID(), "STATION-X");
    EXPECT_EQ(inst.UserID(), "USER-Y");
    EXPECT_GT(inst.SysDate(), 0.0);
}

TEST_F(InstrumentSimTest, UploadSendsExactlyTheEditedRowsAndTheCommit)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    inst.SetWarning(1, 19.5f);
    inst.SetStationList(31, QStringLiteral("NEW ENTRY"));
    SignalRecorder progress(&link, &uclZmif::Progress);
    EXPECT_TRUE(link.SetInstrument(inst, false));
    // The rows, step by step: the level row, the list entry, the commit.
    ASSERT_EQ(progress.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(progress.at(i), (QVariantList{i, 3})) << i;
    // Over the serial link too the instrument's echo of the level row is recognised: sent once.
    EXPECT_EQ(Taken(), (QStringList{QStringLiteral("A1,W,      30,    19.5"),
                                    QStringLiteral("XS,W,1F,NEW ENTRY       "), QStringLiteral("DW,W,")}));
    EXPECT_EQ(Held("A1"), "      30,    19.5");
    EXPECT_EQ(Held("XS,1F"), "NEW ENTRY"); // control replies lose their trailing blanks
    EXPECT_FALSE(inst.Change_Warn(1));
    EXPECT_FALSE(inst.Change_StationList(31));
    EXPECT_TRUE(LogEntries(link).last().startsWith(QStringLiteral("---Instrument Upload Finished---.")));

    // What was written reads back.
    clsInstrument again;
    ASSERT_TRUE(link.GetInstrument(again));
    EXPECT_FLOAT_EQ(again.Warning(1), 19.5f);
    // The readback keeps the 16-character padding that Held's control reply lost.
    EXPECT_EQ(again.StationList(31), "NEW ENTRY       ");
}

TEST_F(InstrumentSimTest, AValueTooWideFailsItsRowAndSendsNothingMore)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    // Rows go in a fixed order: serial number, levels, logging interval. The serial row succeeds
    // before the level row fails.
    inst.SetSerialNo(QStringLiteral("NEW-SERIAL"));
    // 123456789 does not fit the eight-character level field, so that row fails. The interval row
    // after it is never sent and no commit follows.
    inst.SetWarning(0, 123456789.0f);
    inst.SetIntervals(600);
    EXPECT_FALSE(link.SetInstrument(inst, false));
    EXPECT_EQ(Taken(), QStringList{QStringLiteral("IN,W,NEW-SERIAL")});
    EXPECT_TRUE(inst.Change_Warn(0));
    EXPECT_TRUE(inst.Change_Interval());
    // Only the row that was written loses its flag; the failed row and the unsent row keep theirs.
    EXPECT_FALSE(inst.Change_SerialNo());
    EXPECT_EQ(Held("IN"), "NEW-SERIAL");
    EXPECT_TRUE(LogEntries(link).last().startsWith(QStringLiteral("---Instrument Upload Failed---.")));
}

TEST_F(InstrumentSimTest, UploadTextsArePaddedAndNoValueIsStars)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    inst.SetStationID(QStringLiteral("ST-9"));
    inst.SetTwa(0, -101.0f);
    inst.SetIntervals(5);
    EXPECT_TRUE(link.SetInstrument(inst, false));
    // A station ID row uses "**" in place of a list slot. The AW row carries both channels' TWA
    // values, each no-value -101 becoming eight stars. Interval 5 is sent as three digits, "005".
    EXPECT_EQ(Taken(), (QStringList{QStringLiteral("XS,W,**,") + QStringLiteral("ST-9").leftJustified(16),
                                    QStringLiteral("AW,W,********,********"), QStringLiteral("XP,W,005"),
                                    QStringLiteral("DW,W,")}));
    EXPECT_EQ(Held("XP"), "005");
}

TEST_F(InstrumentSimTest, ARefusedWriteInTheMiddleStopsTheUpload)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    // From here on the simulator refuses every XP write.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting refuse=XP")));
    inst.SetSerialNo(QStringLiteral("NEW-SERIAL"));
    inst.SetStel(0, 150.0f);
    inst.SetIntervals(600);
    inst.SetStationList(0, QStringLiteral("FIRST"));
    inst.SetUserList(1, QStringLiteral("SECOND"));
    // With true, the upload ends with FB,W instead of DW,W (compare
    // FactorySaveAloneSendsOnlyItsFrame), but the refused interval row stops it first. The rows
    // already sent were the serial number and the STEL row, with channel 1 unread and sent as
    // stars.
    EXPECT_FALSE(link.SetInstrument(inst, true));
    EXPECT_EQ(Taken(), (QStringList{QStringLiteral("IN,W,") + QStringLiteral("NEW-SERIAL").leftJustified(20),
                                    QStringLiteral("AS,W,     150,********")}));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XP,W")), 4); // the write and its retries
    // Nothing after the refused row is attempted: neither list rows nor either closing frame.
    for (const char* key : {"XS,W", "XZ,W", "DW,W", "FB,W"})
        EXPECT_EQ(sim.RequestCount(QLatin1String(key)), 0) << key;
    // What was written is no longer flagged; the rest stays flagged for the next attempt.
    EXPECT_FALSE(inst.Change_SerialNo());
    EXPECT_FALSE(inst.Change_Stel(0));
    EXPECT_TRUE(inst.Change_Interval());
    EXPECT_TRUE(inst.Change_StationList(0));
    EXPECT_TRUE(inst.Change_UserList(1));
    EXPECT_TRUE(LogEntries(link).last().startsWith(QStringLiteral("---Instrument Upload Failed---.")));
}

TEST_F(InstrumentSimTest, FactorySaveAloneSendsOnlyItsFrame)
{
    // With nothing edited and true, only the factory save frame is sent and the call still
    // succeeds.
    EXPECT_TRUE(link.SetInstrument(inst, true));
    EXPECT_EQ(Taken(), QStringList{QStringLiteral("FB,W,")});
}

TEST_F(InstrumentSimTest, ClockFrameCarriesTheDigitPairs)
{
    EXPECT_TRUE(link.SetDateTime(OleDateFromParts(2030, 1, 1)));
    EXPECT_TRUE(link.SetDateTime(OleDateFromParts(2026, 12, 11, 14, 5, 9)));
    // The clock frame is YYMMDDhhmmss. For example 2026-12-11 14:05:09 gives "261211140509".
    EXPECT_EQ(Taken(), (QStringList{QStringLiteral("HC,W,300101000000"), QStringLiteral("HC,W,261211140509")}));
    // Only date and hour are compared, since the simulated clock keeps running after it is set.
    EXPECT_EQ(sim.Query(QStringLiteral("clock")).left(8), QStringLiteral("26121114"));
    EXPECT_TRUE(link.Upload().SetCheckData());
    // SetCheckData sends the single XH,W, frame.
    EXPECT_EQ(Taken().last(), "XH,W,");
}

TEST_F(InstrumentSimTest, ZeroCalibrationPollsWhileBusyThenTakesTheResult)
{
    // Two busy answers to the poll come before the result.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting zero.busy=2")));
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting zero.result=01")));
    EXPECT_TRUE(link.ZeroCal(QStringLiteral("1111")));
    EXPECT_EQ(Taken(), QStringList{QStringLiteral("SZ,W,1111")});
    // Two busy polls plus the one that returns the result make three SZ,C requests.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("SZ,C")), 3);
    // Character i of the result "01" gives channel i: '0' reads as true and '1' as false. Index 2
    // lies past the two characters and gives false.
    EXPECT_TRUE(link.ZeroStatus(0));
    EXPECT_FALSE(link.ZeroStatus(1));
    EXPECT_FALSE(link.ZeroStatus(2));
}

TEST_F(InstrumentSimTest, SpanCalibrationAndCalibrationFactors)
{
    // Same reading as the zero result: "10" makes channel 0 false and channel 1 true.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting span.result=10")));
    EXPECT_TRUE(link.SpanCal(QStringLiteral("11")));
    EXPECT_FALSE(link.SpanStatus(0));
    EXPECT_TRUE(link.SpanStatus(1));
    QString failes;
    EXPECT_TRUE(link.Commands().UpdateCalibrationFactor(QStringLiteral("3F8CCCCD,40490FDB"), failes));
    // Both factors are reported back as "00", and the first is stored as 1.1 with channel 1's span
    // flag left down. The instrument holds the text exactly as given.
    EXPECT_EQ(failes, "00");
    EXPECT_FLOAT_EQ(inst.SpanData(0), 1.1f);
    EXPECT_FALSE(inst.Change_SpanData(1));
    EXPECT_EQ(Held("S1"), "3F8CCCCD,40490FDB");
}

TEST_F(InstrumentSimTest, DataClearPollsUntilDoneAndGivesUpAtTheLimit)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting command.busy=1")));
    EXPECT_TRUE(link.BodyDataClear());
    // One busy answer, then the done answer: two XC,C polls.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("XC,C")), 2);
    QStringList log = LogEntries(link);
    EXPECT_TRUE(log.contains(QStringLiteral("--- Data Remove Start Sequence---")));
    EXPECT_TRUE(log.contains(QStringLiteral("--- Data Remove Finished---.")));

    // The line only the log gets says why, with a plain space between the number and its unit in
    // either language: the no-break space a box needs is no byte a reader of the file looks for.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting command.busy=100000")));
    // The limit is in seconds, matching the "1 s" in the logged reason. A simulator that stays
    // busy for 100000 polls makes the clear give up.
    link.Commands().SetCompletionLimit(1);
    for (const char* language : {"EN", "JP"}) {
        // Each pass pins the interface language, so the same failure is logged once per language.
        const testsupport::InLanguage pinned(language);
        EXPECT_FALSE(link.BodyDataClear());
        log = LogEntries(link);
        EXPECT_TRUE(log.contains(QStringLiteral("--- Data Remove Failed---.")));
        EXPECT_TRUE(log.contains(QLatin1String(language) == QLatin1String("EN") ? QStringLiteral("<<< no completion after 1 s >>>")
                                                                             : QStringLiteral("<<< 1 秒経っても完了しません >>>")))
            << language << "\n" << log.join('\n').toStdString();
    }
}

TEST_F(InstrumentSimTest, LatestResultsAndSingleReads)
{
    // The latest results come from the simulator's built-in defaults, since kState sets none of
    // them.
    EXPECT_TRUE(link.GetLatestHistory(inst));
    EXPECT_DOUBLE_EQ(inst.CalibDate(0), OleDateFromParts(2019, 3, 15, 14, 5, 30));
    EXPECT_TRUE(link.GetLatestBumpHistory(inst));
    EXPECT_DOUBLE_EQ(inst.BumpDates(0), OleDateFromParts(2020, 1, 16, 12, 34, 56));
    // Channel 1 has no bump result, so it keeps the no-value -101.
    EXPECT_FLOAT_EQ(inst.BumpResult(1), -101.0f);

    clsInstrument other;
    // A single read into another object fills it without replacing the instrument the engine works
    // on.
    EXPECT_TRUE(link.GetInstPart(QStringLiteral("IN,R,"), other));
    EXPECT_EQ(other.SerialNo(), "SIM-42");
    EXPECT_EQ(link.Engine().Instrument(), &inst);

    // A too-short GJ answer fails only this read. The status stays connected-idle, unlike the
    // StFailed that a failed whole read leaves.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting GJ=short")));
    EXPECT_FALSE(link.Reader().GetGasInfo(&inst));
    EXPECT_FALSE(inst.GasEnabled(0));
    EXPECT_EQ(link.Status(), LinkEngine::StConnectedIdle);
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting SA=X,Y")));
    EXPECT_FALSE(link.Reader().GetAutoCalDensty(&inst));
    // When the read fails, the value is left as no-value and its change flag is raised.
    EXPECT_FLOAT_EQ(inst.AutoCalib(1), -101.0f);
    EXPECT_TRUE(inst.Change_AutoCal(1));
    // A null target fails at once.
    EXPECT_FALSE(link.Reader().GetLatestHistory(nullptr));
}

TEST_F(InstrumentSimTest, PowerOffLogsARefusalAndStillReturnsTrue)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting poweroff=refuse")));
    // A refused power-off only adds a log line. The call still returns true and leaves the link
    // closed and idle.
    EXPECT_TRUE(link.BodyPowerOff());
    EXPECT_FALSE(link.Commands().PowerOffAcknowledged());
    EXPECT_EQ(link.Engine().LinkState(), LinkEngine::LinkNone);
    EXPECT_EQ(link.Status(), LinkEngine::StIdle);
    EXPECT_FALSE(link.Engine().SerialControl().isOpen());
    const QStringList log = LogEntries(link);
    EXPECT_TRUE(log.contains(QStringLiteral("RO,W not acknowledged")));
    EXPECT_TRUE(log.contains(QStringLiteral("---Auto Power OFF Finished---.")));
}

TEST_F(InstrumentSimTest, PowerOffAcknowledged)
{
    EXPECT_TRUE(link.BodyPowerOff());
    EXPECT_TRUE(link.Commands().PowerOffAcknowledged());
    EXPECT_TRUE(LogEntries(link).contains(QStringLiteral("RO,W acknowledged")));
}

TEST_F(InstrumentSimTest, CommandsWithoutAnswerRulesEndInFailure)
{
    // Each command is sent but has no answer rule, so it ends in failure. LR is never polled.
    EXPECT_FALSE(link.Commands().SetPump(true));
    EXPECT_FALSE(link.Commands().SHOnOff(0));
    EXPECT_FALSE(link.Commands().zCal(QStringLiteral("209")));
    const QStringList taken = Taken();
    EXPECT_TRUE(taken.contains(QStringLiteral("BP,W,1")));
    EXPECT_TRUE(taken.contains(QStringLiteral("LR,W,0")));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("LR,C")), 0);
}

TEST_F(InstrumentSimTest, ZeroCalibrationGivesUpAtTheOverallLimit)
{
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting zero.busy=100000")));
    // With one second allowed and the instrument always busy, the zero calibration stops after at
    // least two polls and no channel reports success.
    link.Commands().SetCompletionLimit(1);
    EXPECT_FALSE(link.ZeroCal(QStringLiteral("1111")));
    EXPECT_GE(sim.RequestCount(QStringLiteral("SZ,C")), 2);
    EXPECT_FALSE(link.ZeroStatus(0));
}

TEST_F(InstrumentSimTest, InitialGoIsNeverSentUnread)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    // -1 marks a value that was never read. The row is held back with its flag kept, and with no
    // other row the upload returns false.
    inst.SetCalInitialGo(-1);
    EXPECT_FALSE(link.SetInstrument(inst, false)); // nothing written
    EXPECT_EQ(Taken(), QStringList());
    EXPECT_TRUE(inst.Change_CalInitialGo());
    // Read, the row goes after the logging interval: the bump test's value first, then the
    // calibration's.
    inst.SetCalInitialGo(2);
    inst.SetIntervals(600);
    EXPECT_TRUE(link.SetInstrument(inst, false));
    EXPECT_EQ(Taken(), (QStringList{QStringLiteral("XP,W,600"), QStringLiteral("OI,W,0,2"), QStringLiteral("DW,W,")}));
    // A null instrument fails without sending anything, so Taken() still has its three frames.
    EXPECT_FALSE(link.Upload().SetInstrument(nullptr, true));
    EXPECT_EQ(Taken().size(), 3);
}

TEST_F(InstrumentSimTest, ALevelRowIsDoneOnlyWhenTheInstrumentEchoesTheFrameItWasSent)
{
    ASSERT_TRUE(link.GetInstrument(inst));
    ASSERT_TRUE(sim.Apply(QStringLiteral("forget")));
    // The instrument takes the warning levels but answers with other text than the frame.
    ASSERT_TRUE(sim.Apply(QStringLiteral("setting echo.other=A1")));
    inst.SetWarning(1, 19.5f);
    inst.SetAlarm(0, 70.0f);
    SignalRecorder progress(&link, &uclZmif::Progress);
    EXPECT_TRUE(link.SetInstrument(inst, false));
    // Three rows (the level rows and the commit), however often a row is sent again.
    EXPECT_EQ(progress.at(progress.count() - 1), (QVariantList{3, 3}));
    for (int i = 0; i < progress.count(); ++i)
        EXPECT_EQ(progress.at(i), (QVariantList{std::min(i, 3), 3})) << i;
    const QString a1 = QStringLiteral("A1,W,      30,    19.5");
    // Sent in each of the three passes, the alarm row (echoed as sent) in the first only.
    EXPECT_EQ(Taken(), (QStringList{a1, QStringLiteral("A2,W,      70,    18.0"), a1, a1, QStringLiteral("DW,W,")}));
    // The upload still returns true and ends with DW,W,, while the unconfirmed A1 row keeps its
    // flag for a later attempt.
    EXPECT_TRUE(inst.Change_Warn(1));
    EXPECT_FALSE(inst.Change_Alarm(0));
}
