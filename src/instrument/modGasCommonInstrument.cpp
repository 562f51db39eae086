#include "instrument/modGasCommonInstrument.h"

#include "instrument/clsInstrument.h"

#include <QLocale>

namespace {

bool IsEmptyGasInfo(const QString& gasInfo)
{
    return gasInfo.size() == 33 && gasInfo.count(QLatin1Char('*')) == 33;
}

// A number field of the record. The instrument writes "." as its decimal point; a "," is read
// the same way so that a field written in a decimal-comma locale reads alike.
bool ReadNumberField(const QString& field, float& value)
{
    QString text = field.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float v = QLocale::c().toFloat(text, &ok);
    if (ok)
        value = v;
    return ok;
}

// Characters after the first "." up to the end of the text, blanks included.
int16_t DecimalsOfField(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? int16_t(0) : static_cast<int16_t>(text.size() - dot - 1);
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
    instrument.SetGasPoint(gas, DecimalsOfField(stepText));
    instrument.SetGasUnit(gas, gasInfo.mid(29, 4).trimmed());
    return true;
}

}  // namespace modGasCommon
