/*
 * Holds the built-in gas table and the defaults put back before the settings file is read.
 * BuiltInGasTable fills four choices through Choice and leaves every other entry
 * default-constructed and disabled. ApplyBuiltInDefaults overwrites some fields outright and fills
 * others only where they are zero or out of range.
 */
#include "core/Settings.h"

namespace modMain {

namespace {

// Every choice made here is enabled and unlocked. Points comes before digit in the arguments,
// unlike in the struct.
GasChoice Choice(const char* name, const char* unit, int16_t points, float digit, float fullScale, float warning,
                 float alarm, float stel, float twa, float autoCal)
{
    GasChoice c;
    c.Enabled = true;
    c.Name = QString::fromLatin1(name);
    c.Locked = false;
    c.Unit = QString::fromLatin1(unit);
    c.Points = points;
    c.Digit = digit;
    c.FullScale = fullScale;
    c.Warning = warning;
    c.Alarm = alarm;
    c.STEL = stel;
    c.TWA = twa;
    c.AutoCal = autoCal;
    return c;
}

}  // namespace

GasChoiceTable BuiltInGasTable()
{
    GasChoiceTable table{};
    table[0][0] = Choice("CH4", "%LEL", 0, 1, 100, 10, 50, -1, -1, 50);
    table[0][1] = Choice("HC ", "%LEL", 0, 1, 100, 10, 50, -1, -1, 50);
    table[1][0] = Choice("O2", "%", 1, 0.1f, 40, 19.5f, 23.5f, -1, -1, 12);
    table[2][0] = Choice("H2S", "ppm", 1, 0.5f, 100, 10, 30, 15, 10, 25);
    return table;
}

void ApplyBuiltInDefaults(Settings& settings, const QString& appFolder)
{
    settings.DataLocation = appFolder;
    settings.GraphColors = {Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 128, 0)};
    settings.DisplayFont.Size = 9;
    // Only a zero range is replaced, so a 0 at index 1 becomes 12, while a range that the file
    // gave stays.
    const std::array<float, 3> ranges{50, 12, 25};
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (settings.CalibRange[i] == 0)
            settings.CalibRange[i] = ranges[i];
    }
    for (float& width : settings.PrtWidth) {
        if (width < kPrintWidthLeast || width > kPrintWidthMost)
            width = 1;
    }
    if (settings.CalSpanOffWait == 0)
        settings.CalSpanOffWait = 45;
    if (settings.CalSpanOnWait == 0)
        settings.CalSpanOnWait = 90;
    if (settings.CalUnitOnWait == 0)
        settings.CalUnitOnWait = 45;
    settings.CompletelyView = true;
    settings.CompletelyRead = false;
}

}  // namespace modMain
