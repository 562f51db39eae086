/*
 * Converts the stored display settings to Qt fonts and colours and back. It also copies the
 * window's size and state, the three data log choices and the graph's colours between frmMain and
 * modMain::Settings. ApplyWindowSettings and StoreWindowSettings read and write the same fields.
 */
#include "mainwindow/shell/ShellSettings.h"

#include "core/ui/DialogFont.h"
#include "mainwindow/shell/Twips.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/ui/Ui.h"

#include <QFontInfo>

namespace shellsettings {

QFont ToQFont(const modMain::FontSetting& setting)
{
    return coreui::DisplayFontOf(setting);
}

modMain::FontSetting FromQFont(const QFont& font)
{
    modMain::FontSetting s;
    s.Name = font.family();
    s.Size = float(font.pointSizeF());
    s.Bold = font.bold();
    s.Italic = font.italic();
    s.Underline = font.underline();
    return s;
}

QColor ToQColor(int32_t rgb)
{
    // The stored value keeps red in the low byte and blue in the third, so 0x0000FF gives red 255
    // and blue 0.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int32_t FromQColor(const QColor& color)
{
    return modMain::Rgb(color.red(), color.green(), color.blue());
}

QString FontCaption(const QFont& font)
{
    // The face drawn: a stored name the system only substitutes (Arial) would name a font the
    // page is not shown in, and not the one the font dialog offers.
    return QStringLiteral("%1(%2)").arg(QFontInfo(font).family()).arg(font.pointSizeF());
}

void ApplyWindowSettings(const modMain::Settings& settings, frmMain& window)
{
    if (settings.SizeValues) {
        const modMain::WindowSize& size = *settings.SizeValues;
        // At least 1 pixel each way, so a zero or tiny stored size still gives a window.
        window.resize(std::max(1, twips::ToPixels(size.Width)), std::max(1, twips::ToPixels(size.Height)));
        // Only state 2 restores maximized; 1 (minimized) and 0 both open as a normal window.
        window.setWindowState(size.State == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    }
    // DataSelect is optional; when it is not set, the check boxes keep their current state.
    if (settings.DataSelect)
        for (int i = 0; i < 3; ++i)
            window.Data()->chkLog[i]->setChecked((*settings.DataSelect)[i]);
    uclVlnGraph* graph = window.DataView()->vlnGraph;
    graph->SetScaleColor(settings.ScaleColor);
    graph->SetBackColor(settings.BackColor);
    graph->SetCursorColor(settings.CursorColor);
}

void StoreWindowSettings(const frmMain& window, modMain::Settings& settings)
{
    modMain::WindowSize size;
    size.State = window.isMaximized() ? 2 : (window.isMinimized() ? 1 : 0);
    // When the window is maximized the restore geometry is stored, so the saved size is the normal
    // window's and not the screen's.
    const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
    size.Width = twips::FromPixels(normal.width());
    size.Height = twips::FromPixels(normal.height());
    settings.SizeValues = size;
    std::array<bool, 3> select{};
    for (int i = 0; i < 3; ++i)
        select[i] = window.Data()->chkLog[i]->isChecked();
    settings.DataSelect = select;
    const uclVlnGraph* graph = window.DataView()->vlnGraph;
    settings.ScaleColor = graph->ScaleColor();
    settings.BackColor = graph->BackColor();
    settings.CursorColor = graph->CursorColor();
}

}  // namespace shellsettings
