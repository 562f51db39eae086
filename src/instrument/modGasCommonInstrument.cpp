/*
 * Fills an instrument's gas channel from a fixed-width 33-character gas-info record, and builds a
 * channel's column title from the instrument. ParseGasInfo cuts the record by position (name
 * 3..12, full scale 13..20, step 21..28, unit 29..32) and stores each field through clsInstrument
 * setters. InstrumentGasColumns adapts the instrument to GasColumnSource, so the shared title
 * builder can read it.
 */
#include "instrument/modGasCommonInstrument.h"

#include "instrument/clsInstrument.h"

#include "core/modMainText.h"

#include <exception>

namespace {

// Both checks are needed. A 33-character record with any other character in it is parsed as a
// fitted channel, and so is a shorter all-star text.
bool IsEmptyGasInfo(const QString& gasInfo)
{
    return gasInfo.size() == 33 && gasInfo.count(QLatin1Char('*')) == 33;
}

// A number field of the record; false when it is not a number.
bool ReadNumberField(const QString& field, float& value)
{
    try {
        value = modMain::TextToSingle(field);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

namespace modGasCommon {

bool ParseGasInfo(const QString& gasInfo, clsInstrument& instrument, int16_t gas)
{
    instrument.SetTableNo(gas, 0);
    if (IsEmptyGasInfo(gasInfo)) {
        instrument.SetgasName(gas, QString());
        instrument.SetGasEnabled(gas, false);
        instrument.SetGasFullScale(gas, -101.0f);
        instrument.SetGasDesit(gas, 0.0f);
        instrument.SetGasPoint(gas, -101);
        instrument.SetGasUnit(gas, QString());
        instrument.SetWarning(gas, -101.0f);
        instrument.SetAlarm(gas, -101.0f);
        instrument.SetStel(gas, -101.0f);
        instrument.SetTwa(gas, -101.0f);
        instrument.SetAutoCalib(gas, -101.0f);
        return true;
    }
    instrument.SetgasName(gas, gasInfo.mid(3, 10).trimmed());
    instrument.SetGasEnabled(gas, true);
    float fullScale = 0.0f;
    if (!ReadNumberField(gasInfo.mid(13, 8), fullScale))
        return false;
    instrument.SetGasFullScale(gas, fullScale);
    const QString stepText = gasInfo.mid(21, 8);
    float step = 0.0f;
    if (!ReadNumberField(stepText, step))
        return false;
    instrument.SetGasDesit(gas, step);
    // Both the step value and, through DecimalsOfText, the stored decimals come from the same step
    // text, so the two cannot disagree.
    instrument.SetGasPoint(gas, DecimalsOfText(stepText));
    instrument.SetGasUnit(gas, gasInfo.mid(29, 4).trimmed());
    return true;
}

GasColumnInfo InstrumentGasColumns::GasColumn(int16_t gas) const
{
    return {instrument_.gasName(gas), instrument_.GasFullScale(gas), instrument_.GasPoint(gas),
            instrument_.GasUnit(gas)};
}

QString GasColumnTitle(const clsInstrument& instrument, int16_t gas)
{
    // The adapter holds only a reference, so it is built here and lives just for the delegated
    // call.
    const InstrumentGasColumns source(instrument);
    return GasColumnTitle(&source, gas);
}

}  // namespace modGasCommon
