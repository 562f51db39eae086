/*
 * Turns readings and gas settings into texts and back. A reading at or below -101 is a state
 * rather than a number, and the kSpecials table gives each such code its display text, class,
 * short text and instrument status number. StatusText, StatusNumber, StatusCodeText and
 * StatusNumberToCode all read that one table. StatusText also records the class of what it
 * returned in modMain::LastTextKind on every path. FormatGasValue builds on AppendGasValue, which
 * chooses the range, checks blank markers and over-range values, and reports whether it wrote a
 * number and which unit goes with it.
 */
#include "core/modGasCommon.h"

#include "core/Vb.h"
#include "core/modMain.h"
#include "core/modMainText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace modGasCommon {

namespace {

// One special value: the text StatusText shows (nullptr: shown as a number), its class, the
// short text of StatusCodeText and the instrument's status number (-1: none).
struct Special {
    int16_t code;
    const char* display;
    int16_t kind;
    const char* shortText;
    int16_t statusNumber;
};

// Each code appears once, so FindSpecial's first match is the only match. Entries with a null
// display text (-208, -209) are shown as plain numbers by StatusText.
constexpr Special kSpecials[] = {
    {-101, "-----", 9, "", -1},
    {-102, "NORMAL", 1, "NORMAL", 0},
    {-103, "WARNING", 1, "WARNING", 1},
    {-104, "ALARM", 1, "ALARM", 2},
    {-105, "STEL", 1, "STEL", 3},
    {-106, "TWA", 1, "TWA", 4},
    {-107, "OVER", 1, "OVER", 5},
    {-108, "DOWN", 1, "DOWN", 64},
    {-109, "PANIC", 1, "PANIC", 65},
    {-110, "ALARM H", 1, "ALARM H", 11},
    {-111, "MINUS", 1, "MINUS", 12},
    {-112, "A-1H", 1, "A-1H", 15},
    {-113, "Temp WARN", 1, "Temp WARN", 66},
    {-114, "Temp NG", 1, "Temp NG", 67},
    {-118, "-----", 9, "*****", -1},
    {-121, "*****", 9, "NODATA", -1},
    {-130, "Fail(Air)", 2, "Fail(Air)", 16},
    {-131, "Fail(Span)", 2, "Fail(Span)", 17},
    {-132, "Fail(Sen.)", 2, "Fail(Sens.)", 18},
    {-133, "Fail(Com.)", 2, "Fail(Com.)", 19},
    {-134, "Fail(Ram)", 2, "Fail(Ram)", 20},
    {-135, "Fail(Rom)", 2, "Fail(Rom)", 21},
    {-136, "Fail(Ext.)", 2, "Fail(Ext.)", 22},
    {-137, "Fail(Fol.)", 2, "Fail(Fol.)", 23},
    {-138, "Fail(BUMP)", 2, "Fail(BUMP)", 24},
    {-139, "Fail(iSens)", 2, "Fail(iSen.)", 25},
    {-140, "Fail(N2C)", 2, "Fail(N2C)", 26},
    {-150, "Fail(ALK.)", 3, "Fail(ALK.)", 32},
    {-151, "Fail(Li-ion)", 3, "Fail(Li-ion)", 33},
    {-152, "Fail(FLOW)", 3, "Fail(FLOW)", 34},
    {-153, "Fail(RAM)", 3, "Fail(RAM)", 35},
    {-154, "Fail(ROM)", 3, "Fail(ROM)", 36},
    {-155, "Fail(FRAM)", 3, "Fail(FRAM)", 37},
    {-156, "Fail(FLA.)", 3, "Fail(FLA.)", 38},
    {-157, "Fail(CLO.)", 3, "Fail(CLO.)", 39},
    {-158, "NORMAL", 3, "NORMAL", 40},
    {-159, "Fail(BKB)", 3, "Fail(BKB)", 41},
    {-160, "Fail(SUB)", 3, "Fail(SUB)", 42},
    {-161, "Fail(ACC)", 3, "Fail(ACC)", 43},
    {-162, "Fail(TEP)", 3, "Fail(TEP)", 44},
    {-163, "Fail(BLE)", 3, "Fail(BLE)", 45},
    {-164, "OK(ACC)", 3, "OK(ACC)", 46},
    {-165, "OK(BLE)", 3, "OK(BLE)", 47},
    {-170, "CAL ON", 4, "CALON", 48},
    {-171, "CAL OFF", 4, "CALOFF", 49},
    {-172, "CLEAR", 4, "CLR", 50},
    {-173, "LEL", 4, "LEL", 51},
    {-174, "ppm", 4, "ppm", 52},
    {-175, "vol", 4, "vol", 53},
    {-176, "ELE ON", 4, "EL. ON", 54},
    {-177, "ELE OFF", 4, "EL.OFF", 55},
    {-178, "CAT ON", 4, "CATON", 56},
    {-179, "CAT OFF", 4, "CATOFF", 57},
    {-180, "AIR", 4, "AIR", 58},
    {-181, "N2ADJ", 4, "", 59},
    {-182, "STATION", 4, "", 60},
    {-193, "-WARNING", 1, "-WARNING", 6},
    {-194, "-ALARM", 1, "-ALARM", 7},
    {-195, "-STEL", 1, "-STEL", 8},
    {-196, "-TWA", 1, "-TWA", 9},
    {-197, "-OVER", 1, "-OVER", 10},
    {-198, "-DOWN", 1, "", 72},
    {-199, "-PANIC", 1, "", 73},
    {-200, "-ALARM H", 1, "-ALARM H", 13},
    {-201, "-MINUS", 1, "-MINUS", 14},
    {-208, nullptr, 0, "DOWN", -1},
    {-209, nullptr, 0, "PANIC", -1},
    {-210, "-A-1H", 1, "-A-1H", 79},
    {-298, "Temp NORMAL", 1, "Temp NORMAL", 78},
};

const Special* FindSpecial(double code)
{
    for (const Special& s : kSpecials) {
        // The match is exact: -102 finds NORMAL, but -102.5 finds nothing and is shown as a
        // number.
        if (code == s.code)
            return &s;
    }
    return nullptr;
}

bool IsDashMarker(float value)
{
    // These are the values that show as "-----": the codes -101 and -118 and the raw words FFFF
    // and FF07.
    return value == -101.0f || value == kRawBlankFFFF || value == -118.0f || value == kRawBlankFF07;
}

// A value that is no number at all (NaN or infinite, read from a damaged sample file) shows as
// unreadable like the "no data" marker, never as a formatted 0.
bool IsStarMarker(float value) { return value == -121.0f || value == kRawBlankDDDD || !std::isfinite(value); }

// The pattern of the helpers that allow only 0 to 3 decimals; made once, as every reading uses one.
const QString& SmallDecimalsFormat(int16_t decimals)
{
    static const QString patterns[4] = {DecimalsFormat(0), DecimalsFormat(1), DecimalsFormat(2), DecimalsFormat(3)};
    // Decimal counts outside 0..3 fall back to the pattern for 0 decimals ("#0"). The static array
    // is built on first use.
    return patterns[decimals >= 0 && decimals <= 3 ? decimals : 0];
}

}  // namespace

