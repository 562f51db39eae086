// The summary block and the window's table pages on a recording surface.
#include "PrintFixtures.h"
#include "core/CommandLine.h"
#include "logs/history/clsHistory.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "printing/Pages.h"

#include <gtest/gtest.h>

#include <map>

using print::RecordedCall;
using print::RecordingSurface;
using namespace printing;
using namespace printtest;

namespace {

// A page of 11000 by 16000 units, so a twentieth of its height, where the summary block starts, is
// 800.
constexpr double kW = 11000;
constexpr double kH = 16000;

class PagesTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        // Five samples is the count that the interval summary's "Data Count" row is expected to
        // show.
        BuildInterval(interval, 5);
        // PrintGridTable reads the table from this source, so each test's source.Fill decides the
        // rows and columns that are printed.
        job.Source = &source;
    }

    // The data type is set before the writer is built, and each test picks the summary layout with
    // it: 1, 2, 3 or 9 here.
    void Summary(int32_t dataType)
    {
        job.DataType = dataType;
        PageWriter w(page, job);
        PrintDataSummary(w);
    }

    // Records every drawing call, so tests can find texts by their position and lines by their
    // pen.
    RecordingSurface page{kW, kH};
    clsInterval interval;
    FakeSource source;
    PrintJob job;
};

TEST_F(PagesTest, IntervalSummaryPrintsEveryGasRowWithValuesAndTimes)
{
    job.Record = &interval;
    Summary(1);
    EXPECT_EQ(RowOf(page, "Property"), (QStringList{"Property", "Value"}));
    EXPECT_EQ(RowOf(page, "Data Count"), (QStringList{"Data Count", "5"}));
    EXPECT_EQ(RowOf(page, "Gas(FullScale)"), (QStringList{"Gas(FullScale)", "CH4(100.0%LEL)", "O2(25.0vol%)", "Temperature"}));
    // The fixture's average of 12.5 prints with one decimal for gases whose Point is 1;
    // temperature prints stars in its place.
    EXPECT_EQ(RowOf(page, "Avg"), (QStringList{"Avg", "12.5 %LEL", "12.5 vol%", "*****"}));
    // The label plus one time for each of the three gases.
    EXPECT_EQ(RowOf(page, "Max Date/Time").size(), 4);
    // Temperature's Point is 0, so its TWA of 5 prints as "5 C" with no decimal.
    EXPECT_EQ(RowOf(page, "TWA"), (QStringList{"TWA", "5.0 %LEL", "5.0 vol%", "5 C"}));
    // The block starts at a twentieth of the height and ends with the wide rule.
    EXPECT_EQ(page.Texts("Property")[0].points[0].y(), kH / 20);
    // The last line drawn, 4 wide, is the rule that closes the block.
    EXPECT_EQ(page.Calls(RecordedCall::Kind::Line).back().pen.width, 4);
}

TEST_F(PagesTest, BarHoleSummaryHasNoAverageNoLevelsAndDashedCount)
{
    job.Record = &interval;
    Summary(9);
    EXPECT_TRUE(page.Texts("Avg").empty());
    for (const char* level : {"Warning", "Alarm", "AlarmH", "STEL", "TWA"})
        EXPECT_TRUE(page.Texts(level).empty()) << level;
    EXPECT_FALSE(page.Texts("Max").empty());
    // The count row shows only dashes.
    EXPECT_EQ(RowOf(page, "-----"), (QStringList{"-----", "-----"}));
    EXPECT_TRUE(page.Texts("Data Count").empty());
}

TEST_F(PagesTest, HydrogenCompensatedGasIsMaskedInTimesAndLevelsOnly)
{
    // The second gas is index 1 in Gas, but index 2 in a row, because the label takes index 0.
    interval.Head().Gas[1].Name = QStringLiteral("H2_CO-H2");
    job.Record = &interval;
    for (bool service : {false, true}) {
        SCOPED_TRACE(service);
        // ServiceMode is global, so it is set back to false after the loop, where later tests
        // expect it.
        modMain::ServiceMode = service;
        // Clears the first pass's calls, so that RowOf finds this pass's rows and not the earlier
        // ones.
        page.Forget();
        Summary(1);
        const QString gas2Warning = RowOf(page, "Warning").value(2);
        EXPECT_EQ(gas2Warning == "-----", !service);
        EXPECT_EQ(RowOf(page, "Max Date/Time").value(2) == "-----", !service);
        EXPECT_EQ(RowOf(page, "Avg").value(2), "12.5 vol%");
    }
    modMain::ServiceMode = false;
}

