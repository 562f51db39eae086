/*
 * Converts between numbers and their texts in the forms Vb.h describes. A number to be shown first
 * becomes a Decimal, cut by the C library to 7 or 15 significant digits. It is then either rounded
 * in decimal and laid out by a pattern (AppendDecimal) or written in the general form
 * (GeneralForm). DecimalValue turns a rounded Decimal back into a double, so a caller learns the
 * number a text reads without parsing it. Texts are read by ParseHex for "&H"/"&O" forms, or by
 * NormaliseDecimal, which rewrites the user's separator as "." for from_chars.
 */
#include "core/Vb.h"

#include "core/VbDate.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vb {

// Only the blank character is stripped; on an all-blank text the two loops meet and the result is
// empty.
QString Trim(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}


namespace {

// A decimal number as digits with the decimal point after `point` of them
// (point may be negative or beyond the digits).
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros except for zero itself ("0")
    // The count of digits before the decimal point, counted from the first of `digits`: "12345"
    // with point 2 is 12.345, with 0 it is 0.12345, with -1 it is 0.012345 and with 7 it is
    // 1234500.
    int point = 1;
};

// `significant` significant digits of value, rounded by the C library (to nearest).
Decimal ToDecimal(double value, int significant)
{
    Decimal d;
    // Zero, the infinities and NaN all become the unsigned decimal "0" with point 1.
    if (value == 0 || !std::isfinite(value)) {
        d.digits = "0";
        d.point = 1;
        return d;
    }
    d.negative = value < 0;
    char buf[64];
    // Scientific form with significant - 1 decimals gives one digit, the point and the rest:
    // 12.345f at 7 digits is "1.234500e+01", so the digits become "1234500" (trailing zeros kept)
    // and exponent 1 gives point 2.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             significant - 1);
    const char* e = std::find(buf, res.ptr, 'e');
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            d.digits += *c;
    int exponent = 0;
    const char* exponentText = e + 1;
    // from_chars takes no leading '+', so it is skipped; a '-' is left for from_chars to read.
    if (exponentText < res.ptr && *exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, res.ptr, exponent);
    d.point = exponent + 1;
    return d;
}

Decimal SingleDecimal(float value) { return ToDecimal(static_cast<double>(value), 7); }
Decimal DoubleDecimal(double value) { return ToDecimal(value, 15); }

// Rounds to `decimals` places, halves away from zero on the decimal digits as written.
void RoundDecimal(Decimal& d, int decimals)
{
    // keep counts the stored digits that stay: "1234500" with point 2 and 2 decimals keeps 4, so
    // the fifth digit '5' rounds up to "1235", 12.35.
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The first digit lies two or more places past the last kept one, so no carry can reach it:
    // 0.0006 (point -3) to 2 decimals gives keep -1 and zero; the sign flag is left as it was.
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    // Only the first dropped digit decides, half away from zero on the digits as written, whatever
    // the binary value was.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        // A carry runs through trailing nines: 9.996 ("9996", point 1) to 2 decimals becomes
        // "000", then a leading '1' and point 2 make "1000", 10.00.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    // With keep 0 and no carry nothing is left, as for 0.4 to 0 decimals, which reads as zero.
    if (d.digits.empty()) {
        d.digits = "0";
        d.point = 1;
    }
}

