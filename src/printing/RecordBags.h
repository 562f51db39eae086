// The job's record as the pages read it: its header and gas bags whatever its class, the text
// of a bag value as printed, and the gas column titles.
#pragma once

#include "printing/PrintJob.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace printing {

// The header bag (GasBaseInfo) and the gas bag (GasListInfo) of the job's record; empty values
// when the job holds none.
QVariant BaseInfo(const PrintJob& job, int item);
QVariant ListInfo(const PrintJob& job, int gas, int item);

// A bag value as printed: a date in the general date form, a number in its general form, a
// text as it stands, nothing for an empty or null value.
QString CellText(const QVariant& value);
// A bag value as a number; fallback when it holds none.
double Number(const QVariant& value, double fallback = -101);
// A bag value as a date; the null date when it holds none.
double DateOf(const QVariant& value);

// The column title of gas g of the job's record: "----(---)" for a gas without a name,
// "Temperature" for a trend's third channel, else name(full scale unit).
QString GasColumnTitle(const PrintJob& job, int gas);
inline const QString kNoGasTitle = QStringLiteral("----(---)");

}  // namespace printing
