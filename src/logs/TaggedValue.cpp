/*
 * Reads the tagged QVariants back as dates and numbers, and rounds numbers into the 32- and 16-bit
 * ranges. Each function returns nothing when a value is of another kind or out of range, so the
 * setters leave their field as it was.
 */
#include "logs/TaggedValue.h"

#include "core/Vb.h"

#include <QDateTime>
#include <QLocale>


namespace logs {

std::optional<OleDate> DateOfTag(const QVariant& v)
{
    // A DateValue is its own user type, so it is matched before the QDateTime and QDate case.
    if (v.userType() == qMetaTypeId<DateValue>())
        return v.value<DateValue>().value;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime t = v.toDateTime();
        if (t.isValid())
            return OleDateFromQDateTime(t);
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::QString) {
        const OleDate d = OleDateFromDbText(v.toString().trimmed());
        if (d != kNoDate)
            return d;
    }
    return std::nullopt;
}

std::optional<double> NumberOfTag(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True reads as -1 and false as 0.
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Float:
    case QMetaType::Double: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return v.toDouble();
    case QMetaType::QString: {
        const QString text = v.toString();
        // vb::IsNumeric is tried first; a text it refuses is read once more in the C locale, with
        // the surrounding blanks trimmed.
        if (vb::IsNumeric(text))
            return vb::CDbl(text);
        bool ok = false;  // the instrument's and the database's texts use "."
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint32> RoundToLong(double v)
{
    try {
        // An exception from vb::CLng becomes an empty result, which leaves a setter's field
        // unchanged.
        return vb::CLng(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<qint16> RoundToShort(double v)
{
    try {
        return vb::CInt(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace logs
