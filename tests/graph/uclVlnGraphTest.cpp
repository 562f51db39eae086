/*
 * Checks the uclVlnGraph widget from a host's side. The widget's setters fill its GraphData, and
 * Refresh lays out and draws into an off-screen Picture. Tests compare the picture's pixels, or
 * those of a PDF page rendered with pdftoppm, against the twip positions that xPos and yPos
 * compute. Feed repeats a host's usual call order: Clear, three series, titles, values, the sample
 * count, then zoom 1 and zero bounds so every range is automatic. Refresh must follow before
 * anything in the picture is read. Other tests cover the zoom scroll bar, signals whose reference
 * arguments let the host change or cancel input, degenerate contents, the optional recording of
 * drawn texts, and AutoRedraw.
 */
#include "graph/GraphCursor.h"
#include "graph/GraphScale.h"
#include "graph/uclVlnGraph.h"
#include "platform/print/PainterSurface.h"
#include "platform/units/Twips.h"
#include "support/GraphFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

constexpr int32_t kRed = 0x0000FF;
constexpr float M = graph::kNoValueMark;

// A host's filling: three series, n samples `step` seconds apart, automatic scales.
void Feed(uclVlnGraph& g, int32_t n, const std::function<float(int, int32_t)>& reading, int step = 10)
{
    // Clear comes first so that refilling the same widget leaves nothing from the previous fill.
    g.Clear();
    for (int s = 0; s < 3; ++s) {
        // Series 0 gets kRed, and the other two get copies shifted one and two bytes up. Only
        // series 0 is red.
        g.AddSample(QStringLiteral("G%1").arg(s), kRed << (8 * s), "u", "#0.0");
        g.SetEventVisible(s, true);
    }
    g.SetTitleTop("top");
    g.SetTitleBottom("bottom");
    for (int32_t i = 0; i < n; ++i) {
        // X is in days, so step seconds become step / 86400.
        g.SetvalueX(i, graphtest::kStart + double(i) * step / 86400);
        for (int s = 0; s < 3; ++s)
            g.SetvalueY(s, i, reading(s, i));
    }
    g.SetSampleCount(n);
    // MaxX 0 asks for the whole X range, and MaxY 0 for an automatic Y range.
    g.SetZoom(1);
    g.SetMinX(0);
    g.SetMaxX(0);
    g.SetMinY(0);
    g.SetMaxY(0);
}

// Three series of 400 samples with one event, "ALARM", at sample 200 of series 0, drawn.
void DrawWithOneAlarm(uclVlnGraph& g)
{
    g.resize(800, 500);
    Feed(g, 400, [](int, int32_t i) { return float(i % 9); });
    // The event is placed at sample 200's own X value, so it lands exactly on a sample.
    g.SetEventX(0, 0, g.valueX(200));
    g.SetEventFlag(0, 0, "ALARM");
    g.Refresh();
}

bool IsRed(const QColor& c)
{
    // The loose thresholds still accept red pixels softened by antialiasing.
    return c.red() > 180 && c.green() < 110 && c.blue() < 110;
}

// The red pixels of one image row between two columns.
std::vector<int> RedColumns(const QImage& image, int y, int from, int to)
{
    std::vector<int> out;
    // The columns are clamped to the image, so an out-of-range from or to cannot read outside it.
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
        if (IsRed(image.pixelColor(x, y)))
            out.push_back(x);
    return out;
}

// Every curve pixel of one image has one of the other within the pen's width.
int PixelsWithoutPartner(const QImage& a, const QImage& b, const QColor& background)
{
    // For each non-background pixel of a, looks for any non-background pixel of b in the 3 by 3
    // block around it. It returns how many pixels find none.
    int lonely = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == background.rgb())
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // Neighbours that fall outside b count as background.
                    near = u >= 0 && v >= 0 && u < b.width() && v < b.height() && b.pixel(u, v) != background.rgb();
                }
            lonely += near ? 0 : 1;
        }
    return lonely;
}

}  // namespace

