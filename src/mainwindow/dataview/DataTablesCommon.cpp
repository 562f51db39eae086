/*
 * Helpers shared by the table builders: message texts, row writes from column 0, date and field
 * texts, and the conversion of a QColor to and from GetCodeColor's packed number.
 */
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

QString General(OleDate when) { return vb::GeneralDateText(when); }

QString FieldText(const QVariant& value)
{
    if (logs::IsDateTag(value))
        return General(value.value<logs::DateValue>().value);
    return vb::VariantText(value);
}

QColor CodeColour(int32_t code, const QColor& current)
{
    // The QColor is packed red-lowest, as GetCodeColor expects. An invalid colour becomes 0, the
    // no-colour value, so a zero or no-value code leaves the cell uncoloured.
    const int32_t now = current.isValid() ? (current.red() | current.green() << 8 | current.blue() << 16) : 0;
    const int32_t colour = GetCodeColor(code, now);
    if (colour == 0)
        return {};
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace dataview::tables
