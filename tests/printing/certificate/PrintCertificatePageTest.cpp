// The report page on the recording surface (every position by hand) and as a PDF file read
// back with pdftotext.
#include "printing/certificate/PrintCertificatePage.h"

#include "printing/certificate/CertificateLines.h"
#include "platform/print/PainterSurface.h"
#include "platform/print/RecordingSurface.h"
#include "printing/PageWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace certificate;
using print::RecordedCall;

namespace {

// Width of the recording surface. The frame stands 1200 in from each side, which leaves kW for the
// frame's own width.
constexpr double kWidth = 12000;
// One row of the page is the surface's line height plus 150; every vertical expectation below is
// counted in these rows from kY0.
constexpr double kR = print::RecordingSurface::LineHeight + 150;
// Top of the frame, two rows below 1200, as the box expectation shows.
constexpr double kY0 = 1200 + 2 * kR;
constexpr double kW = kWidth - 2400;

// Sample fields: two gases, one PASS and one FAIL with a negative reading; texts holding
// apostrophes, quotes and CR LF breaks; and a number that the middle-of-row test treats as
// spanning two rows.
CertificateFields Sample()
{
    CertificateFields f;
    f.date = QStringLiteral("2026/03/02");
    f.number = QStringLiteral("0f1e2d3c-aaaa-4bbb-8ccc-123456789abc-12");
    f.serial = QStringLiteral("SN-000123");
    f.manufacturer = kManufacturer;
    f.model = kModel;
    f.station = QStringLiteral("STATION-B");
    f.user = QStringLiteral("USER-A");
    f.gases[0] = {QStringLiteral("CH4(%LEL)"), QStringLiteral("0-100%LEL"), QStringLiteral("50 %LEL"),
                  QStringLiteral("1 %LEL"), QStringLiteral("50 %LEL"), kPass};
    f.gases[1] = {QStringLiteral("O2(vol%)"), QStringLiteral("0-25.0vol%"), QStringLiteral("-107.0 vol%"),
                  QStringLiteral("20.1 vol%"), QStringLiteral("-107.0 vol%"), kFail};
    f.texts = {QStringLiteral("O'Hara Calibration Laboratory"), QStringLiteral("1 \"Quay\" Street, Dublin"),
               QStringLiteral("EN 60079-29-1"), QStringLiteral("Test gas lot A-12\r\nCertificate 77"),
               QStringLiteral("21 C, 45 %RH"), QStringLiteral("Next calibration due 2027-03-02\r\nSensor ok"),
               QStringLiteral("J. O'Hara")};
    return f;
}

// Collects the text calls whose anchor y matches y to within 1e-6, so a printed line can be found
// by its row alone; callers then filter by text and x.
std::vector<RecordedCall> TextsAt(const print::RecordingSurface& s, double y)
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : s.Calls(RecordedCall::Kind::Text)) {
        if (std::abs(c.points[0].y() - y) < 1e-6)
            out.push_back(c);
    }
    return out;
}

}  // namespace

