// The default instrument: the gas settings and options that the settings file keeps as defaults
// ("Gas Inst", "DefaultValue1", "DefaultValue2" lines), held as a clsInstrument for the whole run.
#pragma once

#include "core/Settings.h"
#include "instrument/clsInstrument.h"

namespace modMain {

// The one default instrument (created on first use).
clsInstrument& DefaultInstrument();

// Applies what the settings file gave: DefaultValue1 and DefaultValue2 when present, then each
// Gas Inst line present, channel by channel, in the order the line carries its values. Values go
// through the instrument's own sets, so a channel the instrument does not have keeps only what
// the unguarded members (alarm levels) accept.
void ApplySettingsToInstrument(const Settings& settings, clsInstrument& instrument);

// Takes the instrument's values back into the record before the settings file is written:
// DefaultValue1, DefaultValue2 and the Gas Inst lines of channels 1 and 2 (channel 3's line is
// kept as it was read).
void StoreInstrumentInSettings(const clsInstrument& instrument, Settings& settings);

// The built-in two-gas defaults (CH4 and O2), applied to a channel only while its full scale
// reads exactly 0; the lock flag and factory span value of that channel go into settings.
void ApplyBuiltInGasDefaults(clsInstrument& instrument, Settings& settings);

}  // namespace modMain
