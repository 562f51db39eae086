/*
 * Turns the stored display-font setting into a QFont and spreads it over a window and every
 * control inside it. ApplyDisplayFont reads modMain::CurrentSettings, then runs DisplayFontOf and
 * ApplyFont. PushButtonWidth sizes a button for a caption and uses WidestLine for captions broken
 * onto lines.
 */
#include "core/ui/DialogFont.h"

#include "core/Settings.h"
#include "core/modMainText.h"
#include "platform/ui/Ui.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace coreui {

QFont DisplayFontOf(const modMain::FontSetting& setting)
{
    // The designed face when none is stored.
    QFont font = ui::NamedFace(setting.Name.isEmpty() ? QStringLiteral("Arial") : setting.Name,
                               setting.Size > 0 ? setting.Size : 9);
    // A stored size of zero or less falls back to 9, as an empty name falls back to Arial.
    font.setBold(setting.Bold);
    font.setItalic(setting.Italic);
    font.setUnderline(setting.Underline);
    return font;
}

void ApplyFont(QWidget& window, const QFont& font)
{
    window.setFont(font);
    // findChildren searches recursively, so controls nested in frames get the font too.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->property("fixedFont").toBool())
            continue;
        // Every control explicitly, so that a bold frame title does not pass its weight on.
        QFont f = w->font();
        modMain::CopyFont(f, font);
        if (w->property("designBold").toBool())
            f.setBold(true);
        w->setFont(f);
    }
}

void ApplyDisplayFont(QWidget& dialog)
{
    ApplyFont(dialog, DisplayFontOf(modMain::CurrentSettings.DisplayFont));
}

}  // namespace coreui

namespace coreui {

int PushButtonWidth(const QPushButton& button, const QString& caption)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    const QFontMetrics fm = button.fontMetrics();
    // The side room is the larger of the style margin plus 4, halved, and an average character:
    // margin 6 and average width 7 give 7.
    const int side = std::max((margin + 4) / 2, fm.averageCharWidth());
    // "&" marks a shortcut and is not drawn, so it is removed before measuring.
    return WidestLine(fm, QString(caption).remove(QLatin1Char('&'))) + 2 * (frame + side);
}

int WidestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

}  // namespace coreui
