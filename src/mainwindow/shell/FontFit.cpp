#include "mainwindow/shell/FontFit.h"

#include "core/ui/TextWrap.h"
#include "platform/units/Twips.h"

#include <QFontMetrics>
#include <cmath>

namespace fontfit {

namespace {

const char* const kCaption = "fullCaption";
const char* const kWrapped = "wrappedCaption";

float Twips(int pixels) { return float(twips::FromPixels(pixels)); }

// The widest line of a text.
int WidestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// What a button adds to its text: indicator, icon and margins.
int ButtonExtra(const QAbstractButton* b)
{
    return std::max(0, b->sizeHint().width() - WidestLine(b->fontMetrics(), b->text()));
}

}  // namespace

float LineHeight(const QWidget* w) { return Twips(w->fontMetrics().height()); }

float DesignLineHeight(const QWidget* w)
{
    QFont design = w->font();
    design.setPointSizeF(layout::kDesignPointSize);
    return Twips(QFontMetrics(design).height());
}

float TextWidth(const QWidget* w, const QString& text) { return Twips(w->fontMetrics().horizontalAdvance(text)); }

float TitleShift(const QGroupBox* frame)
{
    if (frame->title().isEmpty())
        return 0;
    return layout::CaptionShift(LineHeight(frame), DesignLineHeight(frame));
}

QString Caption(const QAbstractButton* b)
{
    // A caption set since the last wrap (by the captions' loader) replaces the remembered one.
    if (b->property(kWrapped).toString() != b->text() || !b->property(kCaption).isValid())
        return b->text();
    return b->property(kCaption).toString();
}

float WrapButton(QAbstractButton* b, float width, float designHeight)
{
    const QString caption = Caption(b);
    const float room = width - Twips(ButtonExtra(b));
    const QFontMetrics fm = b->fontMetrics();
    QStringList lines =
        coreui::WrapWords(caption, room, [&](const QString& t) { return Twips(fm.horizontalAdvance(t)); });
    const QString text = lines.isEmpty() ? caption : lines.join(QLatin1Char('\n'));
    b->setProperty(kCaption, caption);
    b->setText(text);
    b->setProperty(kWrapped, text);
    return layout::TextHeight(designHeight, int(std::max<qsizetype>(1, lines.size())), LineHeight(b),
                              DesignLineHeight(b));
}

float ButtonWidth(const QAbstractButton* b)
{
    return Twips(b->fontMetrics().horizontalAdvance(Caption(b)) + ButtonExtra(b));
}

float OneLineHeight(const QWidget* w, float designHeight)
{
    return layout::TextHeight(designHeight, 1, LineHeight(w), DesignLineHeight(w));
}

float LabelHeight(const QLabel* label, float width, float designHeight)
{
    int lines = 1;
    if (label->wordWrap()) {
        // As the label itself breaks its text at that width.
        const int spacing = std::max(1, label->fontMetrics().lineSpacing());
        lines = std::max(1, int(std::lround(double(label->heightForWidth(twips::ToPixels(width))) / spacing)));
    }
    return layout::TextHeight(designHeight, lines, LineHeight(label), DesignLineHeight(label));
}

float LabelWidth(const QLabel* label)
{
    // Two pixels more than the text: a label given exactly its text's width may still wrap.
    return TextWidth(label, label->text()) + float(twips::FromPixels(2));
}

}  // namespace fontfit
