#include "printing/certificate/PrintCertificatePage.h"

#include "printing/certificate/CertificateLines.h"
#include "platform/print/Surface.h"

#include "printing/PageWriter.h"

#include <algorithm>
#include <functional>

namespace certificate {

namespace {

using print::Pen;

constexpr double kSmallestPoints = 4;
// What a text keeps free of the rules around it.
constexpr double kCellMargin = 60;

class PageWriter {
public:
    PageWriter(print::Surface& s, const QFont& face) : s_(s), face_(face) {}

    void Font(double points, bool bold)
    {
        QFont f = face_;
        f.setPointSizeF(points);
        f.setBold(bold);
        s_.SetFont(f);
    }
    void Text(double x, double y, const QString& text)
    {
        if (!text.isEmpty())
            s_.Text(QPointF(x, y), text, Qt::black);
    }
    // Sets the font for a text of a cell at most available wide: its size, or a smaller one where
    // the text would run over the cell's rule. Returns the text's width.
    double FitFont(const QString& text, double points, bool bold, double available)
    {
        Font(points, bold);
        double width = Width(text);
        for (double size = points - 0.5; width > available && size >= kSmallestPoints; size -= 0.5) {
            Font(size, bold);
            width = Width(text);
        }
        return width;
    }
    // The size FitFont would give the narrowest fit of texts, each with its own room, so a column
    // of captions reads in one size. Leaves the font unset.
    template <size_t N>
    double CommonSize(const std::array<QString, N>& texts, double points, bool bold,
                      const std::function<double(size_t)>& available)
    {
        double size = points;
        for (size_t i = 0; i < N; ++i) {
            FitFont(texts[i], points, bold, available(i));
            size = std::min(size, s_.Font().pointSizeF());
        }
        return size;
    }
    double Width(const QString& text) const { return s_.TextWidth(text); }
    double Height(const QString& text) const { return s_.TextHeight(text); }
    void Line(double x1, double y1, double x2, double y2, double width)
    {
        s_.Line(QPointF(x1, y1), QPointF(x2, y2), Pen{Qt::black, width});
    }

private:
    print::Surface& s_;
    QFont face_;
};

// How the lines of a wrapped text stand, from the section's top.
double WrappedLineY(LineRule rule, double top, double R, int k)
{
    if (rule == LineRule::TwoLines)
        return k == 0 ? top + 100 : top + R;
    return top + k * R + 150 - 100 * k;
}

// The page as it is drawn: the writer, the page's measures and the fields, with the steps the
// sections are made of and a drawing step for each section that is not one typed text.
class CertificatePage {
public:
    CertificatePage(print::Surface& surface, const CertificateFields& fields)
        : surface_(surface), p(surface, PageFace(surface)), f(fields), L(Measure(p, surface)), R(L.R), X0(L.X0),
          Y0(L.Y0), W(L.W)
    {
    }

    // The thick frame and the rule right of the caption column.
    void Frame()
    {
        surface_.Box(QRectF(QPointF(X0, Y0), QPointF(X0 + W, Y0 + 33.5 * R)), Pen{Qt::black, kThickLine});
        p.Line(X0 + L.LW, Y0, X0 + L.LW, Y0 + 33.5 * R, kThickLine);
    }

    // A section of one typed text, its caption centred on rows rows and its one line centred on
    // the section's first centreRows rows.
    void TextSection(int section, double rows, TextBox box, double centreRows, double ruleWidth)
    {
        HeadingCentred(section, rows);
        p.Font(9, false);
        Typed(box, section, Top(section) + centreRows * R - p.Height(f.texts[box]) / 2);
        Rule(section, ruleWidth);
    }

    void IssueDate()
    {
        HeadingCentred(0, 1);
        p.Font(9, false);
        CentredValue(f.date, Middle(Top(0), f.date));
        Rule(0);
    }

    void LaboratoryAddress()
    {
        Heading(kSectionCaptions[2], Top(2) + 50 + R / 2);
        Typed(LaboAddress, 2, Top(2) + 50 + R / 2);
        Rule(2);
    }

    void ReportNumber()
    {
        HeadingCentred(3, 2);
        p.Font(9, false);
        CentredValue(f.number, Middle(Top(3), f.number, 2));
        Rule(3);
    }

