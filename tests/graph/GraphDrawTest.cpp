#include "graph/GraphDraw.h"
#include "graph/GraphScale.h"
#include "platform/print/RecordingSurface.h"
#include "support/GraphFixture.h"

#include <gtest/gtest.h>

using graph::GraphData;
using print::RecordedCall;
using Kind = print::RecordedCall::Kind;

namespace {

constexpr float M = graph::kNoValueMark;

std::vector<RecordedCall> LinesIn(const print::RecordingSurface& s, const QColor& colour,
                                  print::LineStyle style = print::LineStyle::Solid)
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : s.Calls(Kind::Line))
        if (c.pen.color == colour && c.pen.style == style)
            out.push_back(c);
    return out;
}

QRectF Box(const RecordedCall& text)
{
    return QRectF(text.points[0], QSizeF(print::RecordingSurface::CharWidth * text.text.size(),
                                         print::RecordingSurface::LineHeight));
}

}  // namespace

TEST(GraphDraw, FrameGridAndTicks)
{
    GraphData d;
    graphtest::Fill(d, 2, 1001, [](int, int32_t i) { return float(i % 50); });
    print::RecordingSurface surface(17500, 6000);
    ASSERT_TRUE(graph::DrawGraph(d, surface, QRectF(0, 0, 17500, 6000), graphtest::Settings()).Drawn);
    const graph::PlotRect& p = d.plot;
    const RecordedCall frame = surface.Calls(Kind::Box).at(0);
    EXPECT_EQ(frame.points[0], QPointF(p.Left, p.Top));
    EXPECT_EQ(frame.points[1], QPointF(p.Right(), p.Bottom()));
    EXPECT_EQ(frame.pen.color, QColor(Qt::black));

    // Grid lines 80 % of the way from black to the white background.
    EXPECT_EQ(graph::MixColor(0xFFFFFF, 0, 0.8f), 0xCCCCCC);
    const QColor grid(204, 204, 204);
    const std::vector<RecordedCall> gridLines = LinesIn(surface, grid, print::LineStyle::DashDotDot);
    int horizontal = 0;
    for (const RecordedCall& g : gridLines)
        horizontal += g.points[0].y() == g.points[1].y() ? 1 : 0;
    EXPECT_EQ(horizontal, 9);
    // A window of 1001 samples at zoom 1: ticks at every 100th sample, labels all clear of each
    // other at this width; a grid line at each but the two at the frame's edges.
    const std::vector<RecordedCall> labels = [&] {
        std::vector<RecordedCall> out;
        for (const RecordedCall& t : surface.Calls(Kind::Text))
            if (t.points[0].y() == p.Bottom() + 80)
                out.push_back(t);
        return out;
    }();
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0].text, "05/14 08:00:00");
    EXPECT_EQ(labels[10].text, "05/14 08:16:40");
    EXPECT_DOUBLE_EQ(labels[1].points[0].x(), graph::xPos(d, 100) - 700);
    EXPECT_EQ(gridLines.size() - size_t(horizontal), 9u);
    int sideTicks = 0;
    for (const RecordedCall& l : LinesIn(surface, Qt::black))
        if (l.points[0].y() == l.points[1].y() && std::abs(l.points[1].x() - l.points[0].x()) == 60)
            ++sideTicks;
    EXPECT_EQ(sideTicks, 18) << "4 pixels on each side, 9 rows";
}

TEST(GraphDraw, LabelsWiderThanTheTickSpacingSkipEverySecondTickWithItsGridLine)
{
    GraphData d;
    graphtest::Fill(d, 1, 1000, [](int, int32_t i) { return float(i % 50); });
    print::RecordingSurface surface(12000, 6000);
    graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
    std::vector<double> at;
    for (const RecordedCall& t : surface.Calls(Kind::Text))
        if (t.points[0].y() == d.plot.Bottom() + 80)
            at.push_back(t.points[0].x() + 700);
    // The label of sample 0 would start left of the surface; then every second tick.
    const std::vector<double> expected{graph::xPos(d, 100), graph::xPos(d, 300), graph::xPos(d, 500),
                                       graph::xPos(d, 700), graph::xPos(d, 900)};
    ASSERT_EQ(at.size(), expected.size());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], expected[i], 0.01);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_GT(at[i] - at[i - 1], 1400) << "labels never overlap";
    size_t vertical = 0;
    for (const RecordedCall& g : LinesIn(surface, QColor(204, 204, 204), print::LineStyle::DashDotDot))
        vertical += g.points[0].x() == g.points[1].x() ? 1 : 0;
    EXPECT_EQ(vertical, 5u);
}

