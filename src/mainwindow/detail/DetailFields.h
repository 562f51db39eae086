// One row of a query, copied so that a layout may keep the newest rows while it counts the rest,
// read by column name without regard to case. A missing column reads as Null, so an older
// database without a column never stops a fill; every reader names what a Null gives.
#pragma once

#include "core/OleDate.h"
#include "platform/db/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace detail {

class Fields {
public:
    Fields() = default;
    explicit Fields(const db::Statement& q);

    bool IsNull(const QByteArray& name) const;
    // The text as stored; "" for Null.
    QString Text(const QByteArray& name) const;
    // A reading, level or scale; `ifNull` for Null or a text that is no number.
    float Single(const QByteArray& name, float ifNull) const;
    // A whole number, clamped to 16 bits; `ifNull` for Null.
    int16_t Int16(const QByteArray& name, int16_t ifNull = 0) const;
    int64_t Int64(const QByteArray& name, int64_t ifNull = 0) const;
    // A Yes/No column: non-zero is true; `ifNull` for Null.
    bool Bool(const QByteArray& name, bool ifNull = false) const;
    // A date column; kNoDate for Null or a text that is no date.
    OleDate Date(const QByteArray& name) const;
    // The value as a cell shows it (numbers with the user's decimal separator); "" for Null.
    QVariant Cell(const QByteArray& name) const;

private:
    const db::Value* Find(const QByteArray& name) const;
    QHash<QString, int> index_;
    std::vector<db::Value> values_;
};

}  // namespace detail