    // Five rows of a caption and the detector's value.
    void DetectorTable()
    {
        HeadingCentred(4, 5);
        const double t = Top(4);
        p.Line(X0 + 1.5 * L.LW, t, X0 + 1.5 * L.LW, t + 5 * R, kThinLine);
        const std::array<QString, 5> values{f.serial, f.manufacturer, f.model, f.station, f.user};
        const double captionSize =
            p.CommonSize(kDetectorCaptions, 8, false, [&](size_t) { return 0.5 * L.LW - 100 - kCellMargin; });
        // The values read as one column too: one size, the one its widest value fits in.
        const double valueSize =
            p.CommonSize(values, 9, false, [&](size_t) { return W - 1.5 * L.LW - 100 - kCellMargin; });
        for (int j = 0; j < 5; ++j) {
            const double rowTop = t + j * R;
            p.Font(captionSize, false);
            p.Text(X0 + L.LW + 100, Middle(rowTop, kDetectorCaptions[j]), kDetectorCaptions[j]);
            p.Font(valueSize, false);
            p.Text(X0 + 1.5 * L.LW + 100, Middle(rowTop, values[j]), values[j]);
            if (j < 4)
                p.Line(X0 + L.LW, rowTop + R, X0 + W, rowTop + R, kThinLine);
        }
        Rule(4);
    }

    // Its heading is two fixed lines.
    void StandardSection()
    {
        p.Font(8, true);
        Heading(QStringLiteral("STANDARD OR REGULATION"), Top(5) + 100);
        Heading(QStringLiteral("USED"), Top(5) + R + 50);
        p.Font(9, false);
        Typed(Standard, 5, Top(5) + R - p.Height(f.texts[Standard]) / 2);
        Rule(5);
    }

    // Six rows of captions, and a column of six values for each gas.
    void ResultTable()
    {
        HeadingCentred(7, 5);
        const double t = Top(7);
        for (int i = 0; i <= 5; ++i)
            p.Line(X0 + L.GA + i * L.CW, t, X0 + L.GA + i * L.CW, t + 6 * R, kThinLine);
        ResultCaptions(t);
        // The gases' values read as one table, side by side in one size: the one the widest
        // value of any column fits in.
        double valueSize = 7;
        for (int i = 0; i < kGasSlots; ++i)
            valueSize = std::min(valueSize, GasValueSize(i));
        for (int i = 0; i < kGasSlots; ++i)
            GasColumn(t, i, valueSize);
        Rule(7);
    }

    // The executor's box and the page number under it.
    void ExecutorBox()
    {
        const double t = Top(10);
        Heading(kSectionCaptions[10], t + R + 50);
        const double boxLeft = X0 + L.GA + L.CW;
        p.Line(boxLeft, t, boxLeft, t + 3 * R, kThickLine);
        p.Line(boxLeft, t + 2 * R, X0 + W, t + 2 * R, kThinLine);
        p.Font(9, false);
        const QString& exec = f.texts[Executor];
        const double x = f.centered ? boxLeft + 4 * L.CW / 2 - p.Width(exec) / 2 : boxLeft + 100;
        p.Text(x, t + 2 * R + 50, exec);
        const QString page = QStringLiteral("1/1");
        p.Text(X0 + W / 2 - p.Width(page) / 2, t + 3 * R + 50, page);
    }

private:
    // The measures follow from the row height, the page face's line height at 8 pt.
    static PageLayout Measure(PageWriter& p, const print::Surface& surface)
    {
        p.Font(8, false);
        return CertificatePageLayout(surface.ScaleWidth(), p.Height(QStringLiteral("DUMMY")) + 150);
    }

    double Top(int section) const { return Y0 + kSectionTop[section] * R; }

    void Heading(const QString& text, double y)
    {
        const double width = p.FitFont(text, 8, true, L.LW - 2 * kCellMargin);
        p.Text(X0 + 0.15 * W - width / 2, y, text);
        p.Font(8, true);
    }
    // A heading whose y is the centre of rows rows from the top, less half its height.
    void HeadingCentred(int section, double rows)
    {
        p.Font(8, true);
        Heading(kSectionCaptions[section], Top(section) + rows * R / 2 - p.Height(kSectionCaptions[section]) / 2);
    }
    void Rule(int section, double width = kThinLine)
    {
        p.Line(X0, Top(section + 1), X0 + W, Top(section + 1), width);
    }
    // A value placed by the alignment option, measured per line.
    double ValueX(const QString& text) const { return f.centered ? L.VC - p.Width(text) / 2 : X0 + L.LW + 100; }
    void Typed(TextBox box, int section, double oneLineY)
    {
        p.Font(9, false);
        const QString& text = f.texts[box];
        const WrappedText w = WrapText(text, RuleOf(box));
        if (!w.wrapped) {
            p.Text(ValueX(text), oneLineY, text);
            return;
        }
        for (int k = 0; k < int(w.lines.size()); ++k)
            p.Text(ValueX(w.lines[k]), WrappedLineY(RuleOf(box), Top(section), R, k), w.lines[k]);
    }
    void CentredValue(const QString& text, double y)
    {
        p.Font(9, false);
        p.Text(L.VC - p.Width(text) / 2, y, text);
    }
    // The top of a text, in the font set, that stands in the middle of rows rows from rowTop:
    // values and captions of a row share its centre whatever their sizes.
    double Middle(double rowTop, const QString& text, double rows = 1) const
    {
        return rowTop + (rows * R - p.Height(text)) / 2;
    }

