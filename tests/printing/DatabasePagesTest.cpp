// The pages that read the database (event lists, a stored history), the history page's lists
// and the trend graph's load.
#include "PrintFixtures.h"
#include "graph/uclVlnGraph.h"
#include "printing/Pages.h"
#include "support/StoredLogFixture.h"

#include <gtest/gtest.h>

using print::RecordedCall;
using print::RecordingSurface;
using namespace printing;
using namespace printtest;

namespace {

constexpr double kW = 11000;

class DatabasePagesTest : public StoredLogFixture {
protected:
    // The job of the stored log seqNo of kind dataType, model "ZL-4".
    void EventJob(int32_t dataType, int64_t seqNo)
    {
        job.DataType = dataType;
        job.SeqNo = seqNo;
        job.ModelName = QStringLiteral("ZL-4");
    }
    // An alarm-event log of n events, newest last, under a key beyond 16 bits.
    void AddAlarmEvents(int64_t seqNo, const QString& model, int n)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Prepare("INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID) "
                     "VALUES (?, ?, 5, 'Alarm Events', ?, '-----', 'SN9', 'ST9', 'U9')")
            .Bind(1, seqNo).Bind(2, model).Bind(3, OleDateToDbText(kStart)).Run();
        for (int i = 0; i < n; ++i)
            conn.Prepare("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, 1, ?, -104, ?)")
                .Bind(1, int64_t(i + 1)).Bind(2, seqNo).Bind(3, QStringLiteral("G%1").arg(i + 1))
                .Bind(4, OleDateToDbText(kStart + i / 1440.0)).Run();
    }
    // The interval trend loaded into the graph as a graph job of the window's boxes loads it.
    void LoadGraph(uclVlnGraph& graph, clsInterval& interval)
    {
        job.DataType = 1;
        job.PrintType = true;
        job.Record = &interval;
        job.Source = &source;
        LoadTrendGraph(graph, job, GraphLook{});
    }
    PrintJob job;
    FakeSource source;
};

TEST_F(DatabasePagesTest, EventListOfABigKeyAndAQuotedModelSpansPagesNewestFirst)
{
    const QString model = QStringLiteral("ZL'4");
    AddAlarmEvents(40000, model, 70);
    job.DataType = 5;
    job.SeqNo = 40000;
    job.ModelName = model;
    RecordingSurface s(kW, 8000);
    s.SetPrinter(true);
    PageWriter w(s, job);
    PrintEventList(w);
    EXPECT_EQ(RowOf(s, "Serial No."), (QStringList{"Serial No.", "", "SN9"}));
    EXPECT_EQ(s.Texts("Property").size(), 1u);  // the log-head block once
    const auto starts = PageStarts(s);
    ASSERT_GE(starts.size(), 3u);
    // Numbered 1 to 70 in order, the newest event first.
    EXPECT_EQ(RowOf(s, "1").value(2), "G70");
    EXPECT_EQ(RowOf(s, "70").value(2), "G1");
    EXPECT_EQ(RowOf(s, "1").value(3), "ALARM");
    // The gas cell starts at 0.40 W on the first page and is centred from the second on.
    const double firstX = s.Texts("G70")[0].points[0].x();
    EXPECT_DOUBLE_EQ(firstX, 0.40 * kW);
    const double laterX = s.Texts("G1")[0].points[0].x();
    EXPECT_DOUBLE_EQ(laterX, 0.40 * kW + (0.15 * kW - 200) / 2);
    EXPECT_EQ(s.Texts("Gas").size(), starts.size());  // the title row on every page
}

TEST_F(DatabasePagesTest, AnEventLogWhoseHeadRowIsGoneFails)
{
    EventJob(6, 5);
    RecordingSurface s(kW, 16000);
    PageWriter w(s, job);
    EXPECT_THROW(PrintEventList(w), PrintError);
}

TEST_F(DatabasePagesTest, SensorHistoryWithoutItsTableFails)
{
    AddAlarmEvents(3, QStringLiteral("ZL-4"), 0);
    EventJob(8, 3);
    RecordingSurface s(kW, 16000);
    PageWriter w(s, job);
    EXPECT_THROW(PrintEventList(w), db::Error);
}

TEST_F(DatabasePagesTest, AnEventLogWithoutEventsPrintsItsHeadBlockOnly)
{
    AddAlarmEvents(3, QStringLiteral("ZL-4"), 0);
    EventJob(5, 3);
    RecordingSurface s(kW, 16000);
    PageWriter w(s, job);
    PrintEventList(w);
    EXPECT_FALSE(s.Texts("Last Download").empty());
    EXPECT_TRUE(s.Texts("No").empty());
}