TEST(GraphDraw, CurveSegmentsFollowTheGapRules)
{
    GraphData d;
    const float readings[] = {5, M, M, 7, 8};
    graphtest::Fill(d, 1, 5, [&](int, int32_t i) { return readings[i]; }, 60);
    print::RecordingSurface surface(12000, 6000);
    graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
    const std::vector<RecordedCall> curve = LinesIn(surface, QColor(255, 0, 0));
    ASSERT_EQ(curve.size(), 3u) << "no line starts at the last reading";
    const auto expect = [&](const QPointF& pt, int32_t i, float v) {
        EXPECT_NEAR(pt.x(), graph::xPos(d, float(d.X(i))), 0.01);
        EXPECT_NEAR(pt.y(), graph::yPos(d, v, 0), 0.01);
    };
    expect(curve[0].points[0], 0, 5);  // a dot keeps the reading before a gap visible
    expect(curve[0].points[1], 0, 5);
    expect(curve[1].points[0], 2, 7);  // a flat line from the last missing sample
    expect(curve[1].points[1], 3, 7);
    expect(curve[2].points[0], 3, 7);
    expect(curve[2].points[1], 4, 8);
    EXPECT_EQ(curve[2].pen.width, 1);
}

TEST(GraphDraw, ASparseWindowIsDrawnThroughEverySampleADenseOneAsItsEnvelope)
{
    // Up to four samples per device column the curve runs from each sample to the next; from four
    // on, each column is summed up by a vertical line between its highest and lowest reading.
    struct Case {
        int32_t samples;
        bool envelope;
    };
    for (const Case c : {Case{2000, false}, Case{6000, true}}) {
        SCOPED_TRACE(c.samples);
        GraphData d;
        graphtest::Fill(d, 1, c.samples, [](int, int32_t i) { return float(i * 7919 % 97); }, 10);
        print::RecordingSurface surface(12000, 6000);
        graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
        const double perColumn = c.samples / (d.plot.Width * surface.DotsPerTwip());
        ASSERT_GT(perColumn, 1.5) << "more samples than columns in both cases";
        ASSERT_EQ(perColumn >= graph::kEnvelopeSamplesPerColumn, c.envelope);
        const std::vector<RecordedCall> curve = LinesIn(surface, QColor(255, 0, 0));
        size_t vertical = 0;
        for (const RecordedCall& l : curve)
            vertical += l.points[0].x() == l.points[1].x() && l.points[0].y() != l.points[1].y() ? 1 : 0;
        if (c.envelope) {
            EXPECT_LT(curve.size() * 2, size_t(c.samples));
            EXPECT_GT(vertical * 4, curve.size());
            continue;
        }
        ASSERT_EQ(curve.size(), size_t(c.samples - 1));
        EXPECT_EQ(vertical, 0u);
        // Within a fiftieth of a pixel: the last segment ends cut at the frame's right edge.
        for (int32_t i = 0; i + 1 < c.samples; ++i) {
            const QPointF& from = curve[size_t(i)].points[0];
            const QPointF& to = curve[size_t(i)].points[1];
            ASSERT_NEAR(from.x(), graph::xPos(d, float(d.X(i))), 0.3) << i;
            ASSERT_NEAR(from.y(), graph::yPos(d, d.series[0].Value(i), 0), 0.3) << i;
            ASSERT_NEAR(to.x(), graph::xPos(d, float(d.X(i + 1))), 0.3) << i;
            ASSERT_NEAR(to.y(), graph::yPos(d, d.series[0].Value(i + 1), 0), 0.3) << i;
        }
    }
}

