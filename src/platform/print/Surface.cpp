#include "platform/print/Surface.h"

namespace print {

QColor RgbColor(int32_t rgb)
{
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

}  // namespace print
