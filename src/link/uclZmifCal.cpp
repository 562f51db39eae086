// Calibration and instrument commands: zero and span calibration with their results, the
// calibration factors, erasing logged and power data, defaults, factory restore, switching the
// instrument off and a few device switches. Commands that report completion are polled until
// they do, the user cancels, a poll fails or the overall limit is reached.
#include "link/modHexSingle.h"
#include "link/uclZmif.h"

#include "core/Vb.h"
#include "core/clsToken.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "platform/serial/InfraredControl.h"
#include "platform/serial/SerialControl.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

// Text numbers are looked up through modMain::LoadMessageOrEmpty; the calibration-failure text
// takes one argument, the current date and time from GeneralDate.
constexpr int kTextCalibrationFailed = 5516;
constexpr int kTextPowerOffStarted = 5506;
constexpr int kTextPowerOffFinished = 5507;
constexpr int kTextDataRemoveStarted = 5556;
constexpr int kTextDataRemoveFinished = 5557;
constexpr int kTextDataRemoveFailed = 5558;

QString GeneralDate()
{
    return vb::VariantText(QVariant(QDateTime::currentDateTime()));
}

} // namespace

// Runs a nested event loop until m_tickCounter, reset to 0 here, reaches ticks, so other events
// are handled during the wait; for example, WaitTicks(50) lasts fifty periods of m_timer.
void uclZmif::WaitTicks(int ticks)
{
    m_tickCounter = 0;
    QEventLoop loop;
    // Checked after every engine tick, which has counted the tick by then. With the engine
    // switched off a timer of the same period counts in its place.
    QTimer standIn;
    const bool engineRuns = m_timer.isActive();
    const auto check = [&] {
        if (!engineRuns)
            ++m_tickCounter;
        if (m_tickCounter >= ticks)
            loop.quit();
    };
    if (engineRuns) {
        connect(&m_timer, &QTimer::timeout, &loop, check);
    } else {
        standIn.setInterval(m_timer.interval());
        connect(&standIn, &QTimer::timeout, &loop, check);
        standIn.start();
    }
    // With ticks of zero or less, the counter already meets the target, so the loop is never
    // entered and the call returns at once.
    if (m_tickCounter < ticks)
        loop.exec();
}

void uclZmif::WaitWholeSeconds(int seconds)
{
    // Until the clock, counted in whole seconds, is `seconds` past the start: between just over
    // seconds - 1 and seconds. One timer to that moment; events run meanwhile.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // Example: with the clock at 12.300 s and seconds = 2, untilMs is 14000 and the timer waits
    // 1.7 s; with seconds = 0, the difference is negative and std::max clamps it to an immediate
    // quit.
    const qint64 untilMs = (nowMs / 1000 + seconds) * 1000;
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(0, untilMs - nowMs), &loop, &QEventLoop::quit);
    loop.exec();
}

// The limit is widened to qint64 before multiplying, so a large number of seconds cannot overflow
// int; the log line is written only when the limit has passed.
bool uclZmif::CompletionTimeUp(const QElapsedTimer& clock)
{
    if (clock.elapsed() < qint64(m_completionLimitSeconds) * 1000)
        return false;
    WriteSerialLog(QStringLiteral("<<< no completion after %1 s >>>").arg(m_completionLimitSeconds));
    return true;
}

// The write runs first, and if it is not StDone nothing is polled; with poll false, success means
// only that the write was answered.
bool uclZmif::RunPolledCommand(const QString& writeText, const QString& pollText, int pollSeconds,
                               int32_t pollStatus, bool poll)
{
    SetCancel(false);
    if (Exchange(writeText, StWriting) != StDone)
        return false;
    if (!poll)
        return true;
    // The flag is cleared before the first poll, so an acknowledgement left from an earlier
    // command cannot end this one at once.
    m_completionAck = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        WaitWholeSeconds(pollSeconds);
        if (Exchange(pollText, pollStatus) != StDone)
            return false;
        if (m_completionAck)
            return true;
        // The time limit is checked only after a poll, so at least one poll always runs, even when
        // the limit is zero.
        if (CompletionTimeUp(clock))
            return false;
    }
}

