/*
 * Holds the device-independent part of Surface: the colour packing, Lines and Polyline built from
 * Line, single font attributes changed through Font and SetFont, and Print and DrawLine, which
 * move the current position.
 */
#include "platform/print/Surface.h"

namespace print {

QColor RgbColor(int32_t rgb)
{
    // 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int32_t RgbValue(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void Surface::Lines(const std::vector<QLineF>& lines, const Pen& pen)
{
    for (const QLineF& l : lines)
        Line(l.p1(), l.p2(), pen);
}

void Surface::Polyline(const QPointF* points, size_t count, const Pen& pen)
{
    // Each segment joins point i-1 to point i; with fewer than two points nothing is drawn.
    for (size_t i = 1; i < count; ++i)
        Line(points[i - 1], points[i], pen);
}

void Surface::SetFontName(const QString& family)
{
    // The whole font is read, one attribute is changed and the font is set back, so the other
    // attributes stay.
    QFont f = Font();
    f.setFamily(family);
    SetFont(f);
}

void Surface::SetFontSize(double points)
{
    QFont f = Font();
    f.setPointSizeF(points);
    SetFont(f);
}

void Surface::SetFontBold(bool bold)
{
    QFont f = Font();
    f.setBold(bold);
    SetFont(f);
}

void Surface::Print(const QString& text, bool lineEnd)
{
    const QPointF at(currentX_, currentY_);
    Text(at, text, foreColor_);
    // Text has already moved the position to the next line; only without a line end is it put back
    // beside the text.
    if (!lineEnd) {
        currentX_ = at.x() + TextWidth(text);
        currentY_ = at.y();
    }
}

void Surface::DrawLine(QPointF from, QPointF to)
{
    // Pens are measured in pixels of a 96 dpi screen (15 twips).
    Pen pen;
    pen.color = foreColor_;
    // DrawWidth 1 is 2.4 / 15 = 0.16 screen pixels on paper, and 15 / 15 = 1 on a 96 dpi screen.
    pen.width = drawWidth_ * DrawPixelTwips() / 15.0;
    Line(from, to, pen);
    currentX_ = to.x();
    currentY_ = to.y();
}

}  // namespace print
