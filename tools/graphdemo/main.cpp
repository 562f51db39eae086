// graphdemo: the graph control in a window of its own, fed from a built interval or alarm trend
// as the Data View feeds it, and optionally the same graph on a PDF page as the print job draws it.
//
//   graphdemo [--log=interval|alarm] [--samples=N] [--series=1|3] [--zoom=Z] [--scroll=V]
//             [--cursor=I] [--size=WxH] [--shot=file.png] [--pdf=file.pdf] [--quit]
#include "core/OleDate.h"
#include "core/VbDate.h"
#include "graph/uclVlnGraph.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/print/PainterSurface.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// Packs a colour with red in the low byte, green in the next and blue in the third, so Rgb(0, 0,
// 255) is 255 << 16 = 16711680.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Fills an interval trend with rows ten seconds apart: a CH4 wave with spikes and a gap with no
// reading, an O2 dip, a slow temperature swing, and four events.
void BuildInterval(clsInterval& log, int samples)
{
    const OleDate start = OleDateFromParts(2026, 5, 14, 8, 0, 0);
    // The count is capped two rows below the log's maximum sample rows.
    samples = std::min(samples, clsInterval::kMaxSampleRows - 2);
    log.SetDataCount(samples);
    for (int i = 0; i < samples; ++i) {
        // Dates are OLE day counts, so 10 / 86400 of a day puts each row ten seconds after the one
        // before.
        log.SetDateTimes(i, start + i * 10.0 / 86400.0);
        const double t = double(i) / samples;
        // Three sine periods over the run, plus a jump of 35 on every 997th row, row 0 included.
        double ch4 = 12 + 10 * std::sin(t * 6.283 * 3) + (i % 997 == 0 ? 35 : 0);
        double o2 = 20.9 - (t > 0.4 && t < 0.45 ? 3.5 : 0) - 0.2 * std::sin(t * 40);
        double temp = 21 + 3 * std::sin(t * 6.283);
        // With 3000 samples, rows 1801 through 1859 (600 < i < 1860, samples / 50 being 60) get
        // -101, which Placed later turns into the no-value mark.
        if (i > samples * 0.6 && i < samples * 0.6 + samples / 50)
            ch4 = -101;  // no reading for a while
        // -101 passes through as written, while any other negative CH4 is stored as 0.
        log.SetGasValue(0, i, ch4 < 0 && ch4 != -101 ? 0.0 : ch4);
        log.SetGasValue(1, i, o2);
        log.SetGasValue(2, i, temp);
    }
    // For 3000 samples the events fall on rows 600, 1000, 1260 and 2250; the first and third go to
    // channel 0 with code -103, the others to channel 1 with -104.
    const int at[] = {samples / 5, samples / 3, samples * 2 / 5 + samples / 50, samples * 3 / 4};
    const int codes[] = {-103, -104, -103, -104};
    for (int k = 0; k < 4; ++k)
        log.AddEvents(k % 2 == 0 ? 0 : 1, log.DateTimes(at[k]), codes[k], 0, {});
}

// -103 is shown as WARNING, and every other code as ALARM.
QString StateWord(float code)
{
    return code == -103 ? QStringLiteral("WARNING") : QStringLiteral("ALARM");
}

// Readings at or below -101 become the graph's no-value mark, and others are cut at the channel's
// full scale: an O2 of 30 against a full scale of 25 is drawn as 25.
float Placed(double v, double fullScale)
{
    if (v <= -101)
        return graph::kNoValueMark;
    return float(std::min(v, fullScale));
}

// The three channels as the Data View adds them: the two gases and the temperature.
void AddChannels(uclVlnGraph& g)
{
    const char* names[] = {"CH4", "O2", "Temperature"};
    const char* units[] = {"%LEL", "vol%", "C"};
    const char* formats[] = {"#0", "#0.0", "#0.0"};
    const int32_t colours[] = {Rgb(0, 160, 0), Rgb(0, 0, 255), Rgb(255, 128, 0)};
    g.Clear();
    g.SetCursorVisible(true);
    g.Font().setBold(true);
    for (int c = 0; c < 3; ++c) {
        g.AddSample(names[c], colours[c], units[c], formats[c]);
        g.SetEventVisible(c, true);
    }
}

