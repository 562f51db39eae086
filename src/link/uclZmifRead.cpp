// Reading settings and results from the instrument into a clsInstrument: the whole instrument
// from the read table, or one command at a time. Each request is one exchange through the
// engine, which owns every retry and time-out.
#include "link/ReadTable.h"
#include "link/uclZmif.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommonInstrument.h"

namespace {
const QString kEmptyGasInfo(33, QLatin1Char('*'));
} // namespace

bool uclZmif::ReadExchange(const QString& commandText, bool interMessage)
{
    SetStatus(StReading);
    DataSend(BuildFrame(commandText, QChar(ZmFrame::EOT)), true);
    // With no instrument the engine guards nothing: no time-out would ever end the wait.
    if (m_linkState == LinkNone) {
        SetStatus(StFailed);
        return false;
    }
    WaitWhile([this, interMessage] {
        // Progress texts the instrument object collected go out while the read waits.
        if (m_instrument && !m_instrument->MessageString().isEmpty()) {
            const QString text = m_instrument->MessageString();
            m_instrument->SetMessageString(QString());
            if (interMessage)
                emit InterMessage(text);
            else
                emit InstMessage(text);
        }
        return m_status == StReading;
    });
    return m_status == StDone;
}

bool uclZmif::ReadSlots(int to)
{
    const auto& table = ReadTable::Slots();
    for (int slot = 0; slot <= to; ++slot) {
        if (table[size_t(slot)].isEmpty())
            continue;
        if (!ReadExchange(table[size_t(slot)], false))
            return false; // Status stays 7 or 8; what was read stays in the object
    }
    return true;
}

bool uclZmif::GetInstrument(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    SetCancel(false);
    m_instrument = iObj;
    iObj->ClearDatas();
    iObj->SetFailLine(QString());
    return ReadSlots(ReadTable::kLastSlot);
}

bool uclZmif::GetRomNo(clsInstrument* iObj)
{
    if (!iObj)
        return false;
    SetCancel(false);
    m_instrument = iObj;
    iObj->SetFailLine(QString());
    return ReadSlots(4);
}

bool uclZmif::GetInstPart(const QString& strCmd, clsInstrument* iObj)
{
    clsInstrument* const held = m_instrument;
    SetCancel(false);
    m_instrument = iObj;
    if (iObj)
        iObj->SetFailLine(QString());
    const bool done = ReadExchange(strCmd, false);
    m_instrument = held;
    return done;
}

bool uclZmif::GetLatestResults(const QString& commandText, clsInstrument* iObj)
{
    if (!iObj)
        return false;
    m_instrument = iObj;
    if (ReadExchange(commandText, true))
        return true;
    SetStatus(StConnectedIdle);
    return false;
}

bool uclZmif::GetLatestHistory(clsInstrument* iObj)
{
    return GetLatestResults(QStringLiteral("SO,R,"), iObj);
}

bool uclZmif::GetLatestBumpHistory(clsInstrument* iObj)
{
    return GetLatestResults(QStringLiteral("BO,R,"), iObj);
}

bool uclZmif::GetGasInfo(clsInstrument* iObj)
{
    if (GetInstPart(QStringLiteral("GJ,R,"), iObj))
        return true;
    SetStatus(StConnectedIdle);
    if (iObj)
        for (int16_t gas = 0; gas < 2; ++gas)
            modGasCommon::ParseGasInfo(kEmptyGasInfo, *iObj, gas);
    return false;
}

bool uclZmif::GetAutoCalDensty(clsInstrument* iObj)
{
    if (GetInstPart(QStringLiteral("SA,R,"), iObj))
        return true;
    SetStatus(StConnectedIdle);
    if (iObj)
        for (int gas = 0; gas < 2; ++gas)
            iObj->SetAutoCalib(gas, -101.0f); // flags raised: the next upload sends them
    return false;
}