TEST_F(PagesTest, LowRangeFlagsOfMinus101PickTheLowRangeForTheirRows)
{
    TrendGas& g = interval.Head().Gas[0];
    g.LoFlag = -101;  // bits 1, 2, 8 and 16
    // Low-range settings: a full scale of 10 with two decimals, so a warning of 10 prints as
    // "10.00 ppm".
    g.Full_l = 10;
    g.Point_l = 2;
    g.Unit_l = QStringLiteral("ppm");
    job.Record = &interval;
    Summary(1);
    EXPECT_EQ(RowOf(page, "Avg").value(1), "over");          // 12.5 above the low range's 10
    EXPECT_EQ(RowOf(page, "Warning").value(1), "10.00 ppm");
    EXPECT_EQ(RowOf(page, "Max").value(1), "40.0 %LEL");     // bit 32 clear: the normal range
    EXPECT_EQ(RowOf(page, "STEL").value(1), "15.0 %LEL");    // bit 4 clear
}

TEST_F(PagesTest, AlarmSummaryOfAnIntervalKindTitlesItsDateAsSampling)
{
    clsAlarm alarm;
    BuildAlarm(alarm, 2);
    // The "A-1H" text checked below is expected with AH1 set to 1.
    alarm.Head().AH1 = 1;
    job.Record = &alarm;
    Summary(2);
    EXPECT_FALSE(page.Texts("Sampling Date/Time").empty());
    // BuildAlarm always stores 360 samples.
    EXPECT_EQ(RowOf(page, "Data Count").value(1), "360");
    EXPECT_FALSE(page.Texts("A-1H").empty());
    EXPECT_TRUE(page.Texts("Max").empty());
}

TEST_F(PagesTest, PeriodAndIdentityLayoutsEndWithTheirRules)
{
    clsHistory history;
    job.Record = &history;
    // An empty history record prints its summary with data type 3.
    Summary(3);
    EXPECT_TRUE(page.Texts("Name").empty());
    EXPECT_FALSE(page.Texts("Last Download").empty());
    const auto lines = page.Calls(RecordedCall::Kind::Line);
    // The second of exactly two lines is the wide closing rule.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].pen.width, 4);
}

