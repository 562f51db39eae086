/*
 * Sends the instrument's commands over the link engine and turns each outcome into a bool, writing
 * start, finish and failure lines to the serial log. Plain commands are one Exchange. Commands the
 * instrument finishes later go through RunPolledCommand: it writes, then polls on whole-second
 * boundaries until the engine's results carry a completion acknowledgement, an exchange fails, or
 * the completion limit runs out. Zero calibration instead polls on engine ticks until a
 * two-character result arrives, which ZeroStatus later reads per gas. The calibration factor
 * download compares the sent values with the echoed payload and builds a '0'/'1' string per gas.
 */
#include "link/InstrumentCommands.h"

#include "link/LinkEngine.h"
#include "link/TextNumbers.h"
#include "link/modHexSingle.h"

#include "core/VbDate.h"
#include "core/clsToken.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// Engine ticks between two polls of the zero calibration, and waited after switching off.
constexpr int kZeroPollTicks = 10;
constexpr int kPowerOffTicks = 50;

} // namespace

// The index is checked against the size of factCal_; anything outside it throws std::out_of_range
// instead of reading past the array.
int32_t InstrumentCommands::FactCal(int index) const
{
    if (index < 0 || index >= int(factCal_.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    return factCal_[size_t(index)];
}

void InstrumentCommands::SetFactCal(int index, int32_t value)
{
    if (index < 0 || index >= int(factCal_.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    factCal_[size_t(index)] = value;
}

void InstrumentCommands::WaitWholeSeconds(int seconds)
{
    // Until the clock, counted in whole seconds, is `seconds` past the start: between just over
    // seconds - 1 and seconds. One timer to that moment; events run meanwhile.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // Example: at 12.300 s with seconds 1, untilMs is 13000 and the wait is 700 ms; at 12.999 s
    // the wait is only 1 ms.
    const qint64 untilMs = (nowMs / 1000 + seconds) * 1000;
    engine_.WaitMilliseconds(untilMs - nowMs);
}

bool InstrumentCommands::CompletionTimeUp(const QElapsedTimer& clock)
{
    // Example: a limit of 30 seconds ends the polling once 30000 ms have elapsed; before that
    // nothing is logged and the caller keeps polling.
    if (clock.elapsed() < qint64(completionLimitSeconds_) * 1000)
        return false;
    engine_.WriteLogText(kTextNoCompletion, {completionLimitSeconds_});
    // The instrument answered every poll, so the link knows of no cause of its own: the
    // operation failed because the command never finished, and its failure line says so.
    engine_.NoteFailure(modMain::LoadMessageOrEmpty(kTextReasonStillBusy, {completionLimitSeconds_}));
    return true;
}

bool InstrumentCommands::RunPolledCommand(const QString& writeText, const QString& pollText, int pollSeconds,
                                          int32_t pollStatus, bool poll)
{
    // Cancel is cleared before the write, so a cancel from an earlier operation cannot stop this
    // one.
    engine_.SetCancel(false);
    if (engine_.Exchange(writeText, LinkEngine::StWriting) != LinkEngine::StDone)
        return false;
    // Without polling, the acknowledged write alone counts as success.
    if (!poll)
        return true;
    // The acknowledgement is reset before the first poll, so a flag left by an earlier command
    // cannot end this loop at once.
    engine_.Results().completionAck = false;
    QElapsedTimer clock;
    clock.start();
    // The loop leaves only on an acknowledgement, a failed poll exchange (no time-up note), or the
    // completion limit.
    for (;;) {
        WaitWholeSeconds(pollSeconds);
        if (engine_.Exchange(pollText, pollStatus) != LinkEngine::StDone)
            return false;
        if (engine_.Results().completionAck)
            return true;
        if (CompletionTimeUp(clock))
            return false;
    }
}

// --- single exchanges ------------------------------------------------------------------------

bool InstrumentCommands::SpanCal(const QString& GasFlag)
{
    // Success here means only that the write was acknowledged; a failure adds a calibration-failed
    // line with the current time.
    if (engine_.Exchange(QStringLiteral("S2,W,") + GasFlag, LinkEngine::StWriting) == LinkEngine::StDone)
        return true;
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogCalibrationFailed, {vb::NowText()}));
    return false;
}

bool InstrumentCommands::zCal(const QString& O2denst)
{
    // No answer rule fills the reply text, so this command cannot report success yet.
    zeroCalReply_.clear();
    if (engine_.Exchange(QStringLiteral("SN,W,") + O2denst, LinkEngine::StWriting) == LinkEngine::StDone
        && !zeroCalReply_.isEmpty())
        return true;
    // The failure line is written only when the exchange itself did not finish; a finished
    // exchange with an empty reply returns false without a log line.
    if (engine_.Status() != LinkEngine::StDone)
        engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogCalibrationFailed, {vb::NowText()}));
    return false;
}