TEST_F(DatabasePagesTest, AStoredHistoryWithoutEntriesPrintsItsBlockTitlesAndClosingRule)
{
    EventJob(3, 99);
    RecordingSurface s(kW, 16000);
    PageWriter w(s, job);
    PrintCalibrationHistory(w);
    EXPECT_EQ(RowOf(s, "No"), (QStringList{"No", "Date/Time", "", "----(---)", "----(---)", "----(---)", "----(---)",
                                           "----(---)"}));
    const auto lines = s.Calls(RecordedCall::Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back().pen.width, 4);
}

// The history page's lists: 7 points on the first landscape page, the header's 9 after a
// break, 0.65 of the job's font in portrait; columns 0 to 6 only.
TEST_F(DatabasePagesTest, LastCalibrationListFontsAndBreaks)
{
    grid::GridModel list;
    list.SetRows(80);
    list.SetCols(9);
    for (int r = 0; r < 80; ++r)
        for (int c = 0; c < 9; ++c)
            list.SetTextMatrix(r, c, r == 0 ? QStringLiteral("H%1").arg(c) : QStringLiteral("%1:%2").arg(r).arg(c));
    struct Case {
        bool bump;
        bool landscape;
        double firstSize;
        double laterSize;
    };
    for (const Case& c : {Case{false, true, 7, 9}, Case{true, true, 9, 9}, Case{false, false, 6.5, 9}}) {
        SCOPED_TRACE(c.bump * 10 + c.landscape);
        RecordingSurface s(c.landscape ? 16000 : 11000, c.landscape ? 11000 : 16000);
        s.SetPrinter(true);
        job.DataType = c.bump ? kLastBumpTest : kLastCalibration;
        PageWriter w(s, job);
        w.PrintPageHeader();
        if (c.bump)
            PrintLastBumpTest(w, list, 10);
        else
            PrintLastCalibration(w, list, 10);
        EXPECT_EQ(s.Texts("1:0")[0].font.pointSizeF(), c.firstSize);
        EXPECT_EQ(s.Texts("79:0")[0].font.pointSizeF(), c.laterSize);
        EXPECT_EQ(RowOf(s, "1:0").size(), 7);
        EXPECT_TRUE(s.Texts("1:7").empty());
        EXPECT_GE(s.Texts("H1").size(), 2u);
        EXPECT_NE(s.Calls().back().kind, RecordedCall::Kind::NewPage);
    }
}

TEST_F(DatabasePagesTest, ThePrintedGraphHoldsTheWholeIntervalLog)
{
    clsInterval interval;
    BuildInterval(interval, 20000);
    uclVlnGraph graph;
    LoadGraph(graph, interval);
    EXPECT_EQ(graph.SampleCount(), 20000);
    EXPECT_EQ(graph.valueX(19999), interval.DateTimes(19999));
    EXPECT_TRUE(graph.SampleVisible(0));
    EXPECT_FALSE(graph.SampleVisible(2));
    EXPECT_EQ(graph.TitleTop(), "Data Browse (IV0001) - Interval Trend");
}

TEST_F(DatabasePagesTest, RunsOfEqualReadingsPlotTheirEndsOnly)
{
    clsInterval interval;
    BuildInterval(interval, 12);
    for (int i = 0; i < 10; ++i)
        for (int g = 0; g < 3; ++g)
            interval.SetGasValue(g, i, QVariant(5.0f));
    interval.SetGasValue(0, 10, QVariant(6.0f));
    uclVlnGraph graph;
    LoadGraph(graph, interval);
    ASSERT_EQ(graph.SampleCount(), 4);  // samples 0, 9, 10 and 11
    EXPECT_EQ(graph.valueX(1), interval.DateTimes(9));
    EXPECT_EQ(graph.valueX(2), interval.DateTimes(10));
}

// The printed graph draws its texts in the face of the page it stands on, as printed on paper.
TEST_F(DatabasePagesTest, ThePrintedGraphIsDrawnInItsPagesFace)
{
    clsInterval interval;
    BuildInterval(interval, 12);
    uclVlnGraph graph;
    LoadGraph(graph, interval);
    RecordingSurface s(kW, 16000, Qt::white, true);
    s.SetPrinter(true);
    PageWriter w(s, job);
    w.PrintPageHeader();
    const size_t header = s.Calls(RecordedCall::Kind::Text).size();
    const QString face = s.Font().family();
    DrawTrendGraph(w, graph);
    const std::vector<RecordedCall> texts = s.Calls(RecordedCall::Kind::Text);
    ASSERT_GT(texts.size(), header) << "the graph drew no text";
    QStringList others;
    for (size_t i = header; i < texts.size(); ++i)
        if (texts[i].font.family() != face)
            others << texts[i].text + QStringLiteral(" in ") + texts[i].font.family();
    EXPECT_TRUE(others.isEmpty()) << "the page is in " << face.toStdString() << ", the graph's texts\n"
                                  << others.join('\n').toStdString();
}

}  // namespace
