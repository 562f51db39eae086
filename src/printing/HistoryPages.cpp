// The history pages: a stored calibration or bump-test history with its entries (drawn anew from
// the database), and the history page's lists of the latest calibrations and bump tests.
#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/history/clsHistory.h"
#include "platform/grid/GridModel.h"
#include "printing/Pages.h"
#include "printing/RecordBags.h"
#include "printing/TextNumbers.h"

namespace printing {

namespace {

QString T(int number)
{
    return modMain::LoadMessage(number);
}

// Before or After of gas g: its word, or the number with the gas's unit.
QString GasCell(const clsHistory& h, int g, float value)
{
    // A gas slot without a name prints dashes instead of a reading.
    if (modGasCommon::GasColumnTitle(&h, int16_t(g)) == kNoGasTitle)
        return QStringLiteral("-----");
    // The value passes through StatusText with field 3 of the gas's list info, then OverRangeText
    // with field 1; only a text that is still numeric after both gets field 4 appended after a
    // space.
    QString t = modGasCommon::StatusText(value, int16_t(Number(h.GasListInfo(g, 3), 0)));
    t = modGasCommon::OverRangeText(t, float(Number(h.GasListInfo(g, 1))));
    if (vb::IsNumeric(t))
        t += QLatin1Char(' ') + CellText(h.GasListInfo(g, 4));
    return t;
}

QString JudgeCell(const clsHistory& h, int g, int32_t e)
{
    if (modGasCommon::GasColumnTitle(&h, int16_t(g)) == kNoGasTitle)
        return QStringLiteral("-----");
    // Only gases 0 to 2 carry a judgement; for the others -101 falls through to dashes. A
    // judgement of 2 prints PASS, 1 prints FAIL, anything else dashes.
    const float j = g <= 2 ? h.Judge(g, e) : -101;
    return j == 2 ? QStringLiteral("PASS") : j == 1 ? QStringLiteral("FAIL") : QStringLiteral("-----");
}

float Reading(const clsHistory& h, bool before, int g, int32_t e)
{
    // The record holds three gases; the columns of gases 4 and 5 have no name and print dashes.
    if (g > 2)
        return -101;
    return before ? h.Before(g, e) : h.After(g, e);
}

void ListPage(PageWriter& w, const grid::GridModel& list, double rowFontSize, double formFontSize)
{
    // A rowFontSize of 0 keeps the font the header left, 9 points; orientation 1 overrides either
    // with 0.65 of the form font, e.g. 5.85 points for a 9-point form.
    if (rowFontSize > 0)
        w.S.SetFontSize(rowFontSize);
    if (w.S.Orientation() == 1)
        w.S.SetFontSize(0.65 * formFontSize);
    // Seven cells use edges 0 to 7; the remaining edges only bound empty space.
    w.SetColumns({0.02, 0.04, 0.17, 0.27, 0.37, 0.47, 0.57, 0.67, 0.77, 0.87, 1.0});
    // Column 0 holds the row number and is centred; every other column prints left.
    auto rowCodes = [&w] {
        w.SetAlign(kLeft);
        w.ColumnAlign[0] = kCentre;
    };
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << list.TextMatrix(r, c);
        w.PrintTableRow(cells);
    };
    rowCodes();
    w.S.SetForeColor(Qt::black);
    // Starts a twentieth of the height down, below the header.
    w.S.SetCurrentY(w.S.ScaleHeight() / 20);
    w.Rule();
    w.BlankLine();
    w.SetAlign(kCentre);
    // Row 0 of the list holds its column titles, printed centred.
    row(0);
    rowCodes();
    const int last = list.Rows() - 1;
    for (int r = 1; r <= last; ++r) {
        row(r);
        // After a page break the titles and a rule are printed again, and the data alignment is
        // restored because the title row set every column centred.
        if (w.BreakPage(r == last)) {
            w.SetAlign(kCentre);
            row(0);
            w.Rule();
            rowCodes();
        }
    }
    // The heavier rule of width 4 closes the list.
    w.Rule(4);
}

}  // namespace