TEST(GraphDraw, CurvesStayInsideTheFrame)
{
    GraphData d;
    const float readings[] = {1, 3e38f, -3e38f, 2, std::numeric_limits<float>::infinity(), 4, 500};
    graphtest::Fill(d, 1, 7, [&](int, int32_t i) { return readings[i]; }, 60);
    d.series[0].MinY = 0;
    d.series[0].MaxY = 10;  // the host's range is smaller than the readings
    print::RecordingSurface surface(12000, 6000);
    graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
    const std::vector<RecordedCall> curve = LinesIn(surface, QColor(255, 0, 0));
    ASSERT_FALSE(curve.empty());
    for (const RecordedCall& l : curve)
        for (const QPointF& pt : l.points) {
            EXPECT_GE(pt.x(), d.plot.Left - 1e-3);
            EXPECT_LE(pt.x(), d.plot.Right() + 1e-3);
            EXPECT_GE(pt.y(), d.plot.Top - 1e-3);
            EXPECT_LE(pt.y(), d.plot.Bottom() + 1e-3);
        }
    bool crossing = false;  // from the huge reading to the huge negative one: the whole height
    for (const RecordedCall& l : curve)
        crossing = crossing || std::abs(l.points[1].y() - l.points[0].y()) == d.plot.Height;
    EXPECT_TRUE(crossing);
}

TEST(GraphDraw, EventMarkersRowsAndTexts)
{
    GraphData d;
    graphtest::Fill(d, 3, 400, [](int s, int32_t i) { return float(s + i % 10); });
    for (int s = 0; s < 3; ++s) {
        d.SetEventX(s, 0, graphtest::kStart + 10.0 / 86400);
        d.SetEventFlag(s, 0, QStringLiteral("E%1").arg(s));
        d.SetEventX(s, 1, graphtest::kStart + 5000.0 / 86400);  // outside the window
        d.SetEventFlag(s, 1, QStringLiteral("OUT"));
        d.SetEventVisible(s, true);
    }
    d.SetEventX(0, 2, graphtest::kStart + 399.0 / 86400);  // exactly at MaxX: drawn
    d.SetEventFlag(0, 2, QStringLiteral("AT"));
    d.SetEventFlag(1000, 180, QStringLiteral("Alarm"));
    d.SetEventVisible(1000, true);
    print::RecordingSurface surface(17500, 8000);
    graph::DrawSettings settings = graphtest::Settings();
    settings.Font.setBold(true);
    const graph::DrawResult r = graph::DrawGraph(d, surface, QRectF(0, 0, 17500, 8000), settings);
    const graph::PlotRect& p = d.plot;
    const double x = graph::xPos(d, 10);
    // The recording surface's texts are 200 high. On the left, a text 240 above its row would
    // reach into its own marker (110 high): it stands 310 above, the first row 310 below the top
    // so that its text starts at the frame, the second row where its text starts at the first
    // row's marker tip. The right side's one row stays where it is designed, 900 above the bottom.
    const double rows[] = {p.Top + 310, p.Top + 310 - 15 + 310, p.Bottom() - 900};
    const std::vector<RecordedCall> triangles = surface.Calls(Kind::Triangle);
    ASSERT_EQ(triangles.size(), 5u);  // three series at 10 s, one at MaxX, the global one
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const RecordedCall* t = nullptr;
        for (const RecordedCall& c : triangles)
            if (c.points[0].x() == x && c.color == print::RgbColor(0x0000FF << (8 * s)))
                t = &c;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->points[0], QPointF(x, rows[s] - 15)) << "pointing down, the tip a pixel above the row";
        EXPECT_DOUBLE_EQ(t->points[1].y(), rows[s] - 110);
        EXPECT_NEAR(t->points[2].x() - t->points[1].x(), 83, 1e-9);
        EXPECT_FLOAT_EQ(d.events[size_t(s)].EventRowY, float(rows[s]));
        const RecordedCall text = surface.Texts(QStringLiteral("E%1").arg(s)).at(0);
        EXPECT_DOUBLE_EQ(text.points[0].x(), x - 100);
        EXPECT_DOUBLE_EQ(text.points[0].y(), s < 2 ? rows[s] - 310 : rows[s] + 120);
        EXPECT_FALSE(text.font.bold());
        EXPECT_DOUBLE_EQ(text.font.pointSizeF(), 9 - 3.5);
    }
    EXPECT_TRUE(surface.Texts(QStringLiteral("OUT")).empty());
    EXPECT_EQ(surface.Texts(QStringLiteral("AT")).size(), 1u);
    const RecordedCall& global = triangles.back();
    EXPECT_EQ(global.color, QColor(1, 0, 0));
    // Its text 180 above the bottom would cross the frame: it ends at the frame, its marker's base
    // on the text.
    EXPECT_EQ(global.points[0], QPointF(graph::xPos(d, 180), p.Bottom() - 310 + 15)) << "pointing up";
    EXPECT_DOUBLE_EQ(surface.Texts(QStringLiteral("Alarm")).at(0).points[0].y(), p.Bottom() - 200);
    EXPECT_EQ(r.Markers.size(), 4u) << "the series markers drawn, for the hit test";
    EXPECT_TRUE(surface.Font().bold()) << "the texts' font change is undone";
}

