// A surface that draws nothing and records every call, for tests of what a drawing routine
// draws where. Its texts have fixed metrics (every character as wide as CharWidth, every line
// LineHeight high), so the expected positions can be computed by hand.
#pragma once

#include "platform/print/Surface.h"

#include <vector>

namespace print {

struct RecordedCall {
    enum class Kind { Clear, Line, Box, Triangle, Text, NewPage };
    Kind kind = Kind::Line;
    std::vector<QPointF> points;  // line: from, to; box: top-left, bottom-right; text: top-left
    QString text;
    Pen pen;          // lines, boxes, triangles
    QColor color;     // text colour or triangle fill
    QFont font;       // the font of a text
};

class RecordingSurface : public Surface {
public:
    static constexpr double CharWidth = 100;
    static constexpr double LineHeight = 200;

    RecordingSurface(double width, double height, const QColor& back = Qt::white, bool paper = false)
        : width_(width), height_(height), back_(back), paper_(paper)
    {
    }

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    double DotsPerTwip() const override { return 1.0 / 15; }
    bool IsPaper() const override { return paper_; }
    QColor BackColor() const override { return paper_ ? QColor(Qt::white) : back_; }
    void Clear() override;

    void SetFont(const QFont& font) override { font_ = font; }
    QFont Font() const override { return font_; }
    double TextWidth(const QString& text) const override { return CharWidth * double(text.size()); }
    double TextHeight(const QString& text) const override;

    void Line(QPointF from, QPointF to, const Pen& pen) override;
    void Box(const QRectF& box, const Pen& pen) override;
    void Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const Pen& pen) override;
    void Text(QPointF topLeft, const QString& text, const QColor& color) override;

    // Acts as a printer's page: NewPage is recorded and starts a page.
    void SetPrinter(bool printer) { printer_ = printer; }
    bool IsPrinter() const override { return printer_; }
    bool NewPage() override;

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    // The calls of one kind, in order.
    std::vector<RecordedCall> Calls(RecordedCall::Kind kind) const;
    // The text calls whose text is exactly this one.
    std::vector<RecordedCall> Texts(const QString& text) const;
    void Forget() { calls_.clear(); }

private:
    double width_;
    double height_;
    QColor back_;
    bool paper_;
    bool printer_ = false;
    QFont font_;
    std::vector<RecordedCall> calls_;
};

}  // namespace print
