#include "link/InstrumentCommands.h"

#include "link/LinkEngine.h"
#include "link/modHexSingle.h"

#include "core/VbDate.h"
#include "core/clsToken.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kTextCalibrationFailed = 5516;
constexpr int kTextPowerOffStarted = 5506;
constexpr int kTextPowerOffFinished = 5507;
constexpr int kTextDataRemoveStarted = 5556;
constexpr int kTextDataRemoveFinished = 5557;
constexpr int kTextDataRemoveFailed = 5558;
// Engine ticks between two polls of the zero calibration, and waited after switching off.
constexpr int kZeroPollTicks = 10;
constexpr int kPowerOffTicks = 50;

} // namespace

int32_t InstrumentCommands::FactCal(int index) const
{
    if (index < 0 || index >= int(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    return m_factCal[size_t(index)];
}

void InstrumentCommands::SetFactCal(int index, int32_t value)
{
    if (index < 0 || index >= int(m_factCal.size()))
        throw std::out_of_range("FactCal index outside 0..4");
    m_factCal[size_t(index)] = value;
}

void InstrumentCommands::WaitWholeSeconds(int seconds)
{
    // Until the clock, counted in whole seconds, is `seconds` past the start: between just over
    // seconds - 1 and seconds. One timer to that moment; events run meanwhile.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 untilMs = (nowMs / 1000 + seconds) * 1000;
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(0, untilMs - nowMs), &loop, &QEventLoop::quit);
    loop.exec();
}

bool InstrumentCommands::CompletionTimeUp(const QElapsedTimer& clock)
{
    if (clock.elapsed() < qint64(m_completionLimitSeconds) * 1000)
        return false;
    m_engine.WriteSerialLog(QStringLiteral("<<< no completion after %1 s >>>").arg(m_completionLimitSeconds));
    return true;
}

bool InstrumentCommands::RunPolledCommand(const QString& writeText, const QString& pollText, int pollSeconds,
                                          int32_t pollStatus, bool poll)
{
    m_engine.SetCancel(false);
    if (m_engine.Exchange(writeText, LinkEngine::StWriting) != LinkEngine::StDone)
        return false;
    if (!poll)
        return true;
    m_engine.Results().completionAck = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        WaitWholeSeconds(pollSeconds);
        if (m_engine.Exchange(pollText, pollStatus) != LinkEngine::StDone)
            return false;
        if (m_engine.Results().completionAck)
            return true;
        if (CompletionTimeUp(clock))
            return false;
    }
}

// --- single exchanges ------------------------------------------------------------------------

bool InstrumentCommands::SpanCal(const QString& GasFlag)
{
    if (m_engine.Exchange(QStringLiteral("S2,W,") + GasFlag, LinkEngine::StWriting) == LinkEngine::StDone)
        return true;
    m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {vb::NowText()}));
    return false;
}

bool InstrumentCommands::zCal(const QString& O2denst)
{
    // No answer rule fills the reply text, so this command cannot report success yet.
    m_zeroCalReply.clear();
    if (m_engine.Exchange(QStringLiteral("SN,W,") + O2denst, LinkEngine::StWriting) == LinkEngine::StDone
        && !m_zeroCalReply.isEmpty())
        return true;
    if (m_engine.Status() != LinkEngine::StDone)
        m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {vb::NowText()}));
    return false;
}

bool InstrumentCommands::RestoreFactorySet()
{
    m_engine.SetCancel(false);
    const bool done = m_engine.Exchange(QStringLiteral("FB,R,"), LinkEngine::StWriting) == LinkEngine::StDone;
    m_engine.WriteSerialLog(done ? QStringLiteral("--- Factory Settings Restored---.")
                                 : QStringLiteral("--- Factory Settings Restore Failed---."));
    return done;
}

bool InstrumentCommands::SHWetDry(int16_t isDry)
{
    return m_engine.Exchange(QStringLiteral("SQ,W,") + QString::number(isDry), LinkEngine::StWriting)
           == LinkEngine::StDone;
}

bool InstrumentCommands::SetPump(bool Values)
{
    return m_engine.Exchange(QStringLiteral("BP,W,") + (Values ? QLatin1Char('1') : QLatin1Char('0')),
                             LinkEngine::StWriting)
           == LinkEngine::StDone;
}

// --- commands with completion polls ----------------------------------------------------------

bool InstrumentCommands::BodyDataClear()
{
    m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDataRemoveStarted));
    const bool done =
        RunPolledCommand(QStringLiteral("XC,W,"), QStringLiteral("XC,C,"), 1, LinkEngine::StWriting, true);
    m_engine.WriteSerialLog(
        modMain::LoadMessageOrEmpty(done ? kTextDataRemoveFinished : kTextDataRemoveFailed));
    return done;
}

