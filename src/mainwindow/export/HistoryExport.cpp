/*
 * Writes calibration history and bump-test records as export text: a head block from the record's
 * base information, a column header, then for each record set its date and gas names, two value
 * lines for both channels and, for a bump test, a judge line. Values are formatted by modGasCommon
 * from each channel's points, full scale and low-range settings.
 */
#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "logs/history/clsHistory.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/RecordValues.h"
#include "mainwindow/export/TextNumbers.h"

namespace exporttext {

namespace {

// Before (low-range bit 0) or After (bit 1) of a gas in a set, its unit in the cell.
QString HistoryValue(const clsHistory& r, int g, int32_t d, float value, int bit)
{
    // One flag holds both readings: masking with 1 (Before) or 2 (After) leaves 0 or that bit, so
    // a flag of 3 gives 1 for Before and 2 for After.
    const int16_t low = static_cast<int16_t>(static_cast<int>(r.LoFlag(g, d)) & bit);
    QString unitOut;
    return modGasCommon::FormatGasValue(value, r.Points(g, d), 0, r.FullScale(g, d), r.Point_l(g, d),
                                        r.FullScale_l(g, d), low, r.unit(g, d), r.unit_l(g, d), unitOut);
}

QString JudgeText(float judge)
{
    // 2 is PASS, 1 FAIL; any other value, 0 included, gives dashes.
    if (judge == 2.0f)
        return QStringLiteral("PASS");
    if (judge == 1.0f)
        return QStringLiteral("FAIL");
    return QStringLiteral("-----");
}

}  // namespace

void WriteHistory(const clsHistory& r, int types, const ExportContext& cx, const TextSink& sink)
{
    // Only type 10 is a bump test; any other type, not only 3, gets the calibration layout.
    const bool bump = types == 10;
    LineWriter w(cx.options.separator, sink);
    w.Line({bump ? QStringLiteral("ZL-4 Data Sample (Bump Test)") : QStringLiteral("ZL-4 Data Sample (Cal. History)")});
    w.Line({cx.text(kTextSerialNo), TextOf(r.GasBaseInfo(8))});
    w.Line({cx.text(kTextStationId), TextOf(r.GasBaseInfo(7))});
    w.Line({cx.text(kTextUserId), TextOf(r.GasBaseInfo(6))});
    w.Line({cx.text(kTextLastDownload), LongDate(DateOf(r.GasBaseInfo(2)))});
    w.Blank();
    w.Line({cx.text(kTextNo), cx.text(kTextDateTime), QString(), QStringLiteral("Ch1"), QStringLiteral("Ch2")});
    for (int32_t d = 0; d < r.DataCount(); ++d) {
        w.Line({QString::number(d + 1), LongDate(r.Dates(d)), cx.text(kTextGas), r.gasName(0, d), r.gasName(1, d)});
        QStringList first{QString(), QString(), cx.text(bump ? kTextTestResult : kTextBefore)};
        QStringList second{QString(), QString(), cx.text(bump ? kTextBumpConcentration : kTextAfter)};
        for (int g = 0; g < 2; ++g) {
            QString before = HistoryValue(r, g, d, r.Before(g, d), 1);
            // In a bump test a Before that formats as a number also gets the unit suffix; a
            // non-numeric text stays bare.
            if (bump && vb::IsNumeric(before))
                before += modGasCommon::UnitSuffix(-173, r.Ratio(g, d), r.Before(g, d), r.FullScale(g, d), QString(),
                                                   r.unit(g, d));
            first << before;
            second << HistoryValue(r, g, d, r.After(g, d), 2);
        }
        w.Line(first);
        w.Line(second);
        if (bump)
            w.Line({QString(), QString(), cx.text(kTextJudge), JudgeText(r.Judge(0, d)), JudgeText(r.Judge(1, d))});
    }
}

}  // namespace exporttext