bool InstrumentCommands::RestoreFactorySet()
{
    engine_.SetCancel(false);
    const bool done = engine_.Exchange(QStringLiteral("FB,R,"), LinkEngine::StWriting) == LinkEngine::StDone;
    engine_.WriteSerialLog(done ? QStringLiteral("--- Factory Settings Restored---.")
                                 : QStringLiteral("--- Factory Settings Restore Failed---."));
    return done;
}

bool InstrumentCommands::SHWetDry(int16_t isDry)
{
    return engine_.Exchange(QStringLiteral("SQ,W,") + QString::number(isDry), LinkEngine::StWriting)
           == LinkEngine::StDone;
}

bool InstrumentCommands::SetPump(bool Values)
{
    return engine_.Exchange(QStringLiteral("BP,W,") + (Values ? QLatin1Char('1') : QLatin1Char('0')),
                             LinkEngine::StWriting)
           == LinkEngine::StDone;
}

// --- commands with completion polls ----------------------------------------------------------

bool InstrumentCommands::BodyDataClear()
{
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDataRemoveStarted));
    const bool done =
        RunPolledCommand(QStringLiteral("XC,W,"), QStringLiteral("XC,C,"), 1, LinkEngine::StWriting, true);
    engine_.WriteSerialLog(
        modMain::LoadMessageOrEmpty(done ? kTextLogDataRemoveFinished : kTextLogDataRemoveFailed));
    return done;
}

bool InstrumentCommands::PowerDataClear()
{
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDataRemoveStarted));
    // Same flow as BodyDataClear, but it polls every 5 whole seconds rather than every second.
    const bool done =
        RunPolledCommand(QStringLiteral("XY,W,"), QStringLiteral("XY,C,"), 5, LinkEngine::StWriting, true);
    engine_.WriteSerialLog(
        modMain::LoadMessageOrEmpty(done ? kTextLogDataRemoveFinished : kTextLogDataRemoveFailed));
    return done;
}

bool InstrumentCommands::DefaultInstrument()
{
    const bool done =
        RunPolledCommand(QStringLiteral("UX,W,"), QStringLiteral("UX,C,"), 1, LinkEngine::StReading, true);
    engine_.WriteSerialLog(done ? QStringLiteral("--- Default Settings Finished---.")
                                 : QStringLiteral("--- Default Settings Failed---."));
    return done;
}

bool InstrumentCommands::SHOnOff(int16_t OnOff)
{
    engine_.WriteSerialLog(QStringLiteral("HC Select"));
    const bool done = RunPolledCommand(QStringLiteral("LR,W,") + QString::number(OnOff),
                                       QStringLiteral("LR,C,"), 1, LinkEngine::StWriting, OnOff == 1);
    engine_.WriteSerialLog(done ? QStringLiteral("Finished") : QStringLiteral("Failed"));
    return done;
}

// --- zero and span calibration -----------------------------------------------------------------

bool InstrumentCommands::ZeroCal(const QString& GasFlag)
{
    if (engine_.Exchange(QStringLiteral("SZ,W,") + GasFlag, LinkEngine::StWriting) != LinkEngine::StDone) {
        engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogCalibrationFailed, {vb::NowText()}));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Polls are spaced in engine ticks, not whole seconds, and share the completion limit used
        // by the polled commands.
        engine_.WaitTicks(kZeroPollTicks);
        if (engine_.Exchange(QStringLiteral("SZ,C,"), LinkEngine::StWriting) != LinkEngine::StDone)
            return false;
        // A two-character zero result means the instrument has finished; its characters are judged
        // per gas by ZeroStatus.
        if (engine_.Results().zeroResult.size() == 2)
            return true;
        if (CompletionTimeUp(clock))
            return false;
    }
}

