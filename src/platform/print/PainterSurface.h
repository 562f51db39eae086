// The drawing surface over a QPainter: a widget, an image or a printer page (a PDF document of a
// paged device). Twips become device dots by the device's own resolution, and texts are measured
// with the device's font metrics, so the same drawing fits a 96 dpi screen and a 1200 dpi page.
#pragma once

#include "platform/print/Surface.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPaintDevice;

namespace print {

class PainterSurface : public Surface {
public:
    // Paints on the device with a painter of its own for the surface's lifetime. paper: a
    // printer page, whose background is white whatever back says.
    PainterSurface(QPaintDevice& device, const QColor& back, bool paper = false);
    // Paints with a painter that is already active (a widget's paint event).
    PainterSurface(QPainter& painter, const QColor& back, bool paper = false);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // False when the painter could not start on the device (a PDF file that cannot be written).
    bool IsActive() const { return painter_ != nullptr && painter_->isActive(); }
    QPainter& Painter() { return *painter_; }

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double DotsPerTwip() const override { return dotsX_; }
    bool IsPaper() const override { return paper_; }
    QColor BackColor() const override { return paper_ ? QColor(Qt::white) : back_; }
    void Clear() override;

    void SetFont(const QFont& font) override;
    QFont Font() const override { return font_; }
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;

    void Line(QPointF from, QPointF to, const Pen& pen) override;
    void Lines(const std::vector<QLineF>& lines, const Pen& pen) override;
    void Polyline(const QPointF* points, size_t count, const Pen& pen) override;
    void Box(const QRectF& box, const Pen& pen) override;
    void Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const Pen& pen) override;
    void Text(QPointF topLeft, const QString& text, const QColor& color) override;

protected:
    // On paper a pixel of DrawWidth is 1/600 inch, whatever the device's own resolution.
    double DrawPixelTwips() const override;

private:
    void Init(const QColor& back, bool paper);
    QPointF Device(QPointF twips) const { return {twips.x() * dotsX_, twips.y() * dotsY_}; }
    QPen DevicePen(const Pen& pen) const;

    std::vector<QPointF> devicePoints_;  // kept between polylines: no allocation for each
    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QColor back_;
    bool paper_ = false;
    double dotsX_ = 1.0 / 15;
    double dotsY_ = 1.0 / 15;
    QFont font_;
};

// An image for the screen's resolution (96 dpi, 15 twips to a pixel), filled with a colour.
QImage ScreenImage(int width, int height, const QColor& fill);

}  // namespace print