TEST(uclVlnGraph, CurvePixelsLieAtTheirComputedPositions)
{
    uclVlnGraph g;
    g.resize(640, 400);
    // Series 0 steps from 2 to 6 at sample 100. The other series are all missing, so only the red
    // curve is drawn.
    Feed(g, 200, [](int s, int32_t i) { return s == 0 ? (i < 100 ? 2.0f : 6.0f) : M; });
    g.Refresh();
    const QImage& picture = g.Picture();
    ASSERT_EQ(picture.size(), QSize(640, 400));
    for (auto [sample, value] : {std::pair{50, 2.0f}, std::pair{150, 6.0f}}) {
        // Positions come out in twips and are converted to pixels before indexing the image.
        const int x = twips::ToPixels(g.xPos(float(g.Data().X(sample))));
        const int y = twips::ToPixels(g.yPos(value, 0));
        bool found = false;
        // One pixel of vertical slack on either side allows for the rounding of twips to pixels.
        for (int dy = -1; dy <= 1; ++dy)
            found = found || picture.pixelColor(x, y + dy) == QColor(255, 0, 0);
        EXPECT_TRUE(found) << sample;
    }
    // A corner away from the plot keeps the widget's back colour.
    EXPECT_EQ(picture.pixelColor(2, 2), print::RgbColor(g.BackColor()));
}

TEST(uclVlnGraph, TheEnvelopeDrawsTheSamePictureAsEverySegment)
{
    graph::GraphData d;
    // A fixed seed makes the noise, and so the pictures, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(0, 40);
    graphtest::Fill(d, 3, 54000, [&](int s, int32_t i) {
        if (s == 1 && (i / 500) % 7 == 3)
            return M;  // runs of missing readings
        if (s == 2 && i % 997 == 0)
            return M;  // single ones
        return noise(random) + float(s) * 20;
    }, 10);
    // This image only gives the layout a painter with the settings' font. The scope closes that
    // surface before the curves are drawn.
    QImage probe = print::ScreenImage(1920, 1080, Qt::white);
    {
        print::PainterSurface surface(probe, Qt::white);
        surface.SetFont(graphtest::Settings().Font);
        graph::LayoutPlot(d, surface, QRectF(0, 0, 1920 * 15, 1080 * 15));
    }
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        QImage every = print::ScreenImage(1920, 1080, Qt::white);
        QImage envelope = print::ScreenImage(1920, 1080, Qt::white);
        const std::vector<QLineF> all = graph::CurveSegments(d, s, 0);
        // 1 / 15 twip per unit matches a pixel here, because the layout rectangle is 15 twips per
        // image pixel.
        const std::vector<QLineF> few = graph::CurveSegments(d, s, 1.0 / 15);
        // The envelope must draw fewer than a fifth as many lines as every segment does.
        EXPECT_LT(few.size() * 5, all.size());
        {
            print::PainterSurface a(every, Qt::white);
            a.Lines(all, print::Pen{Qt::black, 1});
            print::PainterSurface b(envelope, Qt::white);
            b.Lines(few, print::Pen{Qt::black, 1});
        }
        // Checking both directions means neither picture has a pixel further than one from the
        // other's.
        EXPECT_EQ(PixelsWithoutPartner(every, envelope, Qt::white), 0);
        EXPECT_EQ(PixelsWithoutPartner(envelope, every, Qt::white), 0);
    }
}

