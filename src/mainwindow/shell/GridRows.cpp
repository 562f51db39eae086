#include "mainwindow/shell/GridRows.h"

#include <QDateTime>
#include <QLocale>

namespace gridrows {

QString CellText(const QVariant& value)
{
    const QLocale locale = QLocale::system();
    switch (value.typeId()) {
    case QMetaType::Double:
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::Float:
        return locale.toString(double(value.toFloat()), 'g', 7);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

void SetGridRow(grid::GridModel& grid, int row, int firstCol, bool extend, const QVariantList& values)
{
    const int cols = grid.Cols();
    int last = int(values.size()) - 1 + firstCol;
    if (last >= cols)
        last = cols - 1;
    QString written;
    int c = firstCol;
    for (; c <= last; ++c) {
        written = CellText(values.at(c - firstCol));
        grid.SetTextMatrix(row, c, written);
    }
    if (extend && c < cols && c >= 0)
        for (; c < cols; ++c)
            grid.SetTextMatrix(row, c, written);
}

}  // namespace gridrows