// --- single exchanges ------------------------------------------------------------------------

bool uclZmif::SpanCal(const QString& GasFlag)
{
    if (Exchange(QStringLiteral("S2,W,") + GasFlag, StWriting) == StDone)
        return true;
    // Span calibration is a single write, and any status other than StDone counts as failure and
    // is logged with the current date.
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {GeneralDate()}));
    return false;
}

bool uclZmif::zCal(const QString& O2denst)
{
    // No answer rule fills the reply text, so this command cannot report success yet.
    m_zeroCalReply.clear();
    // Success needs both a done exchange and a non-empty reply; the reply is cleared first, so a
    // reply from an earlier call cannot count.
    if (Exchange(QStringLiteral("SN,W,") + O2denst, StWriting) == StDone && !m_zeroCalReply.isEmpty())
        return true;
    // The failure text is logged only when the exchange itself failed; a done exchange with an
    // empty reply returns false without a log line.
    if (m_status != StDone)
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {GeneralDate()}));
    return false;
}

bool uclZmif::RestoreFactorySet()
{
    SetCancel(false);
    const bool done = Exchange(QStringLiteral("FB,R,"), StWriting) == StDone;
    WriteSerialLog(done ? QStringLiteral("--- Factory Settings Restored---.")
                        : QStringLiteral("--- Factory Settings Restore Failed---."));
    return done;
}

bool uclZmif::SHWetDry(int16_t isDry)
{
    // isDry is sent as decimal text, so 1 gives "SQ,W,1".
    return Exchange(QStringLiteral("SQ,W,") + QString::number(isDry), StWriting) == StDone;
}

bool uclZmif::SetPump(bool Values)
{
    // true sends "BP,W,1" and false sends "BP,W,0".
    return Exchange(QStringLiteral("BP,W,") + (Values ? QLatin1Char('1') : QLatin1Char('0')),
                    StWriting)
           == StDone;
}

// --- commands with completion polls ----------------------------------------------------------

bool uclZmif::BodyDataClear()
{
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDataRemoveStarted));
    // Logged data is polled once a second.
    const bool done =
        RunPolledCommand(QStringLiteral("XC,W,"), QStringLiteral("XC,C,"), 1, StWriting, true);
    WriteSerialLog(modMain::LoadMessageOrEmpty(done ? kTextDataRemoveFinished : kTextDataRemoveFailed));
    return done;
}

bool uclZmif::PowerDataClear()
{
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDataRemoveStarted));
    // Power data is polled every 5 seconds instead of 1, and the same started, finished and failed
    // texts are logged.
    const bool done =
        RunPolledCommand(QStringLiteral("XY,W,"), QStringLiteral("XY,C,"), 5, StWriting, true);
    WriteSerialLog(modMain::LoadMessageOrEmpty(done ? kTextDataRemoveFinished : kTextDataRemoveFailed));
    return done;
}

bool uclZmif::DefaultInstrument()
{
    const bool done =
        RunPolledCommand(QStringLiteral("UX,W,"), QStringLiteral("UX,C,"), 1, StReading, true);
    WriteSerialLog(done ? QStringLiteral("--- Default Settings Finished---.")
                        : QStringLiteral("--- Default Settings Failed---."));
    return done;
}

bool uclZmif::SHOnOff(int16_t OnOff)
{
    WriteSerialLog(QStringLiteral("HC Select"));
    // Only OnOff == 1 waits for completion; any other value, such as 0, returns right after
    // "LR,W,0" is answered.
    const bool done = RunPolledCommand(QStringLiteral("LR,W,") + QString::number(OnOff),
                                       QStringLiteral("LR,C,"), 1, StWriting, OnOff == 1);
    WriteSerialLog(done ? QStringLiteral("Finished") : QStringLiteral("Failed"));
    return done;
}

// --- zero and span calibration -----------------------------------------------------------------