// Positions outside the stored digits read as '0', which gives the zeros before a small fraction's
// first digit and after a large number's last one.
char DigitAt(const Decimal& d, int position)  // position 0 = first digit of the integer part (point-relative)
{
    if (position < 0 || position >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[position];
}

QString IntegerPart(const Decimal& d)
{
    std::string s;
    for (int i = 0; i < d.point; ++i)
        s += DigitAt(d, i);
    const auto first = s.find_first_not_of('0');
    return first == std::string::npos ? QString() : QString::fromStdString(s.substr(first));
}

QString FractionDigits(const Decimal& d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += DigitAt(d, d.point + i);
    return QString::fromStdString(s);
}

// What a pattern asks for: forced integer digits, forced and optional decimals, grouping.
struct PatternDigits {
    int minInt = 0;
    int minDec = 0;
    int optionalDec = 0;
    bool grouping = false;
    int maxDec() const { return minDec + optionalDec; }
};

// Only '0', '#', ',' and the first '.' count, '#' adds nothing before the point and ',' nothing
// after it: "#,##0.0#" gives one forced integer digit, one forced and one optional decimal, with
// grouping.
PatternDigits DigitsOf(const QString& pattern)
{
    PatternDigits p;
    bool fractionPart = false;
    for (const QChar c : pattern) {
        if (!fractionPart) {
            if (c == u'.')
                fractionPart = true;
            else if (c == u'0')
                ++p.minInt;
            else if (c == u',')
                p.grouping = true;
        } else if (c == u'0') {
            ++p.minDec;
        } else if (c == u'#') {
            ++p.optionalDec;
        }
    }
    return p;
}

// Appends the decimal in the pattern's form to `out`; `rounded`, when given, receives the decimal
// as the text shows it. Built straight into the caller's text: an export formats hundreds of
// thousands of readings into one line buffer.
void AppendDecimal(QString& out, Decimal d, const QString& pattern, const QString& separator, const QString& group,
                   Decimal* rounded = nullptr)
{
    const auto [minInt, minDec, optionalDec, grouping] = DigitsOf(pattern);
    const int maxDec = minDec + optionalDec;

    RoundDecimal(d, maxDec);
    if (rounded != nullptr)
        *rounded = d;
    std::string integer;  // leading zeros dropped, then padded to the pattern's forced digits
    for (int i = 0; i < d.point; ++i) {
        const char c = DigitAt(d, i);
        if (!integer.empty() || c != '0')
            integer += c;
    }
    // Padding to the forced digits: 0.5 with "#0.00" gets integer "0", with "#.00" none at all, so
    // the text starts with the separator.
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, static_cast<size_t>(minInt) - integer.size(), '0');
    std::string fraction;
    for (int i = 0; i < maxDec; ++i)
        fraction += DigitAt(d, d.point + i);
    // Optional decimals are dropped from the end while they are zeros, never below the forced
    // ones: 1.5 with "0.0##" is "1.5", with "0.00#" it is "1.50".
    while (static_cast<int>(fraction.size()) > minDec && fraction.back() == '0')
        fraction.pop_back();

    const bool zero = d.digits.find_first_not_of('0') == std::string::npos;
    // A value that rounded to zero is written without '-', so -0.001 with "#0.00" gives "0.00".
    if (d.negative && !zero)
        out += u'-';
    const size_t n = integer.size();
    if (grouping) {
        for (size_t i = 0; i < n; ++i) {
            // A group separator goes before each digit that starts a run of a multiple of three
            // digits to the end: "1234567" becomes 1,234,567.
            if (i > 0 && (n - i) % 3 == 0)
                out += group;
            out += QLatin1Char(integer[i]);
        }
    } else {
        out += QLatin1String(integer.data(), static_cast<qsizetype>(n));
    }
    if (!fraction.empty()) {
        out += separator;
        out += QLatin1String(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
}

QString FormatDecimal(const Decimal& d, const QString& pattern, const QString& separator, const QString& group,
                      Decimal* rounded = nullptr)
{
    QString out;
    AppendDecimal(out, d, pattern, separator, group, rounded);
    return out;
}

// The number a decimal stands for, rounded to the nearest double as a text of it reads.
double DecimalValue(const Decimal& d)
{
    if (d.digits.find_first_not_of('0') == std::string::npos)
        return 0.0;
    char buf[64];
    char* p = buf;
    if (d.negative)
        *p++ = '-';
    for (char c : d.digits)
        *p++ = c;
    *p++ = 'e';
    // The digits are read as a whole number times a power of ten: "1235" with point 2 becomes
    // "1235e-2", which from_chars rounds to the nearest double, 12.35.
    p = std::to_chars(p, buf + sizeof buf, d.point - static_cast<int>(d.digits.size())).ptr;
    double value = 0;
    std::from_chars(buf, p, value);
    return value;
}

QString GeneralForm(const Decimal& in, int significant, const QString& separator)
{
    Decimal d = in;
    // drop trailing zeros
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        return QStringLiteral("0");
    const int exponent = d.point - 1;
    QString out = d.negative ? QStringLiteral("-") : QString();
    // The form follows the first digit's exponent: 12345678f at 7 digits is "1234568" with
    // exponent 7, so 1.234568E+07; 0.00001 is "1" with exponent -5, so 1E-05.
    if (exponent >= significant || exponent < -4) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1)
            out += separator + QString::fromStdString(d.digits.substr(1));
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar('0'));
        return out;
    }
    QString integer = IntegerPart(d);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    out += integer;
    // Digits past the point: "12345" with point 2 gives 3 (12.345); "5" with point -1 gives 2,
    // read through DigitAt as "05", so 0.05.
    const int fracCount = static_cast<int>(d.digits.size()) - d.point;
    if (fracCount > 0)
        out += separator + FractionDigits(d, fracCount);
    return out;
}