void FeedInterval(uclVlnGraph& g, const clsInterval& log, int series)
{
    const double fullScales[] = {100, 25, 60};
    AddChannels(g);
    g.SetTitleTop(QStringLiteral("Data Browse (IV0001) - Interval Trend"));
    g.SetTitleBottom(QStringLiteral("Sampling Date/Time: %1 to %2")
                         .arg(vb::FormatDate(log.DateTimes(0), "dd-mm-yy hh:nn:ss"),
                              vb::FormatDate(log.DateTimes(log.DataCount() - 1), "dd-mm-yy hh:nn:ss")));
    g.SetFormatX(QStringLiteral("hh:nn:ss"));
    int32_t n = 0;
    // n counts the points handed to the graph and becomes its sample count, so the rows copied
    // stop at the graph's MaxSamples() limit.
    for (int32_t i = 0; i < log.DataCount() && n <= uclVlnGraph::MaxSamples(); ++i, ++n) {
        g.SetvalueX(n, log.DateTimes(i));
        for (int c = 0; c < 3; ++c)
            g.SetvalueY(c, n, Placed(log.GasValue(c, i).toDouble(), fullScales[c]));
    }
    // Only the two gas channels get events: each code below -101 is marked at the next index k of
    // that channel, and k is the channel's event count.
    for (int c = 0; c < 2; ++c) {
        int k = 0;
        for (int32_t e = 0; e < log.EventCount(); ++e) {
            const float code = log.GasEvent(c, e).toFloat();
            if (code < -101) {
                g.SetEventX(c, k, log.EventDateTimes(e));
                g.SetEventFlag(c, k, StateWord(code));
                ++k;
            }
        }
        g.SetEventCount(c, int16_t(k));
    }
    g.SetSampleCount(n);
    // With --series=3 all three lines are shown; any other value shows only CH4.
    for (int c = 0; c < 3; ++c)
        g.SetSampleVisible(c, series == 3 || c == 0);
}