TEST(PrintCertificatePage, FrameSectionsAndRulesStandWhereTheRowHeightPutsThem)
{
    print::RecordingSurface s(kWidth, 16000, Qt::white, true);
    PrintCertificatePage(s, Sample());

    const auto boxes = s.Calls(RecordedCall::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    // The single frame box runs from (1200, kY0) across kW and down 33.5 rows, drawn with the
    // thick pen.
    EXPECT_EQ(boxes[0].points[0], QPointF(1200, kY0));
    EXPECT_EQ(boxes[0].points[1], QPointF(1200 + kW, kY0 + 33.5 * kR));
    EXPECT_DOUBLE_EQ(boxes[0].pen.width, kThickLine);

    // The full-width line at the bottom of sections 1 to 10; the one under the observations thick.
    const auto lines = s.Calls(RecordedCall::Kind::Line);
    for (int section = 1; section <= 10; ++section) {
        // kSectionTop gives a section's offset in rows from kY0; a rule must run the frame's full
        // width at exactly that height.
        const double y = kY0 + kSectionTop[section] * kR;
        const auto full = std::find_if(lines.begin(), lines.end(), [&](const RecordedCall& c) {
            return c.points[0] == QPointF(1200, y) && c.points[1] == QPointF(1200 + kW, y);
        });
        ASSERT_NE(full, lines.end()) << section;
        EXPECT_DOUBLE_EQ(full->pen.width, section == 10 ? kThickLine : kThinLine) << section;
    }
    // Nothing is drawn outside the frame.
    for (const RecordedCall& c : s.Calls()) {
        for (const QPointF& p : c.points) {
            EXPECT_GE(p.x(), 1200 - 1e-6);
            // The bottom bound allows 50 below the frame, since the page number stands at 33.4
            // rows plus 50.
            EXPECT_LE(p.y(), kY0 + 33.5 * kR + 50 + 1e-6);
        }
        if (c.kind == RecordedCall::Kind::Text) {
            // Counting 100 for each character, the right end of every text must stay within the
            // frame.
            EXPECT_LE(c.points[0].x() + 100 * c.text.size(), 1200 + kW) << c.text.toStdString();
        }
    }
    // Headings centred in the caption column, values from their column.
    ASSERT_EQ(s.Texts(QStringLiteral("ISSUE DATE")).size(), 1u);
    // Captions are centred in a column 0.3 kW wide. "ISSUE DATE" has 10 characters, so it measures
    // 1000 and starts 500 left of the centre at 0.15 kW; the date, also 10 characters, is centred
    // on 0.65 kW, the middle of the rest of the row.
    EXPECT_EQ(s.Texts(QStringLiteral("ISSUE DATE"))[0].points[0], QPointF(1200 + 0.15 * kW - 500, kY0 + 75));
    EXPECT_TRUE(s.Texts(QStringLiteral("ISSUE DATE"))[0].font.bold());
    EXPECT_EQ(s.Texts(QStringLiteral("2026/03/02"))[0].points[0],
              QPointF(1200 + 0.3 * kW + 0.35 * kW - 500, kY0 + 75));
    // Detector values start 100 past 0.45 kW, and the serial stands in row 7.
    EXPECT_EQ(s.Texts(QStringLiteral("SN-000123"))[0].points[0], QPointF(1200 + 0.45 * kW + 100, kY0 + 7 * kR + 75));
    // PASS stands in row 22, the sixth row of the result block that begins at row 17.
    EXPECT_EQ(s.Texts(QStringLiteral("PASS"))[0].points[0].y(), kY0 + 17 * kR + 5 * kR + 75);
    // FAIL belongs to gas slot 1: the gas columns start at 0.525 kW, each is 0.095 kW wide, and
    // texts start 100 into a column.
    EXPECT_EQ(s.Texts(QStringLiteral("FAIL"))[0].points[0].x(), 1200 + 0.525 * kW + 0.095 * kW + 100);
    // "1/1" is 3 characters, so it measures 300 and starts 150 left of the frame's middle.
    EXPECT_EQ(s.Texts(QStringLiteral("1/1"))[0].points[0], QPointF(1200 + kW / 2 - 150, kY0 + 33.4 * kR + 50));
    // After printing, the page leaves the surface's font at 9 points and not bold.
    EXPECT_EQ(s.Font().pointSizeF(), 9);
    EXPECT_FALSE(s.Font().bold());
}

// Texts as wide and as high as their size: 100 twips a character, 200 a line, at 8 points.
class SizedSurface : public print::RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    // Width scales with the point size relative to 8, so a text drawn at 4 points measures half as
    // much as it does at 8.
    double TextWidth(const QString& text) const override
    {
        return CharWidth * double(text.size()) * Font().pointSizeF() / 8;
    }
    // Height scales the same way, so the middle-of-row test sees a smaller face as a shorter text.
    double TextHeight(const QString& text) const override
    {
        return RecordingSurface::TextHeight(text) * Font().pointSizeF() / 8;
    }
};

