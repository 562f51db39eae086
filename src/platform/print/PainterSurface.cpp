/*
 * Maps the twips-based Surface calls onto a QPainter. Each point is multiplied by the device's
 * dots per twip (its logical dpi over 1440) before it is painted, and text sizes come from font
 * metrics on the same device, divided back into twips. One constructor begins a painter of its own
 * on the device and ends it on destruction; the other borrows a painter that is already active and
 * never ends it. Every drawing call does nothing while the painter is inactive, but Text still
 * moves the current position.
 */
#include "platform/print/PainterSurface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPolygonF>

namespace print {

namespace {
constexpr double kTwipsPerInch = 1440;
// Pen widths and ScreenImage count in pixels of a 96 dpi screen, which at 1440 twips an inch is 15
// twips to a pixel.
constexpr double kScreenDpi = 96;
}  // namespace

PainterSurface::PainterSurface(QPaintDevice& device, const QColor& back, bool paper)
    : owned_(std::make_unique<QPainter>()), painter_(owned_.get()), device_(&device)
{
    // begin can fail and leave the painter inactive; IsActive then reports false and every drawing
    // call does nothing.
    owned_->begin(&device);
    Init(back, paper);
}

PainterSurface::PainterSurface(QPainter& painter, const QColor& back, bool paper)
    : painter_(&painter), device_(painter.device())
{
    Init(back, paper);
}

PainterSurface::~PainterSurface()
{
    // Only a painter this surface began is ended here; a borrowed painter is left to its caller.
    if (owned_ && owned_->isActive())
        owned_->end();
}

void PainterSurface::Init(const QColor& back, bool paper)
{
    back_ = back;
    paper_ = paper;
    if (device_ != nullptr) {
        // A 96 dpi device gives 96/1440 = 1/15 dot per twip, and a 1200 dpi page gives about
        // 0.833; without a device the defaults of 1/15 stay.
        dotsX_ = device_->logicalDpiX() / kTwipsPerInch;
        dotsY_ = device_->logicalDpiY() / kTwipsPerInch;
    }
    // The measuring font starts as the painter's own, so widths match what is drawn until SetFont
    // changes it.
    if (IsActive())
        font_ = painter_->font();
}

double PainterSurface::ScaleWidth() const
{
    // Device dots divided by dots per twip: a 960-dot-wide widget at 1/15 is 14400 twips.
    return device_ != nullptr ? device_->width() / dotsX_ : 0;
}

double PainterSurface::ScaleHeight() const
{
    return device_ != nullptr ? device_->height() / dotsY_ : 0;
}

void PainterSurface::Clear()
{
    if (IsActive() && device_ != nullptr)
        painter_->fillRect(QRect(0, 0, device_->width(), device_->height()), BackColor());
}

void PainterSurface::SetFont(const QFont& font)
{
    font_ = font;
    if (IsActive())
        painter_->setFont(font);
}

double PainterSurface::TextWidth(const QString& text) const
{
    if (device_ == nullptr)
        return 0;
    // A text 96 dots wide on a 1200 dpi page (0.833 dots per twip) measures about 115 twips.
    return QFontMetricsF(font_, device_).horizontalAdvance(text) / dotsX_;
}

double PainterSurface::TextHeight(const QString& text) const
{
    if (device_ == nullptr)
        return 0;
    const QFontMetricsF metrics(font_, device_);
    // A text has one line more than its line feeds, so an empty text is one line and "a\nb" is
    // two.
    const qsizetype lines = std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1);
    return metrics.height() * double(lines) / dotsY_;
}

double PainterSurface::DrawPixelTwips() const
{
    // On paper one DrawWidth pixel is 1440/600 = 2.4 twips; elsewhere it is one device dot.
    return paper_ ? kTwipsPerInch / 600 : Surface::DrawPixelTwips();
}

