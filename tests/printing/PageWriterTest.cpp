// The page header, the row printer and the page-break rule on a recording surface, whose texts
// are 100 twips a character and 200 a line.
#include "PrintFixtures.h"
#include "printing/PageWriter.h"

#include <gtest/gtest.h>

using print::RecordedCall;
using print::RecordingSurface;
using namespace printing;
using namespace printtest;

namespace {

// Page sizes in twips, a portrait page.
constexpr double kW = 11000;
constexpr double kH = 16000;

class PageWriterTest : public EnglishTest {
protected:
    // The shared page for tests that need only one. Loop cases make their own surface so their
    // calls don't mix.
    RecordingSurface page{kW, kH};
    PrintJob job;
};

TEST_F(PageWriterTest, HeaderOfEveryKindPrintsTitleSubtitleAndDateOnOneLine)
{
    // With Sampling 2, an alarm record's header reads Interval Trend rather than Alarm Trend.
    clsAlarm alarmKind2;
    alarmKind2.Head().Sampling = 2;
    clsAlarm alarm;
    struct Case {
        int32_t dataType;
        clsAlarm* alarm;
        QString subtitle;
    };
    const Case cases[] = {
        {1, nullptr, "  (Interval Trend)"},        {2, &alarm, "  (Alarm Trend)"},
        {2, &alarmKind2, "  (Interval Trend)"},    {3, nullptr, "  (Calibration History)"},
        {4, nullptr, "  (Last Calibration)"},      {5, nullptr, "  (Alarm Event)"},
        {6, nullptr, "  (Trouble Event)"},         {7, nullptr, "  (Power Event)"},
        {8, nullptr, "  (Sensor History)"},        {9, nullptr, "  (Bar Hole)"},
        {10, nullptr, "  (Bump Test)"},            {11, nullptr, "  (Normal Op Snap Log)"},
        {12, nullptr, "  (Last Bump Test)"},       {13, nullptr, "  (Leak Check Snap Log)"},
        {14, nullptr, "  (Setting Event)"},        {16, nullptr, "  (Benzene Select)"},
        {0, nullptr, ""},                          {17, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        RecordingSurface s(kW, kH);
        job.DataType = c.dataType;
        job.Record = c.alarm != nullptr ? dataview::PrintRecord(c.alarm) : dataview::PrintRecord();
        PageWriter w(s, job);
        w.PrintPageHeader();
        const auto texts = s.Calls(RecordedCall::Kind::Text);
        ASSERT_EQ(texts.size(), 3u);
        // 0.02 × 16000 + 10 = 330. The title starts at 0.02 × 11000 + 10 = 230 and the subtitle
        // 1600 later, at 1830.
        const double y = 0.02 * kH + 10;
        EXPECT_EQ(texts[0].text, "ZL-4 Data Logger");
        EXPECT_EQ(texts[0].points[0], QPointF(0.02 * kW + 10, y));
        EXPECT_TRUE(texts[0].font.bold());
        EXPECT_EQ(texts[0].font.pointSizeF(), 12);
        EXPECT_EQ(texts[1].text, c.subtitle);
        EXPECT_EQ(texts[1].points[0], QPointF(0.02 * kW + 10 + 1600, y));
        // The date ends 300 twips before the right edge, in 9 points, on the title's line.
        EXPECT_EQ(texts[2].points[0], QPointF(kW - 100.0 * texts[2].text.size() - 300, y));
        EXPECT_EQ(texts[2].font.pointSizeF(), 9);
        // The header leaves the position at the start of the next line, 330 + 200 = 530, in
        // 9-point regular type.
        EXPECT_EQ(s.CurrentX(), 0);
        EXPECT_EQ(s.CurrentY(), y + RecordingSurface::LineHeight);
        EXPECT_FALSE(s.Font().bold());
        EXPECT_EQ(s.Font().pointSizeF(), 9);
    }
}

TEST_F(PageWriterTest, AnAlarmTrendHeaderWithoutItsRecordFails)
{
    job.DataType = 2;
    PageWriter w(page, job);
    // Kind 2 needs its alarm record to pick its subtitle, and throws without one.
    EXPECT_THROW(w.PrintPageHeader(), PrintError);
}

TEST_F(PageWriterTest, TheReportTitleStandsAloneCentredAt1200)
{
    job.DataType = kCalibrationReport;
    PageWriter w(page, job);
    w.PrintPageHeader();
    const auto texts = page.Calls(RecordedCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "CALIBRATION REPORT");
    // 18 characters are 1800 twips wide, so x = (11000 - 1800) / 2 = 4600. The font is left bold
    // at 12.
    EXPECT_EQ(texts[0].points[0], QPointF((kW - 1800) / 2, 1200));
    EXPECT_TRUE(page.Font().bold());
    EXPECT_EQ(page.Font().pointSizeF(), 12);
}

TEST_F(PageWriterTest, AlignmentCodesPlaceTheCellInItsColumn)
{
    // Column 0 runs from 1000 to 3000; a fifth of it is 400.
    struct Case {
        int32_t code;
        QString text;
        double x;
    };
    // "12.5" is 400 wide. Centred, it starts at 1000 + 800 = 1800. With the right margin, it ends
    // a fifth short of 3000, at 2200.
    const Case cases[] = {
        {kLeft, "12.5", 1000},
        {kCentre, "12.5", 1000 + (2000 - 400) / 2.0},
        {kRightMargin, "12.5", 1000 + 2000 - 400 - 400},
        {kNumberRight, " 12.5 ", 1000 + 2000 - 600 - 400},
        {kNumberRight, "word", 1000 + (2000 - 400) / 2.0},
        {kDashOrNumber, "---", 1000 + (2000 - 300) / 2.0},
        {kDashOrNumber, "1 2", 1000 + (2000 - 300) / 2.0},
        {kDashOrNumber, "word", 1000},
        // Wider than the column: a centred text starts left of it.
        {kCentre, QString(26, 'x'), 1000 - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " code " + std::to_string(c.code));
        RecordingSurface s(kW, kH);
        PageWriter w(s, job);
        w.ColumnX[0] = 1000;
        w.ColumnX[1] = 3000;
        w.ColumnAlign[0] = c.code;
        s.SetCurrentY(500);
        w.PrintTableRow({c.text});
        const auto texts = s.Calls(RecordedCall::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].points[0], QPointF(c.x, 500));
        // Every row advances the position by 1.1 lines, 220 twips.
        EXPECT_DOUBLE_EQ(s.CurrentY(), 500 + 1.1 * RecordingSurface::LineHeight);
    }
}

TEST_F(PageWriterTest, ARowWiderThanTheColumnTableFails)
{
    PageWriter w(page, job);
    // Twelve cells are more than the writer's column table holds.
    EXPECT_THROW(w.PrintTableRow(QStringList(12, QStringLiteral("x"))), PrintError);
}

TEST_F(PageWriterTest, PageBreakOnlyOnAPrinterBelowTheLineAndNotAfterTheLastRow)
{
    struct Case {
        double y;
        bool printer;
        bool lastRow;
        int nextRows;
        bool breaks;
    };
    // The line is 0.95 × 16000 = 15200. Each further row adds 220, so two rows fit only while y +
    // 220 ≤ 15200, that is y ≤ 14980.
    const Case cases[] = {
        {0.95 * kH, true, false, 1, false},          // exactly on the line: no break
        {0.95 * kH + 1, true, false, 1, true},
        {0.95 * kH + 1, true, true, 1, false},       // after the table's last row: none
        {0.95 * kH + 1, false, false, 1, false},     // a surface without pages
        {0.95 * kH - 220, true, false, 2, false},    // a record of two rows still fits
        {0.95 * kH - 219, true, false, 2, true},     // its second row would start below the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        RecordingSurface s(kW, kH);
        s.SetPrinter(c.printer);
        job.DataType = 1;
        PageWriter w(s, job);
        s.SetCurrentY(c.y);
        EXPECT_EQ(w.BreakPage(c.lastRow, c.nextRows), c.breaks);
        EXPECT_EQ(s.Calls(RecordedCall::Kind::NewPage).size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            // The new page's header, then the table resumes at a tenth of the width.
            EXPECT_EQ(s.Texts("ZL-4 Data Logger").size(), 1u);
            // The new page's table starts at 0.1 × 11000 = 1100, measured from the width, not the
            // height.
            EXPECT_EQ(s.CurrentY(), 0.1 * kW);
        }
    }
}

TEST_F(PageWriterTest, RulesLie30TwipsBelowThePositionAndTheClosingOneIsWide)
{
    PageWriter w(page, job);
    page.SetCurrentY(1000);
    w.Rule();
    w.Rule(4);
    const auto lines = page.Calls(RecordedCall::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The first rule lies at 1000 + 30. The wide one lies 30 further down, and the pen width
    // returns to 1 afterwards.
    EXPECT_EQ(lines[0].points, (std::vector<QPointF>{{0, 1030}, {kW, 1030}}));
    EXPECT_EQ(lines[1].points, (std::vector<QPointF>{{0, 1060}, {kW, 1060}}));
    EXPECT_EQ(lines[0].pen.width, 1);
    EXPECT_EQ(lines[1].pen.width, 4);
    EXPECT_EQ(page.DrawWidth(), 1);
}

}  // namespace