// A wide range in slot 2 and a fourth gas crowd the gas table. The page must print the texts in a
// smaller size instead of cutting them.
TEST(PrintCertificatePage, ACellTextTooWideForItsCellIsMadeSmallerNotCut)
{
    CertificateFields f = Sample();
    f.gases[2].range = QStringLiteral("0-1000.0ppm");
    f.gases[3] = {QStringLiteral("CO"), QStringLiteral("0-500"), QStringLiteral("50"), QStringLiteral("0"),
                  QStringLiteral("50"), kPass};
    SizedSurface s(kWidth, 16000, Qt::white, true);
    PrintCertificatePage(s, f);
    // The result captions end where the gas area begins, at 0.525 kW; each gas column is 0.095 kW
    // wide.
    const double gasArea = 1200 + 0.525 * kW;
    const double cw = 0.095 * kW;
    // A text's right end as SizedSurface measures it: 100 for each character, scaled by the drawn
    // point size over 8.
    const auto right = [&s](const RecordedCall& c) {
        return c.points[0].x() + 100 * c.text.size() * c.font.pointSizeF() / 8;
    };
    const RecordedCall before = s.Texts(QStringLiteral("Reading before calibration"))[0];
    // "Reading before calibration" must shrink below 8 points so that it ends at least 60 before
    // the gas area.
    EXPECT_LT(before.font.pointSizeF(), 8);
    EXPECT_LE(right(before), gasArea - 60);
    const RecordedCall range = s.Texts(QStringLiteral("0-1000.0ppm"))[0];
    // The range in slot 2 shrinks below 7 points so that it ends at least 60 before slot 2's right
    // rule, which lies three columns into the gas area.
    EXPECT_LT(range.font.pointSizeF(), 7);
    EXPECT_LE(right(range), gasArea + 3 * cw - 60);
    // A column of captions reads in one size, the one its widest text fits in; the gases'
    // columns read as one table, in the size the widest value of any of them fits in.
    EXPECT_EQ(s.Texts(QStringLiteral("0-500"))[0].font.pointSizeF(), range.font.pointSizeF());
    EXPECT_EQ(s.Texts(QStringLiteral("PASS"))[0].font.pointSizeF(), range.font.pointSizeF());
    EXPECT_EQ(s.Texts(QStringLiteral("0-100%LEL"))[0].font.pointSizeF(), range.font.pointSizeF());
    // Every result caption shares the size of "Reading before calibration", while the detector
    // captions stay at 8 points.
    for (const QString& caption : kResultCaptions)
        EXPECT_EQ(s.Texts(caption)[0].font.pointSizeF(), before.font.pointSizeF()) << caption.toStdString();
    for (const QString& caption : kDetectorCaptions)
        EXPECT_EQ(s.Texts(caption)[0].font.pointSizeF(), 8) << caption.toStdString();
}

// Texts measured as a PDF page of a paper size measures them, in its printable width; every call
// recorded as on any recording surface.
class PaperSurface : public print::RecordingSurface {
public:
    // Measures against a PDF writer at 1200 dpi that writes into an in-memory buffer. dots_ holds
    // device dots per twip, at 1440 twips to the inch, so a logical dpi of 1200 gives 1200 / 1440
    // dots per twip.
    explicit PaperSurface(QPageSize::PageSizeId paper) : RecordingSurface(0, 0, Qt::white, true)
    {
        buffer_.open(QIODevice::WriteOnly);
        writer_.setResolution(1200);
        writer_.setPageSize(QPageSize(paper));
        dots_ = writer_.logicalDpiX() / 1440.0;
    }
    // Printable width in twips: the writer's width in dots divided by the dots per twip.
    double ScaleWidth() const override { return writer_.width() / dots_; }
    double TextWidth(const QString& text) const override { return WidthIn(Font(), text); }
    // Height of one line in the current font, in twips; it does not depend on the text.
    double TextHeight(const QString&) const override { return QFontMetricsF(Font(), &writer_).height() / dots_; }
    // Takes any font, so the test can measure a text in the size it was drawn in rather than in
    // the surface's current font.
    double WidthIn(const QFont& font, const QString& text) const
    {
        return QFontMetricsF(font, &writer_).horizontalAdvance(text) / dots_;
    }

private:
    QBuffer buffer_;
    // Declared after buffer_: members are initialised in declaration order, so the buffer exists
    // when the writer is built on it.
    QPdfWriter writer_{&buffer_};
    double dots_ = 1;
};