QPen PainterSurface::DevicePen(const Pen& pen) const
{
    // A line of one device dot is drawn with a cosmetic pen: the same pixels, many times faster
    // than a stroked outline.
    const double width = pen.width * dotsX_ * kTwipsPerInch / kScreenDpi;
    // pen.width counts 15-twip screen pixels, so width 1 becomes 1 × 0.833 × 15 = 12.5 dots at
    // 1200 dpi but exactly 1 dot at 96 dpi, where width 0 selects Qt's cosmetic pen.
    QPen p(pen.color, width <= 1.0 ? 0.0 : width);
    switch (pen.style) {
    case LineStyle::Solid:
        p.setStyle(Qt::SolidLine);
        break;
    case LineStyle::Dot:
        p.setStyle(Qt::DotLine);
        // Flat caps keep each dot and dash at its pattern length; the default square caps would
        // extend every dash by the pen width and fill the gaps.
        p.setCapStyle(Qt::FlatCap);
        break;
    case LineStyle::DashDotDot:
        p.setStyle(Qt::DashDotDotLine);
        p.setCapStyle(Qt::FlatCap);
        break;
    }
    return p;
}

void PainterSurface::Line(QPointF from, QPointF to, const Pen& pen)
{
    if (!IsActive())
        return;
    painter_->setPen(DevicePen(pen));
    // A zero-length line is drawn as a point, which the pen paints as a dot of its width.
    if (from == to)
        painter_->drawPoint(Device(from));
    else
        painter_->drawLine(Device(from), Device(to));
}

void PainterSurface::Lines(const std::vector<QLineF>& lines, const Pen& pen)
{
    if (!IsActive() || lines.empty())
        return;
    painter_->setPen(DevicePen(pen));
    std::vector<QLineF> device;
    std::vector<QPointF> dots;
    device.reserve(lines.size());
    // Dots and real segments are sorted apart so that each kind reaches the painter in a single
    // batch call.
    for (const QLineF& l : lines) {
        if (l.p1() == l.p2())
            dots.push_back(Device(l.p1()));
        else
            device.emplace_back(Device(l.p1()), Device(l.p2()));
    }
    if (!device.empty())
        painter_->drawLines(device.data(), int(device.size()));
    if (!dots.empty())
        painter_->drawPoints(dots.data(), int(dots.size()));
}

void PainterSurface::Polyline(const QPointF* points, size_t count, const Pen& pen)
{
    if (!IsActive() || count < 2)
        return;
    painter_->setPen(DevicePen(pen));
    // The buffer is a member, so after the longest polyline so far resize finds enough capacity
    // and does not allocate.
    devicePoints_.resize(count);
    for (size_t i = 0; i < count; ++i)
        devicePoints_[i] = Device(points[i]);
    painter_->drawPolyline(devicePoints_.data(), int(count));
}

void PainterSurface::Box(const QRectF& box, const Pen& pen)
{
    if (!IsActive())
        return;
    painter_->setPen(DevicePen(pen));
    painter_->setBrush(Qt::NoBrush);
    // Both corners are converted on their own, so the box's device size follows each axis's dpi.
    painter_->drawRect(QRectF(Device(box.topLeft()), Device(box.bottomRight())));
}

void PainterSurface::Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const Pen& pen)
{
    if (!IsActive())
        return;
    painter_->setPen(DevicePen(pen));
    painter_->setBrush(fill);
    const QPointF device[3] = {Device(points[0]), Device(points[1]), Device(points[2])};
    painter_->drawPolygon(device, 3);
    // The fill is cleared again so the painter carries no brush into later calls.
    painter_->setBrush(Qt::NoBrush);
}

void PainterSurface::Text(QPointF topLeft, const QString& text, const QColor& color)
{
    if (IsActive() && device_ != nullptr) {
        painter_->setPen(color);
        const QFontMetricsF metrics(font_, device_);
        const QPointF at = Device(topLeft);
        // drawText puts the baseline at y, so the ascent is added to bring the top of the text's
        // cell to topLeft.
        painter_->drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
    }
    // This runs even when nothing was painted, so the current position advances the same way on an
    // inactive surface.
    AfterText(topLeft, text);
}

QImage ScreenImage(int width, int height, const QColor& fill)
{
    // Sizes below 1 are raised to 1, so the image always has at least one pixel.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // 96 / 0.0254 is about 3780 dots per metre, which the image reports as 96 logical dpi; a
    // PainterSurface on it therefore gets 1/15 dot per twip.
    const int dotsPerMeter = qRound(kScreenDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(fill);
    return image;
}

}  // namespace print
