/*
 * Reads values out of a job's record for the page routines and turns them into cell text, numbers,
 * dates and gas column titles. BaseInfo and ListInfo dispatch over the record variant to whichever
 * log class it holds. They give an invalid QVariant for a null pointer or a non-pointer
 * alternative. CellText, Number and DateOf convert such values. GasColumnTitle combines them into
 * a gas column's heading.
 */
#include "printing/RecordBags.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMainText.h"
#include "logs/TaggedValue.h"
#include "logs/history/clsHistory.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"

namespace printing {

QVariant BaseInfo(const PrintJob& job, int item)
{
    return std::visit(
        [item](auto r) -> QVariant {
            // Only pointer alternatives are asked; any other alternative yields an invalid value,
            // which CellText shows as empty.
            if constexpr (std::is_pointer_v<decltype(r)>)
                return r != nullptr ? r->GasBaseInfo(item) : QVariant();
            else
                return QVariant();
        },
        job.Record);
}

QVariant ListInfo(const PrintJob& job, int gas, int item)
{
    return std::visit(
        [gas, item](auto r) -> QVariant {
            if constexpr (std::is_pointer_v<decltype(r)>)
                return r != nullptr ? r->GasListInfo(gas, item) : QVariant();
            else
                return QVariant();
        },
        job.Record);
}

QString CellText(const QVariant& value)
{
    // Invalid and null-tagged values both print as empty cells.
    if (!value.isValid() || logs::IsNullTag(value))
        return {};
    if (logs::IsDateTag(value))
        return vb::GeneralDateText(value.value<logs::DateValue>().value);
    return vb::VariantText(value);
}

double Number(const QVariant& value, double fallback)
{
    // A Bool gives -1 for true and 0 for false; any other value uses the tag's number, or fallback
    // when it has none.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return logs::NumberOfTag(value).value_or(fallback);
}

double DateOf(const QVariant& value)
{
    // A value without a date gives modMain::kNullEventDate.
    return logs::DateOfTag(value).value_or(modMain::kNullEventDate);
}

QString GasColumnTitle(const PrintJob& job, int gas)
{
    // History, snapshot and leak records use modGasCommon's column title for the record's own
    // kind.
    const modGasCommon::GasColumnSource* source = job.RecordAs<clsHistory>();
    if (source == nullptr)
        source = job.RecordAs<clsSnapShot>();
    if (source == nullptr)
        source = job.RecordAs<clsLeak>();
    if (source != nullptr)
        return modGasCommon::GasColumnTitle(source, int16_t(gas));
    const QString name = CellText(ListInfo(job, gas, 0)).trimmed();
    // A gas whose name (item 0) is blank gets kNoGasTitle.
    if (name.isEmpty())
        return kNoGasTitle;
    const bool trend = job.RecordAs<clsInterval>() != nullptr || job.RecordAs<clsAlarm>() != nullptr;
    // For interval and alarm records, gas 2 is titled Temperature whatever its other items say.
    if (trend && gas == 2)
        return QStringLiteral("Temperature");
    // Otherwise the title is built from items 0 and 4 as text, item 1 as a float, and item 3 as a
    // short, which is 0 when item 3 has no number.
    return modGasCommon::GasTitle(CellText(ListInfo(job, gas, 0)), CellText(ListInfo(job, gas, 4)),
                                  float(Number(ListInfo(job, gas, 1))), int16_t(Number(ListInfo(job, gas, 3), 0)));
}

}  // namespace printing
