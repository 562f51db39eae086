// The values of the record bags as the layouts use them.
#pragma once

#include "core/OleDate.h"
#include "logs/TaggedValue.h"

#include <QVariant>
#include <cmath>
#include <cstdint>

namespace exporttext {

// A number of a bag; -101 (no value) for anything that is none.
inline float Num(const QVariant& v)
{
    const std::optional<double> n = logs::NumberOfTag(v);
    return n ? static_cast<float>(*n) : -101.0f;
}
// A whole number of a bag (decimals, flags); 0 for anything that is none or out of range.
inline int16_t Whole(const QVariant& v)
{
    const std::optional<double> n = logs::NumberOfTag(v);
    if (!n || !std::isfinite(*n) || *n < INT16_MIN || *n > INT16_MAX)
        return 0;
    return static_cast<int16_t>(*n);
}
inline OleDate DateOf(const QVariant& v)
{
    return logs::DateOfTag(v).value_or(kNoDate);
}
inline QString TextOf(const QVariant& v)
{
    return logs::IsNullTag(v) ? QString() : v.toString();
}

}  // namespace exporttext