std::optional<float> StatusNumber(float value, int16_t decimals)
{
    // These checks mirror StatusText's first two branches, since those values show as "-----" or
    // "*****".
    if (value == kRawBlankFFFF || value == kRawBlankFF07 || value == kRawBlankDDDD || !std::isfinite(value))
        return std::nullopt;
    // Every special code lies at or below the highest one; a reading above it is a number.
    static constexpr double kHighestCode = [] {
        // The loop runs at compile time. With the table as it stands the result is -101, so any
        // reading above -101 skips the table search.
        double highest = kSpecials[0].code;
        for (const Special& s : kSpecials)
            highest = std::max<double>(highest, s.code);
        return highest;
    }();
    if (const Special* s = value <= kHighestCode ? FindSpecial(value) : nullptr; s != nullptr && s->display != nullptr)
        return std::nullopt;
    // The value is rounded as the text would show it. For example, 1.236 with 2 decimals gives
    // 1.24, as the text "1.24" would read back.
    const double shown = vb::SingleAsShown(value, SmallDecimalsFormat(decimals));
    if (std::fabs(shown) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;  // its text does not read back as a Single
    return static_cast<float>(shown);
}

QString StatusText(float value, int16_t decimals)
{
    if (value == kRawBlankFFFF || value == kRawBlankFF07) {
        // LastTextKind is set before each return, so callers can read the class of the text just
        // made.
        modMain::LastTextKind = 9;
        return QStringLiteral("-----");
    }
    if (value == kRawBlankDDDD || !std::isfinite(value)) {
        modMain::LastTextKind = 9;
        return QStringLiteral("*****");
    }
    if (const Special* s = FindSpecial(value); s != nullptr && s->display != nullptr) {
        modMain::LastTextKind = s->kind;
        return QString::fromLatin1(s->display);
    }
    modMain::LastTextKind = 0;
    // Class 0 marks a plain number, including codes with no display text such as -208.
    return vb::FormatSingle(value, SmallDecimalsFormat(decimals));
}

QString StatusCodeText(int32_t code)
{
    // The code must match exactly. For example, -121 gives "NODATA", -118 gives "*****", and -101
    // gives the empty text from its entry.
    const Special* s = FindSpecial(code);
    return s != nullptr ? QString::fromLatin1(s->shortText) : QString();
}

int16_t StatusNumberToCode(const QString& statusText)
{
    if (!vb::IsNumeric(statusText))
        return 0;
    // The text is read as a double first, then brought to a 16-bit integer.
    const int16_t number = vb::CInt(vb::CDbl(statusText));
    for (const Special& s : kSpecials) {
        // Entries with status number -1 are skipped. For example, "2" finds ALARM (-104) and "0"
        // finds NORMAL (-102).
        if (s.statusNumber >= 0 && s.statusNumber == number)
            return s.code;
    }
    return NoValue;
}

int16_t FlagsToCode(int16_t flags)
{
    // 255 is treated as no flags at all.
    if (flags <= 0 || flags == 255)
        return NoValue;
    // Highest alarm first.
    const struct {
        int bit;
        int16_t code;
    } order[] = {{0x08, Stel}, {0x10, Twa}, {0x80, Over}, {0x02, Alarm}, {0x01, Warning}};
    for (const auto& o : order) {
        // For example, flags 0x03 give Alarm, because 0x02 is tested before 0x01, and 0x09 gives
        // Stel. A byte with only 0x04, 0x20 or 0x40 set gives NoValue.
        if (flags & o.bit)
            return o.code;
    }
    return NoValue;
}

float ParseReadingText(const QString& readingText)
{
    if (modMain::IsNumericText(readingText)) {
        // A number beyond the single range (a garbled answer or memory image) is no usable value;
        // the text comes from outside, so it must not end the caller's work.
        try {
            return modMain::TextToSingle(readingText);
        } catch (const std::overflow_error&) {
            return NoValue;
        }
    }
    // Only the first three characters count, after blanks are trimmed and letters uppercased. For
    // example, " over 100" gives "OVE" and so Over.
    const QString word = readingText.trimmed().left(3).toUpper();
    const struct {
        const char* word;
        int16_t code;
    } words[] = {{"OVE", Over}, {"WAR", Warning}, {"ALR", Alarm}, {"STE", Stel}, {"TWA", Twa}, {"NOR", Normal}};
    for (const auto& w : words) {
        if (word == QLatin1String(w.word))
            return w.code;
    }
    return NoValue;  // "FAI", "MAX", "MIN" and any other word carry no value
}

float DecodeCount(int32_t raw)
{
    // For example, 53248 stays 53248, while 53250 becomes 53250 × 100 − 5274800 = 50200. The
    // product is formed in double before conversion.
    if (raw < 53249)
        return static_cast<float>(raw);
    return static_cast<float>(static_cast<double>(raw) * 100.0 - 5274800.0);
}

QString DecimalsFormat(int16_t decimals)
{
    if (decimals < 0 || decimals > 9)
        return {};
    if (decimals == 0)
        return QStringLiteral("#0");
    // For example, 2 decimals give "#0.00".
    return QStringLiteral("#0.") + QString(decimals, QChar('0'));
}

QString FormatGasValue(float value, int16_t decimals, float upperLimit, float fullScale, int16_t decimalsLow,
                       float fullScaleLow, int16_t lowFlag, const QString& unit, const QString& unitLow)
{
    QString unitText;
    return FormatGasValue(value, decimals, upperLimit, fullScale, decimalsLow, fullScaleLow, lowFlag, unit, unitLow,
                          unitText);
}

QString FormatGasValue(float value, int16_t decimals, float upperLimit, float fullScale, int16_t decimalsLow,
                       float fullScaleLow, int16_t lowFlag, const QString& unit, const QString& unitLow,
                       QString& unitOut)
{
    QString text;
    const GasValueWritten written = AppendGasValue(text, value, decimals, upperLimit, fullScale, decimalsLow,
                                                   fullScaleLow, lowFlag, unit, unitLow, vb::UserSeparators());
    // A unit asked for apart is set even for a blank or "-OVER" word, where written.unit is null
    // and unitOut becomes empty.
    if (!unitOut.isEmpty()) {
        unitOut = written.unit != nullptr ? *written.unit : QString();
        return text;
    }
    // With the unit in the text, an over-range word stands alone.
    if (written.number) {
        text += u' ';
        text += *written.unit;
    }
    return text;
}

GasValueWritten AppendGasValue(QString& out, float value, int16_t decimals, float upperLimit, float fullScale,
                               int16_t decimalsLow, float fullScaleLow, int16_t lowFlag, const QString& unit,
                               const QString& unitLow, const vb::NumberSeparators& separators)
{
    if (IsDashMarker(value)) {
        out += QLatin1String("-----");
        return {};
    }
    if (IsStarMarker(value)) {
        out += QLatin1String("*****");
        return {};
    }
    // For example, with upper limit 100, a value of -10.5 gives "-OVER", while -10 is not below
    // -10 and goes on to be formatted.
    if (upperLimit > 0 && value < -(upperLimit / 10.0f)) {
        out += QLatin1String("-OVER");
        return {};
    }
    // Any non-zero lowFlag selects the low range's decimals, unit and full scale together.
    const bool low = lowFlag != 0;
    const int16_t chosenDecimals = low ? decimalsLow : decimals;
    const QString& chosenUnit = low ? unitLow : unit;
    const float chosenFullScale = low ? fullScaleLow : fullScale;

    const qsizetype start = out.size();
    const float shown = vb::AppendSingle(out, value, SmallDecimalsFormat(chosenDecimals), separators);
    // This test uses the main full scale even when the low range is chosen. The number already
    // appended is removed again.
    if (fullScale == -101.0f) {
        out.truncate(start);
        out += QLatin1String("-----");
        return {};
    }
    // The test uses the value as shown, after rounding.
    if (shown > chosenFullScale) {
        out.truncate(start);
        out += low ? QLatin1String("over") : QLatin1String("OVER");
        // The returned unit points into the caller's unit or unitLow, so it stays valid only while
        // those strings live.
        return {false, &chosenUnit};
    }
    return {true, &chosenUnit};
}

QString UnitSuffix(int16_t unitCode, float ratio, float value, float limit, const QString& overUnit,
                   const QString& unit)
{
    // A positive ratio takes the unit from the unit code alone. Any code other than LEL, ppm and
    // vol gives no suffix.
    if (ratio > 0) {
        switch (unitCode) {
        case UnitLel: return QStringLiteral(" %LEL");
        case UnitPpm: return QStringLiteral(" ppm");
        case UnitVol: return QStringLiteral(" vol%");
        default: return {};
        }
    }
    if (!overUnit.isEmpty() && value > limit)
        return ' ' + overUnit;
    return ' ' + unit;
}

QString OverRangeText(const QString& valueText, float fullScale)
{
    if (fullScale == -101.0f)
        return QStringLiteral("-----");
    // Texts that are not numbers, such as words already made, pass through unchanged.
    if (!modMain::IsNumericText(valueText))
        return valueText;
    float v = 0;
    try {
        v = modMain::TextToSingle(valueText);
    } catch (const std::overflow_error&) {
        return QStringLiteral("OVER");  // beyond the single range: beyond any full scale too
    }
    // A negative value is also shown as "OVER".
    return v >= 0 && v <= fullScale ? valueText : QStringLiteral("OVER");
}

QString GasTitle(const QString& name, const QString& unit, float fullScale, int16_t decimals)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("----(---)");
    if (fullScale == -1.0f)
        return name + '(' + unit + ')';
    // For example, "CO", "ppm", full scale 500 and 0 decimals give "CO(500ppm)".
    return name + '(' + vb::FormatSingle(fullScale, DecimalsFormat(decimals)) + unit + ')';
}

