/*
 * Draws the parts every printed page shares onto a print::Surface: the header, table rows placed
 * by ColumnX and ColumnAlign, wrapped text, rules and page breaks. Page routines set ColumnX as
 * fractions of the page width through SetColumns and the alignments through SetAlign, then call
 * PrintTableRow once per row. Each drawing call leaves CurrentY at the next line, so the order of
 * calls sets the layout. BreakPage starts a new page with its header when a printed row has passed
 * 0.95 of the height.
 */
#include "printing/PageWriter.h"

#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "core/ui/TextWrap.h"
#include "logs/trend/clsAlarm.h"
#include "printing/TextNumbers.h"

namespace printing {

QString ReportFace()
{
    return QStringLiteral("Arial");
}

PageWriter::PageWriter(print::Surface& surface, const PrintJob& job) : S(surface), Job(job) {}

// ColumnX.at checks bounds, so edges past index 11 raise std::out_of_range; a fraction of 0.5 on a
// width of 11000 gives an edge at 5500.
void PageWriter::SetColumns(std::initializer_list<double> fractions, int first)
{
    int i = first;
    for (double f : fractions)
        ColumnX.at(size_t(i++)) = float(f * S.ScaleWidth());
}

void PageWriter::SetAlign(int32_t code)
{
    ColumnAlign.fill(code);
}

QString PageWriter::Subtitle(const PrintJob& job)
{
    auto paren = [](int number) { return QStringLiteral("  (") + modMain::LoadMessage(number) + QLatin1Char(')'); };
    switch (job.DataType) {
    case 1: return QStringLiteral("  (Interval Trend)");
    case 2: {
        const clsAlarm* alarm = job.RecordAs<clsAlarm>();
        if (alarm == nullptr)
            throw PrintError("an alarm-trend job without its record");
        // Field 12 of the alarm's base info equal to 2 makes an interval trend; any other value an
        // alarm trend.
        return alarm->GasBaseInfo(12).toInt() == 2 ? QStringLiteral("  (Interval Trend)")
                                                   : QStringLiteral("  (Alarm Trend)");
    }
    case 3: return QStringLiteral("  (Calibration History)");
    case 4: return QStringLiteral("  (Last Calibration)");
    case 5: return QStringLiteral("  (Alarm Event)");
    case 6: return QStringLiteral("  (Trouble Event)");
    case 7: return QStringLiteral("  (Power Event)");
    case 8: return QStringLiteral("  (Sensor History)");
    case 9: return QStringLiteral("  (Bar Hole)");
    case 10: return QStringLiteral("  (Bump Test)");
    case 11: return paren(kTextSnapLog);
    case 12: return QStringLiteral("  (Last Bump Test)");
    case 13: return paren(kTextLeakCheck);
    case 14: return QStringLiteral("  (Setting Event)");
    case 16: return paren(kTextBenzeneSelect);
    default: return {};
    }
}

void PageWriter::PrintPageHeader()
{
    S.SetForeColor(Qt::black);
    if (S.IsPrinter())
        S.SetFontName(ReportFace());
    S.SetFontSize(12);
    S.SetFontBold(true);
    if (Job.DataType == kCalibrationReport) {
        const QString title = QStringLiteral("CALIBRATION REPORT");
        // Centred across the page: a title 3000 wide on a width of 11000 starts at 4000.
        S.SetCurrentX((S.ScaleWidth() - S.TextWidth(title)) / 2);
        S.SetCurrentY(1200);
        S.Print(title, false);
        return;
    }
    S.SetCurrentX(0.02 * S.ScaleWidth() + 10);
    S.SetCurrentY(0.02 * S.ScaleHeight() + 10);
    S.Print(QStringLiteral("ZL-4 Data Logger"), false);
    S.Print(Subtitle(Job), false);
    S.SetFontSize(9);
    const QString now = vb::NowText();
    // The date ends 300 short of the right edge, and only this Print moves the position to the
    // next line.
    S.SetCurrentX(S.ScaleWidth() - S.TextWidth(now) - 300);
    S.Print(now, true);
    S.SetFontBold(false);
}

void PageWriter::PrintTableRow(const QStringList& cells)
{
    // A row may have at most 11 cells, reading ColumnX up to index 11; more raise PrintError.
    if (cells.size() > qsizetype(ColumnAlign.size()))
        throw PrintError("a table row with more cells than columns");
    const double h = RowHeight();
    const double y = S.CurrentY();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString& t = cells[i];
        // Offsets are measured inside column i. With a column 1000 wide and a text 400 wide,
        // centre gives 300 and the right margin 400, so the text ends 200, a fifth, before the
        // edge.
        const double w = double(ColumnX[size_t(i) + 1]) - ColumnX[size_t(i)];
        const double tw = S.TextWidth(t);
        const double centre = (w - tw) / 2;
        const double right = w - tw - 0.2 * w;
        double offset = 0;
        switch (ColumnAlign[size_t(i)]) {
        case kCentre: offset = centre; break;
        case kRightMargin: offset = right; break;
        case kNumberRight: offset = vb::IsNumeric(t.trimmed()) ? right : centre; break;
        case kDashOrNumber:
            // A text containing three dashes, or numeric once its spaces are removed, is centred;
            // any other text starts at the column's left edge.
            offset = t.contains(QLatin1String("---")) || vb::IsNumeric(QString(t).remove(QLatin1Char(' '))) ? centre : 0;
            break;
        default: break;
        }
        S.SetCurrentX(ColumnX[size_t(i)] + offset);
        // Every cell starts at the row's own y; after the row, the position moves down exactly one
        // RowHeight.
        S.SetCurrentY(y);
        S.Print(t, false);
    }
    S.SetCurrentY(y + h);
}

void PageWriter::PrintWrapped(const QString& text, double left, double right)
{
    const double h = RowHeight();
    // Lines are measured with the surface's TextWidth, so the breaks match what is drawn.
    const QStringList lines =
        coreui::WrapWords(text, float(right - left), [this](const QString& t) { return float(S.TextWidth(t)); });
    for (const QString& line : lines) {
        const double y = S.CurrentY();
        S.SetCurrentX(left);
        S.Print(line, false);
        S.SetCurrentY(y + h);
    }
}

void PageWriter::Rule(double drawWidth)
{
    S.SetDrawWidth(drawWidth);
    S.SetCurrentX(0);
    S.SetForeColor(Qt::black);
    // CurrentY is not moved; only CurrentX is reset to 0 and the line is drawn 30 below it.
    const double y = S.CurrentY() + 30;
    S.DrawLine(QPointF(0, y), QPointF(S.ScaleWidth(), y));
    if (drawWidth != 1)
        S.SetDrawWidth(1);
}

double PageWriter::RowHeight() const
{
    // A W 200 high gives rows 220 apart, a tenth of the height as gap.
    return 1.1 * S.TextHeight(QStringLiteral("W"));
}

bool PageWriter::BreakPage(bool lastRow, int nextRows)
{
    // end is where the next record's last row would start: with nextRows 3 and rows 220 high it is
    // CurrentY + 440. A break happens only on a printer, never after the table's last row, and
    // only when end passes 0.95 of the height.
    const double end = S.CurrentY() + std::max(0, nextRows - 1) * RowHeight();
    if (lastRow || !S.IsPrinter() || !(end > 0.95 * S.ScaleHeight()))
        return false;
    if (!S.NewPage())
        throw PrintError("the printer refused a new page");
    PrintPageHeader();
    // The table resumes at 0.1 of the width, not of the height.
    S.SetCurrentY(0.1 * S.ScaleWidth());
    return true;
}

}  // namespace printing
