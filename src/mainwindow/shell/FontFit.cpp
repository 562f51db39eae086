#include "mainwindow/shell/FontFit.h"

#include "core/ui/DialogFont.h"
#include "core/ui/TextWrap.h"
#include "platform/units/Twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace fontfit {

namespace {

const char* const kCaption = "fullCaption";
const char* const kWrapped = "wrappedCaption";

float Twips(int pixels) { return float(twips::FromPixels(pixels)); }

// What a button adds to its text: indicator, icon and margins; for a push button at least the
// room every push button keeps beside its caption.
int ButtonExtra(const QAbstractButton* b)
{
    const int extra = std::max(0, b->sizeHint().width() - coreui::WidestLine(b->fontMetrics(), b->text()));
    if (const auto* push = qobject_cast<const QPushButton*>(b))
        return std::max(extra, coreui::PushButtonWidth(*push, QString()));
    return extra;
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
    // The box's line is drawn under its title, the style's margin above the room it gives the
    // contents; what the design puts 240 twips into the box starts a little below that line.
    const QRect contents = frame->contentsRect();
    const int line = contents.top() - contents.left();
    const float belowLine = Twips(std::max(0, line + 2 - twips::ToPixels(240)));
    return std::max(layout::CaptionShift(LineHeight(frame), DesignLineHeight(frame)), belowLine);
}

namespace {

// The text a control was given before any wrapping done here: a text set since the last wrap
// (by the captions' loader) replaces the remembered one.
QString Remembered(const QWidget* w, const QString& text)
{
    if (w->property(kWrapped).toString() != text || !w->property(kCaption).isValid())
        return text;
    return w->property(kCaption).toString();
}

// Shows a control's caption broken into the lines that fit the room (between words; in Japanese
// where the writing changes) and remembers the caption; returns the number of lines.
template <class Control>
int ShowWrapped(Control* w, const QString& caption, float room)
{
    const QFontMetrics fm = w->fontMetrics();
    const QStringList lines =
        coreui::WrapWords(caption, room, [&](const QString& t) { return Twips(fm.horizontalAdvance(t)); });
    const QString text = lines.isEmpty() ? caption : lines.join(QLatin1Char('\n'));
    w->setProperty(kCaption, caption);
    w->setText(text);
    w->setProperty(kWrapped, text);
    return int(std::max<qsizetype>(1, lines.size()));
}

}  // namespace

QString Caption(const QAbstractButton* b) { return Remembered(b, b->text()); }

QString Caption(const QLabel* label) { return Remembered(label, label->text()); }

float WrapButton(QAbstractButton* b, float width, float designHeight)
{
    const QString caption = Caption(b);
    const int lines = ShowWrapped(b, caption, width - Twips(ButtonExtra(b)));
    return layout::TextHeight(designHeight, lines, LineHeight(b), DesignLineHeight(b));
}

float ButtonWidth(const QAbstractButton* b)
{
    return Twips(b->fontMetrics().horizontalAdvance(Caption(b)) + ButtonExtra(b));
}

float OneLineHeight(const QWidget* w, float designHeight)
{
    return layout::TextHeight(designHeight, 1, LineHeight(w), DesignLineHeight(w));
}

float LabelHeight(QLabel* label, float width, float designHeight)
{
    int lines = 1;
    if (label->wordWrap()) {
        // The caption broken into lines here: the label's own breaking would split a Japanese
        // word anywhere.
        const float room = width - Twips(2 * (label->frameWidth() + label->margin()) + 2);
        lines = ShowWrapped(label, Caption(label), room);
    }
    // Each line takes a line spacing.
    const float spaced = Twips(lines * label->fontMetrics().lineSpacing() + 2 * (label->frameWidth() + label->margin()));
    return std::max(layout::TextHeight(designHeight, lines, LineHeight(label), DesignLineHeight(label)), spaced);
}

float LabelWidth(const QLabel* label)
{
    // Two pixels more than the text: a label given exactly its text's width may still wrap.
    return TextWidth(label, Caption(label)) + float(twips::FromPixels(2));
}

float FramedTextWidth(const QLabel* box, const QString& text)
{
    const QFontMetrics fm = box->fontMetrics();
    int indent = box->indent();
    if (indent < 0 && box->frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - box->margin();
    const int frame = 2 * (box->frameWidth() + box->margin() + 1 + std::max(0, indent));
    return Twips(fm.horizontalAdvance(text) + frame);
}

}  // namespace fontfit