QString GasColumnTitle(const GasColumnSource* record, int16_t gas)
{
    if (record == nullptr)
        return QStringLiteral("----(---)");
    const GasColumnInfo info = record->GasColumn(gas);
    if (info.name.trimmed().isEmpty())
        return QStringLiteral("----(---)");
    // This check comes after the blank-name test, so a trend record's third gas with a blank name
    // still shows "----(---)".
    if (gas == 2 && record->IsTrendRecord())
        return QStringLiteral("Temperature");
    return info.name + '(' + vb::FormatSingle(info.fullScale, DecimalsFormat(info.decimals)) + info.unit + ')';
}

QString UploadValueText(float value, int16_t decimals)
{
    // This test comes first, so negative infinity gives the asterisks. NaN fails the comparison
    // and reaches the finiteness check, which throws.
    if (value < 0)
        return QStringLiteral("********");
    if (!std::isfinite(value))
        throw ValueTooWide("value is not a finite number");
    const QString pattern = decimals >= 1 && decimals <= 3 ? DecimalsFormat(decimals) : QStringLiteral("#0");
    const QString text = vb::FormatSingleInvariant(value, pattern);
    if (text.size() > 8)
        throw ValueTooWide("value " + text.toStdString() + " is wider than the instrument's 8 characters");
    // For example, 12.5 with 2 decimals gives "12.50", padded on the left to "   12.50".
    return QString(8 - text.size(), QChar(' ')) + text;
}