bool uclZmif::ZeroCal(const QString& GasFlag)
{
    if (Exchange(QStringLiteral("SZ,W,") + GasFlag, StWriting) != StDone) {
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {GeneralDate()}));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The zero result is polled every 10 engine ticks rather than every whole second, and
        // completion is seen only when m_zeroResult holds exactly two characters.
        WaitTicks(10);
        if (Exchange(QStringLiteral("SZ,C,"), StWriting) != StDone)
            return false;
        if (m_zeroResult.size() == 2)
            return true;
        if (CompletionTimeUp(clock))
            return false;
    }
}

namespace {
// The result holds one character per gas, and '0' marks success for that gas; for example, with
// "01", gas 0 succeeded and gas 1 did not. Any other length or an index outside 0..1 gives false.
bool GasSucceeded(const QString& result, int index)
{
    return (index == 0 || index == 1) && result.size() == 2 && result.at(index) == QLatin1Char('0');
}
} // namespace

bool uclZmif::ZeroStatus(int Index) const
{
    return GasSucceeded(m_zeroResult, Index);
}

bool uclZmif::SpanStatus(int Index) const
{
    return GasSucceeded(m_spanResult, Index);
}

bool uclZmif::UpdateCalibrationFactor(const QString& Datas, QString& failes)
{
    clsToken sent;
    clsToken echo;
    // Both tokenizers are reset so that only commas split: one splits the sent values and the
    // other the echo kept in m_lastPayload by the parser.
    for (clsToken* t : {&sent, &echo}) {
        t->ClearComments();
        t->ClearDelimiters();
        t->ClearStrings();
        t->AddDelimiters(QStringLiteral(","));
    }
    SetCancel(false);
    // failes stays empty when the exchange fails; otherwise it gets one character per gas, '0' for
    // an echoed match and '1' for a mismatch.
    failes.clear();
    bool result = false;
    if (Exchange(QStringLiteral("S1,D,") + Datas, StWriting) == StDone) {
        result = true;
        sent.SetSource(Datas);
        echo.SetSource(m_lastPayload);
        const auto token = [](const clsToken& t, int i) {
            return i < t.TokenCount() ? t.Tokens(i) : QString();
        };
        for (int gas = 0; gas < 2; ++gas) {
            const QString value = token(sent, gas);
            // A token missing from both texts compares as empty on both sides and counts as a
            // match; for example, sending "A,B" with the echo "A,C" gives failes "01" and false.
            if (token(echo, gas) != value) {
                result = false;
                failes += QLatin1Char('1');
                continue;
            }
            failes += QLatin1Char('0');
            if (m_instrument) {
                if (const auto single = modHexSingle::HexToSingle(value))
                    m_instrument->SetSpanData(gas, *single);
                // The change flag is cleared for every matching gas, even when HexToSingle gives
                // no value and the span data is left unchanged.
                m_instrument->SetChange_SpanData(gas, false);
            }
        }
    }
    WriteSerialLog(result ? QStringLiteral("--- Calibration Factor Download Finished---.")
                          : QStringLiteral("--- Calibration Factor Download Failed--- ( ") + failes
                                + QStringLiteral(" )"));
    return result;
}

// --- switching off -------------------------------------------------------------------------------

bool uclZmif::BodyPowerOff()
{
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextPowerOffStarted));
    // The line drops once the instrument is off, so the answer may well be missing; whether it
    // acknowledged is logged and kept for the automatic mode, the result stays True.
    m_powerOffAcknowledged = Exchange(QStringLiteral("RO,W,"), StWriting) == StDone;
    WriteSerialLog(m_powerOffAcknowledged ? QStringLiteral("RO,W acknowledged")
                                          : QStringLiteral("RO,W not acknowledged"));
    // Both ports are closed, and 50 engine ticks pass before the state is set to no link and idle;
    // the infrared port is reopened only when serial communication is not selected.
    if (m_serial->isOpen())
        m_serial->setOpen(false);
    m_infrared->setOpen(false);
    WaitTicks(50);
    SetLinkState(LinkNone);
    SetStatus(StIdle);
    if (!m_serialComm)
        m_infrared->setOpen(true);
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextPowerOffFinished));
    return true;
}
