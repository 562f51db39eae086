#include "mainwindow/dataview/DataTablesCommon.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/TaggedValue.h"
#include "mainwindow/dataview/CodeColor.h"
#include "mainwindow/shell/GridRows.h"

namespace dataview::tables {

QString T(int number) { return modMain::LoadMessage(number); }

void Row(grid::GridModel& g, int row, bool fill, const QVariantList& values)
{
    gridrows::SetGridRow(g, row, 0, fill, values);
}

void AlignBlock(grid::GridModel& g, int row1, int col1, int row2, int col2, grid::Align align)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            g.SetCellAlignment(r, c, align);
}

void AlignAllColumns(grid::GridModel& g, grid::Align align)
{
    for (int c = 0; c < g.Cols(); ++c)
        g.SetColAlignment(c, align);
}

void MergeRows(grid::GridModel& g, int from, int to, bool merge)
{
    for (int r = from; r <= to; ++r)
        g.SetMergeRow(r, merge);
}

QString General(OleDate when) { return vb::GeneralDateText(when); }

QString FieldText(const QVariant& value)
{
    if (logs::IsDateTag(value))
        return General(value.value<logs::DateValue>().value);
    return vb::VariantText(value);
}

QString GasText(float value, int16_t decimals, float upperLimit, float fullScale, int16_t decimalsLow, float fullScaleLow,
                int lowFlag, const QString& unit, const QString& unitLow)
{
    QString unitText;
    return modGasCommon::FormatGasValue(value, decimals, upperLimit, fullScale, decimalsLow, fullScaleLow,
                                        static_cast<int16_t>(lowFlag), unit, unitLow, unitText);
}

QColor CodeColour(int32_t code, const QColor& current)
{
    const int32_t now = current.isValid() ? (current.red() | current.green() << 8 | current.blue() << 16) : 0;
    const int32_t colour = GetCodeColor(code, now);
    if (colour == 0)
        return {};
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace dataview::tables
