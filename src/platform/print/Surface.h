// The drawing surface: everything the charts and reports draw goes through it, in twips, with
// the y axis pointing down, as the designs measure. One interface, several devices: a QPainter
// on a widget, an image or a printer page (PainterSurface.h), and a recording surface for tests
// (RecordingSurface.h). Texts are measured on the surface's own device, so a layout computed
// for a printer page fits that page and not the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace print {

// Colours kept as 32-bit numbers with red in the lowest byte, then green, then blue.
QColor RgbColor(int32_t rgb);
int32_t RgbValue(const QColor& color);

enum class LineStyle { Solid, Dot, DashDotDot };

// A pen: its colour, its width in pixels of a 96 dpi screen (so 1 is one screen pixel and
// 1/96 inch on paper) and its style.
struct Pen {
    QColor color = Qt::black;
    double width = 1;
    LineStyle style = LineStyle::Solid;
    bool operator==(const Pen&) const = default;
};

class Surface {
public:
    virtual ~Surface() = default;

    // The drawable area in twips, from (0, 0).
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    // Device dots per twip across (1/15 for a 96 dpi screen or image).
    virtual double DotsPerTwip() const = 0;
    // A printer page is white whatever colour a caller asks for its background.
    virtual bool IsPaper() const { return false; }
    virtual QColor BackColor() const = 0;
    // Fills the whole area with the background colour.
    virtual void Clear() = 0;

    virtual void SetFont(const QFont& font) = 0;
    virtual QFont Font() const = 0;
    // The advance width and the line height of a text in the current font, in twips. An empty
    // text is one line high.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text) const = 0;

    // A line; a line of zero length is a dot of the pen's width.
    virtual void Line(QPointF from, QPointF to, const Pen& pen) = 0;
    // Many lines with one pen (a curve's segments).
    virtual void Lines(const std::vector<QLineF>& lines, const Pen& pen);
    // Lines joining the points one after the other (count 2 or more), with one pen.
    virtual void Polyline(const QPointF* points, size_t count, const Pen& pen);
    // The outline of a rectangle.
    virtual void Box(const QRectF& box, const Pen& pen) = 0;
    // A triangle filled with the fill colour and outlined with the pen.
    virtual void Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const Pen& pen) = 0;
    // A text whose cell's top-left corner is at the position. Afterwards the current position is
    // the start of the next line (x 0, y one line lower), as a printed line leaves it.
    virtual void Text(QPointF topLeft, const QString& text, const QColor& color) = 0;

    // The current position, in twips.
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    // What a printed report draws with: the colour of its texts and lines, and the width of its
    // lines in device pixels (1/600 inch on paper, a pixel on the screen or an image).
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color) { foreColor_ = color; }
    double DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(double width) { drawWidth_ = width; }
    // The current font's face, size in points and weight, each set alone.
    void SetFontName(const QString& family);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    // Prints a text in the fore colour with its top at the current position. Without a line end
    // the position moves right by the text's width; with one it goes to the start of the next
    // line (x 0, y one line of the current font lower).
    void Print(const QString& text, bool lineEnd);
    // A line in the fore colour and draw width; the current position moves to its end.
    void DrawLine(QPointF from, QPointF to);

    // A printer's page: it breaks pages, has a whole page around its printable area and an
    // orientation. Other surfaces are one endless page of their own size.
    virtual bool IsPrinter() const { return false; }
    // Starts a new page; false where the surface has no pages or the device refused.
    virtual bool NewPage() { return false; }
    // The whole page in twips (the printable area lies within it).
    virtual double PageWidth() const { return ScaleWidth(); }
    virtual double PageHeight() const { return ScaleHeight(); }
    // 1 portrait, 2 landscape.
    virtual int Orientation() const { return ScaleWidth() > ScaleHeight() ? 2 : 1; }

protected:
    // The twips of one device pixel of DrawWidth.
    virtual double DrawPixelTwips() const { return 1.0 / DotsPerTwip(); }

    void AfterText(QPointF topLeft, const QString& text)
    {
        currentX_ = 0;
        currentY_ = topLeft.y() + TextHeight(text);
    }

private:
    double currentX_ = 0;
    double currentY_ = 0;
    QColor foreColor_ = Qt::black;
    double drawWidth_ = 1;
};

}  // namespace print