    void ResultCaptions(double t)
    {
        const double captionSize = p.CommonSize(kResultCaptions, 8, false, [&](size_t j) {
            return L.GA - L.LW - (j == 0 ? 2 * kCellMargin : 100 + kCellMargin);
        });
        for (int j = 0; j < 6; ++j) {
            const double rowTop = t + j * R;
            const QString& caption = kResultCaptions[j];
            p.Font(captionSize, false);
            const double width = p.Width(caption);
            const double x = j == 0 ? X0 + L.LW + (L.GA - L.LW) / 2 - width / 2 : X0 + L.LW + 100;
            p.Text(x, Middle(rowTop, caption), caption);
            if (j < 5)
                p.Line(X0 + L.LW, rowTop + R, X0 + W, rowTop + R, kThinLine);
        }
    }

    static std::array<QString, 6> GasValues(const GasSlot& g)
    {
        return {g.gas, g.range, g.concentration, g.before, g.after, g.result};
    }

    // The size a gas's column needs for its widest value to fit its cells.
    double GasValueSize(int i)
    {
        return p.CommonSize(GasValues(f.gases[size_t(i)]), 7, false, [&](size_t j) {
            return L.CW - (j == 0 ? 2 * kCellMargin : 100 + kCellMargin);
        });
    }

    void GasColumn(double t, int i, double valueSize)
    {
        const std::array<QString, 6> values = GasValues(f.gases[size_t(i)]);
        const double left = X0 + L.GA + i * L.CW;
        p.Font(valueSize, false);
        for (int j = 0; j < 6; ++j) {
            const QString& v = values[size_t(j)];
            const double width = p.Width(v);
            const double x = j == 0 ? left + L.CW / 2 - width / 2 : left + 100;
            p.Text(x, Middle(t + j * R, v), v);
        }
    }

    // Named as the page's measures are named in PageLayout, the writer and the fields by a letter:
    // the drawing reads as arithmetic on the page.
    print::Surface& surface_;
    PageWriter p;
    const CertificateFields& f;
    const PageLayout L;
    const double R;
    const double X0;
    const double Y0;
    const double W;
};

}  // namespace

QFont ReportFace() { return QFont(printing::ReportFace()); }

QFont PageFace(const print::Surface& surface)
{
    const QFont page = surface.Font();
    QFont face;
    face.setFamilies(page.families().isEmpty() ? QStringList{page.family()} : page.families());
    return face;
}

PageLayout CertificatePageLayout(double scaleWidth, double rowHeight)
{
    PageLayout l;
    l.R = rowHeight;
    l.Y0 = 1200 + 2 * rowHeight;
    l.W = scaleWidth - 2400;
    l.LW = 0.3 * l.W;
    l.VW = 0.7 * l.W;
    l.VC = l.X0 + l.LW + l.VW / 2;
    l.GA = 1.75 * l.LW;
    l.CW = (l.VW - (l.GA - l.LW)) / 5;
    return l;
}

double ValueLineWidth(double scaleWidth)
{
    // From the left start (100 twips past the caption column) to the frame, less a margin so
    // a glyph's overhang stays inside.
    return 0.7 * (scaleWidth - 2400) - 200;
}

void PrintCertificatePage(print::Surface& surface, const CertificateFields& f)
{
    CertificatePage page(surface, f);
    page.Frame();
    page.IssueDate();                                           // 1
    page.TextSection(1, 2, LaboName, 1, kThinLine);             // 2 laboratory name
    page.LaboratoryAddress();                                   // 3
    page.ReportNumber();                                        // 4
    page.DetectorTable();                                       // 5
    page.StandardSection();                                     // 6
    page.TextSection(6, 3, Traceability, 1.5, kThinLine);       // 7
    page.ResultTable();                                         // 8 calibration result
    page.TextSection(8, 3, Environmental, 1.5, kThinLine);      // 9 environmental conditions
    page.TextSection(9, 4, Observations, 2, kThickLine);        // 10 observations, closed by a thick rule
    page.ExecutorBox();                                         // 11
}

}  // namespace certificate