// "&HFFFF" (four digits) folds to -1, while "&H0000FFFF" (eight) stays 65535.
int64_t FoldHex(uint64_t raw, int digitCount)
{
    // Up to four digits the value is a 16-bit one, up to eight a 32-bit one.
    if (digitCount <= 4)
        return static_cast<int16_t>(static_cast<uint16_t>(raw));
    return static_cast<int32_t>(static_cast<uint32_t>(raw));
}

}  // namespace

QLocale UserLocale() { return QLocale(); }

NumberSeparators UserSeparators()
{
    const QLocale locale = UserLocale();
    return {locale.decimalPoint(), locale.groupSeparator()};
}

QString DecimalSeparator() { return UserLocale().decimalPoint(); }

double RoundHalfEven(double value)
{
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

int16_t CInt(double value)
{
    const double r = RoundHalfEven(value);
    // The test is negated so that NaN, for which every comparison is false, throws too; the
    // rounded value is tested, so 32767.4 gives 32767 while 32767.5 rounds to 32768 and throws.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw std::overflow_error("value outside the 16-bit range");
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw std::overflow_error("value outside the 32-bit range");
    return static_cast<int32_t>(r);
}

bool ParseHex(const QString& text, int64_t& value)
{
    const QString s = text.trimmed();
    // After trimmed (which removes all whitespace, unlike Trim), the text needs '&', the kind
    // letter in either case and at least one digit.
    if (s.size() < 3 || s[0] != '&')
        return false;
    const QChar kind = s[1].toUpper();
    int base = 0;
    if (kind == 'H')
        base = 16;
    else if (kind == 'O')
        base = 8;
    else
        return false;
    const QString digits = s.mid(2);
    // Eleven octal digits can still exceed 32 bits, hence the range test after the conversion.
    if (digits.isEmpty() || digits.size() > (base == 16 ? 8 : 11))
        return false;
    bool ok = false;
    const uint64_t raw = digits.toULongLong(&ok, base);
    if (!ok || raw > 0xFFFFFFFFull)
        return false;
    // Hex width follows the digit count, octal width the value: "&O177777" (0xFFFF) folds to -1,
    // "&O200000" stays 65536.
    const int hexDigits = base == 16 ? static_cast<int>(digits.size()) : (raw <= 0xFFFF ? 4 : 8);
    value = FoldHex(raw, hexDigits);
    return true;
}

QString Hex(int64_t value)
{
    // A negative value is written as its 16-bit pattern when it fits 16 bits, else as its 32-bit
    // one: -1 gives "FFFF", -40000 "FFFF63C0", and ParseHex reads both back.
    const uint64_t raw = value < 0 ? static_cast<uint64_t>(value) & (value >= -32768 ? 0xFFFFu : 0xFFFFFFFFu)
                                   : static_cast<uint64_t>(value);
    return QString::number(raw, 16).toUpper();
}

namespace {

// Checks the decimal form and returns it with "." as separator (empty when not a number).
QString NormaliseDecimal(const QString& text)
{
    // One pass takes an optional sign, ASCII digits with at most one user separator (matched as a
    // whole text) and an optional exponent; in a comma locale " -1,5D3 " becomes "-1.5e3".
    const QString s = text.trimmed();
    const QString sep = DecimalSeparator();
    QString out;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        out += s[i++];
    int digits = 0;
    bool seenSeparator = false;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            out += s[i++];
            ++digits;
        } else if (!seenSeparator && s.mid(i, sep.size()) == sep) {
            out += '.';
            i += sep.size();
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return {};
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            out += s[i++];
        int expDigits = 0;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            out += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return {};
    }
    // Anything left over, such as a second separator or a thousands separator, makes the whole
    // text not a number.
    if (i != s.size())
        return {};
    return out;
}

}  // namespace

