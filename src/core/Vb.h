#pragma once
// Conversions that behave like the ones the stored data and the instrument texts were made with:
// whole-number rounding with halves to even, the numeric test, "&H" hex, "#0.00"-style patterns in
// the user's locale and the general text form of Single and Double values.
//
// The user's locale is QLocale() (the system locale unless a test pinned another with
// QLocale::setDefault); it is read on every call.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vb {

// VB's Trim: blanks (only) removed at both ends; tabs and line ends stay. The instrument pads
// its IDs and texts with blanks.
QString Trim(const QString& text);


// The locale used for numbers shown to or typed by the user.
QLocale UserLocale();
// The user's decimal separator as text ("." or ",").
QString DecimalSeparator();
// The user's decimal and thousands separators, read once for many numbers formatted alike (an
// export of thousands of readings): building the locale for every number costs more than the
// formatting itself.
struct NumberSeparators {
    QString decimal;
    QString group;
};
NumberSeparators UserSeparators();

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
// Round half-even to a 16-bit / 32-bit integer; std::overflow_error outside the range
// (or for NaN).
int16_t CInt(double value);
int32_t CLng(double value);

// The numeric test: optional blanks around, an optional sign, digits with at most one decimal
// separator of the user's locale, an optional exponent ("1E+3"), or a hex/octal text "&H1F"/"&O17".
// Thousands separators are not accepted (in a point locale "1,5" is not a number).
bool IsNumeric(const QString& text);
// Reads such a text as a double; std::invalid_argument when it is not a number,
// std::overflow_error when it is beyond the double range.
double CDbl(const QString& text);
// The same, rounded to single precision; std::overflow_error beyond the single range.
float CSng(const QString& text);

// "&H" hex text (up to 8 digits; "&HFFFF" is -1 as a 16-bit value, so HexToInt16 folds it).
// Returns false for a text that is not such a number.
bool ParseHex(const QString& text, int64_t& value);
// The text of "&H" + digits, upper case, as Hex() writes it (no prefix).
QString Hex(int64_t value);

// Formats a number with a pattern such as "#0", "#0.00", "0.000", "00", "#,##0.0": '0' forces a
// digit, '#' an optional digit, ',' in the integer part groups thousands; the decimals are rounded
// half away from zero in decimal, as written. The separator is the user's decimal separator.
// An empty pattern gives the general form (CStr).
QString Format(double value, const QString& pattern);
// The same for a Single, rounded from its 7-digit decimal form (12.345f with "#0.00" is 12.35).
QString FormatSingle(float value, const QString& pattern);
// The same with the separators read before. With `shown`, it also gives the number that the text
// reads, as CSng would read it back: the value after the rounding, with no text to parse.
QString FormatSingle(float value, const QString& pattern, const NumberSeparators& separators,
                     float* shown = nullptr);
// The same text appended to `out`, with no text of its own between (an export appends hundreds of
// thousands of readings to one line); returns the number the text reads, as `shown` above.
float AppendSingle(QString& out, float value, const QString& pattern, const NumberSeparators& separators);
// The number FormatSingle's text of the value reads (as CDbl reads it back), without the text:
// the value rounded as the pattern shows it.
double SingleAsShown(float value, const QString& pattern);
// The same with "." as separator whatever the locale (texts for the instrument or files).
QString FormatInvariant(double value, const QString& pattern);
QString FormatSingleInvariant(float value, const QString& pattern);

// The general text form: up to 7 significant digits for a Single, 15 for a Double, trailing zeros
// dropped, the exponent form ("1.234568E+07", "1E-05") below 1E-4 and from 1E7 (1E15 for a Double) up,
// with the user's decimal separator.
QString CStr(float value);
QString CStr(double value);
// The same with "." as separator.
QString CStrInvariant(float value);
QString CStrInvariant(double value);

// The text form of a value of any kind (numbers in the general form above, dates in the general
// date form of GeneralDateText, Booleans as "True"/"False").
QString VariantText(const QVariant& value);

// Convenience for whole numbers formatted the same way everywhere.
inline QString CStr(int value) { return QString::number(value); }

}  // namespace vb
