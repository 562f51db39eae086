/*
 * Moves the default instrument's values between the settings record and one shared clsInstrument,
 * and fills in built-in gas defaults. Loading goes through the instrument's setters, and saving
 * copies its getters back into the record. The built-in defaults touch only channels whose full
 * scale is still 0. Run after the settings are applied, they leave alone every channel the file
 * gave a nonzero full scale.
 */
#include "instrument/DefaultInstrument.h"

namespace modMain {

clsInstrument& DefaultInstrument()
{
    // A function-local static: built on the first call, and every later call returns the same
    // object.
    static clsInstrument instrument;
    return instrument;
}

void ApplySettingsToInstrument(const Settings& settings, clsInstrument& instrument)
{
    // A section the settings record lacks leaves the instrument's current values for those options
    // untouched.
    if (settings.DefaultValue1) {
        const DefaultValue1Values& v = *settings.DefaultValue1;
        instrument.SetCalLimit(v.CalLimit);
        instrument.SetLcdBackLight(v.LcdBackLight);
        instrument.SetAlarmMode(v.AlarmMode);
        instrument.SetIntervals(v.Intervals);
        instrument.SetDispCalLimit(v.DispCalLimit);
        instrument.SetCalCheck(v.CalCheck);
    }
    if (settings.DefaultValue2) {
        const DefaultValue2Values& v = *settings.DefaultValue2;
        instrument.SetLogOverWrite(v.LogOverWrite);
        instrument.SetFlowValue(v.FlowValue);
        instrument.SetAlarmO2(v.AlarmO2);
        instrument.SetAutoZero(v.AutoZero);
        instrument.SetDemandZero(v.DemandZero);
    }
    // The index into GasInst is the channel number passed to each setter; an empty entry skips
    // that channel.
    for (int i = 0; i < static_cast<int>(settings.GasInst.size()); ++i) {
        if (!settings.GasInst[static_cast<size_t>(i)])
            continue;
        const GasInstValues& g = *settings.GasInst[static_cast<size_t>(i)];
        instrument.SetgasName(i, g.gasName);
        instrument.SetGasEnabled(i, g.GasEnabled);
        instrument.SetGasPoint(i, g.GasPoint);
        instrument.SetGasUnit(i, g.GasUnit);
        instrument.SetWarning(i, g.Warning);
        instrument.SetAlarm(i, g.Alarm);
        instrument.SetStel(i, g.Stel);
        instrument.SetTwa(i, g.Twa);
        instrument.SetGasDesit(i, g.GasDesit);
        instrument.SetGasFullScale(i, g.GasFullScale);
        instrument.SetAutoCalib(i, g.AutoCalib);
    }
}

void StoreInstrumentInSettings(const clsInstrument& instrument, Settings& settings)
{
    // Both option sections are always written back, so they are present in the record afterwards
    // even if the file had none.
    DefaultValue1Values v1;
    v1.CalLimit = instrument.CalLimit();
    v1.LcdBackLight = instrument.LcdBackLight();
    v1.AlarmMode = instrument.AlarmMode();
    v1.Intervals = instrument.Intervals();
    v1.DispCalLimit = instrument.DispCalLimit();
    v1.CalCheck = instrument.CalCheck();
    settings.DefaultValue1 = v1;

    DefaultValue2Values v2;
    v2.LogOverWrite = instrument.LogOverWrite();
    v2.FlowValue = instrument.FlowValue();
    v2.AlarmO2 = instrument.AlarmO2();
    v2.AutoZero = instrument.AutoZero();
    v2.DemandZero = instrument.DemandZero();
    settings.DefaultValue2 = v2;

    // Only the first kGasChannels entries of GasInst are overwritten; any entry past them keeps
    // what it held.
    for (int i = 0; i < clsInstrument::kGasChannels; ++i) {
        GasInstValues g;
        g.gasName = instrument.gasName(i);
        g.GasEnabled = instrument.GasEnabled(i);
        g.GasPoint = instrument.GasPoint(i);
        g.GasUnit = instrument.GasUnit(i);
        g.Warning = instrument.Warning(i);
        g.Alarm = instrument.Alarm(i);
        g.Stel = instrument.Stel(i);
        g.Twa = instrument.Twa(i);
        g.GasDesit = instrument.GasDesit(i);
        g.GasFullScale = instrument.GasFullScale(i);
        g.AutoCalib = instrument.AutoCalib(i);
        settings.GasInst[static_cast<size_t>(i)] = g;
    }
}

void ApplyBuiltInGasDefaults(clsInstrument& instrument, Settings& settings)
{
    struct Channel {
        const char* name;
        int16_t point;
        const char* unit;
        float warning, alarm, desit, fullScale, autoCal;
    };
    // Row i holds the defaults for channel i.
    static const Channel channels[] = {
        {"CH4", 0, "%LEL", 10.0f, 50.0f, 1.0f, 100.0f, 50.0f},
        {"O2", 1, "%", 19.5f, 23.5f, 0.1f, 40.0f, 12.0f},
    };
    for (int i = 0; i < clsInstrument::kGasChannels; ++i) {
        // The test is exact: any nonzero full scale, however small, keeps the channel's own
        // values.
        if (instrument.GasFullScale(i) != 0.0f)
            continue;
        const Channel& c = channels[i];
        instrument.SetgasName(i, QString::fromLatin1(c.name));
        instrument.SetGasEnabled(i, true);
        // A defaulted channel is also marked unlocked in the settings.
        settings.GasLocked[static_cast<size_t>(i)] = false;
        instrument.SetGasPoint(i, c.point);
        instrument.SetGasUnit(i, QString::fromLatin1(c.unit));
        instrument.SetWarning(i, c.warning);
        instrument.SetAlarm(i, c.alarm);
        // Stel and Twa get -1 on every defaulted channel rather than a value from the table.
        instrument.SetStel(i, -1.0f);
        instrument.SetTwa(i, -1.0f);
        instrument.SetGasDesit(i, c.desit);
        instrument.SetGasFullScale(i, c.fullScale);
        instrument.SetAutoCalib(i, c.autoCal);
        // Example: channel 0 with full scale 0 becomes CH4 in %LEL with warning 10, alarm 50 and
        // full scale 100, and both its auto-calibration and FactAutoCal[0] become 50.
        settings.FactAutoCal[static_cast<size_t>(i)] = c.autoCal;
    }
}

}  // namespace modMain
