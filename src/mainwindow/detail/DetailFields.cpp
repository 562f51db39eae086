/*
 * Copies every column value of the statement's current row into a vector and maps each lower-cased
 * column name to its index, so reads ignore case and outlive the statement. Each reader goes
 * through Find, which treats a missing column and a stored Null alike. The reader then converts by
 * the value's stored kind: integer, real or text.
 */
#include "mainwindow/detail/DetailFields.h"

#include <algorithm>
#include <limits>

namespace detail {

Fields::Fields(const db::Statement& q)
{
    const int count = q.ColumnCount();
    values_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Names are lower-cased on insert; when two columns share a name, the later index replaces
        // the earlier one.
        index_.insert(q.ColumnName(i).toLower(), i);
        values_.push_back(q.ColumnValue(i));
    }
}

const db::Value* Fields::Find(const QByteArray& name) const
{
    const auto it = index_.constFind(QString::fromLatin1(name).toLower());
    if (it == index_.constEnd())
        return nullptr;
    const db::Value& v = values_[static_cast<size_t>(*it)];
    // A Null value returns nullptr just as an absent column does, so every reader falls back to
    // its Null result.
    return std::holds_alternative<std::monostate>(v) ? nullptr : &v;
}

bool Fields::IsNull(const QByteArray& name) const { return Find(name) == nullptr; }

QString Fields::Text(const QByteArray& name) const
{
    const db::Value* v = Find(name);
    if (!v)
        return {};
    if (const auto* t = std::get_if<QString>(v))
        return *t;
    if (const auto* i = std::get_if<int64_t>(v))
        return QString::number(*i);
    // Anything that is neither text nor integer is read as a real with 15 significant digits, so
    // 0.1 reads "0.1".
    return QString::number(std::get<double>(*v), 'g', 15);
}

float Fields::Single(const QByteArray& name, float ifNull) const
{
    const db::Value* v = Find(name);
    if (!v)
        return ifNull;
    if (const auto* i = std::get_if<int64_t>(v))
        return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(v))
        return static_cast<float>(*d);
    bool ok = false;
    const double d = std::get<QString>(*v).trimmed().toDouble(&ok);
    return ok ? static_cast<float>(d) : ifNull;
}

int64_t Fields::Int64(const QByteArray& name, int64_t ifNull) const
{
    const db::Value* v = Find(name);
    if (!v)
        return ifNull;
    if (const auto* i = std::get_if<int64_t>(v))
        return *i;
    if (const auto* d = std::get_if<double>(v))
        return static_cast<int64_t>(std::clamp(*d, -9.0e18, 9.0e18));
    bool ok = false;
    const qlonglong n = std::get<QString>(*v).trimmed().toLongLong(&ok);
    return ok ? n : ifNull;
}

int16_t Fields::Int16(const QByteArray& name, int16_t ifNull) const
{
    if (IsNull(name))
        return ifNull;
    const int64_t n = Int64(name, ifNull);
    // Out-of-range values saturate: 40000 gives 32767 and -40000 gives -32768.
    return static_cast<int16_t>(std::clamp<int64_t>(n, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool Fields::Bool(const QByteArray& name, bool ifNull) const
{
    if (IsNull(name))
        return ifNull;
    // A text that is no whole number reads 0 here, so it gives false rather than ifNull.
    return Int64(name, 0) != 0;
}

OleDate Fields::Date(const QByteArray& name) const
{
    const db::Value* v = Find(name);
    if (!v)
        return kNoDate;
    if (const auto* d = std::get_if<double>(v))
        return *d;
    return OleDateFromDbText(Text(name));
}

QVariant Fields::Cell(const QByteArray& name) const
{
    const db::Value* v = Find(name);
    if (!v)
        return QString();
    if (const auto* i = std::get_if<int64_t>(v))
        return QVariant::fromValue(static_cast<qlonglong>(*i));
    if (const auto* d = std::get_if<double>(v))
        return *d;
    return std::get<QString>(*v);
}

}  // namespace detail
