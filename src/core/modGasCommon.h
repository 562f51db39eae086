#pragma once
// Readings, special values and gas descriptions turned into texts, and back.
// A number from -101 downwards stands for a state instead of a value (SpecialReadingCode).
#include "core/Vb.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace modGasCommon {

enum SpecialReadingCode : int16_t {
    NoValue = -101,
    Normal = -102,
    Warning = -103,
    Alarm = -104,
    Stel = -105,
    Twa = -106,
    Over = -107,
    Down = -108,
    Panic = -109,
    AlarmH = -110,
    Minus = -111,
    A1H = -112,
    TempWarn = -113,
    TempNg = -114,
    BlankDash = -118,
    BlankStar = -121,
    FailAir = -130,
    FailSpan = -131,
    FailSensor = -132,
    FailCom = -133,
    FailRam = -134,
    FailRom = -135,
    FailExt = -136,
    FailFol = -137,
    FailBump = -138,
    FailISens = -139,
    FailN2C = -140,
    FailAlk = -150,
    FailLiIon = -151,
    FailFlow = -152,
    FailRam2 = -153,
    FailRom2 = -154,
    FailFram = -155,
    FailFla = -156,
    FailClo = -157,
    CheckNormal = -158,
    FailBkb = -159,
    FailSub = -160,
    FailAcc = -161,
    FailTep = -162,
    FailBle = -163,
    OkAcc = -164,
    OkBle = -165,
    CalOn = -170,
    CalOff = -171,
    Clear = -172,
    UnitLel = -173,
    UnitPpm = -174,
    UnitVol = -175,
    EleOn = -176,
    EleOff = -177,
    CatOn = -178,
    CatOff = -179,
    Air = -180,
    N2Adj = -181,
    Station = -182,
    MinusWarning = -193,
    MinusAlarm = -194,
    MinusStel = -195,
    MinusTwa = -196,
    MinusOver = -197,
    MinusDown = -198,
    MinusPanic = -199,
    MinusAlarmH = -200,
    MinusMinus = -201,
    DownEvent = -208,
    PanicEvent = -209,
    MinusA1H = -210,
    TempNormal = -298,
};

// Raw words of the memory image that mark a missing sample.
inline constexpr float kRawBlankFFFF = 65535.0f;
inline constexpr float kRawBlankFF07 = 65287.0f;
inline constexpr float kRawBlankDDDD = 56797.0f;

// A reading or special value as shown in grids, exports and printouts; sets modMain::LastTextKind
// (0 number, 1 state, 2/3 failure, 4 mode/event, 9 blank marker). A NaN or infinite value shows
// "*****" (class 9), as FormatGasValue does.
QString StatusText(float value, int16_t decimals);
// The number StatusText's text of a reading reads back as a Single, without making the text;
// none when that text is a word ("-----", "ALARM", ...) or does not read back.
std::optional<float> StatusNumber(float value, int16_t decimals);
// The short text of an event code; empty for codes without one.
QString StatusCodeText(int32_t code);
// The instrument's status number (decimal text) to its code: 0 for a text that is not a number,
// -101 for a number without an entry. Throws std::overflow_error outside the 16-bit range.
int16_t StatusNumberToCode(const QString& statusText);
// The code of the highest alarm in an alarm-flag byte (STEL, TWA, OVER, ALARM, WARNING in this order).
int16_t FlagsToCode(int16_t flags);
// A reading or setting received as text: its value, or the code of its word ("OVER", "WARNING", ...).
// Texts starting with "FAI", "MAX" or "MIN" carry no value and give -101, as does any other word.
// A number beyond the single range gives -101 too: it never fails.
float ParseReadingText(const QString& readingText);
// A 16-bit count of the memory image: up to 0xD000 as it stands, above it in hundreds.
float DecodeCount(int32_t raw);

// --- Gas value texts ---

// The pattern for 0..9 decimals ("#0", "#0.0", ...); "" for any other value.
QString DecimalsFormat(int16_t decimals);
// A reading with range selection, over-range words and blank markers. `unitOut` is read and
// written: arriving non-empty, the unit is returned apart in it; arriving empty, it follows the text.
QString FormatGasValue(float value, int16_t decimals, float upperLimit, float fullScale, int16_t decimalsLow,
                       float fullScaleLow, int16_t lowFlag, const QString& unit, const QString& unitLow,
                       QString& unitOut);
// What AppendGasValue wrote: a number, or a word ("-----", "*****", "-OVER", "OVER", "over");
// the unit that goes with it (that of the chosen range for a number and an over-range word,
// none for the others). The unit points to the caller's `unit` or `unitLow`.
struct GasValueWritten {
    bool number = false;
    const QString* unit = nullptr;
};
// The text of FormatGasValue appended to `out` (no text of its own: an export writes every reading
// straight into its line), its unit apart.
GasValueWritten AppendGasValue(QString& out, float value, int16_t decimals, float upperLimit, float fullScale,
                               int16_t decimalsLow, float fullScaleLow, int16_t lowFlag, const QString& unit,
                               const QString& unitLow, const vb::NumberSeparators& separators);
// The same with the unit in the text, as grids show a reading.
QString FormatGasValue(float value, int16_t decimals, float upperLimit, float fullScale, int16_t decimalsLow,
                       float fullScaleLow, int16_t lowFlag, const QString& unit, const QString& unitLow);
QString UnitSuffix(int16_t unitCode, float ratio, float value, float limit, const QString& overUnit,
                   const QString& unit);
QString OverRangeText(const QString& valueText, float fullScale);
// "name(full scale unit)", "name(unit)" for full scale -1, "----(---)" for a blank name.
QString GasTitle(const QString& name, const QString& unit, float fullScale, int16_t decimals);

// What a gas column title needs of an instrument or a log record. The instrument and the log
// record classes implement it; IsTrendRecord() is true for the interval and alarm trends, whose
// third channel is the temperature.
struct GasColumnInfo {
    QString name;
    float fullScale = 0;
    int16_t decimals = 0;
    QString unit;
};
class GasColumnSource {
public:
    virtual ~GasColumnSource() = default;
    virtual GasColumnInfo GasColumn(int16_t gas) const = 0;
    virtual bool IsTrendRecord() const { return false; }
};
// The heading of gas `gas` of a record; "----(---)" for no record or a blank name.
QString GasColumnTitle(const GasColumnSource* record, int16_t gas);

// A value that does not fit the instrument's 8-character field.
class ValueTooWide : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A value for a command to the instrument: right-aligned in 8 characters with "." as decimal point,
// "********" for a negative value. Throws ValueTooWide for a value whose text is longer than 8
// characters (or not finite): cutting it would send another number.
QString UploadValueText(float value, int16_t decimals);

// Characters after the first "." up to the end (blanks included); 0 without ".".
int16_t DecimalsOfText(const QString& numberText);
// value brought to the nearest multiple of step (halves to even); 0 for a negative value or step 0.
float SnapToStep(float value, float step);
// The position of an interval-trend time (seconds) in the settings page's list; 5 for any other time.
int16_t IntervalIndex(int16_t seconds);

}  // namespace modGasCommon