bool IsNumeric(const QString& text)
{
    int64_t hex = 0;
    if (ParseHex(text, hex))
        return true;
    return !NormaliseDecimal(text).isEmpty();
}

double CDbl(const QString& text)
{
    int64_t hex = 0;
    // A hex text gives its folded value, so "&HFFFF" reads as -1.
    if (ParseHex(text, hex))
        return static_cast<double>(hex);
    const QString normal = NormaliseDecimal(text);
    if (normal.isEmpty())
        throw std::invalid_argument("not a number: " + text.toStdString());
    const std::string s = normal.toStdString();
    double value = 0;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    const auto res = std::from_chars(first, s.data() + s.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is an error.
        const bool tiny = s.find("e-") != std::string::npos;
        if (tiny)
            return 0.0;
        throw std::overflow_error("number beyond the double range: " + s);
    }
    if (res.ec != std::errc())
        throw std::invalid_argument("not a number: " + s);
    return value;
}

float CSng(const QString& text)
{
    const double d = CDbl(text);
    // The range is tested on the double, so a text beyond the float range throws instead of
    // becoming infinity.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::overflow_error("number beyond the single range");
    return static_cast<float>(d);
}

QString Format(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    // The value is cut to 15 significant digits before the decimal rounding: 2.675, held in binary
    // as slightly less, becomes "267500000000000" and gives 2.68 with "#0.00".
    return FormatDecimal(DoubleDecimal(value), pattern, DecimalSeparator(), UserLocale().groupSeparator());
}

QString FormatSingle(float value, const QString& pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    return FormatDecimal(SingleDecimal(value), pattern, DecimalSeparator(), UserLocale().groupSeparator());
}

QString FormatSingle(float value, const QString& pattern, const NumberSeparators& separators, float* shown)
{
    QString text;
    const float number = AppendSingle(text, value, pattern, separators);
    if (shown != nullptr)
        *shown = number;
    return text;
}

float AppendSingle(QString& out, float value, const QString& pattern, const NumberSeparators& separators)
{
    Decimal d = SingleDecimal(value);
    // With an empty pattern nothing is rounded, so the number returned is the 7-digit decimal
    // itself; with a pattern, `d` receives the rounded decimal the text shows.
    if (pattern.isEmpty())
        out += GeneralForm(d, 7, separators.decimal);
    else
        AppendDecimal(out, d, pattern, separators.decimal, separators.group, &d);
    return static_cast<float>(DecimalValue(d));
}

double SingleAsShown(float value, const QString& pattern)
{
    Decimal d = SingleDecimal(value);
    // Rounds as AppendDecimal does without building the text; the result stays a double, as CDbl
    // would read the text.
    if (!pattern.isEmpty())
        RoundDecimal(d, DigitsOf(pattern).maxDec());
    return DecimalValue(d);
}

QString FormatInvariant(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return CStrInvariant(value);
    return FormatDecimal(DoubleDecimal(value), pattern, QStringLiteral("."), QStringLiteral(","));
}

QString FormatSingleInvariant(float value, const QString& pattern)
{
    if (pattern.isEmpty())
        return CStrInvariant(value);
    return FormatDecimal(SingleDecimal(value), pattern, QStringLiteral("."), QStringLiteral(","));
}

QString CStr(float value) { return GeneralForm(SingleDecimal(value), 7, DecimalSeparator()); }
QString CStr(double value) { return GeneralForm(DoubleDecimal(value), 15, DecimalSeparator()); }
QString CStrInvariant(float value) { return GeneralForm(SingleDecimal(value), 7, QStringLiteral(".")); }
QString CStrInvariant(double value) { return GeneralForm(DoubleDecimal(value), 15, QStringLiteral(".")); }

QString VariantText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return CStr(value.toDouble());
    case QMetaType::Float:
        return CStr(value.toFloat());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        // The general date form, seconds and four year digits included (the communication log's
        // "Date = ~1" lines are read to the second).
        return GeneralDateText(OleDateFromQDateTime(value.toDateTime()));
    case QMetaType::QDate:
        // A date alone is taken at its midnight and given the short date text only.
        return ShortDateText(OleDateFromQDateTime(value.toDate().startOfDay()));
    default:
        return value.toString();
    }
}

}  // namespace vb