// On A4 and on Letter, with values that fit and values that do not: the cells of a column read
// in one size (the gases' columns side by side all in one), and every text keeps a margin of a
// few points to the rules on either side of it.
TEST(PrintCertificatePage, EachColumnReadsInOneSizeAndKeepsAMarginToItsRules)
{
    constexpr double kMargin = 40;  // 2 points beyond the rule's own half width
    CertificateFields wide = Sample();
    // A manufacturer name and two extra gases too wide for their cells at the normal size, so
    // these cases need shrinking to fit.
    wide.manufacturer = QStringLiteral("VELNOR Gas Detection Instruments International Co. Ltd.");
    wide.gases[2] = {QStringLiteral("H2S(ppm)"), QStringLiteral("0-1000.0ppm"), QStringLiteral("500.0 ppm"),
                     QStringLiteral("1.0 ppm"), QStringLiteral("498.5 ppm"), kPass};
    wide.gases[3] = {QStringLiteral("CO(ppm)"), QStringLiteral("0-2000ppm"), QStringLiteral("1000 ppm"),
                     QStringLiteral("0 ppm"), QStringLiteral("1000 ppm"), kFail};
    struct Case {
        const char* what;
        QPageSize::PageSizeId paper;
        CertificateFields fields;
    };
    const std::vector<Case> cases{
        {"A4", QPageSize::A4, Sample()},
        {"Letter", QPageSize::Letter, Sample()},
        {"A4, values too wide for their cells", QPageSize::A4, wide},
        {"Letter, values too wide for their cells", QPageSize::Letter, wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaperSurface s(c.paper);
        // The job's page header is printed first, and PageFace then reads the page's face from the
        // surface after it.
        const printing::PrintJob job = printing::MakeReportJob([](printing::PageWriter&) {});
        printing::PageWriter(s, job).PrintPageHeader();
        QFont face = PageFace(s);
        face.setPointSizeF(8);
        s.SetFont(face);
        // Rebuilds the layout from this paper's printable width, with a row height of the 8-point
        // text height plus 150, in the same form as kR; it supplies X0, LW, W, GA and CW in this
        // paper's twips.
        const PageLayout L = CertificatePageLayout(s.ScaleWidth(), s.TextHeight(QStringLiteral("DUMMY")) + 150);
        PrintCertificatePage(s, c.fields);
        const double thin = kThinLine * 15 / 2;  // half a rule's width, in twips
        const double thick = kThickLine * 15 / 2;
        struct Column {
            std::string name;
            double left, right;  // the rules' middles
            double leftRule, rightRule;
            std::vector<QString> texts;
        };
        const CertificateFields& f = c.fields;
        // Detector captions lie between LW and 1.5 LW, detector values between 1.5 LW and W, and
        // result captions between LW and GA. A column whose edge is the frame takes the thick rule
        // on that side.
        std::vector<Column> columns{
            {"detector captions", L.X0 + L.LW, L.X0 + 1.5 * L.LW, thick, thin,
             {kDetectorCaptions.begin(), kDetectorCaptions.end()}},
            {"detector values", L.X0 + 1.5 * L.LW, L.X0 + L.W, thin, thick,
             {f.serial, f.manufacturer, f.model, f.station, f.user}},
            {"result captions", L.X0 + L.LW, L.X0 + L.GA, thick, thin,
             {kResultCaptions.begin(), kResultCaptions.end()}},
        };
        // Only filled slots form a column. Slot i starts at GA + i × CW, and slot 4 is bounded by
        // the thick frame on its right.
        for (int i = 0; i < kGasSlots; ++i) {
            const GasSlot& g = f.gases[size_t(i)];
            if (g.gas.isEmpty())
                continue;
            const double left = L.X0 + L.GA + i * L.CW;
            columns.push_back({"gas column " + std::to_string(i), left, left + L.CW, thin, i == 4 ? thick : thin,
                               {g.gas, g.range, g.concentration, g.before, g.after, g.result}});
        }
        std::set<double> gasSizes;
        for (const Column& col : columns) {
            SCOPED_TRACE(col.name);
            std::set<double> sizes;
            for (const QString& text : col.texts) {
                const auto drawn = s.Texts(text);
                // The same text can be drawn more than once, as in "50 %LEL" for both the
                // concentration and the after value. The search takes the first drawing whose x
                // falls inside this column.
                const auto in = std::find_if(drawn.begin(), drawn.end(), [&](const RecordedCall& t) {
                    return t.points[0].x() >= col.left && t.points[0].x() < col.right;
                });
                ASSERT_NE(in, drawn.end()) << text.toStdString();
                sizes.insert(in->font.pointSizeF());
                const double x = in->points[0].x();
                // The margin is measured from each rule's inner edge, which is its middle plus
                // half its width; the right end is measured in the font the text was actually
                // drawn in.
                EXPECT_GE(x - (col.left + col.leftRule), kMargin) << text.toStdString();
                EXPECT_GE(col.right - col.rightRule - (x + s.WidthIn(in->font, text)), kMargin)
                    << text.toStdString() << " at " << in->font.pointSizeF() << " pt";
            }
            // A single point size in the set means every text of the column was drawn in one size.
            EXPECT_EQ(sizes.size(), 1u) << "sizes from " << *sizes.begin() << " to " << *sizes.rbegin();
            // The gas columns' sizes are pooled here for the check below that spans the whole
            // table.
            if (col.name.starts_with("gas column"))
                gasSizes.insert(sizes.begin(), sizes.end());
        }
        // The gases' columns side by side read as one table, in one size.
        EXPECT_EQ(gasSizes.size(), 1u) << "gas sizes from " << *gasSizes.begin() << " to " << *gasSizes.rbegin();
    }
}

// Captions and values of every one-row cell stand on the middle of their row, whatever their
// sizes (8 points the captions, 9 the detector's values, 7 the gases').
TEST(PrintCertificatePage, CellTextsStandOnTheMiddleOfTheirRows)
{
    const CertificateFields f = Sample();
    SizedSurface s(kWidth, 16000, Qt::white, true);
    PrintCertificatePage(s, f);
    const double R = kR;
    struct Cell {
        QString text;
        double rowTop;
        double rows;
    };
    // The section caption and the date stand in row 0. The number spans two rows from row 5, so
    // its middle lies a full row down.
    std::vector<Cell> cells{{kSectionCaptions[0], kY0, 1}, {f.date, kY0, 1}, {f.number, kY0 + 5 * R, 2}};
    const std::array<QString, 5> detector{f.serial, f.manufacturer, f.model, f.station, f.user};
    // Detector captions and values fill rows 7 to 11, one row each; the result rows 17 to 22 are
    // checked with gas slot 1.
    for (int j = 0; j < 5; ++j) {
        cells.push_back({kDetectorCaptions[size_t(j)], kY0 + (7 + j) * R, 1});
        cells.push_back({detector[size_t(j)], kY0 + (7 + j) * R, 1});
    }
    const GasSlot& g = f.gases[1];
    const std::array<QString, 6> gas{g.gas, g.range, g.concentration, g.before, g.after, g.result};
    for (int j = 0; j < 6; ++j) {
        cells.push_back({kResultCaptions[size_t(j)], kY0 + (17 + j) * R, 1});
        cells.push_back({gas[size_t(j)], kY0 + (17 + j) * R, 1});
    }
    // A value may stand in two rows ("-107.0 vol%"): one of its texts stands in this one.
    for (const Cell& c : cells) {
        const auto drawn = s.Texts(c.text);
        const bool inTheMiddle = std::any_of(drawn.begin(), drawn.end(), [&](const RecordedCall& t) {
            // The text's height at its drawn size, scaled from LineHeight as SizedSurface scales
            // it; the text's middle, y plus half that height, must equal the row's middle to
            // within 1e-6.
            const double height = print::RecordingSurface::LineHeight * t.font.pointSizeF() / 8;
            return std::abs(t.points[0].y() + height / 2 - (c.rowTop + c.rows * R / 2)) < 1e-6;
        });
        EXPECT_TRUE(inTheMiddle) << c.text.toStdString();
    }
}

// Under the job's page header every text of the report is in the page's face, the one the title
// is printed in, not in a face of its own that the system may lack (then another face, a
// Japanese one, stood in for it in the English interface).
TEST(PrintCertificatePage, EveryTextIsInThePagesFace)
{
    print::RecordingSurface s(kWidth, 16000, Qt::white, true);
    s.SetPrinter(true);
    const printing::PrintJob job = printing::MakeReportJob([](printing::PageWriter&) {});
    printing::PageWriter(s, job).PrintPageHeader();
    // The header leaves its title font on the surface. Every later text must match both its family
    // list and the family QFontInfo resolves for it.
    const QFont title = s.Font();
    ASSERT_EQ(title.family(), printing::ReportFace());
    PrintCertificatePage(s, Sample());
    const std::string pageFamilies = title.families().join(u',').toStdString();
    // QFontInfo gives the family actually resolved on this system, which catches a fallback that
    // the family list alone would not show.
    const std::string pageFace = QFontInfo(title).family().toStdString();
    for (const RecordedCall& t : s.Calls(RecordedCall::Kind::Text)) {
        EXPECT_EQ(t.font.families().join(u',').toStdString(), pageFamilies) << t.text.toStdString();
        EXPECT_EQ(QFontInfo(t.font).family().toStdString(), pageFace) << t.text.toStdString();
    }
    // The surface is also left in the page's face once the page is printed.
    EXPECT_EQ(s.Font().families().join(u',').toStdString(), pageFamilies);
}

TEST(PrintCertificatePage, WrappedTextsStandOnTheirSectionsLines)
{
    struct Case {
        const char* what;
        TextBox box;
        int section;
        QString text;
        std::vector<double> rows;  // the y of each printed line, from the section's top
    };
    const double R = kR;
    const QString crlf = QStringLiteral("\r\n");
    const std::vector<Case> cases{
        {"one line of 59", LaboName, 1, QString(59, 'a'), {R - 100}},
        {"60 characters: two lines", LaboName, 1, QString(60, 'a'), {100, R}},
        {"address on two lines", LaboAddress, 2, "a" + crlf + "b", {100, R}},
        {"standard on one line", Standard, 5, QStringLiteral("EN"), {R - 100}},
        {"traceability on three lines", Traceability, 6, "1" + crlf + "2" + crlf + "3", {150, R + 50, 2 * R - 50}},
        {"observations on five of seven lines", Observations, 9,
         "1" + crlf + "2" + crlf + "3" + crlf + "4" + crlf + "5" + crlf + "6" + crlf + "7",
         {150, R + 50, 2 * R - 50, 3 * R - 150, 4 * R - 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CertificateFields f;
        f.texts[c.box] = c.text;
        print::RecordingSurface s(kWidth, 16000, Qt::white, true);
        PrintCertificatePage(s, f);
        // The expected lines come from WrapText under the box's own rule, so the page must print
        // exactly the lines that the wrapping gives.
        const WrappedText w = WrapText(c.text, RuleOf(c.box));
        ASSERT_EQ(w.lines.size(), c.rows.size());
        const double top = kY0 + kSectionTop[c.section] * R;
        for (size_t k = 0; k < c.rows.size(); ++k) {
            // An empty line draws nothing, so there is nothing to look for.
            if (w.lines[k].isEmpty())
                continue;
            const auto at = TextsAt(s, top + c.rows[k]);
            const bool found = std::any_of(at.begin(), at.end(), [&](const RecordedCall& t) {
                // Section texts start 100 past the end of the caption column, at 0.3 kW.
                return t.text == w.lines[k] && t.points[0].x() == 1200 + 0.3 * kW + 100;
            });
            EXPECT_TRUE(found) << k;
        }
    }
}

TEST(PrintCertificatePage, CentredTextsAreCentredLineByLine)
{
    CertificateFields f = Sample();
    f.centered = true;
    f.texts[Traceability] = QStringLiteral("abcd\r\nab");
    print::RecordingSurface s(kWidth, 16000, Qt::white, true);
    PrintCertificatePage(s, f);
    // The value column is centred on 0.65 kW. "abcd" measures 400 and so starts 200 left of that
    // centre; "ab" measures 200 and starts 100 left of it.
    const double vc = 1200 + 0.65 * kW;
    EXPECT_DOUBLE_EQ(s.Texts(QStringLiteral("abcd"))[0].points[0].x(), vc - 200);
    EXPECT_DOUBLE_EQ(s.Texts(QStringLiteral("ab"))[0].points[0].x(), vc - 100);
    // The executor's 9 characters measure 900, so the text starts 450 left of 0.62 kW plus two
    // gas-column widths.
    EXPECT_DOUBLE_EQ(s.Texts(QStringLiteral("J. O'Hara"))[0].points[0].x(),
                     1200 + 0.62 * kW + 2 * 0.095 * kW - 450);
    // The date, the number and the detector values do not follow the option.
    EXPECT_DOUBLE_EQ(s.Texts(QStringLiteral("SN-000123"))[0].points[0].x(), 1200 + 0.45 * kW + 100);
}

TEST(PrintCertificatePage, APdfPageHoldsEveryField)
{
    // Without pdftotext on the PATH, the test fails instead of being skipped.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    QTemporaryDir dir;
    // If this variable is set, the PDF is written to its path, so the file outlives the temporary
    // directory.
    const QString keep = qEnvironmentVariable("ZL4_CERTIFICATE_PDF");  // to look at the page
    const QString file = keep.isEmpty() ? dir.filePath(QStringLiteral("report.pdf")) : keep;
    CertificateFields f = Sample();
    f.texts[Observations] = QStringLiteral("校正ガスの濃度を確認しました。\r\nNext calibration due 2027-03-02");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        print::PainterSurface surface(printer, Qt::white, true);
        ASSERT_TRUE(surface.IsActive());
        // The job's page header: the centred title.
        QFont title = ReportFace();
        title.setPointSizeF(12);
        title.setBold(true);
        surface.SetFont(title);
        const QString caption = QStringLiteral("CALIBRATION REPORT");
        surface.Text(QPointF(surface.ScaleWidth() / 2 - surface.TextWidth(caption) / 2, 1200), caption, Qt::black);
        PrintCertificatePage(surface, f);
    }
    // The braces above end the surface and the printer before pdftotext reads the file.
    QProcess p;
    // -layout keeps the page's columns side by side in the text output, and "-" sends that text to
    // standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QStringList expected{QStringLiteral("CALIBRATION REPORT"), f.number, f.date, f.serial, f.manufacturer, f.model,
                         f.station, f.user, QStringLiteral("CH4(%LEL)"), QStringLiteral("0-100%LEL"),
                         QStringLiteral("PASS"), QStringLiteral("FAIL"), QStringLiteral("1/1"),
                         QStringLiteral("STANDARD OR REGULATION"), QStringLiteral("校正ガスの濃度を確認しました。")};
    // Each stored text is expected line by line, split at CR LF, because the page prints each line
    // as a separate text.
    for (const QString& t : f.texts)
        expected << t.split(QStringLiteral("\r\n"));
    for (const QString& e : expected)
        EXPECT_TRUE(text.contains(e)) << e.toStdString();
}
