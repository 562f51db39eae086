// The gas texts that read or fill a clsInstrument: the gas-info record of the instrument and
// the title of an instrument's gas column.
#pragma once

#include "core/modGasCommon.h"

#include <QString>

#include <cstdint>

class clsInstrument;

namespace modGasCommon {

// Applies one 33-character gas-info record to channel `gas` through the instrument's set
// accessors (flags are raised as the sets raise them). 33 "*" describes an empty channel.
// False when the full scale or the step is not a number (a short record included); the values
// stored before that point (table number, name, enabled mark) keep their new values.
bool ParseGasInfo(const QString& gasInfo, clsInstrument& instrument, int16_t gas);

// An instrument seen as a source of gas column titles (name, full scale, decimals, unit).
class InstrumentGasColumns : public GasColumnSource {
public:
    explicit InstrumentGasColumns(const clsInstrument& instrument) : instrument_(instrument) {}
    GasColumnInfo GasColumn(int16_t gas) const override;

private:
    const clsInstrument& instrument_;
};

// "H2S(30.0ppm)" for the instrument's channel; "----(---)" when its name is blank.
QString GasColumnTitle(const clsInstrument& instrument, int16_t gas);

}  // namespace modGasCommon