TEST(uclVlnGraph, MarkersSitOnTheirCurvesOnTheScreenAndOnAPdfPage)
{
    // A spike at the event's sample, the event marker above it.
    const auto feed = [](uclVlnGraph& g) {
        Feed(g, 600, [](int s, int32_t i) { return s == 0 ? (i == 300 ? 8.0f : 0.0f) : M; });
        g.SetEventX(0, 0, g.valueX(300));
        g.SetEventFlag(0, 0, "ALARM");
        g.SetEventCount(0, 1);
        g.SetCursorVisible(false);
    };
    // The marker's centre and the spike's column, in pixels, found in an image whose pixels are
    // `perTwip` of a twip and whose origin lies at `origin` twips.
    const auto measure = [](const uclVlnGraph& g, const QImage& image, double perTwip, QPointF origin) {
        const graph::GraphData& d = g.Data();
        // The marker is sought 50 twips above its stored row. The spike is sought at 20% of the
        // plot's height above the bottom.
        const int markerRow = int((d.events[0].EventRowY - 50 - origin.y()) * perTwip);
        const int spikeRow = int((d.plot.Bottom() - d.plot.Height * 0.2 - origin.y()) * perTwip);
        // The 3-pixel inset keeps the frame's edges out of the scanned span.
        const int left = int((d.plot.Left - origin.x()) * perTwip) + 3;
        const int right = int((d.plot.Right() - origin.x()) * perTwip) - 3;
        const std::vector<int> marker = RedColumns(image, markerRow, left, right);
        const std::vector<int> spike = RedColumns(image, spikeRow, left, right);
        EXPECT_FALSE(marker.empty());
        EXPECT_FALSE(spike.empty());
        // A huge difference makes the caller's bound fail as well.
        if (marker.empty() || spike.empty())
            return 1e9;
        // The result is the offset between the centre of the marker's red run and the centre of
        // the spike's.
        return (marker.front() + marker.back()) / 2.0 - (spike.front() + spike.back()) / 2.0;
    };

    uclVlnGraph screen;
    screen.resize(800, 500);
    feed(screen);
    screen.Refresh();
    // On screen, a pixel is 15 twips.
    EXPECT_LE(std::abs(measure(screen, screen.Picture(), 1.0 / 15, {0, 0})), 1.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("graph.pdf");
    uclVlnGraph vlnPrint;
    feed(vlnPrint);
    {
        QPdfWriter writer(pdf);
        // 1200 dpi with no margins, so the page's own coordinates are the surface's.
        writer.setResolution(1200);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        print::PainterSurface page(writer, Qt::white, true);
        vlnPrint.SetDrawObj(&page);
        // The graph is placed in part of the page rather than filling it, so the offsets are
        // tested too.
        vlnPrint.SetSetDrawLeft(float(page.ScaleWidth() * 0.02));
        vlnPrint.SetSetDrawTop(float(page.ScaleHeight() * 0.4));
        vlnPrint.SetSetDrawWidth(float(page.ScaleWidth() * 0.95));
        vlnPrint.SetSetDrawHeight(float(page.ScaleHeight() * 0.45));
        vlnPrint.Refresh();
        // The graph lets go of the page before the surface goes out of scope.
        vlnPrint.SetDrawObj(nullptr);
    }
    QProcess render;
    // Rendering at 150 dpi gives 150 / 1440 pixels per twip, since an inch is 1440 twips.
    render.start("pdftoppm", {"-r", "150", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) renders the page";
    ASSERT_EQ(render.exitCode(), 0);
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LE(std::abs(measure(vlnPrint, page, 150.0 / 1440, {0, 0})), 1.5);
}

TEST(uclVlnGraph, ZoomAndTheScrollBar)
{
    uclVlnGraph g;
    g.resize(640, 400);
    Feed(g, 100, [](int, int32_t i) { return float(i % 9); });
    // A zoom below 1 is refused, and the zoom stays 1.
    g.SetZoom(0);
    EXPECT_EQ(g.Zoom(), 1) << "a factor below 1 is ignored";
    g.SetZoom(10);
    g.Refresh();
    EXPECT_TRUE(g.hslWidth->isVisibleTo(&g));
    // These match ZoomFor(100, 10): a maximum of 89 and a page step of 9. Ten samples 10 seconds
    // apart end at X = 90.
    EXPECT_EQ(g.hslWidth->maximum(), 89);
    EXPECT_EQ(g.hslWidth->pageStep(), 9);
    EXPECT_FLOAT_EQ(g.MaxX(), 90);
    EXPECT_LT(g.Picture().height(), 400) << "the picture leaves room for the scroll bar";
    EXPECT_LE(g.hslWidth->geometry().bottom(), 399);
    // Moving the scroll bar to 89 shows samples 89 to 99, which is X 890 to 990.
    g.hslWidth->setValue(89);
    EXPECT_FLOAT_EQ(g.MinX(), 890);
    EXPECT_FLOAT_EQ(g.MaxX(), 990);

    Feed(g, 230, [](int, int32_t i) { return float(i % 9); });
    // The entry past the log is set to the first date. As in ShowWindow, the window must still end
    // at sample 229.
    g.SetvalueX(230, graphtest::kStart);  // a stale entry after the log
    g.SetZoom(20);
    g.hslWidth->setValue(218);
    EXPECT_FLOAT_EQ(g.MaxX(), 2290) << "the window ends at the last sample";
    // Zoom 1 shows everything, so the scroll bar is hidden.
    g.SetZoom(1);
    g.Refresh();
    EXPECT_FALSE(g.hslWidth->isVisibleTo(&g));

    Feed(g, 1, [](int, int32_t) { return 1.0f; });
    g.SetZoom(5);
    EXPECT_EQ(g.Zoom(), 1) << "fewer than 2 samples";
}

TEST(uclVlnGraph, InputIsPassedToTheHostFirst)
{
    uclVlnGraph g;
    g.resize(640, 400);
    Feed(g, 100, [](int, int32_t i) { return float(i % 9); });
    g.Refresh();
    float seenCursor = -1;
    // The handler receives references, with x in twips: 300 pixels × 15.
    QObject::connect(&g, &uclVlnGraph::MouseDown, [&](int& button, int&, float& x, float&) {
        EXPECT_EQ(button, 1);
        EXPECT_FLOAT_EQ(x, 300 * 15);
        seenCursor = g.Data().CursorIndex;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &press);
    // The handler ran before the click moved the cursor.
    EXPECT_EQ(seenCursor, 0) << "the host sees the cursor at its old sample";
    // The cursor lands on the sample FindSampleIndex gives for the clicked X.
    const float clicked = float(graph::FindSampleIndex(g.Data(), g.xData(300 * 15)));
    EXPECT_EQ(g.Data().CursorIndex, clicked);
    // The drawn cursor line must be within 10 pixels of the click.
    EXPECT_NEAR(g.CursorLinePixel(), 300, 10);
    int clicks = 0;
    QObject::connect(&g, &uclVlnGraph::Click, [&] { ++clicks; });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &release);
    EXPECT_EQ(clicks, 1);

    // A host's handler that clears the key code stops the move.
    bool swallow = true;
    QObject::connect(&g, &uclVlnGraph::KeyDown, [&](int& code, int& shift) {
        EXPECT_EQ(code, graph::kKeyRight);
        EXPECT_EQ(shift, 1);
        if (swallow)
            code = 0;
    });
    // Shift+Right is passed on as kKeyRight with shift 1. When the host leaves the code alone, it
    // moves the cursor 10 samples.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(&g, &right);
    EXPECT_EQ(g.Data().CursorIndex, clicked);
    swallow = false;
    QApplication::sendEvent(&g, &right);
    EXPECT_EQ(g.Data().CursorIndex, clicked + 10);
}

TEST(uclVlnGraph, DegenerateContentsDrawNothingAndNeverFail)
{
    uclVlnGraph g;
    g.resize(300, 200);
    const QColor back = print::RgbColor(g.BackColor());
    struct Case {
        const char* name;
        int32_t samples;
        int step;
    } cases[] = {{"one sample", 1, 10}, {"all in one second", 5, 0}, {"no samples", 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(g, c.samples, [](int, int32_t) { return 1.0f; }, c.step);
        g.Refresh();  // no samples: the redraw stops before it clears, the picture stays
        EXPECT_EQ(g.Picture().pixelColor(150, 100), back);
        // Nothing drawn means there is no cursor line, reported as -1.
        EXPECT_EQ(g.CursorLinePixel(), -1);
    }
    // Three samples but no series must not fail.
    g.Clear();
    g.SetSampleCount(3);
    g.Refresh();  // no series added
    // A zero-size window must not fail either.
    g.resize(0, 0);
    Feed(g, 50, [](int, int32_t i) { return float(i); });
    g.Refresh();
    // A negative count reads back as 0.
    g.SetSampleCount(-4);
    EXPECT_EQ(g.SampleCount(), 0);
    g.Refresh();
}

TEST(uclVlnGraph, ClearForgetsTheDrawnMarkers)
{
    uclVlnGraph g;
    DrawWithOneAlarm(g);
    OleDate when = 0;
    QString text;
    // A point at the marker's row finds the event's text and time.
    g.SearchEvent(2000, int32_t(g.Data().events[0].EventRowY), when, text);
    EXPECT_EQ(text, "ALARM");
    g.Clear();
    // After Clear, the same point finds nothing: empty text and time 0.
    g.SearchEvent(2000, int32_t(g.Data().events[0].EventRowY), when, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(when, 0);
}

// Where each text and marker went is noted for checks of the layout only: a drawing notes nothing
// until one asks, and the notes go when the check is done.
TEST(uclVlnGraph, DrawnTextsAreNotedOnlyWhileAskedFor)
{
    uclVlnGraph g;
    DrawWithOneAlarm(g);
    EXPECT_TRUE(g.DrawnTexts().empty());
    // Notes are taken only from the first Refresh after recording is turned on.
    g.RecordDrawnTexts(true);
    g.Refresh();
    std::set<std::pair<graph::DrawnText::Kind, QString>> noted;
    for (const graph::DrawnText& t : g.DrawnTexts())
        noted.insert({t.kind, t.Text});
    using Kind = graph::DrawnText::Kind;
    // Each kind of text is noted once: the top title, a series name, and the event's text and
    // marker.
    for (const auto& expected : {std::pair{Kind::Title, QString("top")}, std::pair{Kind::Name, QString("G2")},
                                 std::pair{Kind::EventText, QString("ALARM")},
                                 std::pair{Kind::EventMarker, QString("ALARM")}})
        EXPECT_EQ(noted.count(expected), 1u) << expected.second.toStdString();
    // Turning recording off drops the notes. Later draws add none.
    g.RecordDrawnTexts(false);
    EXPECT_TRUE(g.DrawnTexts().empty());
    g.Refresh();
    EXPECT_TRUE(g.DrawnTexts().empty());
}

TEST(uclVlnGraph, AutoRedrawOffKeepsThePictureUntilRefresh)
{
    uclVlnGraph g;
    g.resize(400, 300);
    Feed(g, 100, [](int, int32_t i) { return float(i % 9); });
    g.Refresh();
    // With AutoRedraw off, a resize keeps the old picture width of 400 until Refresh draws at 500.
    g.SetAutoRedraw(false);
    g.resize(500, 300);
    EXPECT_EQ(g.Picture().width(), 400);
    g.Refresh();
    EXPECT_EQ(g.Picture().width(), 500);
}

TEST(uclVlnGraph, MembersTheHostsReadBack)
{
    uclVlnGraph g;
    EXPECT_EQ(uclVlnGraph::MaxSamples(), graph::kMaxSamples);
    // A log of 54000 samples fits without being cut.
    EXPECT_GT(uclVlnGraph::MaxSamples(), 54000) << "any log is held whole";
    // Setting TestDisp to true still reads back false.
    g.SetTestDisp(true);
    EXPECT_FALSE(g.TestDisp());
    Feed(g, 10, [](int, int32_t i) { return float(i); });
    g.SetMinY(3);  // without a series number: series 0 only
    EXPECT_FLOAT_EQ(g.MinY(0), 3);
    EXPECT_FLOAT_EQ(g.MinY(1), 0);
    g.SetValueColor(1, 0x123456);
    g.SetValueColor(3, 0x654321);  // beyond the series count: ignored
    EXPECT_EQ(g.ValueColor(1), 0x123456);
    // A series number beyond the count gives colour 0 and an empty name.
    EXPECT_EQ(g.ValueColor(3), 0);
    EXPECT_EQ(g.ValueName(7), "");
    QFont f(QStringLiteral("Liberation Serif"), 12);
    g.setFont(f);  // the window's font is the drawing font
    EXPECT_EQ(g.Font().family(), "Liberation Serif");
    // The test expects Font() to give the stored font itself, so the bold setting persists.
    g.Font().setBold(true);
    EXPECT_TRUE(g.Font().bold());
    EXPECT_GT(g.TextWidth("8888"), 0);
}