// 360 rows one second apart: CH4 climbs to 22.9 by row 179, jumps to 63 at row 180 and decays
// toward 23, and O2 drops by 1.8 on rows 171 through 259.
void FeedAlarm(uclVlnGraph& g, int series)
{
    clsAlarm log;
    const OleDate start = OleDateFromParts(2026, 5, 14, 9, 27, 0);
    log.SetDataCount(360);
    for (int i = 0; i < 360; ++i) {
        log.SetDateTimes(i, start + i / 86400.0);
        const double rise = i < 180 ? 5 + i * 0.1 : 23 + 40 * std::exp(-(i - 180) / 40.0);
        log.SetValue(0, i, float(rise));
        log.SetValue(1, i, float(20.9 - (i > 170 && i < 260 ? 1.8 : 0.0)));
        log.SetValue(2, i, float(22.5 + 0.01 * i));
    }
    AddChannels(g);
    g.SetTitleTop(QStringLiteral("Data Browse (AL0001) - Alarm Trend"));
    // Fixed text, matching a start of 09:27:00 plus 359 one-second rows.
    g.SetTitleBottom(QStringLiteral("Sampling Date/Time: 14-May-26 09:27:00 to 14-May-26 09:32:59"));
    for (int k = 0; k < log.DataCount(); ++k) {
        g.SetvalueX(k, log.DateTimes(k));
        for (int c = 0; c < 3; ++c)
            g.SetvalueY(c, k, Placed(log.Value(c, k), 100));
    }
    g.SetSampleCount(log.DataCount());
    for (int c = 0; c < 3; ++c)
        g.SetSampleVisible(c, series == 3 || c == 0);
    g.SetEventFlag(1000, 180, QStringLiteral("Alarm"));
    g.SetEventVisible(1000, true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    for (const char* name : {"log", "samples", "series", "zoom", "scroll", "cursor", "size", "shot", "pdf"})
        p.addOption(QCommandLineOption(name, name, name));
    p.addOption(QCommandLineOption("quit"));
    p.process(app);
    // Empty options fall back to an interval log, three series and a 900x520 window.
    const QString kind = p.value("log").isEmpty() ? QStringLiteral("interval") : p.value("log");
    const int series = p.value("series").isEmpty() ? 3 : p.value("series").toInt();
    const QStringList size = (p.value("size").isEmpty() ? QStringLiteral("900x520") : p.value("size")).split('x');

    // Used for both the PDF instance and the window, which share one clsInterval that
    // BuildInterval fills again on each call; zoom and the axis limits are set only after the data
    // is in.
    const auto feed = [&](uclVlnGraph& graph, clsInterval& interval) {
        graph.SetBackColor(15790320);
        graph.SetScaleColor(1);
        graph.SetCursorColor(16728128);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        graph.SetFont(font);
        if (kind == QLatin1String("alarm")) {
            FeedAlarm(graph, series);
        } else {
            // --samples defaults to 3000.
            BuildInterval(interval, p.value("samples").isEmpty() ? 3000 : p.value("samples").toInt());
            FeedInterval(graph, interval, series);
        }
        graph.SetZoom(1);
        graph.SetMinX(0);
        graph.SetMaxX(0);
        graph.SetMinY(0);
        graph.SetMaxY(0);
    };
    clsInterval interval;
    // The page is drawn before the window exists, without a cursor, in a box 2% from the left and
    // 40% down the page, 95% of its width and 45% of its height.
    if (!p.value("pdf").isEmpty()) {
        // The print job's own instance, drawn onto the page as it does.
        uclVlnGraph vlnPrint;
        feed(vlnPrint, interval);
        vlnPrint.SetCursorVisible(false);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(p.value("pdf"));
        print::PainterSurface page(printer, Qt::white, true);
        vlnPrint.SetDrawObj(&page);
        vlnPrint.SetSetDrawLeft(float(page.ScaleWidth() * 0.02));
        vlnPrint.SetSetDrawTop(float(page.ScaleHeight() * 0.4));
        vlnPrint.SetSetDrawWidth(float(page.ScaleWidth() * 0.95));
        vlnPrint.SetSetDrawHeight(float(page.ScaleHeight() * 0.45));
        vlnPrint.Refresh();
    }
    uclVlnGraph graph;
    // The size is split at 'x'; a missing or unreadable part becomes 0.
    graph.resize(size.value(0).toInt(), size.value(1).toInt());
    graph.setWindowTitle(QStringLiteral("graph"));
    feed(graph, interval);
    graph.show();
    graph.Refresh();
    // --scroll is applied only together with --zoom, after the zoomed refresh.
    if (!p.value("zoom").isEmpty()) {
        graph.SetZoom(int16_t(p.value("zoom").toInt()));
        graph.Refresh();
        if (!p.value("scroll").isEmpty())
            graph.hslWidth->setValue(p.value("scroll").toInt());
    }
    // The cursor is moved by sending one Right-arrow key press per step, after the graph is given
    // focus.
    if (!p.value("cursor").isEmpty()) {
        graph.setFocus();
        for (int i = 0; i < p.value("cursor").toInt(); ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(&graph, &key);
        }
    }
    // The shot is taken at 300 ms and the quit comes at 600 ms, so with both options the picture
    // is saved before the program exits; graph and p outlive the timers because exec runs in this
    // scope.
    if (!p.value("shot").isEmpty())
        QTimer::singleShot(300, [&] { graph.grab().save(p.value("shot")); });
    if (p.isSet("quit"))
        QTimer::singleShot(600, &app, &QApplication::quit);
    return app.exec();
}
