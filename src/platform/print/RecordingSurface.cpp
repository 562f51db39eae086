/*
 * Keeps every drawing call as a RecordedCall in calls_, in the order made, with no device behind
 * it. Lines and Polyline use the base versions, so they arrive as separate Line records. Calls and
 * Texts filter that list by kind or by exact text, and Forget empties it.
 */
#include "platform/print/RecordingSurface.h"

namespace print {

void RecordingSurface::Clear()
{
    RecordedCall c;
    c.kind = RecordedCall::Kind::Clear;
    // The colour is taken when Clear is called, so on paper a test sees white whatever back was.
    c.color = BackColor();
    calls_.push_back(c);
}

bool RecordingSurface::NewPage()
{
    // Until SetPrinter(true) the call is neither recorded nor successful, as on any surface
    // without pages.
    if (!printer_)
        return false;
    RecordedCall c;
    c.kind = RecordedCall::Kind::NewPage;
    calls_.push_back(c);
    return true;
}

double RecordingSurface::TextHeight(const QString& text) const
{
    // With LineHeight 200, "a\nb" is 400 twips high, and an empty text is 200.
    return LineHeight * double(std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1));
}

void RecordingSurface::Line(QPointF from, QPointF to, const Pen& pen)
{
    RecordedCall c;
    c.kind = RecordedCall::Kind::Line;
    c.points = {from, to};
    c.pen = pen;
    calls_.push_back(c);
}

void RecordingSurface::Box(const QRectF& box, const Pen& pen)
{
    RecordedCall c;
    c.kind = RecordedCall::Kind::Box;
    c.points = {box.topLeft(), box.bottomRight()};
    c.pen = pen;
    calls_.push_back(c);
}

void RecordingSurface::Triangle(const std::array<QPointF, 3>& points, const QColor& fill, const Pen& pen)
{
    RecordedCall c;
    c.kind = RecordedCall::Kind::Triangle;
    c.points.assign(points.begin(), points.end());
    c.color = fill;
    c.pen = pen;
    calls_.push_back(c);
}

void RecordingSurface::Text(QPointF topLeft, const QString& text, const QColor& color)
{
    RecordedCall c;
    c.kind = RecordedCall::Kind::Text;
    c.points = {topLeft};
    c.text = text;
    c.color = color;
    // The font in force is copied, so a later SetFont does not change what was recorded.
    c.font = font_;
    calls_.push_back(c);
    // The current position moves as on a real surface, so the positions that Print produces can be
    // checked as well.
    AfterText(topLeft, text);
}

std::vector<RecordedCall> RecordingSurface::Calls(RecordedCall::Kind kind) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<RecordedCall> RecordingSurface::Texts(const QString& text) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.kind == RecordedCall::Kind::Text && c.text == text)
            out.push_back(c);
    return out;
}

}  // namespace print
