/*
 * Gathers the small conversions that other subsystems share. Locale items and separators are read
 * from vb::UserLocale on each call, and the number readers accept a point in a comma locale
 * through WithCommaForPoint. Also here are character filters for IDs and list names, parsing of
 * "payload blank letter" tree keys, event-time and parenthesised-number texts, and font and twips
 * helpers. CheckNameKey and IsNameText share NameCodeAccepted, so a typed key and a whole pasted
 * text are judged by one table. IsDecimalComma drives ListSeparator, SplitParenNumber and both
 * number readers.
 */
#include "core/modMainText.h"

#include "core/Vb.h"
#include "platform/units/Twips.h"

#include <QFont>
#include <QSize>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace modMain {

namespace {

// Returns the first character outside quoted literals that is neither a letter nor a space:
// "M/d/yy" gives "/" and "dd.MM.yyyy" gives "."; a format of letters and blanks alone gives the
// fallback.
QString SeparatorOf(const QString& format, const QString& fallback)
{
    bool inQuote = false;
    for (const QChar c : format) {
        if (c == '\'') {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

bool IsAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }
bool IsUpper(int code) { return code >= 'A' && code <= 'Z'; }
bool IsLower(int code) { return code >= 'a' && code <= 'z'; }

// ASCII only: any letter outside A..Z and a..z is refused.
bool IsIdCode(int code)
{
    return code == ' ' || code == '*' || code == '-' || (code >= '0' && code <= '9') || IsUpper(code) || IsLower(code);
}

// The name-character table shared by the key filter and the whole-text check (Backspace apart).
// Returns whether the printable code is accepted; `upper` tells when it must be turned to upper case.
bool NameCodeAccepted(int code, bool wide, bool apostrophe, bool& upper)
{
    upper = false;
    // Codes outside printable ASCII are refused even with wide on.
    if (code < 32 || code > 126)
        return false;
    if (code == ' ' || code == '-' || code == '_' || code == '/' || code == '<' || code == '>' ||
        (code >= '0' && code <= '9') || IsUpper(code))
        return true;
    if (IsLower(code)) {
        // Without wide, a lower-case letter is taken and flagged for upper case; with wide it
        // stays as typed.
        upper = !wide;
        return true;
    }
    if (code == '\'')
        return wide && apostrophe;
    // Any other printable sign, such as "!" or ".", is accepted only in wide mode.
    return wide;
}

QString WithCommaForPoint(const QString& text)
{
    // In a point locale the text is read as it stands; in a comma locale "2.5" becomes "2,5"
    // before vb reads it.
    if (!IsDecimalComma())
        return text;
    QString s = text;
    return s.replace(QChar('.'), QChar(','));
}

}  // namespace

int32_t MakeLangId(int primary, int sublanguage)
{
    // Example: primary 9 and sublanguage 1 give 1024 + 9 = 1033.
    return (sublanguage & 0xFF) * 1024 + (primary & 0xFF);
}

int32_t MakeLcid(int32_t languageId)
{
    // Only the low 16 bits are kept, so the bits above them (the sort order) are zero.
    return languageId & 0xFFFF;  // sort identifier 0
}

QString DateSeparator()
{
    return SeparatorOf(vb::UserLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString TimeSeparator()
{
    return SeparatorOf(vb::UserLocale().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString GetLocaleText(int item)
{
    const QLocale locale = vb::UserLocale();
    QString text;
    switch (item) {
    case 0x1009: text = QStringLiteral("1"); break;  // Gregorian calendar
    case 31: text = locale.dateFormat(QLocale::ShortFormat); break;
    case 32: text = locale.dateFormat(QLocale::LongFormat); break;
    case 0x1D: text = DateSeparator(); break;
    case 0x1E: text = TimeSeparator(); break;
    case 14: text = locale.decimalPoint(); break;
    case 15: text = locale.groupSeparator(); break;
    case 12: text = ListSeparator(); break;
    default: break;
    }
    // The null character is appended to every item, so an unknown item gives a one-character text,
    // never an empty one.
    return text + QChar(0);
}

bool IsDecimalComma()
{
    // Tests the text vb::CStr gives for 1.5, so the answer agrees with how vb formats numbers.
    return !vb::CStr(1.5f).contains('.');
}

QString ListSeparator()
{
    return IsDecimalComma() ? QStringLiteral(";") : QStringLiteral(",");
}

float TextToSingle(const QString& value)
{
    return vb::CSng(WithCommaForPoint(value));
}

float TextToSingle(double value)
{
    // NaN and infinities pass through as float; only a finite value past the float maximum, such
    // as 1e39, throws.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::overflow_error("number beyond the single range");
    return static_cast<float>(value);
}

float TextToSingle(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TextToSingle(value.toDouble());
    default:
        // Any other type, a text among them, is read through its text form and the locale rule.
        return TextToSingle(value.toString());
    }
}

bool IsNumericText(const QString& text)
{
    return vb::IsNumeric(WithCommaForPoint(text));
}

float RescaleValue(float value, int16_t up, int16_t down)
{
    // -101 is returned untouched, before any scaling.
    if (value == -101.0f)
        return value;
    // Dividing first and casting to float keeps the middle step in single precision: 1234 with
    // down 2 and up 1 gives 12.34f, then 123.4.
    const float quotient = static_cast<float>(static_cast<double>(value) / std::pow(10.0, down));
    const double product = static_cast<double>(quotient) * std::pow(10.0, up);
    // A non-finite input skips the check and returns whatever the arithmetic made of it; a finite
    // one throws when the product is infinite or past the float maximum.
    if (std::isfinite(value) &&
        (!std::isfinite(product) || std::fabs(product) > static_cast<double>(std::numeric_limits<float>::max())))
        throw std::overflow_error("rescaled value beyond the single range");
    return static_cast<float>(product);
}

bool IsIdText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!IsIdCode(c.unicode()))
            return false;
    }
    return true;
}

bool IsIdKey(int keyCode)
{
    // 8 is Backspace, let through so that an ID field can still be edited.
    return keyCode == 8 || IsIdCode(keyCode);
}

bool CheckNameKey(int& keyCode, bool wide, bool apostrophe)
{
    // Backspace passes without the table check.
    if (keyCode == 8)
        return true;
    bool upper = false;
    if (!NameCodeAccepted(keyCode, wide, apostrophe, upper))
        return false;
    // The offset 32 is the ASCII step from lower to upper case: 'a' (97) becomes 'A' (65).
    if (upper)
        keyCode -= 32;
    return true;
}

bool IsNameText(const QString& text, bool wide, bool apostrophe)
{
    for (const QChar c : text) {
        bool upper = false;
        // A lower-case letter that the key filter would turn to upper case is refused in a whole text.
        if (!NameCodeAccepted(c.unicode(), wide, apostrophe, upper) || upper)
            return false;
    }
    return true;
}

bool IsAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (!IsAsciiDigit(c))
            return false;
    }
    return true;
}