namespace {
bool GasSucceeded(const QString& result, int index)
{
    // Index 0 or 1 picks that gas's character, and '0' means it succeeded: for "01" gas 0
    // succeeded and gas 1 did not. Any other size or index gives false.
    return (index == 0 || index == 1) && result.size() == 2 && result.at(index) == QLatin1Char('0');
}
} // namespace

bool InstrumentCommands::ZeroStatus(int Index) const
{
    return GasSucceeded(engine_.Results().zeroResult, Index);
}

bool InstrumentCommands::SpanStatus(int Index) const
{
    return GasSucceeded(engine_.Results().spanResult, Index);
}

bool InstrumentCommands::UpdateCalibrationFactor(const QString& Datas, QString& failes)
{
    clsToken sent;
    clsToken echo;
    // Both tokenizers split on commas only, so the sent data and the echo are cut the same way.
    for (clsToken* t : {&sent, &echo}) {
        t->ClearComments();
        t->ClearDelimiters();
        t->ClearStrings();
        t->AddDelimiters(QStringLiteral(","));
    }
    engine_.SetCancel(false);
    failes.clear();
    bool result = false;
    if (engine_.Exchange(QStringLiteral("S1,D,") + Datas, LinkEngine::StWriting) == LinkEngine::StDone) {
        result = true;
        sent.SetSource(Datas);
        echo.SetSource(engine_.LastPayload());
        // A token past the end reads as empty, so a short echo fails a gas unless the sent data
        // lacks that token too.
        const auto token = [](const clsToken& t, int i) {
            return i < t.TokenCount() ? t.Tokens(i) : QString();
        };
        // Example: Datas "A,B" echoed as "A,C" gives failes "01" and result false; gas 0 is still
        // stored.
        for (int gas = 0; gas < 2; ++gas) {
            const QString value = token(sent, gas);
            if (token(echo, gas) != value) {
                result = false;
                failes += QLatin1Char('1');
                continue;
            }
            failes += QLatin1Char('0');
            if (clsInstrument* instrument = engine_.Instrument()) {
                // The span value is stored only when its hexadecimal text converts; the change
                // flag is cleared either way.
                if (const auto single = modHexSingle::HexToSingle(value))
                    instrument->SetSpanData(gas, *single);
                instrument->SetChange_SpanData(gas, false);
            }
        }
    }
    // When the exchange itself failed, failes stays empty and the failure line shows "(  )".
    engine_.WriteSerialLog(result ? QStringLiteral("--- Calibration Factor Download Finished---.")
                                   : QStringLiteral("--- Calibration Factor Download Failed--- ( ") + failes
                                         + QStringLiteral(" )"));
    return result;
}

// --- switching off -------------------------------------------------------------------------------

bool InstrumentCommands::BodyPowerOff()
{
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogPowerOffStarted));
    // The line drops once the instrument is off, so the answer may well be missing; whether it
    // acknowledged is logged and kept for the main window, the result stays True.
    powerOffAcknowledged_ =
        engine_.Exchange(QStringLiteral("RO,W,"), LinkEngine::StWriting) == LinkEngine::StDone;
    // An instrument that answered at all (a refusal too) was there and on when it was told; one
    // that did not answer (no instrument, a pulled cable) was never told.
    engine_.SetSwitchOffAnswered(powerOffAcknowledged_ || engine_.BytesReceived());
    engine_.WriteSerialLog(powerOffAcknowledged_ ? QStringLiteral("RO,W acknowledged")
                                                   : QStringLiteral("RO,W not acknowledged"));
    // The link is closed after kPowerOffTicks whether or not the instrument acknowledged.
    engine_.CloseAfterPowerOff(kPowerOffTicks);
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogPowerOffFinished));
    return true;
}