void PrintCalibrationHistory(PageWriter& w)
{
    const PrintJob& job = w.Job;
    clsHistory h;
    // The history is reloaded by sequence number and model name, from the job's database when it
    // names one; a failed load ends the job with the history's failure line as the reason.
    h.SetSeqNo(job.SeqNo);
    h.SetModelName(job.ModelName);
    if (!job.DatabasePath.isEmpty())
        h.SetDatabasePath(job.DatabasePath);
    if (!h.ReLoad())
        throw PrintError(h.FailLine().toStdString());

    w.SetColumns({0.02, 0.05, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
    w.SetAlign(kLeft);
    w.S.SetForeColor(Qt::black);
    w.S.SetCurrentY(w.S.ScaleHeight() / 20);
    // The values sit in column 2, so column 1 gets an empty text in each property row.
    w.PrintTableRow({T(kTextProperty), QString(), T(kTextValue)});
    w.Rule();
    w.BlankLine();
    w.PrintTableRow({T(kTextSerialNo), QString(), CellText(h.GasBaseInfo(8))});
    w.PrintTableRow({T(kTextStationId), QString(), CellText(h.GasBaseInfo(7))});
    w.PrintTableRow({T(kTextUserId), QString(), CellText(h.GasBaseInfo(6))});
    w.PrintTableRow({T(kTextLastDownload), QString(), CellText(h.GasBaseInfo(2))});
    w.BlankLine();
    w.BlankLine();

    QStringList titles{T(kTextNo), T(kTextDateTime), QString()};
    for (int g = 0; g < 5; ++g)
        titles << modGasCommon::GasColumnTitle(&h, int16_t(g));
    w.SetAlign(kCentre);
    w.PrintTableRow(titles);
    // Titles print centred; the date and label columns of the data rows print left.
    w.ColumnAlign[1] = w.ColumnAlign[2] = kLeft;
    w.Rule();
    w.BlankLine();

    const bool calibration = job.DataType == 3;
    const bool bump = job.DataType == 10;
    const int32_t count = h.DataCount();
    // Each entry prints two rows, Before and After or test result and bump concentration, plus a
    // Judge row for bump tests; entry e is numbered e + 1.
    for (int32_t e = 0; e < count; ++e) {
        QStringList first{QString::number(int64_t(e) + 1), vb::GeneralDateText(h.Dates(e)),
                          calibration ? T(kTextBefore) : T(kTextTestResult)};
        QStringList second{QString(), QString(), calibration ? T(kTextAfter) : T(kTextBumpConcentration)};
        for (int g = 0; g < 5; ++g) {
            first << GasCell(h, g, Reading(h, true, g, e));
            second << GasCell(h, g, Reading(h, false, g, e));
        }
        w.PrintTableRow(first);
        w.PrintTableRow(second);
        if (bump) {
            QStringList judge{QString(), QString(), T(kTextJudge)};
            for (int g = 0; g < 6; ++g)
                judge << JudgeCell(h, g, e);
            w.PrintTableRow(judge);
        }
        // Checked once per entry, after all its rows, so an entry breaks only between entries;
        // column 1 is centred just for the repeated title row.
        if (w.BreakPage(e == count - 1)) {
            w.ColumnAlign[1] = kCentre;
            w.PrintTableRow(titles);
            w.Rule();
            w.ColumnAlign[1] = kLeft;
        }
    }
    w.Rule(4);
}

void PrintLastCalibration(PageWriter& w, const grid::GridModel& list, double formFontSize)
{
    // The last-calibration list prints its rows at 7 points; the last-bump-test list keeps the
    // header's size.
    ListPage(w, list, 7, formFontSize);
}

void PrintLastBumpTest(PageWriter& w, const grid::GridModel& list, double formFontSize)
{
    ListPage(w, list, 0, formFontSize);
}

}  // namespace printing
