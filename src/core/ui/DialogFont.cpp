#include "core/ui/DialogFont.h"

#include "core/Settings.h"

#include <QWidget>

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