// The event rows of the series showing events, all at one moment with the global event: where
// their texts fit they stand as designed, and where a text would cross the frame, cover its own
// marker or run into another row's text or marker, that row moves just far enough for the two to
// touch. Left rows and their texts are measured down from the plot's top, right ones and the
// global row up from its bottom (negative); "row/text".
TEST(GraphDraw, EventRowsMoveOnlyWhereTheirTextsWouldNotFit)
{
    // A recording surface whose texts are as high as a case needs.
    class Surface : public print::RecordingSurface {
    public:
        explicit Surface(double lineHeight) : RecordingSurface(17500, 8000), lineHeight_(lineHeight) {}
        double TextHeight(const QString&) const override { return lineHeight_; }

    private:
        double lineHeight_;
    };
    // The global row: shown with a text, or not shown because its events are hidden or because
    // none of them has a text; a global row not shown takes no room from the right rows.
    enum class Global { None, Shown, Hidden, NoText };
    struct Case {
        const char* name;
        int series;
        std::vector<int> shown;
        Global global;
        double textHeight;
        const char* rows;
    };
    // The markers are 110 high, their tips 15 off their rows; with texts 120 high everything
    // fits as designed but a second row on one side, whose text would reach over the marker of
    // the row before it.
    const Case cases[] = {
        {"one row a side", 3, {0, 2}, Global::Shown, 120, "s0 300/60 s2 -900/-780 g -300/-180"},
        {"two rows on the left: the second's text starts at the first one's tip", 3, {0, 1, 2}, Global::Shown, 120,
         "s0 300/60 s1 525/285 s2 -900/-780 g -300/-180"},
        {"two rows on the right: the upper one's text ends at the lower one's marker", 4, {2, 3}, Global::Shown, 120,
         "s2 -900/-780 s3 -1250/-1130 g -300/-180"},
        {"a tall text clears its marker; its row keeps its place when the row above shows nothing", 3, {1},
         Global::None, 200, "s1 450/140"},
        {"a tall global text ends at the frame and the right row's text at the global marker", 2, {1}, Global::Shown,
         300, "s1 -815/-695 g -410/-300"},
        {"the same with the global events hidden: the right row keeps its place", 2, {1}, Global::Hidden, 300,
         "s1 -750/-630"},
        {"the same with no global event text: the right row keeps its place", 2, {1}, Global::NoText, 300,
         "s1 -750/-630"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphData d;
        graphtest::Fill(d, c.series, 400, [](int s, int32_t i) { return float(s + i % 10); });
        for (int s : c.shown) {
            d.SetEventX(s, 0, graphtest::kStart + 10.0 / 86400);
            d.SetEventFlag(s, 0, QStringLiteral("E%1").arg(s));
            d.SetEventVisible(s, true);
        }
        if (c.global == Global::Shown || c.global == Global::Hidden)
            d.SetEventFlag(1000, 10, QStringLiteral("G"));
        d.SetEventVisible(1000, c.global == Global::Shown || c.global == Global::NoText);
        Surface surface(c.textHeight);
        graph::DrawGraph(d, surface, QRectF(0, 0, 17500, 8000), graphtest::Settings());
        const graph::PlotRect& p = d.plot;
        QStringList rows;
        for (int s : c.shown) {
            const double from = graph::IsLeftSeries(s, c.series) ? p.Top : p.Bottom();
            rows << QStringLiteral("s%1 %2/%3")
                        .arg(s)
                        .arg(d.events[size_t(s)].EventRowY - from)
                        .arg(surface.Texts(QStringLiteral("E%1").arg(s)).at(0).points[0].y() - from);
        }
        if (c.global == Global::Shown)
            rows << QStringLiteral("g %1/%2")
                        .arg(surface.Calls(Kind::Triangle).back().points[0].y() - 15 - p.Bottom())
                        .arg(surface.Texts(QStringLiteral("G")).at(0).points[0].y() - p.Bottom());
        EXPECT_EQ(rows.join(' ').toStdString(), c.rows);
    }
}

TEST(GraphDraw, EventTextsThatWouldTouchAreLeftOutButTheirMarkersStay)
{
    GraphData d;
    graphtest::Fill(d, 1, 400, [](int, int32_t i) { return float(i % 10); });
    d.SetEventX(0, 0, graphtest::kStart + 100.0 / 86400);
    d.SetEventFlag(0, 0, QStringLiteral("WARNING"));
    d.SetEventX(0, 1, graphtest::kStart + 101.0 / 86400);
    d.SetEventFlag(0, 1, QStringLiteral("ALARM"));
    d.SetEventVisible(0, true);
    print::RecordingSurface surface(12000, 6000);
    graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
    EXPECT_EQ(surface.Calls(Kind::Triangle).size(), 2u);
    EXPECT_EQ(surface.Texts(QStringLiteral("WARNING")).size(), 1u);
    EXPECT_TRUE(surface.Texts(QStringLiteral("ALARM")).empty());
}

TEST(GraphDraw, AxesNamesUnitsAndTitlesKeepClearOfEachOther)
{
    for (double width : {17500.0, 5200.0}) {
        SCOPED_TRACE(width);
        GraphData d;
        graphtest::Fill(d, 3, 100, [](int s, int32_t i) { return float(s * 10 + i % 10); });
        d.TitleTop = QStringLiteral("Data Browse (IV0001) - Interval Trend");
        d.TitleBottom = QStringLiteral("Sampling Date/Time: 14-May-26 08:00:00 to 14-May-26 08:01:39");
        print::RecordingSurface surface(width, 6000);
        graph::DrawGraph(d, surface, QRectF(0, 0, width, 6000), graphtest::Settings());
        // Names right-aligned at their column's edge: 40 + 960 and 40 + 2 x 960 on the left.
        EXPECT_DOUBLE_EQ(surface.Texts("G0").at(0).points[0].x(), 1000 - 200);
        EXPECT_DOUBLE_EQ(surface.Texts("G0").at(0).points[0].y(), 30);
        EXPECT_DOUBLE_EQ(surface.Texts("G1").at(0).points[0].x(), 1960 - 200);
        EXPECT_DOUBLE_EQ(surface.Texts("U2").at(0).points[0].x(), d.plot.Right() - 400 + 960 - 200);
        std::vector<RecordedCall> texts;
        for (const RecordedCall& t : surface.Calls(Kind::Text))
            if (t.text.startsWith("G") || t.text.startsWith("U") || t.text.startsWith("Data") ||
                t.text.startsWith("Sampling"))
                texts.push_back(t);
        ASSERT_EQ(texts.size(), 8u);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Box(texts[i]).intersects(Box(texts[j]))) << texts[i].text.toStdString() << " / "
                                                                       << texts[j].text.toStdString();
    }
}