int16_t DecimalsOfText(const QString& numberText)
{
    const qsizetype dot = numberText.indexOf('.');
    if (dot < 0)
        return 0;
    // For example, "1.250" gives 3 and "1." gives 0. The result is capped to fit an int16_t.
    return static_cast<int16_t>(std::min<qsizetype>(numberText.size() - dot - 1, 32767));
}

float SnapToStep(float value, float step)
{
    if (value < 0 || step == 0)
        return 0;
    // The quotient is rounded in double precision: alarm levels of fine-stepped gases reach far
    // beyond 32767 steps (100 with step 0.001).
    const float quotient = value / step;
    // For example, 0.0125 with step 0.005 gives a quotient of about 2.5. Halves go to even, so 2
    // steps give 0.01. The quotient itself is computed in single precision.
    const double steps = vb::RoundHalfEven(static_cast<double>(quotient));
    return static_cast<float>(steps * static_cast<double>(step));
}

int16_t IntervalIndex(int16_t seconds)
{
    switch (seconds) {
    case 10: return 0;
    case 20: return 1;
    case 30: return 2;
    case 60: return 3;
    case 180: return 4;
    case 300: return 5;
    case 600: return 6;
    // 300 seconds and any unlisted time share position 5.
    default: return 5;
    }
}

}  // namespace modGasCommon
