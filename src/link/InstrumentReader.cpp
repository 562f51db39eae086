/*
 * Reads the instrument by sending framed commands through the engine and waiting until the Status
 * says done, failed or cancelled; the engine stores each answer into whichever instrument is set
 * as filled. The full read and the identity read walk the read table under one Operation. A single
 * request swaps in its own instrument and puts the held one back afterwards. Failed
 * gas-information and auto-calibration reads leave fallback values in the instrument, and progress
 * texts it collects go out as signals while a read waits.
 */
#include "link/InstrumentReader.h"

#include "link/LinkEngine.h"
#include "link/ReadTable.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommonInstrument.h"

namespace {
// The text parsed into both gas channels when the gas information cannot be read.
const QString kEmptyGasInfo(33, QLatin1Char('*'));
} // namespace

InstrumentReader::InstrumentReader(LinkEngine& engine, QObject* parent) : QObject(parent), engine_(engine)
{}

bool InstrumentReader::ReadExchange(const QString& commandText, bool interMessage)
{
    // Runs at every wake-up of the wait; the text is cleared before it is emitted, so each
    // collected text goes out once.
    const auto relayMessages = [this, interMessage] {
        // Progress texts the instrument object collected go out while the read waits.
        clsInstrument* instrument = engine_.Instrument();
        if (instrument && !instrument->MessageString().isEmpty()) {
            const QString text = instrument->MessageString();
            instrument->SetMessageString(QString());
            if (interMessage)
                emit InterMessage(text);
            else
                emit InstMessage(text);
        }
    };
    // Only Status 6 counts as read: a failed (7) or cancelled (8) exchange returns false.
    return engine_.SendAndWait(ZmFrame::BuildFrame(commandText, QChar(ZmFrame::EOT)), LinkEngine::StReading,
                                relayMessages)
           == LinkEngine::StDone;
}

bool InstrumentReader::ReadSlots(int to)
{
    const auto& table = ReadTable::Slots();
    // `to` is included; slots whose table entry is empty send nothing.
    for (int slot = 0; slot <= to; ++slot) {
        if (table[size_t(slot)].isEmpty())
            continue;
        if (!ReadExchange(table[size_t(slot)], false))
            return false; // Status stays 7 or 8; what was read stays in the object
    }
    return true;
}

bool InstrumentReader::GetInstrument(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    // The slots are one operation: a cancel given during one stops the rest.
    const LinkEngine::Operation operation(engine_);
    // Any cancel left standing is withdrawn before the first slot, or the receive side would drop
    // its answers.
    engine_.SetCancel(false);
    engine_.SetFilledInstrument(iObj);
    iObj->ClearDatas();
    iObj->SetFailLine(QString());
    return ReadSlots(ReadTable::kLastSlot);
}

bool InstrumentReader::GetRomNo(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    const LinkEngine::Operation operation(engine_);
    engine_.SetCancel(false);
    engine_.SetFilledInstrument(iObj);
    iObj->SetFailLine(QString());
    return ReadSlots(ReadTable::kLastIdentitySlot);
}

bool InstrumentReader::GetInstPart(const QString& strCmd, clsInstrument* iObj)
{
    // Kept because SetFilledInstrument replaces the held instrument even with a null one.
    clsInstrument* const held = engine_.Instrument();
    engine_.SetCancel(false);
    engine_.SetFilledInstrument(iObj);
    if (iObj)
        iObj->SetFailLine(QString());
    const bool done = ReadExchange(strCmd, false);
    engine_.SetFilledInstrument(held);
    return done;
}

bool InstrumentReader::GetLatestResults(const QString& commandText, clsInstrument* iObj)
{
    if (!iObj)
        return false;
    engine_.SetFilledInstrument(iObj);
    if (ReadExchange(commandText, true))
        return true;
    // The link goes back to connected and idle instead of staying at the failed or cancelled
    // Status.
    engine_.SetStatus(LinkEngine::StConnectedIdle);
    return false;
}

bool InstrumentReader::GetLatestHistory(clsInstrument* iObj)
{
    return GetLatestResults(QStringLiteral("SO,R,"), iObj);
}

bool InstrumentReader::GetLatestBumpHistory(clsInstrument* iObj)
{
    return GetLatestResults(QStringLiteral("BO,R,"), iObj);
}

bool InstrumentReader::GetGasInfo(clsInstrument* iObj)
{
    if (GetInstPart(QStringLiteral("GJ,R,"), iObj))
        return true;
    engine_.SetStatus(LinkEngine::StConnectedIdle);
    if (iObj)
        for (int16_t gas = 0; gas < 2; ++gas)
            modGasCommon::ParseGasInfo(kEmptyGasInfo, *iObj, gas);
    return false;
}

bool InstrumentReader::GetAutoCalDensty(clsInstrument* iObj)
{
    if (GetInstPart(QStringLiteral("SA,R,"), iObj))
        return true;
    engine_.SetStatus(LinkEngine::StConnectedIdle);
    if (iObj)
        for (int gas = 0; gas < 2; ++gas)
            iObj->SetAutoCalib(gas, -101.0f); // flags raised: the next upload sends them
    return false;
}