TEST(GraphDraw, DegenerateGraphsDrawNothingAfterTheLayout)
{
    struct Case {
        const char* name;
        int32_t samples;
        int step;
        int series;
    } cases[] = {{"one sample", 1, 60, 1}, {"all in one second", 5, 0, 3}, {"no series", 5, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphData d;
        graphtest::Fill(d, c.series, c.samples, [](int, int32_t) { return 1.0f; }, c.step);
        if (c.series == 0)
            for (int32_t i = 0; i < c.samples; ++i)
                d.SetValueX(i, graphtest::kStart + i * 60.0 / 86400);
        print::RecordingSurface surface(12000, 6000);
        const bool drawn = graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings()).Drawn;
        EXPECT_EQ(drawn, c.series == 0) << "no series still draws the frame";
        if (!drawn)
            EXPECT_TRUE(surface.Calls().empty());
        else
            EXPECT_TRUE(LinesIn(surface, QColor(255, 0, 0)).empty());
    }
    GraphData d;
    graphtest::Fill(d, 3, 50, [](int, int32_t i) { return float(i); });
    print::RecordingSurface surface(0, 0);
    EXPECT_TRUE(graph::DrawGraph(d, surface, QRectF(0, 0, 0, 0), graphtest::Settings()).Drawn);
}

