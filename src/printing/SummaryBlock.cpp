// The Property/Value block at the top of a log's first page: identity rows, and for the trend
// logs the gas table with averages, extremes with their times and the alarm levels.
#include "core/CommandLine.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "printing/Pages.h"
#include "printing/RecordBags.h"
#include "printing/TextNumbers.h"

namespace printing {

namespace {

QString T(int number)
{
    return modMain::LoadMessage(number);
}

enum class Form { Interval, BarHole, Alarm };

// A reading or level of channel g by its row's item and low-range bit.
QString ValueCell(const PrintJob& job, int g, int item, int bit)
{
    auto num = [&](int i) { return Number(ListInfo(job, g, i)); };
    const auto flags = int16_t(Number(ListInfo(job, g, 17), 0));
    QString suffix;
    return modGasCommon::FormatGasValue(float(num(item)), int16_t(num(3)), float(num(24)), float(num(1)),
                                        int16_t(num(22)), float(num(20)), int16_t(flags & bit),
                                        CellText(ListInfo(job, g, 4)), CellText(ListInfo(job, g, 23)), suffix);
}

// The right margin of the notice below, as wide as the left one of the block's first column.
constexpr double kRightMargin = 0.02;

// What the window said of the trend's sample file when it was read: empty for a whole file.
QString SampleFileNotice(const PrintJob& job)
{
    const clsTrendRecord* record = job.RecordAs<clsInterval>();
    if (record == nullptr)
        record = job.RecordAs<clsAlarm>();
    return record != nullptr ? record->SampleFileRead().Notice() : QString();
}

void TrendLayout(PageWriter& w, Form form)
{
    const PrintJob& job = w.Job;
    std::array<bool, 3> shown{};
    for (int g = 0; g < 3; ++g)
        shown[size_t(g)] = Number(ListInfo(job, g, 10), 0) != 0;
    if (CellText(ListInfo(job, 1, 0)) == QLatin1String("H2_CO-H2") && !modMain::ServiceMode)
        shown[1] = false;

    const bool alarmForm = form == Form::Alarm;
    const bool intervalKind = Number(BaseInfo(job, 12), 0) == 2;
    w.PrintTableRow({T(kTextName), CellText(BaseInfo(job, 0))});
    QString dates = CellText(BaseInfo(job, 2));
    if (!alarmForm) {
        const double last = DateOf(BaseInfo(job, 3));
        dates += T(kTextTo);
        if (last != modMain::kNullEventDate)
            dates += vb::GeneralDateText(last);
    }
    w.PrintTableRow({alarmForm && !intervalKind ? T(kTextAlarmDate) : T(kTextSamplingDate), dates});
    w.PrintTableRow({T(kTextSerialNo), CellText(BaseInfo(job, 8))});
    w.PrintTableRow({T(kTextStationId), CellText(BaseInfo(job, 7))});
    w.PrintTableRow({T(kTextUserId), CellText(BaseInfo(job, 6))});
    if (form == Form::BarHole) {
        w.PrintTableRow({QStringLiteral("-----"), QStringLiteral("-----")});
    } else if (const clsInterval* interval = job.RecordAs<clsInterval>(); interval != nullptr) {
        w.PrintTableRow({T(kTextDataCount), QString::number(int64_t(interval->DataCount()) + interval->EventCount())});
    } else if (const clsAlarm* alarm = job.RecordAs<clsAlarm>(); alarm != nullptr) {
        w.PrintTableRow({T(kTextDataCount), QString::number(alarm->DataCount())});
    } else {
        throw PrintError("a trend summary without its record");
    }
    // A log whose sample file was cut short prints what the file held; the page says so under
    // the count, in the words the window said it in, so that whoever reads the paper later does
    // not take it for the whole log.
    if (const QString notice = SampleFileNotice(job); !notice.isEmpty())
        w.PrintWrapped(notice, w.ColumnX[0], (1 - kRightMargin) * w.S.ScaleWidth());
    w.PrintTableRow({T(kTextInterval), CellText(BaseInfo(job, 11))});
    w.Rule();
    w.BlankLine();
    w.PrintTableRow({T(kTextGasFullScale), GasColumnTitle(job, 0), GasColumnTitle(job, 1), QStringLiteral("Temperature")});

    const QString stars = QStringLiteral("*****");
    const QString dashes = QStringLiteral("-----");
    auto values = [&](int label, int item, int bit) {
        w.PrintTableRow({T(label), ValueCell(job, 0, item, bit), ValueCell(job, 1, item, bit), stars});
    };
    auto times = [&](int label, int valueItem, int dateItem, bool max) {
        QStringList row{T(label)};
        for (int g = 0; g < 3; ++g) {
            if (!shown[size_t(g)]) {
                row << dashes;
                continue;
            }
            const auto v = float(Number(ListInfo(job, g, valueItem)));
            const double d = DateOf(ListInfo(job, g, dateItem));
            row << (max ? modMain::FormatEventTime(v, d) : modMain::FormatEventTime2(v, d));
        }
        w.PrintTableRow(row);
    };
    auto level = [&](const QString& label, int item, int bit) {
        w.PrintTableRow({label, ValueCell(job, 0, item, bit), shown[1] ? ValueCell(job, 1, item, bit) : dashes,
                         ValueCell(job, 2, item, bit)});
    };
    if (form == Form::Interval)
        values(kTextAvg, 7, 16);
    if (form != Form::Alarm) {
        values(kTextMax, 5, 32);
        times(kTextMaxDate, 5, 8, true);
        values(kTextMin, 6, 64);
        times(kTextMinDate, 6, 9, false);
    }
    if (form != Form::BarHole) {
        level(T(kTextWarning), 11, 1);
        level(T(kTextAlarm), 12, 2);
        level(T(kTextAlarmH), 16, 2);
        level(T(kTextStel), 13, 4);
        level(Number(BaseInfo(job, 15), 0) != 0 ? T(kTextAh1) : T(kTextTwa), 14, 8);
    }
    w.Rule(4);
}

}  // namespace

void PrintDataSummary(PageWriter& w)
{
    w.SetColumns({0.02, 0.4, 0.5, 0.7, 0.8, 0.92, 0.93, 0.95, 1});
    w.SetAlign(kCentre);
    w.ColumnAlign[0] = kLeft;
    w.S.SetForeColor(Qt::black);
    w.S.SetCurrentY(w.S.ScaleHeight() / 20);
    w.PrintTableRow({T(kTextProperty), T(kTextValue)});
    w.Rule();
    w.BlankLine();
    const PrintJob& job = w.Job;
    switch (job.DataType) {
    case 3:
    case 10:
    case 14:
        w.PrintTableRow({T(kTextSerialNo), CellText(BaseInfo(job, 8))});
        w.PrintTableRow({T(kTextStationId), CellText(BaseInfo(job, 7))});
        w.PrintTableRow({T(kTextUserId), CellText(BaseInfo(job, 6))});
        w.PrintTableRow({T(kTextLastDownload), CellText(BaseInfo(job, 2))});
        w.Rule(4);
        return;
    case 11:
    case 13:
    case 16:
        w.PrintTableRow({T(kTextSamplingDate),
                         CellText(BaseInfo(job, 4)) + QStringLiteral(" - ") + CellText(BaseInfo(job, 5))});
        w.PrintTableRow({T(kTextSerialNo), CellText(BaseInfo(job, 8))});
        w.Rule();
        w.Rule(4);
        return;
    case 1: TrendLayout(w, Form::Interval); return;
    case 9: TrendLayout(w, Form::BarHole); return;
    default: TrendLayout(w, Form::Alarm); return;
    }
}

}  // namespace printing