int32_t KeyNumber(const QString& key)
{
    // An empty key gives 0 before the blank check.
    if (key.isEmpty())
        return 0;
    const qsizetype blank = key.indexOf(' ');
    if (blank < 0)
        throw std::invalid_argument("key without a blank: " + key.toStdString());
    // The payload goes through vb::CDbl, then vb::CLng: "12 G" gives 12.
    return vb::CLng(vb::CDbl(key.left(blank).trimmed()));
}

QString KeyPayload(const QString& key)
{
    if (key.size() < 3)
        return {};
    // Drops the blank and a one-letter type: "12 G" gives "12".
    return key.left(key.size() - 2);
}

QString KeyLetter(const QString& key)
{
    QString current = key;
    qsizetype blank;
    // Each pass cuts at the first blank and trims, so the last part remains: "a b G" gives "G",
    // and a key ending in a blank gives "".
    while ((blank = current.indexOf(' ')) >= 0)
        current = current.mid(blank + 1).trimmed();
    return current;
}

QString FormatEventTime(float value, OleDate date)
{
    // Checked before the date, so -118 shows dashes whatever the date holds.
    if (value == -118.0f)
        return QStringLiteral("-----");
    if (date == kNullEventDate || date == kNoDate)
        return QStringLiteral("*****");
    QDate day;
    QTime time;
    // A date that OleDateToParts cannot split also shows as stars.
    if (!OleDateToParts(date, day, time))
        return QStringLiteral("*****");
    const QString ds = DateSeparator();
    const QString ts = TimeSeparator();
    // Pads each field to two digits: 5 gives "05".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); };
    return two(day.month()) + ds + two(day.day()) + ' ' + two(time.hour()) + ts + two(time.minute()) + ts +
           two(time.second());
}

QString FormatEventTime2(float value, OleDate date)
{
    return FormatEventTime(value, date);
}

void SplitParenNumber(const QString& text, QString& rest, QString& number)
{
    const qsizetype paren = text.indexOf('(');
    // With no "(" the number is read from the start: "20ppm" gives "20" and "ppm".
    const qsizetype p = paren < 0 ? 0 : paren + 1;  // characters of the head, "(" included
    const QString head = text.left(p);
    const QString mark = IsDecimalComma() ? QStringLiteral(",") : QStringLiteral(".");
    qsizetype end = p;
    // Only ASCII digits and the locale's decimal mark are taken; with none, number is empty and
    // rest equals the text.
    while (end < text.size() && (IsAsciiDigit(text[end]) || text[end] == mark[0]))
        ++end;
    number = text.mid(p, end - p);
    rest = head + text.mid(end);
}

void CopyFont(QFont& target, const QFont& source)
{
    target.setBold(source.bold());
    target.setItalic(source.italic());
    // The whole list of faces: the family alone would drop the faces drawn after it.
    target.setFamilies(source.families().isEmpty() ? QStringList{source.family()} : source.families());
    // The point size is used when set, else a pixel size; with neither, the target keeps its own
    // size.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    else if (source.pixelSize() > 0)
        target.setPixelSize(source.pixelSize());
    target.setStrikeOut(source.strikeOut());
    target.setUnderline(source.underline());
    // Weight is set after setBold, so the source's exact weight, not just bold or normal, is what
    // remains.
    target.setWeight(source.weight());
}

void GetClientSizeTwips(const QSize& client, int32_t& width, int32_t& height)
{
    // Conversion and rounding are left to twips::FromPixels.
    width = twips::FromPixels(client.width());
    height = twips::FromPixels(client.height());
}

}  // namespace modMain
