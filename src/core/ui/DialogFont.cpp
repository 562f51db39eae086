#include "core/ui/DialogFont.h"

#include "core/Settings.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace coreui {

void ApplyDisplayFont(QWidget& dialog)
{
    const modMain::FontSetting& display = modMain::CurrentSettings.DisplayFont;
    QFont font = dialog.font();
    if (!display.Name.isEmpty())
        font.setFamily(display.Name);
    if (display.Size > 0)
        font.setPointSizeF(display.Size);
    font.setBold(display.Bold);
    font.setItalic(display.Italic);
    font.setUnderline(display.Underline);
    dialog.setFont(font);
    for (QWidget* w : dialog.findChildren<QWidget*>())
        w->setFont(font);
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
    const int side = std::max((margin + 4) / 2, fm.averageCharWidth());
    return fm.horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 2 * (frame + side);
}

}  // namespace coreui
