/*
 * Checks the drawing surfaces in twips, at 1440 per inch. PainterSurface draws onto an image or a
 * printer in dots of that device's resolution, measures text on its own device and fills
 * triangles. On a printer page it paints a white background. RecordingSurface keeps every call
 * with fixed text metrics, and the colour helpers put red in the lowest byte.
 */
#include "platform/print/PainterSurface.h"
#include "platform/print/RecordingSurface.h"

#include <QImage>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using print::Pen;

namespace {

QImage ImageAt(int dpi, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The image's resolution is given in dots per metre: 96 dpi gives 96 / 0.0254, rounded to
    // 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(PainterSurface, TwipsBecomeDotsOfTheDeviceResolution)
{
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        QImage image = ImageAt(dpi, 400, 400);
        {
            print::PainterSurface surface(image, Qt::white);
            // ScaleWidth is the device width in twips: 400 pixels at 96 dpi is 6000.
            EXPECT_NEAR(surface.ScaleWidth(), 400 * 1440.0 / dpi, 1e-6);
            // From x 1440 to 2160 twips at y 720 is pixels dpi to 1.5 × dpi at y dpi / 2.
            surface.Line({1440, 720}, {2160, 720}, Pen{Qt::red, 1});  // one inch in, half an inch wide
        }
        const int y = dpi / 2;
        // The middle of the line is red, while pixels 3 beyond either end stay white.
        EXPECT_EQ(image.pixelColor(dpi + dpi / 4, y), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(dpi - 3, y), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(dpi + dpi / 2 + 3, y), QColor(Qt::white));
    }
}

TEST(PainterSurface, TextsAreMeasuredOnTheDeviceAndStartAtTheirTopLeft)
{
    QImage screen = ImageAt(96, 600, 200);
    QImage fine = ImageAt(600, 3000, 1000);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    print::PainterSurface a(screen, Qt::white);
    print::PainterSurface b(fine, Qt::white);
    a.SetFont(font);
    b.SetFont(font);
    const QString text = QStringLiteral("05/14 13:20:00");
    // The same text is about as wide in twips on both devices, but each is measured on its own.
    EXPECT_NEAR(a.TextWidth(text), b.TextWidth(text), 0.12 * b.TextWidth(text));
    EXPECT_GT(a.TextHeight(QString()), 150);
    // An empty text measures one line's height, the same as a one-character text.
    EXPECT_DOUBLE_EQ(a.TextHeight(QString()), a.TextHeight(QStringLiteral("8")));
    a.Text({300, 300}, text, Qt::black);
    // Text moves the current point to the start of the next line: x back to 0, and y down by one
    // text height.
    EXPECT_DOUBLE_EQ(a.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(a.CurrentY(), 300 + a.TextHeight(text));
    a.Painter().end();
    // Ink lies inside the text's cell: right of x 20 px, below y 20 px, within one line.
    int inkTop = 1000;
    int inkLeft = 1000;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixelColor(x, y).lightness() < 128) {
                inkTop = std::min(inkTop, y);
                inkLeft = std::min(inkLeft, x);
            }
    EXPECT_GE(inkTop, 20);
    // 300 twips is 20 pixels at 96 dpi, and dividing the height by 15 gives it in pixels.
    EXPECT_LT(inkTop, 20 + a.TextHeight(text) / 15);
    EXPECT_GE(inkLeft, 20);
    EXPECT_LT(inkLeft, 24);
}

TEST(PainterSurface, TrianglesAreFilledAndDotsAreDrawn)
{
    QImage image = ImageAt(96, 100, 100);
    {
        print::PainterSurface surface(image, Qt::white);
        // At 15 twips per pixel the corners are (50,10), (10,90) and (90,90), so pixel (50,70)
        // lies inside the triangle.
        surface.Triangle({QPointF(750, 150), QPointF(150, 1350), QPointF(1350, 1350)}, Qt::blue, Pen{Qt::blue, 1});
        // A line of zero length at 1425 twips, pixel 95, must still draw a dot.
        surface.Lines({QLineF(1425, 150, 1425, 150)}, Pen{Qt::green, 1});
        // The box's top edge at 1400 twips, 93.3 pixels, lands on pixel row 93.
        surface.Box(QRectF(QPointF(0, 1400), QPointF(300, 1450)), Pen{Qt::black, 1, print::LineStyle::Solid});
    }
    EXPECT_EQ(image.pixelColor(50, 70), QColor(Qt::blue));  // inside, not only on the outline
    EXPECT_EQ(image.pixelColor(95, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10, 93), QColor(Qt::black));
}

TEST(PainterSurface, APrinterPageIsWhiteAndAPdfGetsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        // The final true makes it a printer page, whose background is white whatever colour was
        // asked for.
        print::PainterSurface page(writer, Qt::darkGray, true);
        ASSERT_TRUE(page.IsActive());
        EXPECT_EQ(page.BackColor(), QColor(Qt::white));
        // At 1200 dpi, one twip is 1200 / 1440 of a dot.
        EXPECT_NEAR(page.DotsPerTwip(), 1200.0 / 1440, 1e-9);
        page.Clear();
        page.Line({0, 0}, {1440, 1440}, Pen{});
    }
    // The file is complete only once the writer is destroyed at the end of the block above.
    EXPECT_GT(QFileInfo(path).size(), 100);
}

TEST(RecordingSurface, RecordsEveryCallWithFixedTextMetrics)
{
    // A paper surface reports white as its background even though gray is passed.
    print::RecordingSurface surface(5000, 3000, Qt::gray, true);
    EXPECT_EQ(surface.BackColor(), QColor(Qt::white)) << "paper";
    surface.Clear();
    surface.Line({1, 2}, {3, 4}, Pen{Qt::red, 2, print::LineStyle::Dot});
    surface.Text({100, 200}, QStringLiteral("abc"), Qt::blue);
    // The fixed metrics give "abc" a width of 300 twips and every line a height of 200.
    EXPECT_DOUBLE_EQ(surface.TextWidth(QStringLiteral("abc")), 300);
    EXPECT_DOUBLE_EQ(surface.TextHeight(QString()), 200);
    // The text started at y 200, so the next line starts at 200 + 200.
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 400);
    // Clear, Line and Text are each recorded in order, so index 1 is the line.
    ASSERT_EQ(surface.Calls().size(), 3u);
    const print::RecordedCall& line = surface.Calls()[1];
    EXPECT_EQ(line.points[1], QPointF(3, 4));
    EXPECT_EQ(line.pen, (Pen{Qt::red, 2, print::LineStyle::Dot}));
    EXPECT_EQ(surface.Texts(QStringLiteral("abc")).at(0).color, QColor(Qt::blue));
}

TEST(SurfaceColours, RedIsTheLowestByte)
{
    EXPECT_EQ(print::RgbColor(0x0000FF), QColor(255, 0, 0));
    // 16728128 is 0xFF4040: the highest byte, 0xFF, is blue, and the two 0x40 bytes are green and
    // red.
    EXPECT_EQ(print::RgbColor(16728128), QColor(64, 64, 255));
    // 240 in each channel makes 0xF0F0F0, which is 15790320.
    EXPECT_EQ(print::RgbValue(QColor(240, 240, 240)), 15790320);
}