TEST(GraphDraw, DatesNotAscendingStillDrawInsideTheFrame)
{
    GraphData d;
    const int seconds[] = {0, 120, 60, 300, 240, 180};
    graphtest::Fill(d, 1, 6, [](int, int32_t i) { return float(i); });
    for (int32_t i = 0; i < 6; ++i)
        d.SetValueX(i, graphtest::kStart + seconds[i] / 86400.0);
    print::RecordingSurface surface(12000, 6000);
    ASSERT_TRUE(graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings()).Drawn);
    EXPECT_FLOAT_EQ(d.MaxX, 300);
    const std::vector<RecordedCall> curve = LinesIn(surface, QColor(255, 0, 0));
    EXPECT_EQ(curve.size(), 4u) << "every segment whose start lies before the window's end";
    for (const RecordedCall& l : curve)
        for (const QPointF& pt : l.points)
            EXPECT_TRUE(QRectF(d.plot.Left, d.plot.Top, d.plot.Width, d.plot.Height).adjusted(-1e-3, -1e-3, 1e-3, 1e-3)
                            .contains(pt));
}

TEST(GraphDraw, TheThirdSeriesNameOnTheLeftIsPlacedAsWideAsH2S)
{
    GraphData d;
    graphtest::Fill(d, 6, 50, [](int, int32_t i) { return float(i); });
    d.series[2].Name = QStringLiteral("Temp.");
    print::RecordingSurface surface(20000, 6000);
    graph::DrawGraph(d, surface, QRectF(0, 0, 20000, 6000), graphtest::Settings());
    EXPECT_DOUBLE_EQ(surface.Texts("Temp.").at(0).points[0].x(), 40 + 3 * 960 - 300);
}

TEST(GraphDraw, OnPaperTheGridMixesTowardsWhite)
{
    GraphData d;
    graphtest::Fill(d, 1, 50, [](int, int32_t i) { return float(i); });
    for (bool paper : {false, true}) {
        print::RecordingSurface surface(12000, 6000, QColor(240, 240, 240), paper);
        graph::DrawGraph(d, surface, QRectF(0, 0, 12000, 6000), graphtest::Settings());
        const QColor grid = paper ? QColor(204, 204, 204) : QColor(192, 192, 192);
        size_t dashed = 0;
        for (const RecordedCall& l : surface.Calls(Kind::Line))
            dashed += l.pen.style == print::LineStyle::DashDotDot ? 1 : 0;
        EXPECT_GE(dashed, 9u);
        EXPECT_EQ(LinesIn(surface, grid, print::LineStyle::DashDotDot).size(), dashed) << paper;
    }
}
