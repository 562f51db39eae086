#pragma once
// The program's preferences as kept in ZL4.ini: one plain record, modMain::Settings, read at
// start-up (LoadSettingsFile) and written at exit (SaveSettingsFile, core/SettingsFile.h).
//
// A fresh record holds the built-in values, so a setting that the file does not mention keeps them.
// Values that belong to other objects are kept here as data and applied by their owners:
//  * GasInst (the "Gas Inst" lines) and DefaultValue1/DefaultValue2: values of the default
//    instrument; the instrument code applies what was read and fills them back before writing.
//  * SizeValues, DataSelect, ScaleColor/BackColor/CursorColor, GraphColors, DisplayFont: the main
//    window applies them and copies its current state back before writing.
//  * The deletion password is kept only as a hash (core/AppPassword.h).
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace modMain {

// One entry of the default gas table (channel x choice).
struct GasChoice {
    bool Enabled = false;
    QString Name;
    bool Locked = false;
    QString Unit;
    float FullScale = 0;
    float Digit = 0;
    int16_t Points = 0;
    float Warning = 0;
    float Alarm = 0;
    float STEL = 0;   // -101: none
    float TWA = 0;    // -101: none
    float AutoCal = 0;

    bool operator==(const GasChoice&) const = default;
};

inline constexpr int kGasChannels = 3;
inline constexpr int kGasChoices = 9;
using GasChoiceTable = std::array<std::array<GasChoice, kGasChoices>, kGasChannels>;

// The built-in default gas table: CH4 and "HC " on channel 0, O2 on 1, H2S on 2; the rest empty.
GasChoiceTable BuiltInGasTable();

// One channel of the default instrument as a "Gas Inst" line carries it.
struct GasInstValues {
    QString gasName;
    bool GasEnabled = false;
    int16_t GasPoint = 0;
    QString GasUnit;
    float Warning = 0;
    float Alarm = 0;
    float Stel = 0;  // -101: none (a -1 in the file reads as -101)
    float Twa = 0;   // -101: none
    float GasDesit = 0;
    float GasFullScale = 0;
    float AutoCalib = 0;

    bool operator==(const GasInstValues&) const = default;
};

// DefaultValue1: instrument-wide defaults offered for a new set-up.
struct DefaultValue1Values {
    int16_t CalLimit = 90;
    int16_t LcdBackLight = 30;
    int16_t AlarmMode = 1;
    int16_t Intervals = 5;
    int16_t DispCalLimit = 0;
    int16_t CalCheck = 0;

    bool operator==(const DefaultValue1Values&) const = default;
};

// DefaultValue2.
struct DefaultValue2Values {
    int16_t LogOverWrite = 1;
    int16_t FlowValue = 128;
    int16_t AlarmO2 = 1;
    int16_t AutoZero = 0;
    int16_t DemandZero = 1;

    bool operator==(const DefaultValue2Values&) const = default;
};

struct FontSetting {
    QString Name;  // empty: the platform's default face
    float Size = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const FontSetting&) const = default;
};

struct WindowSize {
    int16_t State = 1;  // as the file stores it; the window maps it
    float Width = 7680;   // twips
    float Height = 5760;  // twips

    bool operator==(const WindowSize&) const = default;
};

// Print line widths work from 1 to 100; outside, the built-in width 1 applies.
inline constexpr float kPrintWidthLeast = 1;
inline constexpr float kPrintWidthMost = 100;

// Colours are 32-bit numbers with red in the lowest byte, then green, then blue.
inline constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct Settings {
    int32_t ExecuteCount = 0;
    bool SerialLogFile = false;
    QString FactoryRecordSuffix;
    int16_t IrCommNum = 4;
    QString CommSettings = QStringLiteral("921600,n,8,1");
    int16_t Timeout = 3;
    int16_t Delay = 100;
    int16_t Retry = 3;
    bool AutoLoad = false;
    bool AutoRemoveData = false;
    bool AutoTerminate = false;
    FontSetting DisplayFont;
    int32_t ScaleColor = 1;
    int32_t BackColor = 15790320;
    int32_t CursorColor = 16728128;
    std::array<int32_t, 3> GraphColors{Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 128, 0)};
    int16_t LimitDays = 0;
    std::array<float, 3> CalibRange{50, 12, 25};
    std::optional<DefaultValue1Values> DefaultValue1;  // set when the file has the line
    std::optional<DefaultValue2Values> DefaultValue2;
    std::array<std::optional<GasInstValues>, 3> GasInst;  // by channel index 0..2
    std::array<bool, 3> GasLocked{false, false, false};
    std::array<float, 3> FactAutoCal{-101, -101, -101};
    GasChoiceTable GasTable = BuiltInGasTable();
    std::optional<std::array<bool, 3>> DataSelect;  // chkLog 0..2: serial no., station ID, user ID
    std::optional<WindowSize> SizeValues;
    std::array<float, 2> PrtWidth{1, 1};
    QString AppPasswordHash;  // libsodium password hash; empty: the built-in password applies
    QString DataLocation;     // empty: the application folder
    int16_t CalUnitOnWait = 45;
    int16_t CalSpanOnWait = 90;
    int16_t CalSpanOffWait = 45;
    bool CompletelyView = true;
    bool CompletelyRead = false;
    int16_t TrendSearchBefore = -30;
    int16_t TrendSearchAfter = 45;

    bool operator==(const Settings&) const = default;
};

// The program's settings for the whole run.
inline Settings CurrentSettings;

// The built-in values that are put back before the settings file is read again (at start-up and
// at the restart after the instrument was switched off): DataLocation = appFolder, the graph
// colours, the font size, the calibration ranges, print widths and waiting times where they are
// unset, and the two Completely switches. Values the file gave elsewhere stay.
void ApplyBuiltInDefaults(Settings& settings, const QString& appFolder);

}  // namespace modMain
