#pragma once
// The values that the record bags (GasBaseInfo, GasListInfo and the row accessors) return: a
// QVariant that keeps its kind. Empty is an invalid QVariant, null a QVariant of nullptr, a date
// a logs::DateValue (an OleDate), and text, Long (qint32), 16-bit (qint16), single (float) and
// Boolean their own types.
#include "core/OleDate.h"

#include <QMetaType>
#include <QVariant>

#include <optional>

namespace logs {

struct DateValue {
    OleDate value = 0;
    bool operator==(const DateValue&) const = default;
};

}  // namespace logs

Q_DECLARE_METATYPE(logs::DateValue)

namespace logs {

inline QVariant TagEmpty() { return QVariant(); }
inline QVariant TagNull() { return QVariant::fromValue(nullptr); }
inline QVariant TagDate(OleDate date) { return QVariant::fromValue(DateValue{date}); }
inline QVariant TagLong(qint32 v) { return QVariant::fromValue(v); }
inline QVariant TagShort(qint16 v) { return QVariant::fromValue(v); }
inline QVariant TagSingle(float v) { return QVariant::fromValue(v); }

inline bool IsEmptyTag(const QVariant& v) { return !v.isValid(); }
inline bool IsNullTag(const QVariant& v) { return v.typeId() == QMetaType::Nullptr; }
inline bool IsDateTag(const QVariant& v) { return v.canConvert<DateValue>() && v.userType() == qMetaTypeId<DateValue>(); }

// The value as a date when it is one (a DateValue, or a valid QDateTime/QDate/date text).
std::optional<OleDate> DateOfTag(const QVariant& v);
// The value as a number when it is one (a number, or a text that reads as one in the C or the
// user's locale); nothing for empty, null, dates and other texts.
std::optional<double> NumberOfTag(const QVariant& v);
// Half-to-even rounding to Long / 16-bit (vb::CLng, vb::CInt); nothing outside the range.
std::optional<qint32> RoundToLong(double v);
std::optional<qint16> RoundToShort(double v);

// The setters of the record bags: a field takes a value only when it is of the field's kind (a
// whole number rounded half-to-even and in range, a number, a date), and keeps what it held
// otherwise.
template <typename T>
void SetWholeFromTag(T& field, const QVariant& value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    const auto n = NumberOfTag(value);
    if (!n)
        return;
    if constexpr (sizeof(T) == 2) {
        if (const auto r = RoundToShort(*n))
            field = *r;
    } else {
        if (const auto r = RoundToLong(*n))
            field = *r;
    }
}
inline void SetSingleFromTag(float& field, const QVariant& value)
{
    if (const auto n = NumberOfTag(value))
        field = static_cast<float>(*n);
}
inline void SetDateFromTag(OleDate& field, const QVariant& value)
{
    if (const auto d = DateOfTag(value))
        field = *d;
}

}  // namespace logs