bool InstrumentCommands::PowerDataClear()
{
    m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDataRemoveStarted));
    const bool done =
        RunPolledCommand(QStringLiteral("XY,W,"), QStringLiteral("XY,C,"), 5, LinkEngine::StWriting, true);
    m_engine.WriteSerialLog(
        modMain::LoadMessageOrEmpty(done ? kTextDataRemoveFinished : kTextDataRemoveFailed));
    return done;
}

bool InstrumentCommands::DefaultInstrument()
{
    const bool done =
        RunPolledCommand(QStringLiteral("UX,W,"), QStringLiteral("UX,C,"), 1, LinkEngine::StReading, true);
    m_engine.WriteSerialLog(done ? QStringLiteral("--- Default Settings Finished---.")
                                 : QStringLiteral("--- Default Settings Failed---."));
    return done;
}

bool InstrumentCommands::SHOnOff(int16_t OnOff)
{
    m_engine.WriteSerialLog(QStringLiteral("HC Select"));
    const bool done = RunPolledCommand(QStringLiteral("LR,W,") + QString::number(OnOff),
                                       QStringLiteral("LR,C,"), 1, LinkEngine::StWriting, OnOff == 1);
    m_engine.WriteSerialLog(done ? QStringLiteral("Finished") : QStringLiteral("Failed"));
    return done;
}

// --- zero and span calibration -----------------------------------------------------------------

bool InstrumentCommands::ZeroCal(const QString& GasFlag)
{
    if (m_engine.Exchange(QStringLiteral("SZ,W,") + GasFlag, LinkEngine::StWriting) != LinkEngine::StDone) {
        m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextCalibrationFailed, {vb::NowText()}));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        m_engine.WaitTicks(kZeroPollTicks);
        if (m_engine.Exchange(QStringLiteral("SZ,C,"), LinkEngine::StWriting) != LinkEngine::StDone)
            return false;
        if (m_engine.Results().zeroResult.size() == 2)
            return true;
        if (CompletionTimeUp(clock))
            return false;
    }
}

namespace {
bool GasSucceeded(const QString& result, int index)
{
    return (index == 0 || index == 1) && result.size() == 2 && result.at(index) == QLatin1Char('0');
}
} // namespace

bool InstrumentCommands::ZeroStatus(int Index) const
{
    return GasSucceeded(m_engine.Results().zeroResult, Index);
}

bool InstrumentCommands::SpanStatus(int Index) const
{
    return GasSucceeded(m_engine.Results().spanResult, Index);
}

bool InstrumentCommands::UpdateCalibrationFactor(const QString& Datas, QString& failes)
{
    clsToken sent;
    clsToken echo;
    for (clsToken* t : {&sent, &echo}) {
        t->ClearComments();
        t->ClearDelimiters();
        t->ClearStrings();
        t->AddDelimiters(QStringLiteral(","));
    }
    m_engine.SetCancel(false);
    failes.clear();
    bool result = false;
    if (m_engine.Exchange(QStringLiteral("S1,D,") + Datas, LinkEngine::StWriting) == LinkEngine::StDone) {
        result = true;
        sent.SetSource(Datas);
        echo.SetSource(m_engine.LastPayload());
        const auto token = [](const clsToken& t, int i) {
            return i < t.TokenCount() ? t.Tokens(i) : QString();
        };
        for (int gas = 0; gas < 2; ++gas) {
            const QString value = token(sent, gas);
            if (token(echo, gas) != value) {
                result = false;
                failes += QLatin1Char('1');
                continue;
            }
            failes += QLatin1Char('0');
            if (clsInstrument* instrument = m_engine.Instrument()) {
                if (const auto single = modHexSingle::HexToSingle(value))
                    instrument->SetSpanData(gas, *single);
                instrument->SetChange_SpanData(gas, false);
            }
        }
    }
    m_engine.WriteSerialLog(result ? QStringLiteral("--- Calibration Factor Download Finished---.")
                                   : QStringLiteral("--- Calibration Factor Download Failed--- ( ") + failes
                                         + QStringLiteral(" )"));
    return result;
}

// --- switching off -------------------------------------------------------------------------------

bool InstrumentCommands::BodyPowerOff()
{
    m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextPowerOffStarted));
    // The line drops once the instrument is off, so the answer may well be missing; whether it
    // acknowledged is logged and kept for the main window, the result stays True.
    m_powerOffAcknowledged =
        m_engine.Exchange(QStringLiteral("RO,W,"), LinkEngine::StWriting) == LinkEngine::StDone;
    // An instrument that answered at all (a refusal too) was there and on when it was told; one
    // that did not answer (no instrument, a pulled cable) was never told.
    m_engine.SetSwitchOffAnswered(m_powerOffAcknowledged || m_engine.BytesReceived());
    m_engine.WriteSerialLog(m_powerOffAcknowledged ? QStringLiteral("RO,W acknowledged")
                                                   : QStringLiteral("RO,W not acknowledged"));
    m_engine.CloseAfterPowerOff(kPowerOffTicks);
    m_engine.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextPowerOffFinished));
    return true;
}