// Titles and cells of each table kind.
TEST_F(PagesTest, EveryTableKindPrintsItsTitlesAndItsColumns)
{
    clsAlarm alarm;
    BuildAlarm(alarm);
    clsHistory history;
    struct Case {
        int32_t dataType;
        dataview::PrintRecord record;
        // Columns given to source.Fill; the history case fills 10, but only 5 titles and 5 cells
        // are expected to print.
        int gridCols;
        QStringList titles;
        int cells;
    };
    const std::vector<Case> cases = {
        {1, &interval, 5, {"No", "Date/Time", "CH4(100.0%LEL)", "O2(25.0vol%)", "Temperature"}, 5},
        {2, &alarm, 5, {"No", "Date/Time", "CH4(100.0%LEL)", "O2(25.0vol%)", "Temperature"}, 5},
        {3, &history, 10, {"No", "Date/Time", "", "Ch1", "Ch2"}, 5},
        {13, dataview::PrintRecord(), 7, {"T0", "T1", "T2", "T3", "T4", "T5", "T6"}, 7},
        {13, dataview::PrintRecord(), 6, {"T0", "T1", "T2", "T3", "T4", "T5"}, 6},
        {14, dataview::PrintRecord(), 4, {"T0", "T1", "T2", "T3"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        RecordingSurface s(kW, kH);
        source.Fill(3, c.gridCols);
        job.Record = c.record;
        job.DataType = c.dataType;
        PageWriter w(s, job);
        PrintGridTable(w);
        // Title texts are picked out by their height, 2.2 line heights down, and not by their
        // content.
        const double titleY = 2 * 1.1 * RecordingSurface::LineHeight;
        QStringList titles;
        for (const auto& t : s.Calls(RecordedCall::Kind::Text))
            if (t.points[0].y() == titleY)
                titles << t.text;
        EXPECT_EQ(titles, c.titles);
        // "1.0" is the first data row's first cell, so its row gives the number of cells printed
        // per row.
        EXPECT_EQ(RowOf(s, "1.0").size(), c.cells);
    }
}

// The snapshot table's ten columns on pages of several widths: no title and no value reaches
// into its neighbour's or off the page. Gases 2 to 5 whose texts fit the last 0.09 of the width
// take it in equal quarters for equal texts, and the other columns keep their edges.
TEST_F(PagesTest, SnapshotColumnsFitEveryTitleAndValue)
{
    struct Case {
        const char* name;
        double width;
        std::array<const char*, 6> gases;  // "" for a gas without a name
        const char* value;
        bool quarters;
    };
    const Case cases[] = {
        {"gases without names on a wide page", 60000, {"", "", "", "", "", ""}, "1.6", true},
        {"named gases on a landscape page", 16000, {"CH4", "O2", "H2S", "CO", "SO2", "Temperature"}, "-----", false},
        {"long values on a narrow page", 13000, {"CH4", "O2", "H2S", "CO", "NH3", "HCN"}, "1234.5 ppm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSnapShot snap;
        for (int g = 0; g < 6; ++g) {
            // Gas names come from the case, with an empty string for an unnamed gas, so the titles
            // of those columns print nothing.
            snap.SetGasListInfo(g, 0, QString::fromLatin1(c.gases[size_t(g)]));
            snap.SetGasListInfo(g, 1, 100.0f);
            snap.SetGasListInfo(g, 3, int16_t{1});
            snap.SetGasListInfo(g, 4, QStringLiteral("ppm"));
        }
        job.Record = &snap;
        job.DataType = 11;
        source.Fill(4, 10);
        // Overwrites the four rightmost columns, 6 to 9, with the case's value.
        for (int r = 1; r <= 4; ++r)
            for (int col = 6; col < 10; ++col)
                source.table.SetTextMatrix(r, col, QString::fromLatin1(c.value));
        RecordingSurface s(c.width, kH);
        PageWriter w(s, job);
        PrintGridTable(w);
        // Every printed row: its texts left to right, each clear of the next and of the edges.
        std::map<double, std::vector<std::pair<double, double>>> rows;
        // Empty texts are skipped, since they have no width that could overlap.
        for (const auto& t : s.Calls(RecordedCall::Kind::Text))
            if (!t.text.isEmpty())
                rows[t.points[0].y()].emplace_back(t.points[0].x(), t.points[0].x() + s.TextWidth(t.text));
        int checked = 0;
        for (auto& [y, texts] : rows) {
            if (texts.size() != 10)
                continue;  // the header and the summary
            ++checked;
            // Sorting pairs by their left edge puts each row's texts left to right.
            std::sort(texts.begin(), texts.end());
            EXPECT_GE(texts.front().first, 0) << y;
            EXPECT_LE(texts.back().second, c.width) << y;
            // A strict comparison, so texts that touch also fail.
            for (size_t i = 1; i < texts.size(); ++i)
                EXPECT_LT(texts[i - 1].second, texts[i].first) << "row at " << y << ", columns " << i - 1 << " and " << i;
        }
        EXPECT_EQ(checked, 5);  // the titles and four rows
        // ColumnX holds 11 edges, and the last one is the page's right edge.
        EXPECT_FLOAT_EQ(w.ColumnX[10], float(c.width));
        if (c.quarters) {
            int i = 0;
            // The last four edges step by 0.0225 of the width, a quarter of 0.09: on the
            // 60000-wide page, 54600, 55950, 57300 and 58650.
            for (const double f : {0.02, 0.15, 0.4, 0.5, 0.7, 0.8, 0.91, 0.9325, 0.955, 0.9775})
                EXPECT_NEAR(w.ColumnX[size_t(i++)], f * c.width, 0.5) << i - 1;
        }
    }
}

TEST_F(PagesTest, IntervalCellsColouredByTheirStatePrintLeft)
{
    job.Record = &interval;
    job.DataType = 1;
    source.Fill(1, 5);
    // A coloured cell prints at its column's left edge: 0.4 × 11000 = 4400.
    source.table.SetCellBackColor(1, 2, Qt::red);
    PageWriter w(page, job);
    PrintGridTable(w);
    const double col2 = 0.4 * kW;
    const double col3 = 0.5 * kW;
    EXPECT_EQ(page.Texts("1.2")[0].points[0].x(), col2);
    // The uncoloured neighbour is offset from its column's left edge: 5500 + (2200 − 300) / 2 =
    // 6450.
    EXPECT_EQ(page.Texts("1.3")[0].points[0].x(), col3 + (0.2 * kW - 300) / 2);
}

TEST_F(PagesTest, AlarmTableDrawsOneLineUnderTheAlarmRow)
{
    clsAlarm alarm;
    BuildAlarm(alarm);
    job.Record = &alarm;
    job.DataType = 2;
    for (int rows : {360, 180}) {
        SCOPED_TRACE(rows);
        // A page tall enough that no break splits the table, so the line count holds only the
        // alarm line.
        RecordingSurface s(kW, 200000);
        source.Fill(rows, 5);
        PageWriter w(s, job);
        PrintGridTable(w);
        const auto lines = s.Calls(RecordedCall::Kind::Line);
        // BuildAlarm changes the first gas from 5 to 30 at sample 181. Only a table that reaches
        // that row draws the second line.
        ASSERT_EQ(lines.size(), rows > 180 ? 2u : 1u);
        if (rows > 180) {
            const double y181 = s.Texts("181.0")[0].points[0].y();
            // The line sits one row step, 1.1 line heights, below row 181's text.
            EXPECT_DOUBLE_EQ(lines[1].points[0].y(), y181 + 1.1 * RecordingSurface::LineHeight);
        }
    }
}

// Every table kind breaks pages, between records only, with its titles on every page.
TEST_F(PagesTest, LongTablesOfEveryKindBreakBetweenRecordsWithTitlesRepeated)
{
    clsAlarm alarm;
    BuildAlarm(alarm);
    clsHistory history;
    clsSnapShot snap;
    clsSettingEvent setting;
    clsLeak leak;
    struct Case {
        int32_t dataType;
        dataview::PrintRecord record;
        int cols;
        int group;
    };
    const std::vector<Case> cases = {{1, &interval, 5, 1},  {2, &alarm, 5, 1},  {3, &history, 10, 3},
                                     {10, &history, 8, 4},  {11, &snap, 10, 2}, {13, &leak, 6, 1},
                                     {14, &setting, 4, 1},  {16, &snap, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        // 6000 units of height forces several pages for 48 rows times the group, for example 144
        // rows for history.
        RecordingSurface s(kW, 6000);
        s.SetPrinter(true);
        source.Fill(12 * c.group * 4, c.cols);
        job.Record = c.record;
        job.DataType = c.dataType;
        PageWriter w(s, job);
        PrintGridTable(w);
        const auto& calls = s.Calls();
        const auto starts = PageStarts(s);
        // Besides the leading 0, at least two NewPage calls.
        ASSERT_GT(starts.size(), 2u);
        int lastRow = 0;
        // Starts at 1, because entry 0 is the 0 that PageStarts always adds and not a break.
        for (size_t p = 1; p < starts.size(); ++p) {
            // The row before the break ends a record; the first after it starts the next.
            for (size_t i = starts[p]; i-- > 0;) {
                if (calls[i].kind == RecordedCall::Kind::Text && calls[i].text.contains('.')) {
                    lastRow = calls[i].text.section('.', 0, 0).toInt();
                    break;
                }
            }
            EXPECT_EQ(lastRow % c.group, 0) << "page " << p;
        }
        // Every page has its header and its title row, and no text runs off the page.
        EXPECT_EQ(s.Texts("ZL-4 Data Logger").size(), starts.size() - 1);
        for (const auto& t : s.Calls(RecordedCall::Kind::Text))
            EXPECT_LE(t.points[0].y() + RecordingSurface::LineHeight, 6000) << t.text.toStdString();
        // No break after the table's last row.
        EXPECT_NE(calls.back().kind, RecordedCall::Kind::NewPage);
    }
}

}  // namespace
